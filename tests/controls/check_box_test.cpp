// The check box: box label and state at creation, the state set on the
// server and posted by the browser, the change event behind OnClick and
// OnChange, and caption ampersands.

#include "controls/controls_fixture.h"
#include "controls/zeb_caption_html.h"
#include "controls/zeb_control_text.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_value_control_classes.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

// Fixture for the check box tests; MakeBox adds a box named Check1 with fixed bounds, so each
// case's reply names the same control and a stored description can be compared with it.
class CheckBox : public testing::ControlsTest {
 protected:
  TZebCheckBox* MakeBox() {
    auto* C = Make<TZebCheckBox>("Check1");
    C->SetBounds(80, 16, 97, 17);
    return C;
  }
};

// A lone & is dropped and && becomes one &. For example, "A&&&B" gives "A&B": the pair gives &,
// and the third & is dropped before B. A trailing lone & is also dropped. ZebCaptionHtml applies
// the same rule, then escapes <, >, & and the double quote as HTML entities.
TEST(CaptionText, Ampersands) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"&Save", "Save"}, {"Save && Exit", "Save & Exit"}, {"A&&&B", "A&B"}, {"&&&&", "&&"}, {"end&", "end"}, {"", ""}};
  for (const auto& [Caption, Shown] : Cases) EXPECT_EQ(ZebStripAccelerators(Caption), Shown) << Caption;
  EXPECT_EQ(ZebCaptionHtml("<b>A && \"B\"</b>"), "&lt;b&gt;A &amp; &quot;B&quot;&lt;/b&gt;");
}

TEST_F(CheckBox, Creation) {
  struct TCase {
    std::string Caption;
    bool Checked;
    std::string Label;
  };
  // Each case gives the caption, the state set before the first reply, and the boxLabel expected
  // in the constructor's literal. An empty caption still yields a one-space label, and markup in a
  // caption arrives escaped as text.
  for (const TCase& C : std::vector<TCase>{{"", false, "boxLabel:\" \""},
                                           {"&Remember me", true, "boxLabel:\"Remember me\""},
                                           {"Tom && Jerry", false, "boxLabel:\"Tom &amp; Jerry\""},
                                           {"<img src=x onerror=alert(1)>", false,
                                            "boxLabel:\"&lt;img src=x onerror=alert(1)&gt;\""}}) {
    SCOPED_TRACE(C.Caption);
    // TearDown then SetUp gives each case a fresh form, so its reply is again a creation reply and
    // holds no leftovers from the previous case.
    TearDown();
    SetUp();
    TZebCheckBox* K = MakeBox();
    K->SetCaption(C.Caption);
    K->SetChecked(C.Checked);
    const std::string Reply = EndRequest();
    // Literal cuts the config object passed to the box's constructor out of the reply, so the
    // option checks cannot match text that belongs to other controls.
    const std::string Lit = Literal(Reply, NameOf(K));
    EXPECT_TRUE(Has(Reply, NameOf(K) + "=new Ext.form.field.Checkbox("));
    EXPECT_TRUE(Has(Lit, C.Label)) << Lit;
    // The state is written into the literal for both values, so the browser needs no separate call
    // to set it.
    EXPECT_TRUE(Has(Lit, C.Checked ? "checked:true" : "checked:false")) << Lit;
    // Nothing else tells the browser the state.
    EXPECT_FALSE(Has(Reply, "_sfv_"));
  }
}

// Only the exact lowercase text "true" checks the box. "True", "1", the empty value and "true "
// with a trailing space all leave it unchecked.
TEST_F(CheckBox, StateFromTheBrowser) {
  struct TCase {
    std::string Posted;
    bool Checked;
  };
  for (const TCase& C : std::vector<TCase>{
           {"true", true}, {"True", false}, {"false", false}, {"1", false}, {"", false}, {"true ", false}}) {
    SCOPED_TRACE(C.Posted);
    TearDown();
    SetUp();
    TZebCheckBox* K = MakeBox();
    // The box starts unchecked, so a change is counted only when the posted value checks it; a
    // post that leaves the state as it was fires nothing.
    int Changes = 0;
    K->OnChangeValue = [&Changes](TObject*) { ++Changes; };
    // The first EndRequest finishes the creating request. NextAjaxRequest opens a later request,
    // in which Post delivers the value as the browser would post it.
    EndRequest();
    NextAjaxRequest();
    Post(K, C.Posted);
    EXPECT_EQ(K->Checked(), C.Checked);
    EXPECT_EQ(Changes, C.Checked ? 1 : 0);
    // CheckedDone is expected after every post in the table, including those that changed nothing.
    EXPECT_TRUE(K->CheckedDone());
    // The state came from the browser, so the reply must not send it back.
    EXPECT_FALSE(Has(EndRequest(), "_sfv_"));
  }
}

TEST_F(CheckBox, StateSetOnTheServer) {
  TZebCheckBox* K = MakeBox();
  int Changes = 0;
  K->OnChangeValue = [&Changes](TObject*) { ++Changes; };
  EndRequest();
  NextAjaxRequest();
  K->SetChecked(true);
  // Setting the same state a second time is expected to fire no change and to add no second call
  // to the reply.
  K->SetChecked(true);
  EXPECT_EQ(Changes, 1);
  std::string Reply = EndRequest();
  // Exactly one _sfv_ call with true is expected, although SetChecked ran twice.
  EXPECT_EQ(Count(Reply, "_sfv_(" + NameOf(K) + ",0,true)"), 1) << Reply;
  NextAjaxRequest();
  K->SetChecked(false);
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "_sfv_(" + NameOf(K) + ",0,false)")) << Reply;
  NextAjaxRequest();
  // A caption set after creation goes out as a setBoxLabel call. The & is stripped and the space
  // after it is kept, so "Later & more" becomes "Later" followed by two spaces and "more".
  K->SetCaption("Later & more");
  EXPECT_TRUE(Has(EndRequest(), NameOf(K) + ".setBoxLabel(\"Later  more\")"));
}

// OnClick and OnChange share the browser's change listener. Setting OnClick registers "change" and
// never "click". Setting OnChange in a later request registers nothing new. The listener is
// removed only when both handlers are cleared.
TEST_F(CheckBox, ClickAndChangeShareTheChangeEvent) {
  TZebCheckBox* K = MakeBox();
  std::vector<std::string> Runs;
  K->OnClick = [&Runs](TObject*) { Runs.push_back("click"); };
  std::string Reply = EndRequest();
  const std::string Name = NameOf(K);
  EXPECT_EQ(Count(Reply, Name + ".on(\"change\","), 1) << Reply;
  EXPECT_FALSE(Has(Reply, Name + ".on(\"click\","));
  NextAjaxRequest();
  K->OnChange = [&Runs](TObject*) { Runs.push_back("change"); };
  Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, ".on(\"change\",")) << "registered once: " << Reply;

  // The event carries the state; the field values of the same request win.
  TZebStrings Params;
  Params.Add("newValue=true");
  // Calling the handler directly stands for the browser's change event. Its newValue=true checks
  // the box, and OnClick runs before OnChange, as Runs records.
  K->H_JSOnChange(K->GetJSMainControl(), "change", Params);
  EXPECT_TRUE(K->Checked());
  EXPECT_EQ(Runs, (std::vector<std::string>{"click", "change"}));
  NextAjaxRequest();
  // Here the same request also posts the field value false. The posted value beats the event's
  // newValue, so the box stays unchecked.
  Post(K, "false");
  Params.Clear();
  Params.Add("newValue=true");
  K->H_JSOnChange(K->GetJSMainControl(), "change", Params);
  EXPECT_FALSE(K->Checked());
  EndRequest();

  // Both handlers cleared: the event goes.
  NextAjaxRequest();
  K->OnClick = nullptr;
  // OnChange still needs the listener, so clearing OnClick alone must not send an un call.
  EXPECT_FALSE(Has(EndRequest(), ".un(\"change\","));
  NextAjaxRequest();
  K->OnChange = nullptr;
  EXPECT_TRUE(Has(EndRequest(), Name + ".un(\"change\","));
}

// The click handler frees the box. The change handler must then not run, and the form must no
// longer find Check1.
TEST_F(CheckBox, ClickHandlerThatFreesTheBoxStopsThere) {
  TZebCheckBox* K = MakeBox();
  bool ChangeRan = false;
  // Free is called from inside the event handler on the box that is raising the event.
  K->OnClick = [](TObject* Sender) { static_cast<TZebCheckBox*>(Sender)->Free(); };
  K->OnChange = [&ChangeRan](TObject*) { ChangeRan = true; };
  EndRequest();
  NextAjaxRequest();
  TZebStrings Params;
  Params.Add("newValue=true");
  K->H_JSOnChange(K->GetJSMainControl(), "change", Params);
  EXPECT_FALSE(ChangeRan);
  EXPECT_EQ(Form->Control("Check1"), nullptr);
  EndRequest();
}

TEST_F(CheckBox, StoredDescription) {
  // Registration is needed before loading, so the reader can resolve the TZebCheckBox class name
  // in the text.
  RegisterZebValueControlClasses();
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object ZebCheckBox1: TZebCheckBox\n"
                        "    Left = 80\n"
                        "    Top = 16\n"
                        "    Caption = 'ZebCheckBox1'\n"
                        "    Checked = True\n"
                        "    FieldLabel = 'Box'\n"
                        "  end\n"
                        "end\n");
  auto* K = dynamic_cast<TZebCheckBox*>(Form->Control("ZebCheckBox1"));
  ASSERT_NE(K, nullptr);
  // Width, Height and Color are not in the text, so 97, 17 and clBtnFace are the values the box
  // takes when nothing is stored for them.
  EXPECT_EQ(K->Width(), 97);
  EXPECT_EQ(K->Height(), 17);
  EXPECT_EQ(K->Color(), clBtnFace);
  EXPECT_TRUE(K->Checked());
  const std::string Lit = Literal(EndRequest(), NameOf(K));
  // The stored caption, Checked and FieldLabel reach the literal, along with the x and y options
  // listed here.
  for (const char* Option : {"boxLabel:\"ZebCheckBox1\"", "checked:true", "fieldLabel:\"Box\"", "x:80", "y:12"})
    EXPECT_TRUE(Has(Lit, Option)) << Option << " in " << Lit;
}

}  // namespace
}  // namespace zeb
