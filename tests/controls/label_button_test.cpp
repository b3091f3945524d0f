// Labels and buttons: what the browser receives when they are created and
// when they change in later requests.

#include "controls/reply_fixture.h"
#include "controls/zeb_button.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_label.h"
#include "controls/zeb_panel.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

using testing::ReplyTest;

class LabelTest : public ReplyTest {};
class ButtonTest : public ReplyTest {};

// In txtRegular a single & is dropped and && becomes &, and the text goes out as T.text with "<"
// and "</script>" as given. txtHTML sends T.html with the caption unchanged. Text() returns the
// caption as set, marks and all.
TEST_F(LabelTest, CaptionAtCreation) {
  struct Case {
    std::string Caption;
    TZebTextConversion Conversion;
    std::string Expected;
  };
  const std::vector<Case> Cases = {
      {"Save && Close", txtRegular, "T.text=\"Save & Close\""},
      {"&Open", txtRegular, "T.text=\"Open\""},
      {"a&&b&c", txtRegular, "T.text=\"a&bc\""},
      {"x < y </script>", txtRegular, "T.text=\"x < y </script>\""},
      {"", txtRegular, "T.text=\"\""},
      {"<b>Bold</b> && more", txtHTML, "T.html=\"<b>Bold</b> && more\""},
  };
  for (const Case& C : Cases) {
    // The case's index, from the pointer difference with Cases.data(), gives each label its own
    // name: Label0, Label1 and so on.
    auto* L = Make<TZebLabel>("Label" + std::to_string(&C - Cases.data()));
    L->SetTextConversion(C.Conversion);
    L->SetCaption(C.Caption);
    const std::string Name = L->GetThisJSName();
    const auto Lines = Of(Run(), Name);
    EXPECT_TRUE(Contains(Lines, "T new Ext.form.Label")) << Join(Lines);
    EXPECT_TRUE(Contains(Lines, C.Expected)) << C.Caption << "\n" << Join(Lines);
    EXPECT_EQ(L->Text(), C.Caption) << "Text and Caption are one value";
    NextAjaxRequest();
  }
}

// Several caption and text changes within one request are sent as one setText with the last value.
// Changed() stays true until the reply is produced.
TEST_F(LabelTest, LaterCaptionsAreSentOnceWithTheLastValue) {
  auto* L = Make<TZebLabel>("Label1");
  L->SetCaption("First");
  Run();
  const std::string Name = L->GetThisJSName();
  NextAjaxRequest();
  L->SetCaption("Second");
  L->SetText("Third");
  L->SetCaption("Fourth && last");
  EXPECT_TRUE(L->Changed());
  auto Lines = Of(Run(), Name);
  EXPECT_EQ(Lines, std::vector<std::string>{"T.setText(\"Fourth & last\")"});
  EXPECT_FALSE(L->Changed());
  NextAjaxRequest();
  // HTML is laid out as HTML: the plain text's kept line breaks go with it.
  L->SetTextConversion(txtHTML);
  L->SetCaption("<i>x</i>");
  EXPECT_EQ(Of(Run(), Name), (std::vector<std::string>{"T.setElProp(\"whiteSpace\",\"normal\",3)",
                                                        "T.setText(\"<i>x</i>\",false)"}));
  NextAjaxRequest();
  L->SetCaption("<i>x</i>");
  EXPECT_EQ(Run(), std::vector<std::string>{}) << "the same caption sends nothing";
}

// A new label, with AutoSize untouched, sends its position but no T.width or T.height. Turning
// AutoSize off sends the size as _ssz_(T,120,30), and a TZebCustomLabel sends T.width directly.
TEST_F(LabelTest, AutoSizeLeavesTheSizeToTheBrowser) {
  auto* L = Make<TZebLabel>("Label1");
  L->SetBounds(10, 20, 120, 30);
  const std::string Name = L->GetThisJSName();
  auto Lines = Of(Run(), Name);
  EXPECT_TRUE(Contains(Lines, "T.x=10")) << Join(Lines);
  for (const std::string& L2 : Lines) {
    EXPECT_EQ(L2.rfind("T.width=", 0), std::string::npos) << L2;
    EXPECT_EQ(L2.rfind("T.height=", 0), std::string::npos) << L2;
  }
  NextAjaxRequest();
  L->SetAutoSize(false);
  EXPECT_TRUE(Contains(Of(Run(), Name), "_ssz_(T,120,30)"));
  auto* Fixed = Make<TZebCustomLabel>("Label2");
  Fixed->SetBounds(0, 0, 50, 17);
  EXPECT_TRUE(Contains(Of(Run(), Fixed->GetThisJSName()), "T.width=50")) << "a custom label has no AutoSize";
}

// At creation the alignment is part of the T.style string as text-align; a later change is sent as
// a setElProp on textAlign.
TEST_F(LabelTest, AlignmentAsStyleThenAsDomStyle) {
  auto* L = Make<TZebLabel>("Label1");
  L->SetAlignment(taCenter);
  const std::string Name = L->GetThisJSName();
  auto Lines = Of(Run(), Name);
  bool Styled = false;
  for (const std::string& S : Lines) Styled = Styled || (S.rfind("T.style=", 0) == 0 && S.find("text-align:center") != std::string::npos);
  EXPECT_TRUE(Styled) << Join(Lines);
  NextAjaxRequest();
  L->SetAlignment(taRightJustify);
  EXPECT_EQ(Of(Run(), Name), std::vector<std::string>{"T.setElProp(\"textAlign\",\"right\",3)"});
}

// Both labels drop ParentColor and take red, but only Label2, made non-transparent, sends
// background-color #FF0000. Label1 is left transparent and none of its lines mention the colour.
TEST_F(LabelTest, TransparentPaintsNoColour) {
  auto* Clear = Make<TZebLabel>("Label1");
  Clear->SetParentColor(false);
  Clear->SetColor(clRed);
  auto* Painted = Make<TZebLabel>("Label2");
  Painted->SetParentColor(false);
  Painted->SetTransparent(false);
  Painted->SetColor(clRed);
  const auto Lines = Run();
  for (const std::string& S : Of(Lines, Clear->GetThisJSName())) EXPECT_EQ(S.find("#FF0000"), std::string::npos) << S;
  bool Red = false;
  for (const std::string& S : Of(Lines, Painted->GetThisJSName())) Red = Red || S.find("background-color:#FF0000") != std::string::npos;
  EXPECT_TRUE(Red) << Join(Lines);
}

// --- buttons ------------------------------------------------------------------------------------

TEST_F(ButtonTest, CaptionHrefAndFontTarget) {
  // At creation the caption's & marks are resolved and the result is HTML-escaped (&amp;), and the
  // href's quotes are escaped for JavaScript. The default 75x25 size is sent, and bold goes to the
  // inner .x-btn-inner element; Caption() keeps the raw text.
  auto* B = Make<TZebButton>("Button1");
  B->SetCaption("&Save && close");
  B->SetHref("https://example.org/a?b=1&c=\"2\"");
  B->SetHrefTarget("_blank");
  B->Font().SetStyle({fsBold});
  const std::string Name = B->GetThisJSName();
  auto Lines = Of(Run(), Name);
  EXPECT_TRUE(Contains(Lines, "T new Ext.button.Button")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.text=\"Save &amp; close\"")) << Join(Lines) << "shown as HTML, so escaped";
  EXPECT_TRUE(Contains(Lines, "T.href=\"https://example.org/a?b=1&c=\\\"2\\\"\"")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.hrefTarget=\"_blank\"")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.width=75") && Contains(Lines, "T.height=25")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.setElProp({\"font-weight\":\"bold\"},null,1,\".x-btn-inner\")")) << Join(Lines);
  EXPECT_EQ(B->Caption(), "&Save && close");
  NextAjaxRequest();
  // In a later request the new caption and href are sent but the new target is not.
  B->SetCaption("Next");
  B->SetHref("/x");
  B->SetHrefTarget("_self");
  EXPECT_EQ(Of(Run(), Name), (std::vector<std::string>{"T.setText(\"Next\")", "T.setHref(\"/x\")"}))
      << "a later target is not sent";
  NextAjaxRequest();
  // Clearing the font style makes T.updateLayout() the button's last line.
  B->Font().SetStyle({});
  auto Later = Of(Run(), Name);
  ASSERT_FALSE(Later.empty());
  EXPECT_EQ(Later.back(), "T.updateLayout()") << Join(Later);
}

// ParentShowHint (true by default): the button shows its hint when its
// parent shows hints, then and later, until it is given a ShowHint of its
// own; descriptions of the desktop model set both, in either order.
TEST_F(ButtonTest, ParentShowHintFollowsTheParentUntilAValueOfItsOwn) {
  // Each case sets the panel's ShowHint, applies a stored button description with a Hint plus the
  // case's lines, and checks both flags. ShowHint alone clears ParentShowHint, while
  // ParentShowHint = True after it makes ShowHint follow the parent (False in "following again").
  struct TCase {
    const char* Name;
    bool ParentShows;
    std::string Lines;
    bool ShowHint, ParentShowHint;
  };
  const std::vector<TCase> Cases = {
      {"the default, a parent that shows hints", true, "", true, true},
      {"the default, a parent that does not", false, "", false, true},
      {"the desktop order", false, "ParentShowHint = False\n  ShowHint = True", true, false},
      {"a value of its own first", true, "ShowHint = False\n  ParentShowHint = False", false, false},
      {"a value of its own", true, "ShowHint = False", false, false},
      {"following again", false, "ShowHint = True\n  ParentShowHint = True", false, true},
  };
  for (const TCase& C : Cases) {
    const std::string N = std::to_string(&C - Cases.data());
    auto* Panel = Make<TZebPanel>("Panel" + N);
    Panel->SetShowHint(C.ParentShows);
    auto* B = new TZebButton(Form);
    B->SetName("Button" + N);
    B->SetParent(Panel);
    const TStoredObject Tree =
        ParseStoredText("object Button" + N + ": TZebButton\n  Hint = 'Tip'\n  " + C.Lines + "\nend\n");
    TPropertyContext Context;
    Context.Root = Form;
    ASSERT_NO_THROW(ApplyStoredProperties(*B, Tree.Properties, Context)) << C.Name;
    EXPECT_EQ(B->ShowHint(), C.ShowHint) << C.Name;
    EXPECT_EQ(B->ParentShowHint(), C.ParentShowHint) << C.Name;
    // Later the parent changes its mind: a follower follows, in the browser too.
    Run();
    NextAjaxRequest();
    Panel->SetShowHint(!C.ParentShows);
    const std::vector<std::string> Lines = Of(Run(), NameOf(B));
    const bool Follows = C.ParentShowHint;
    EXPECT_EQ(B->ShowHint(), Follows ? !C.ParentShows : C.ShowHint) << C.Name;
    EXPECT_EQ(!Lines.empty(), Follows) << C.Name << ": " << Join(Lines);
    NextAjaxRequest();
  }
}

// With bbsAuto and no images the height decides: below 32 no scale, 32 to 47 medium, 48 and up
// large. bbsLarge and bbs64x64 send large, and bbsSmall sends none even at 60. The 48-pixel image
// list gives large even at a height of 10.
TEST_F(ButtonTest, ScaleFromHeightImageOrSetting) {
  auto* Icons = new TZebNativeImageList(Form);
  Icons->AddIconCls("star");
  auto* Big = new TZebNativeImageList(Form);
  Big->SetHeight(48);
  Big->AddIconCls("star");
  struct Case {
    int Height;
    TZebButtonScale Scale;
    TZebNativeImageList* List;
    std::string Expected;  // the scale line, "" for none
  };
  const std::vector<Case> Cases = {
      {25, bbsAuto, nullptr, ""},
      {31, bbsAuto, nullptr, ""},
      {32, bbsAuto, nullptr, "T.scale=\"medium\""},
      {40, bbsAuto, nullptr, "T.scale=\"medium\""},
      {48, bbsAuto, nullptr, "T.scale=\"large\""},
      {90, bbsAuto, nullptr, "T.scale=\"large\""},
      {25, bbsLarge, nullptr, "T.scale=\"large\""},
      {60, bbsSmall, nullptr, ""},
      {25, bbs64x64, nullptr, "T.scale=\"large\""},
      {25, bbsAuto, Icons, ""},
      {10, bbsAuto, Big, "T.scale=\"large\""},
  };
  for (const Case& C : Cases) {
    auto* B = Make<TZebButton>("Button" + std::to_string(&C - Cases.data()));
    B->SetBounds(0, 0, 80, C.Height);
    B->SetScale(C.Scale);
    if (C.List) {
      B->SetImages(C.List);
      B->SetImageIndex(0);
    }
    // ScaleButton is true on every new button, so each case runs with scaling on.
    EXPECT_EQ(B->ScaleButton(), true);
    std::string Found;
    for (const std::string& S : Of(Run(), B->GetThisJSName()))
      if (S.rfind("T.scale=", 0) == 0) Found = S;
    EXPECT_EQ(Found, C.Expected) << "case " << (&C - Cases.data());
    NextAjaxRequest();
  }
  // With ScaleButton false no scale goes out at creation even at 60, yet a later
  // SetScale(bbsMedium) is still sent as setScale.
  auto* Off = Make<TZebButton>("NoScale");
  Off->SetBounds(0, 0, 80, 60);
  Off->SetScaleButton(false);
  for (const std::string& S : Of(Run(), Off->GetThisJSName())) EXPECT_EQ(S.rfind("T.scale=", 0), std::string::npos);
  NextAjaxRequest();
  Off->SetScale(bbsMedium);
  EXPECT_EQ(Of(Run(), Off->GetThisJSName()), std::vector<std::string>{"T.setScale(\"medium\")"});
}

// Icon classes start with a size class from the list's 48-pixel height. The plain kind adds
// x-zeb-btn-icon and x-fa fa-<name>, and ifFontAwesome keeps its class as given after
// x-zeb-btn-icon. ifPictos gives pictos pictos-<name> with no x-zeb-btn-icon.
TEST_F(ButtonTest, ImagesAndIconStyles) {
  auto* Icons = new TZebNativeImageList(Form);
  Icons->AddIconCls("star");
  Icons->AddIconCls("fa fa-custom x", ifFontAwesome);
  Icons->AddIconCls("home", ifPictos);
  Icons->SetHeight(48);
  auto* B = Make<TZebButton>("Button1");
  B->SetCaption("Star");
  B->SetImages(Icons);
  B->SetImageIndex(0);
  B->SetIconAlign(iaTop);
  auto* Edge = Make<TZebButton>("Button2");
  Edge->SetImages(Icons);
  Edge->SetImageIndex(2);
  // At the button's edge the inner element is stretched to 100% width and the icon gets a 3px
  // margin on its aligned side, here the right.
  Edge->SetIconPosition(ipButtonEdge);
  Edge->SetIconAlign(iaRight);
  auto Lines = Run();
  auto First = Of(Lines, B->GetThisJSName());
  EXPECT_TRUE(Contains(First, "T.iconAlign=\"top\"")) << Join(First);
  EXPECT_TRUE(Contains(First, "T.iconCls=\"x-zeb-btn-icon-48x48 x-zeb-btn-icon x-fa fa-star\"")) << Join(First);
  auto Second = Of(Lines, Edge->GetThisJSName());
  EXPECT_TRUE(Contains(Second, "T.iconAlign=\"right\"")) << Join(Second);
  EXPECT_TRUE(Contains(Second, "T.setElProp(\"width\",\"100%\",1,\".x-btn-inner\")")) << Join(Second);
  EXPECT_TRUE(Contains(Second, "T.setElProp(\"margin-right\",\"3px\",1,\".x-btn-icon-el\")")) << Join(Second);
  EXPECT_TRUE(Contains(Second, "T.iconCls=\"x-zeb-btn-icon-48x48 pictos pictos-home\"")) << Join(Second);
  NextAjaxRequest();
  B->SetImageIndex(1);
  EXPECT_EQ(Of(Run(), B->GetThisJSName()),
            std::vector<std::string>{"T.setIconCls(\"x-zeb-btn-icon-48x48 x-zeb-btn-icon fa fa-custom x\")"});
}

// Click() runs OnClick only while the button is both enabled and visible.
TEST_F(ButtonTest, ClicksRunWhileEnabledAndVisible) {
  auto* B = Make<TZebButton>("Button1");
  int Clicks = 0;
  B->OnClick = [&Clicks](TObject*) { ++Clicks; };
  Run();
  B->Click();
  EXPECT_EQ(Clicks, 1);
  B->SetEnabled(false);
  B->Click();
  B->SetEnabled(true);
  B->SetVisible(false);
  B->Click();
  EXPECT_EQ(Clicks, 1) << "a disabled or hidden button does not click";
}

// A button with a ModalResult registers a click listener even without OnClick, and a plain button
// registers none. Later, setting then clearing OnClick sends no T.un("click"), and a result given
// later adds the listener.
TEST_F(ButtonTest, ModalResultKeepsTheClickEvent) {
  auto* B = Make<TZebButton>("Button1");
  B->SetModalResult(2);
  auto* Plain = Make<TZebButton>("Button2");
  const auto Lines = Run();
  auto HasClick = [](const std::vector<std::string>& L) {
    for (const std::string& S : L)
      if (S.rfind("T.on(\"click\",", 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(HasClick(Of(Lines, B->GetThisJSName()))) << "a result needs no handler to be reported";
  EXPECT_FALSE(HasClick(Of(Lines, Plain->GetThisJSName())));
  NextAjaxRequest();
  B->OnClick = [](TObject*) {};
  B->OnClick = nullptr;
  Plain->SetModalResult(1);
  const auto Later = Run();
  for (const std::string& S : Of(Later, B->GetThisJSName()))
    EXPECT_EQ(S.rfind("T.un(\"click\"", 0), std::string::npos) << "cleared OnClick keeps the event";
  EXPECT_TRUE(HasClick(Of(Later, Plain->GetThisJSName()))) << "a result given later is reported too";
}

// Click runs the handler first, then copies the button's ModalResult to the form. A handler that
// frees the button leaves 0, as do a disabled button and a result of 0. For result 1 the handler
// sees 0.
TEST_F(ButtonTest, ModalResultClosesTheFormAfterTheHandler) {
  struct Case {
    const char* Name;
    int Result;
    bool FreeInHandler, Disabled;
    int Expected;  // the form's modal result afterwards
  };
  const std::vector<Case> Cases = {
      {"cancel without handler", 2, false, false, 2},
      {"ok after the handler", 1, false, false, 1},
      {"handler frees the button", 6, true, false, 0},
      {"disabled", 7, false, true, 0},
      {"no result", 0, false, false, 0},
  };
  for (const Case& C : Cases) {
    // The form's result is reset so each case starts from 0.
    Form->ModalResult = 0;
    auto* B = Make<TZebButton>(std::string("Button") + std::to_string(&C - Cases.data()));
    B->SetModalResult(C.Result);
    B->SetEnabled(!C.Disabled);
    int SeenInHandler = -1;
    if (C.FreeInHandler)
      B->OnClick = [B](TObject*) { B->Free(); };
    else if (C.Result == 1)
      B->OnClick = [&SeenInHandler, this](TObject*) { SeenInHandler = Form->ModalResult; };
    Run();
    NextAjaxRequest();
    B->Click();
    EXPECT_EQ(Form->ModalResult, C.Expected) << C.Name;
    if (C.Result == 1) {
      EXPECT_EQ(SeenInHandler, 0) << "the handler runs first";
    }
    Run();
    NextAjaxRequest();
    // The button freed in its handler is not deleted a second time.
    if (!C.FreeInHandler) delete B;
  }
}

}  // namespace
}  // namespace zeb
