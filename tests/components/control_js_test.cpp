// The JavaScript that controls write, request by request: what goes into a
// twin's creation literal, what becomes a statement later, and what costs
// nothing. Every finished reply is also parsed by node.

#include <gtest/gtest.h>

#include <regex>

#include "components/support/host_form_test.h"
#include "components/zeb_control.h"
#include "js/ext_exception.h"
#include "js/js_test_support.h"
#include "platform/stored_reader.h"
#include "support/node_runner.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostButton;
using host::THostForm;

class ControlJS : public host::THostFormTest {
 protected:
  // The config literal of the twin named Name in a finished reply.
  static std::string Literal(const std::string& Reply, const std::string& Name) {
    std::smatch M;
    // The lazy match stops at the first "})" followed by ";" after the brace, so for "N=new
    // A.B({x:1});" the group is {x:1}.
    const std::regex Pattern(Name + R"(=new [\w.]+\((\{.*?\})\);)");
    return std::regex_search(Reply, M, Pattern) ? M[1].str() : std::string("<none>");
  }
  // Statements of a reply that address Name (T.x... or f(...,T,...)).
  static std::vector<std::string> StatementsOf(const std::string& Reply, const std::string& Name) {
    std::vector<std::string> Out;
    std::size_t Start = 0;
    while (Start < Reply.size()) {
      std::size_t End = Reply.find(';', Start);
      // The text after the last ';' is still checked as one more piece.
      if (End == std::string::npos) End = Reply.size();
      const std::string S = Reply.substr(Start, End - Start);
      if (std::regex_search(S, std::regex("(^|[^\\w])" + Name + "([^\\w0-9A-F]|$)")) &&
          S.find("=new ") == std::string::npos)
        Out.push_back(S);
      Start = End + 1;
    }
    return Out;
  }
};

// Hidden and disabled set in the creating request must appear only as options in the creation
// literal, with no show, hide or setDisabled statements.
TEST_F(ControlJS, HiddenAndDisabledAtCreationAreConfigOptionsOnly) {
  THostButton* B = Make("Button1");
  B->SetVisible(false);
  B->SetEnabled(false);
  const std::string Name = B->GetThisJSName();
  const std::string Reply = EndRequest();
  const std::string Lit = Literal(Reply, Name);
  EXPECT_NE(Lit.find("hidden:true"), std::string::npos) << Lit;
  EXPECT_NE(Lit.find("disabled:true"), std::string::npos) << Lit;
  for (const char* Call : {".show(", ".hide(", ".setDisabled("})
    EXPECT_EQ(Reply.find(Name + Call), std::string::npos) << Call << " in " << Reply;
}

// In a later request hiding writes one hide statement and makes the parent realign once; the same
// value again writes nothing; show and setDisabled then appear in the order they were called.
TEST_F(ControlJS, VisibleInALaterRequest) {
  THostButton* B = Make("Button1");
  EndRequest();
  const std::string Name = B->GetThisJSName();
  NextAjaxRequest();
  const int Realigned = Form->WebForm()->Realigned;
  B->SetVisible(false);
  EXPECT_EQ(EndRequest(), Name + ".hide();");
  EXPECT_EQ(Form->WebForm()->Realigned, Realigned + 1) << "the parent realigns";
  NextAjaxRequest();
  B->SetVisible(false);
  EXPECT_EQ(EndRequest(), "") << "the same value again writes nothing";
  NextAjaxRequest();
  B->SetVisible(true);
  B->SetEnabled(false);
  EXPECT_EQ(EndRequest(), Name + ".show();" + Name + ".setDisabled(true);");
}

// Every property set before the first reply goes into the literal, colour and font merged into one
// style option; the only other statements allowed for the twin are its nm assignment, the _cdo_
// registration, addToTab and the add into its parent.
TEST_F(ControlJS, PropertiesOfTheCreatingRequestCostNoStatement) {
  THostButton* B = Make("Button1");
  B->SetCaption("OK");
  B->SetBounds(10, 20, 80, 24);
  B->SetEnabled(false);
  B->SetColor(clYellow);
  B->Font().SetStyle({fsBold});
  B->SetJSCls("extra");
  B->Constraints().MaxWidth = 300;
  B->SetIconCls("x-fa fa-star");
  B->SetWebTabIndex(3);
  const std::string Name = B->GetThisJSName();
  const std::string Reply = EndRequest();
  const std::string Lit = Literal(Reply, Name);
  for (const char* Option : {"text:\"OK\"", "x:10", "y:20", "width:80", "height:24", "disabled:true", "cls:\"extra\"",
                             "maxWidth:300", "iconCls:\"x-fa fa-star\"", "tabIndex:3",
                             "style:\"background-color:#FFFF00;font-weight:bold;\""})
    EXPECT_NE(Lit.find(Option), std::string::npos) << Option << " in " << Lit;
  // What remains are the name, the registration in the page, the tab order
  // and the insertion into the parent.
  for (const std::string& S : StatementsOf(Reply, Name))
    EXPECT_TRUE(S == Name + ".nm=\"" + Name + "\"" || S.rfind("_cdo_(\"Button1\"," + Name, 0) == 0 ||
                S == Name + ".addToTab(30)" || S.find(".add(" + Name + ")") != std::string::npos ||
                S.find(".add([" + Name + "])") != std::string::npos)
        << S;
}

// After the creating request a config option raises EExtException whose message starts with
// "Config Option: ", while properties become method calls written in call order, the bounds as a
// size call followed by a position call.
TEST_F(ControlJS, ConfigOptionsAfterTheCreatingRequest) {
  THostButton* B = Make("Button1");
  EndRequest();
  const std::string Name = B->GetThisJSName();
  NextAjaxRequest();
  try {
    B->JSConfig("text", {"late"});
    FAIL() << "a config option for an old twin must raise";
  } catch (const EExtException& E) {
    // rfind with position 0 only matches at the start, so this is a prefix check.
    EXPECT_EQ(std::string(E.what()).rfind("Config Option: ", 0), 0u) << E.what();
  }
  B->JSProperty("text", "late", nullptr, "setText");
  B->SetCaption("Later");
  B->SetBounds(5, 6, 90, 30);
  EXPECT_EQ(EndRequest(), Name + ".setText(\"late\");" + Name + ".setText(\"Later\");_ssz_(" + Name + ",90,30);_sps_(" +
                              Name + ",5,6,false,null);");
}

// MaxWidth 100 clamps the width 150 to 100, and the literal carries only that last value; in the
// later request 60 then 80 collapse into one size call with width 80 and the kept height 20.
TEST_F(ControlJS, BoundsAreSentOnceWithTheLastValues) {
  THostBox* Box = Make<THostBox>("Box1");
  Box->Constraints().MaxWidth = 100;
  Box->SetBounds(0, 0, 50, 20);
  Box->SetWidth(70);
  Box->SetWidth(150);
  EXPECT_EQ(Box->Width(), 100) << "stored as the maximum";
  const std::string Name = Box->GetThisJSName();
  const std::string Lit = Literal(EndRequest(), Name);
  EXPECT_NE(Lit.find("width:100"), std::string::npos) << Lit;
  EXPECT_EQ(Lit.find("width:50"), std::string::npos) << Lit;
  NextAjaxRequest();
  Box->SetWidth(60);
  Box->SetWidth(80);
  EXPECT_EQ(EndRequest(), "_ssz_(" + Name + ",80,20);");
}

// Each case's box is created and sent in its own request first, so the setting is written as a
// statement in the next reply; an empty Expected means the reply must be empty, as for colour -1
// and clBtnFace.
TEST_F(ControlJS, ColourCursorAndBorderTables) {
  struct Case {
    const char* Name;
    std::function<void(THostBox&)> Set;
    std::string Expected;  // "" = nothing
  };
  const std::vector<Case> Cases = {
      {"colour none", [](THostBox& B) { B.SetColor(-1); }, ""},
      {"colour btnface", [](THostBox& B) { B.SetColor(clBtnFace); }, ""},
      {"colour red", [](THostBox& B) { B.SetColor(clRed); }, "T.setElProp(\"background-color\",\"#FF0000\",0);"},
      {"transparent", [](THostBox& B) { B.SetColor(clNone); },
       "T.setElProp(\"background-color\",\"rgba(0,0,0,0)\",0);"},
      {"cursor pointer", [](THostBox& B) { B.SetCursor(-21); }, "T.setElProp(\"cursor\",\"pointer\",3);"},
      {"cursor none", [](THostBox& B) { B.SetCursor(-16); }, ""},
      {"border", [](THostBox& B) { B.SetBorderStyle(ubsInset); }, "T.setElProp(\"border\",\"thin inset white\",3);"},
      {"font", [](THostBox& B) { B.Font().SetStyle({fsItalic}); },
       "T.setElProp({\"font-style\":\"italic\"},null,0);"},
  };
  for (const Case& C : Cases) {
    // The distance of C from the start of Cases gives 0 to 7, so the boxes are named Box0 to Box7.
    THostBox* Box = Make<THostBox>(std::string("Box") + std::to_string(&C - Cases.data()));
    EndRequest();
    const std::string Name = Box->GetThisJSName();
    NextAjaxRequest();
    C.Set(*Box);
    std::string Expected = std::regex_replace(C.Expected, std::regex("\\bT\\b"), Name);
    EXPECT_EQ(EndRequest(), Expected) << C.Name;
    delete Box;
    NextAjaxRequest();
  }
  THostBox* Box = Make<THostBox>("Border");
  // A border style outside the known values is stored as ubsDefault.
  Box->SetBorderStyle(static_cast<TZebBorderStyle>(9));
  EXPECT_EQ(Box->BorderStyle(), ubsDefault);
}

// With the mask enabled at creation the whole zebMask object is written, quotes in the message
// escaped; later changes become single field assignments in call order.
TEST_F(ControlJS, ScreenMaskSettings) {
  THostBox* Box = Make<THostBox>("Box1");
  Box->ScreenMask().SetEnabled(true);
  Box->ScreenMask().SetMessage("Wait \"here\"");
  Box->ScreenMask().SetColor(clRed);
  const std::string Name = Box->GetThisJSName();
  const std::string Page = EndRequest();
  EXPECT_NE(Page.find(Name + ".zebMask={ldMask:true,maskMsg:\"Wait \\\"here\\\"\",maskWaitData:false,maskUseMsg:true,"
                             "maskAttribs:{color:\"#FF0000\",opacity:0.5}};"),
            std::string::npos)
      << Page;
  NextAjaxRequest();
  Box->ScreenMask().SetMessage("Later");
  Box->ScreenMask().SetEnabled(false);
  EXPECT_EQ(EndRequest(), Name + ".zebMask.maskMsg=\"Later\";" + Name + ".zebMask.ldMask=false;");
  // A mask the browser never got: changes are kept, nothing is written to a
  // twin that has no mask object.
  THostBox* Plain = Make<THostBox>("Box2");
  EndRequest();
  NextAjaxRequest();
  Plain->ScreenMask().SetMessage("x");
  Plain->ScreenMask().SetWaitData(true);
  EXPECT_EQ(EndRequest(), "");
  NextAjaxRequest();
  Plain->ScreenMask().SetEnabled(true);
  EXPECT_EQ(EndRequest(), Plain->GetThisJSName() +
                              ".zebMask={ldMask:true,maskMsg:\"x\",maskWaitData:true,maskUseMsg:true};");
}

// The text is used as text, hint, style value and class, in the creating reply and again in an
// Ajax reply; neither reply may contain the script end tag, the img tag, the carriage return or
// the two multi-byte sequences raw.
TEST_F(ControlJS, HostileTextsStayStrings) {
  const std::string Hostile = "a\"b'c</script><img src=x onerror=alert(1)>\xE2\x80\xA8\xE2\x80\xA9\x01\x02\x07\r\nz";
  THostBox* Box = Make<THostBox>("Box1");
  Box->SetText(Hostile);
  Box->SetHint(Hostile);
  Box->SetShowHint(true);
  Box->AddStyle("content", Hostile);
  Box->SetJSCls(Hostile);
  const std::string Page = EndRequest();
  NextAjaxRequest();
  Box->SetText(Hostile + "2");
  Box->SetHint(Hostile + "3");
  const std::string Ajax = EndRequest();
  for (const std::string& Reply : {Page, Ajax}) {
    EXPECT_EQ(Reply.find("</script>"), std::string::npos) << Reply;
    EXPECT_EQ(Reply.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(Reply.find("\xE2\x80\xA9"), std::string::npos);
    EXPECT_EQ(Reply.find("\r"), std::string::npos);
    EXPECT_EQ(Reply.find("<img"), std::string::npos);
  }
}

// The stored text creates Button1 under the form's web form, sets its properties into the literal,
// turns the cursor into a setElProp statement and binds OnClick by method name to the form.
TEST_F(ControlJS, StoredDescriptionSetsPropertiesAndBindsEvents) {
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object Button1: THostButton\n"
                        "    Left = 12\n"
                        "    Top = 14\n"
                        "    Width = 100\n"
                        "    Height = 30\n"
                        "    Caption = 'From text'\n"
                        "    Font.Style = [fsBold]\n"
                        "    Cursor = crHandPoint\n"
                        "    OnClick = ButtonClick\n"
                        "  end\n"
                        "end\n");
  auto* B = dynamic_cast<THostButton*>(Form->Control("Button1"));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->Parent(), Form->WebForm());
  EXPECT_TRUE(static_cast<bool>(B->OnClick));
  const std::string Name = B->GetThisJSName();
  const std::string Reply = EndRequest();
  const std::string Lit = Literal(Reply, Name);
  for (const char* Option : {"text:\"From text\"", "x:12", "y:14", "width:100", "height:30"})
    EXPECT_NE(Lit.find(Option), std::string::npos) << Option << " in " << Lit;
  EXPECT_NE(Reply.find(Name + ".on(\"click\","), std::string::npos) << Reply;
  EXPECT_NE(Reply.find(Name + ".setElProp(\"cursor\",\"pointer\",3)"), std::string::npos) << Reply;
  // The bound method runs for the button.
  B->OnClick.Get()(B);
  ASSERT_EQ(Form->Log.size(), 1u);
  EXPECT_EQ(Form->Log[0], "ButtonClick:Button1");
}

// Assigning a handler writes on("click"), clearing it writes un("click"), and assigning a form
// method writes on("click") again, each in the request where it changed.
TEST_F(ControlJS, HandlersInCode) {
  THostButton* B = Make("Button1");
  int Clicks = 0;
  B->OnClick = [&Clicks](TObject*) { ++Clicks; };
  const std::string Name = B->GetThisJSName();
  std::string Reply = EndRequest();
  EXPECT_NE(Reply.find(Name + ".on(\"click\","), std::string::npos) << Reply;
  NextAjaxRequest();
  B->OnClick = nullptr;
  Reply = EndRequest();
  EXPECT_NE(Reply.find(Name + ".un(\"click\","), std::string::npos) << Reply;
  NextAjaxRequest();
  B->OnClick = Method(Form, &THostForm::ButtonClick);
  Reply = EndRequest();
  EXPECT_NE(Reply.find(Name + ".on(\"click\","), std::string::npos) << Reply;
}

TEST_F(ControlJS, FailureMessages) {
  auto Message = [](const std::function<void()>& F) {
    try {
      F();
    } catch (const std::exception& E) {
      return std::string(E.what());
    }
    return std::string("<none>");
  };
  THostButton* B = Make("Button1");
  THostBox* Other = Make<THostBox>("Box1");
  // A second form with its own web form, used only to check that a control cannot be parented
  // across forms.
  auto* SecondForm = new THostForm(nullptr);
  SecondForm->CreateWebForm();
  EXPECT_EQ(Message([] { THostButton Orphan(nullptr); }), "Fatal Error: Control can not be created  with a nil Owner.");
  EXPECT_EQ(Message([&] { B->SetParent(B); }), "Error: Self can not be parent");
  EXPECT_EQ(Message([&] { B->SetParent(Other); }), "TZebControl can not accept child controls.");
  EXPECT_EQ(Message([&] { Other->InsertControl(B); }), "TZebControl can not accept child controls.");
  EXPECT_EQ(Message([&] { B->SetParent(SecondForm->WebForm()); }),
            "THostButton.SetParent(): Parent.OwnerForm must be same as Self.OwnerForm");
  // While the web form is sealed, parenting a newly created control raises; the flag is reset
  // right after the check.
  Form->WebForm()->Sealed = true;
  auto* Late = new THostButton(Form);
  EXPECT_EQ(Message([&] { Late->SetParent(Form->WebForm()); }),
            "Dynamic controls can not created at this stage: THostButton");
  Form->WebForm()->Sealed = false;
  delete SecondForm;
}

// Deleting a control and calling Free on it both write one destroy statement in the next reply.
TEST_F(ControlJS, DestroyedInALaterRequestOrWithItsForm) {
  THostBox* Box = Make<THostBox>("Box1");
  THostButton* Button = Make("Button1");
  EndRequest();
  const std::string BoxName = Box->GetThisJSName();
  const std::string ButtonName = Button->GetThisJSName();
  NextAjaxRequest();
  delete Box;
  EXPECT_EQ(EndRequest(), BoxName + ".destroy();");
  NextAjaxRequest();
  Button->Free();
  EXPECT_EQ(EndRequest(), ButtonName + ".destroy();");
  // A control of a form that goes: nothing, the form takes its twins along.
  Make("Button2");
  EndRequest();
  NextAjaxRequest();
  // Deleting the whole form writes nothing for its controls; a new form is assigned afterwards so
  // Form again points to a live form.
  delete Form;
  Form = nullptr;
  EXPECT_EQ(Finished(), "");
  Form = new THostForm(nullptr);
}

}  // namespace
}  // namespace zeb
