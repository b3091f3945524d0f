// Forms in the real server: a session opens its main form, modal dialogs
// return their results, message boxes and prompts answer, the main form's
// close ends the session, a login form leads to the main form, frames keep
// their controls apart. Every reply is also parsed by node.

#include <gtest/gtest.h>

#include <regex>

#include "forms/support/forms_app.h"
#include "forms/support/forms_server.h"
#include "forms/support/forms_suite.h"
#include "platform/stored_descriptions.h"
#include "session/zeb_gui_session.h"
#include "support/node_runner.h"

namespace zeb::formstest {
namespace {

class FormFlow : public TFormsSuite {
 protected:
  // The script of a page (the text of its last script element).
  static std::string PageScript(const std::string& Page) {
    const std::size_t Start = Page.rfind("<script>");
    const std::size_t End = Page.rfind("</script>");
    if (Start == std::string::npos || End == std::string::npos || End < Start) return "";
    return Page.substr(Start + 8, End - Start - 8);
  }
};

TEST_F(FormFlow, MainFormOpensAsAWindowWithItsControls) {
  TFormsBrowser B(*Server);
  const test::THttpReply Page = B.Open();
  ASSERT_EQ(Page.Status, 200) << Page.Body;
  const std::string Script = PageScript(Page.Body);
  ExpectParses(Script);
  EXPECT_NE(Script.find("new Ext.window.Window("), std::string::npos) << Script;
  EXPECT_NE(Script.find("title:\"Forms Main\""), std::string::npos) << Script;
  EXPECT_NE(Script.find("zebVars._mFrm_="), std::string::npos);
  EXPECT_NE(Script.find("_cdo_(\"FormsMainForm\")"), std::string::npos);
  EXPECT_NE(Script.find("Ext.Msg.setAlwaysOnTop(10000000);"), std::string::npos);
  EXPECT_NE(Script.find(".show(\"\")"), std::string::npos) << Script;
  EXPECT_FALSE(B.Name("FormsMainForm.OpenModal").empty()) << Script;
  EXPECT_TRUE(Logged("main:OnCreate:FormsMainForm"));
  if (std::getenv("ZEB_SHOW")) std::printf("%s\n", Script.c_str());
}

}  // namespace
}  // namespace zeb::formstest

namespace zeb::formstest {
namespace {

TEST_F(FormFlow, ModalFormReturnsItsResultToTheCallback) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Opened = B.Click("OpenModal");
  ASSERT_EQ(Opened.Status, 200);
  ExpectParses(Opened.Body);
  // The caption is encoded: quotes, </script> and U+2028 cannot break the script.
  EXPECT_NE(Opened.Body.find(R"(title:"Dialog \"quoted\" \x3C/script\x3E\u2028")"), std::string::npos) << Opened.Body;
  EXPECT_NE(Opened.Body.find("modal:true"), std::string::npos) << Opened.Body;
  EXPECT_NE(Opened.Body.find("resizable:false,maximizable:false,minimizable:false"), std::string::npos);
  ASSERT_FALSE(B.Name("FormsDialog.OkButton").empty()) << Opened.Body;
  const test::THttpReply Closed = B.Click("FormsDialog.OkButton");
  ExpectParses(Closed.Body);
  EXPECT_TRUE(Logged("modal:1:FormsDialog"));
  // The window closes in the browser and the main form shows the result.
  if (std::getenv("ZEB_SHOW")) std::printf("CLOSED %s\n", Closed.Body.c_str());
  EXPECT_NE(Closed.Body.find(".retfalse.beforeclose=0;"), std::string::npos) << Closed.Body;
  EXPECT_NE(Closed.Body.find(".close();"), std::string::npos) << Closed.Body;
  EXPECT_NE(Closed.Body.find("modal:1:FormsDialog"), std::string::npos) << Closed.Body;
}

// A description written for another version of a control (a property it no
// longer has, a value it cannot read, an unknown nested property, a control
// class that is not registered) still opens the form; each left-out entry is
// one log line naming the form, the object and the property.
TEST_F(FormFlow, AFormWithPropertiesItCannotReadLoadsAndLogsThem) {
  const std::optional<std::string> Original = FindStoredDescription("TFormsDialog");
  ASSERT_TRUE(Original.has_value());
  std::string Changed = *Original;
  const auto Insert = [&](const std::string& After, const std::string& Lines) {
    const std::size_t At = Changed.find(After);
    ASSERT_NE(At, std::string::npos) << After;
    Changed.insert(At + After.size(), Lines);
  };
  Insert("BorderStyle = bsDialog\n", "  OldFormFlag = True\n");
  Insert("Caption = 'OK'\n", "    Left = 'forty'\n    Font.Glow = 3\n");
  Insert("ModalResult = 2\n  end\n", "  object Gauge1: TNoSuchGauge\n    Progress = 5\n  end\n");
  RegisterStoredDescription(Changed, "FormsDialog.zfm");
  struct TRestore {
    std::string Text;
    ~TRestore() { RegisterStoredDescription(Text, "FormsDialog.zfm"); }
  } Restore{*Original};

  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Opened = B.Click("OpenModal");
  ASSERT_EQ(Opened.Status, 200);
  ExpectParses(Opened.Body);
  EXPECT_NE(Opened.Body.find("modal:true"), std::string::npos) << Opened.Body;
  ASSERT_FALSE(B.Name("FormsDialog.OkButton").empty()) << Opened.Body;
  EXPECT_FALSE(B.Name("FormsDialog.CancelButton").empty()) << Opened.Body;
  EXPECT_NE(Opened.Body.find("\"OK\""), std::string::npos) << Opened.Body;
  B.Click("FormsDialog.OkButton");
  EXPECT_TRUE(Logged("modal:1:FormsDialog"));

  const std::string Log = Server->LogText();
  for (const char* Line : {"Description of TFormsDialog (FormsDialog): object FormsDialog, property OldFormFlag skipped at line 6: Unknown property",
                           "Description of TFormsDialog (FormsDialog): object OkButton, property Left skipped at line 13: Property \"OkButton.Left\" expects an integer",
                           "Description of TFormsDialog (FormsDialog): object OkButton, property Font.Glow skipped at line 14: Unknown property",
                           "Description of TFormsDialog (FormsDialog): object Gauge1 skipped at line 25: Class TNoSuchGauge not found"})
    EXPECT_NE(Log.find(Line), std::string::npos) << Line << "\n" << Log;
}

TEST_F(FormFlow, ClosingTheWindowWithoutAButtonGivesResultNone) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("OpenModal");
  const std::string Window = B.Name("FormsDialog.window");
  ASSERT_FALSE(Window.empty());
  B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_TRUE(Logged("modal:0:FormsDialog"));
  // The form is gone: a second close event finds nothing to close.
  B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_TRUE(TakeFormsLog().empty());
}

TEST_F(FormFlow, MessageDlgAnswerReachesTheCallback) {
  struct TCase {
    const char* ButtonID;
    const char* Logged;
  };
  const TCase Cases[] = {{"yes", "answer:6"}, {"no", "answer:7"},     {"ok", "answer:1"},  {"cancel", "answer:2"},
                         {"abort", "answer:0"}, {"YES", "answer:0"}, {"", "answer:0"},    {"%3Cscript%3E", "answer:0"}};
  TFormsBrowser B(*Server);
  B.Open();
  for (const TCase& C : Cases) {
    const test::THttpReply Asked = B.Click("Ask");
    ExpectParses(Asked.Body);
    const std::string Panel = B.Name("FormsMainForm");
    ASSERT_FALSE(Panel.empty());
    if (std::getenv("ZEB_SHOW")) std::printf("ASKED %s\n", Asked.Body.c_str());
    EXPECT_NE(Asked.Body.find("var m=Ext.Msg.show({title:\"Confirm\",msg:\"Proceed?\\x3Cbr\\x3EReally?\","
                              "buttons:Ext.MessageBox.YES+Ext.MessageBox.NO,fn:function(bid,t){ajaxRequest(" +
                              Panel + ",\"callback\",{ButtonID:bid})},icon:Ext.Msg.QUESTION});"),
              std::string::npos)
        << Asked.Body;
    B.Event(Panel, "callback", std::string("&ButtonID=") + C.ButtonID);
    EXPECT_TRUE(Logged(C.Logged)) << C.ButtonID;
    // The same answer again finds no callback.
    B.Event(Panel, "callback", "&ButtonID=yes");
    EXPECT_TRUE(TakeFormsLog().empty()) << C.ButtonID;
  }
}

TEST_F(FormFlow, PromptReturnsItsTextAndPasswordPromptsMaskTheField) {
  TFormsBrowser B(*Server);
  B.Open();
  const std::string Panel = B.Name("FormsMainForm");
  const test::THttpReply Asked = B.Click("AskName");
  ExpectParses(Asked.Body);
  EXPECT_NE(Asked.Body.find("ajaxRequest(" + Panel + ",\"promptcallback\",{ButtonID:bid, text:t})"),
            std::string::npos)
      << Asked.Body;
  EXPECT_NE(Asked.Body.find("prompt:true"), std::string::npos);
  EXPECT_NE(Asked.Body.find("m.textField.inputEl.dom.type=\"text\";"), std::string::npos);
  B.Event(Panel, "promptcallback", "&ButtonID=ok&text=J%C3%BCrgen%20%22O%27Neil%22");
  EXPECT_TRUE(Logged("prompt:1:J\xC3\xBCrgen \"O'Neil\""));
  // Answered once: a repeated answer runs nothing.
  B.Event(Panel, "promptcallback", "&ButtonID=ok&text=again");
  EXPECT_TRUE(TakeFormsLog().empty());

  const test::THttpReply Secret = B.Click("AskSecret");
  EXPECT_NE(Secret.Body.find("m.textField.inputEl.dom.type=\"password\";"), std::string::npos) << Secret.Body;
  EXPECT_EQ(Secret.Body.find("@*"), std::string::npos);
  EXPECT_NE(Secret.Body.find("msg:\"Password?\""), std::string::npos);
  B.Event(Panel, "promptcallback", "&ButtonID=cancel&text=");
  EXPECT_TRUE(Logged("secret:2:"));
}

TEST_F(FormFlow, AnOversizedPromptAnswerIsRefusedAsCancelled) {
  TFormsBrowser B(*Server);
  B.Open();
  const std::string Panel = B.Name("FormsMainForm");
  B.Click("AskName");
  const test::THttpReply R = B.PostEvent(Panel, "promptcallback", "&ButtonID=ok&text=" + std::string(70000, 'x'));
  EXPECT_EQ(R.Status, 200) << R.Body;
  EXPECT_TRUE(Logged("prompt:2:"));
  // Within the limit the text arrives whole.
  B.Click("AskName");
  B.PostEvent(Panel, "promptcallback", "&ButtonID=ok&text=" + std::string(60000, 'y'));
  EXPECT_TRUE(Logged("prompt:1:" + std::string(60000, 'y')));
}

TEST_F(FormFlow, ClosingTheMainFormEndsTheSession) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Reply = B.Click("Quit");
  if (std::getenv("ZEB_SHOW")) std::printf("QUIT %d %s\n", Reply.Status, Reply.Body.c_str());
  EXPECT_NE(Reply.Body.find("Web session terminated."), std::string::npos) << Reply.Body;
  TZebGUISession* Session = Server->FindSession(B.Id);
  EXPECT_TRUE(!Session || Session->Terminated());
}

TEST_F(FormFlow, LoginFormClosedWithOkShowsTheMainFormInTheSameResponse) {
  TFormsBrowser B(*Server);
  const test::THttpReply Page = B.Open("login");
  const std::string Script = PageScript(Page.Body);
  EXPECT_NE(Script.find("title:\"Login\""), std::string::npos) << Script;
  EXPECT_NE(Script.find("addLoginResizeEvent("), std::string::npos);
  EXPECT_EQ(Script.find("Forms Main"), std::string::npos);
  const test::THttpReply Reply = B.Click("FormsLogin.LoginButton");
  ExpectParses(Reply.Body);
  EXPECT_NE(Reply.Body.find("title:\"Forms Main\""), std::string::npos) << Reply.Body;
  EXPECT_TRUE(Logged("main:OnCreate:FormsMainForm"));
  TZebGUISession* Session = Server->FindSession(B.Id);
  ASSERT_NE(Session, nullptr);
  EXPECT_FALSE(Session->Terminated());
  // The main form answers events.
  B.Click("Ask");
  EXPECT_NE(B.Click("Ask").Body.find("Proceed?"), std::string::npos);
}

TEST_F(FormFlow, LoginFormClosedWithCancelEndsTheSession) {
  TFormsBrowser B(*Server);
  B.Open("login");
  const test::THttpReply Reply = B.Click("FormsLogin.CancelLogin");
  EXPECT_NE(Reply.Body.find("Web session terminated."), std::string::npos) << Reply.Body;
}

TEST_F(FormFlow, AFramePlacedTwiceKeepsItsControlsApart) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Placed = B.Click("Frames");
  ExpectParses(Placed.Body);
  TakeFormsLog();
  const std::string A = B.Name("FrameA.FrameButton"), Bn = B.Name("FrameB.FrameButton");
  ASSERT_FALSE(A.empty()) << Placed.Body;
  ASSERT_FALSE(Bn.empty()) << Placed.Body;
  EXPECT_NE(A, Bn);
  EXPECT_NE(Placed.Body.find("_cdo_(\"FrameA\").form="), std::string::npos) << Placed.Body;
  B.Click("FrameB.FrameButton");
  EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{"frame:FrameB:1"});
  B.Click("FrameA.FrameButton");
  B.Click("FrameA.FrameButton");
  EXPECT_EQ(TakeFormsLog(), (std::vector<std::string>{"frame:FrameA:1", "frame:FrameA:2"}));
}

TEST_F(FormFlow, AFrameHandsItsSettingsToItsPanel) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Placed = B.Click("Frames");
  ExpectParses(Placed.Body);
  const std::string Panel = B.Name("FrameC.FramePanel");
  ASSERT_FALSE(Panel.empty()) << Placed.Body;
  const std::size_t At = Placed.Body.find(Panel + "=new ");
  ASSERT_NE(At, std::string::npos) << Placed.Body;
  const std::string Creation = Placed.Body.substr(At, Placed.Body.find(");", At) - At);
  for (const char* Option : {"rtl:true", "padding:\"6\"", "minWidth:200"})
    EXPECT_NE(Creation.find(Option), std::string::npos) << Option << " in " << Creation;
  EXPECT_NE(Placed.Body.find(Panel + ".setBodyProp(\"background\",\"url(\\\"/ext-6.2.0/build/classic/theme-classic"
                                      "/resources/images/shared/glass-bg.gif\\\")\");"),
            std::string::npos)
      << Placed.Body;
  // The other frames keep the defaults.
  const std::string A = B.Name("FrameA.FramePanel");
  EXPECT_EQ(Placed.Body.find(A + ".setBodyProp("), std::string::npos);
}

// What a frame is given after it was made reaches its panel all the same: a
// client event script (sent with the next reply) and OnAjaxEvent (asked for
// at every event of the panel).
TEST_F(FormFlow, AFramesEventsSetAfterItWasMadeReachItsPanel) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Placed = B.Click("Frames");
  ExpectParses(Placed.Body);
  const std::string Panel = B.Name("FrameB.FramePanel");
  ASSERT_FALSE(Panel.empty()) << Placed.Body;
  EXPECT_NE(Placed.Body.find("_coe_(\"FrameB\",\"FramePanel\",null,\"afterrender\","
                             "function(sender){zebVars.frameBRendered=1;});"),
            std::string::npos)
      << Placed.Body;
  TakeFormsLog();
  B.Event(Panel, "resize", "&this=" + Panel);
  EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{"frame-ajax:FramePanel:resize"});
  // The frame without a handler logs nothing.
  B.Event(B.Name("FrameA.FramePanel"), "resize", "&this=" + B.Name("FrameA.FramePanel"));
  EXPECT_TRUE(TakeFormsLog().empty());
}

// A frame's font from its description is its panel's font, which the
// frame's controls take (their ParentFont).
TEST_F(FormFlow, AFramesFontFromItsDescriptionReachesItsControls) {
  const std::optional<std::string> Original = FindStoredDescription("TTestFrame");
  ASSERT_TRUE(Original.has_value());
  std::string Changed = *Original;
  const std::string After = "Height = 60\n";
  Changed.insert(Changed.find(After) + After.size(),
                 "  Font.Height = -16\n  Font.Name = 'Courier New'\n  Font.Style = [fsBold]\n");
  RegisterStoredDescription(Changed, "TestFrame.zfm");
  struct TRestore {
    std::string Text;
    ~TRestore() { RegisterStoredDescription(Text, "TestFrame.zfm"); }
  } Restore{*Original};

  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Placed = B.Click("Frames");
  ExpectParses(Placed.Body);
  for (const char* Control : {"FrameA.FrameButton", "FrameB.FrameLabel"}) {
    const std::string Name = B.Name(Control);
    ASSERT_FALSE(Name.empty()) << Placed.Body;
    const std::size_t At = Placed.Body.find(Name + "=new ");
    ASSERT_NE(At, std::string::npos) << Placed.Body;
    const std::string Creation = Placed.Body.substr(At, Placed.Body.find(");", At) - At);
    EXPECT_NE(Creation.find("style:\"font-weight:bold;font-size:16px;font-family:Courier New;"), std::string::npos)
        << Control << ": " << Creation;
  }
}

// Visible hides a showing form and shows it again, across requests and
// within one (where the last value counts and nothing is sent); the form
// stays the showing one, is not closed by its window's hiding, and Visible
// reads as set.
TEST_F(FormFlow, VisibleHidesAndShowsAShowingForm) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("PeekOpen");
  const std::string Window = B.Name("PeekForm.window");
  ASSERT_FALSE(Window.empty());
  TakeFormsLog();
  struct TStep {
    const char* Button;
    const char* Status;
    bool Hides, Shows;
  };
  const std::vector<TStep> Steps = {
      {"PeekHide", "peek:visible=0,showing=1", true, false},
      {"PeekShow", "peek:visible=1,showing=1", false, true},
      {"PeekBlink", "peek:visible=1,showing=1", false, false},
      {"PeekHide", "peek:visible=0,showing=1", true, false},
      {"PeekBlink", "peek:visible=1,showing=1", false, true},
  };
  for (const TStep& S : Steps) {
    const test::THttpReply Reply = B.Click(S.Button);
    ExpectParses(Reply.Body);
    EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{S.Status}) << S.Button;
    EXPECT_EQ(Reply.Body.find(Window + ".hide()") != std::string::npos, S.Hides) << S.Button << ": " << Reply.Body;
    EXPECT_EQ(Reply.Body.find(Window + ".show(") != std::string::npos, S.Shows) << S.Button << ": " << Reply.Body;
    // The browser reports the hiding of the window it was told to hide.
    if (S.Hides) {
      B.Event(Window, "hide", "&this=" + Window);
      EXPECT_TRUE(TakeFormsLog().empty()) << "closed by its hiding";
    }
  }
  // Closed by the user, the form is hidden and no longer showing.
  B.Event(Window, "hide", "&this=" + Window);
  EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{"peek:closed"});
}

// Another form's OnShow raising the silent abort ends that request's pass
// over the forms; the forms it had sealed take new controls again later.
TEST_F(FormFlow, AnAbortInAnotherFormsOnShowLeavesNoFormSealed) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Aborted = B.Click("AbortShow");
  EXPECT_EQ(Aborted.Status, 200);
  EXPECT_TRUE(Logged("abort:shown"));
  const test::THttpReply Placed = B.Click("Frames");
  ExpectParses(Placed.Body);
  EXPECT_TRUE(Logged("frames placed"));
  EXPECT_EQ(Placed.Body.find("can not created"), std::string::npos) << Placed.Body;
  EXPECT_FALSE(B.Name("FrameA.FrameButton").empty()) << Placed.Body;
}

TEST_F(FormFlow, HostileResizeAndCloseEventsChangeNothing) {
  TFormsBrowser B(*Server);
  B.Open();
  const std::string Window = B.Name("FormsMainForm.window");
  const std::string Viewport = B.Name("FormsMainForm.viewport");
  TakeFormsLog();
  ASSERT_FALSE(Window.empty());
  ASSERT_FALSE(Viewport.empty());
  const char* Bad[] = {"&w=0&h=300", "&w=300&h=0", "&w=-5&h=300", "&w=1e9&h=300", "&w=abc&h=1",
                       "&w=&h=", "&w=300%00&h=200", "&h=200"};
  for (const char* Params : Bad) {
    const test::THttpReply R = B.Event(Window, "resize", std::string("&this=") + Window + Params);
    EXPECT_EQ(R.Status, 200) << Params;
    ExpectParses(R.Body);
    const test::THttpReply V = B.Event(Viewport, "resize", std::string("&this=") + Viewport + Params);
    EXPECT_EQ(V.Status, 200) << Params;
  }
  // A close event for a form that is not showing, and unknown events, are ignored.
  const test::THttpReply Unknown = B.Event(B.Name("FormsMainForm"), "promptcallback", "&ButtonID=ok");
  EXPECT_EQ(Unknown.Status, 200);
  EXPECT_TRUE(TakeFormsLog().empty());
  TZebGUISession* Session = Server->FindSession(B.Id);
  ASSERT_NE(Session, nullptr);
  EXPECT_FALSE(Session->Terminated());
}

TEST_F(FormFlow, BlockingShowModalWaitsForTheResultUnderSynchronousOperations) {
  TFormsBrowser B(*Server);
  B.Open("sync");
  const test::THttpReply Opened = B.Click("BlockModal");
  ExpectParses(Opened.Body);
  ASSERT_FALSE(B.Name("FormsDialog.CancelButton").empty()) << Opened.Body;
  EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{"main:OnCreate:FormsMainForm"});
  const test::THttpReply Closed = B.Click("FormsDialog.CancelButton");
  if (std::getenv("ZEB_SHOW")) std::printf("BLOCK %s\n---\n%s\n", Opened.Body.c_str(), Closed.Body.c_str());
  EXPECT_TRUE(test::WaitFor([] {
    static std::vector<std::string> Seen;
    for (auto& L : TakeFormsLog()) Seen.push_back(L);
    for (auto& L : Seen)
      if (L == "blocking:2") return true;
    return false;
  }));
}

// Waits until the log of the handlers has shown Line (handlers on the
// session's worker finish after the reply that woke them); lines taken from
// the log are kept for the next call.
bool LoggedSoon(const std::string& Line) {
  static std::vector<std::string> Seen;
  return test::WaitFor([&] {
    for (auto& L : TakeFormsLog()) Seen.push_back(L);
    for (auto It = Seen.begin(); It != Seen.end(); ++It)
      if (*It == Line) {
        Seen.erase(It);
        return true;
      }
    return false;
  });
}

// A form closed from the browser while a blocking question of its own waits
// (synchronous operations): the wait ends as a cancel, then the form is
// freed; the session goes on.
TEST_F(FormFlow, ClosingAFormWhileItsQuestionWaitsEndsTheWaitAsACancel) {
  TFormsBrowser B(*Server);
  B.Open("sync");
  B.Click("OpenAsking");
  const std::string Window = B.Name("AskingForm.window");
  const std::string Ask = B.Name("AskingForm.AskButton");
  ASSERT_FALSE(Window.empty());
  ASSERT_FALSE(Ask.empty());
  const test::THttpReply Asked = B.Event(Ask, "click", "&this=" + Ask);
  EXPECT_NE(Asked.Body.find("\"callback\""), std::string::npos) << Asked.Body;
  const test::THttpReply Closed = B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_EQ(Closed.Status, 200) << Closed.Body;
  EXPECT_TRUE(LoggedSoon("asking:answer:2:AskingForm"));
  // The form is gone afterwards; the session still serves its main form.
  const test::THttpReply Again = B.Event(Ask, "click", "&this=" + Ask);
  EXPECT_NE(Again.Body.find("not found in session list"), std::string::npos) << Again.Body;
  TZebGUISession* Session = Server->FindSession(B.Id);
  ASSERT_NE(Session, nullptr);
  EXPECT_FALSE(Session->Terminated());
  B.Click("AskBlocking");
  B.Event(B.Name("FormsMainForm"), "callback", "&ButtonID=yes");
  EXPECT_TRUE(LoggedSoon("blocking-answer:6"));
}

// The same form shown with a blocking ShowModal, its question waiting on top
// of that: a close ends both waits (innermost first) before the form goes.
TEST_F(FormFlow, ClosingAModalFormWhileItsQuestionWaitsEndsBothWaits) {
  TFormsBrowser B(*Server);
  B.Open("sync");
  B.Click("BlockAsking");
  const std::string Window = B.Name("AskingForm.window");
  const std::string Ask = B.Name("AskingForm.AskButton");
  ASSERT_FALSE(Window.empty());
  B.Event(Ask, "click", "&this=" + Ask);
  B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_TRUE(LoggedSoon("asking:answer:2:AskingForm"));
  EXPECT_TRUE(LoggedSoon("asking-modal:0"));
  const test::THttpReply Again = B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_EQ(Again.Status, 200);
  B.Click("AskBlocking");
  B.Event(B.Name("FormsMainForm"), "callback", "&ButtonID=no");
  EXPECT_TRUE(LoggedSoon("blocking-answer:7"));
}

// The active control freed before the window's first activation: the
// activation focuses nothing (the freed control is not read).
TEST_F(FormFlow, AFreedActiveControlIsNotFocusedOnActivation) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("OpenAsking");
  const std::string Window = B.Name("AskingForm.window");
  const std::string Drop = B.Name("AskingForm.DropButton");
  ASSERT_FALSE(Drop.empty());
  B.Event(Drop, "click", "&this=" + Drop);
  EXPECT_TRUE(Logged("asking:dropped"));
  const test::THttpReply Activated = B.Event(Window, "activate", "&this=" + Window);
  EXPECT_EQ(Activated.Status, 200);
  EXPECT_EQ(Activated.Body.find("_ffc_("), std::string::npos) << Activated.Body;
}

// A modal callback is the code of the form that asked for it: when that
// form is closed and freed first, the dialog's close runs no callback.
TEST_F(FormFlow, AModalCallbackOfAFreedFormDoesNotRun) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("OpenAsking");
  const std::string Asking = B.Name("AskingForm.window");
  const std::string Child = B.Name("AskingForm.ChildButton");
  ASSERT_FALSE(Child.empty());
  B.Event(Child, "click", "&this=" + Child);
  const std::string Dialog = B.Name("FormsDialog.window");
  ASSERT_FALSE(Dialog.empty());
  B.Event(Asking, "beforeclose", "&this=" + Asking);
  const test::THttpReply Closed = B.Event(Dialog, "beforeclose", "&this=" + Dialog);
  EXPECT_EQ(Closed.Status, 200);
  for (const std::string& Line : TakeFormsLog()) EXPECT_EQ(Line.find("asking:child"), std::string::npos) << Line;
  // While the form lives, its callback runs.
  B.Click("OpenAsking");
  const std::string Second = B.Name("AskingForm.ChildButton");
  B.Event(Second, "click", "&this=" + Second);
  const std::string SecondDialog = B.Name("FormsDialog.window");
  B.Event(SecondDialog, "beforeclose", "&this=" + SecondDialog);
  EXPECT_TRUE(Logged("asking:child:0:AskingForm"));
}

// A blocking ShowModal whose window is closed by the browser returns no
// result, and the dialog goes afterwards.
TEST_F(FormFlow, ClosingABlockingModalFormReturnsNoResult) {
  TFormsBrowser B(*Server);
  B.Open("sync");
  B.Click("BlockModal");
  const std::string Window = B.Name("FormsDialog.window");
  ASSERT_FALSE(Window.empty());
  B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_TRUE(LoggedSoon("blocking:0"));
  const std::string Cancel = B.Name("FormsDialog.CancelButton");
  const test::THttpReply Again = B.Event(Cancel, "click", "&this=" + Cancel);
  EXPECT_NE(Again.Body.find("not found in session list"), std::string::npos) << Again.Body;
}

TEST_F(FormFlow, WithoutSynchronousOperationsBlockingCallsReturnAtOnce) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("BlockModal");
  EXPECT_TRUE(Logged("blocking:0"));
  const test::THttpReply Asked = B.Click("AskBlocking");
  EXPECT_TRUE(Logged("blocking-answer:0"));
  // No answer function: nobody waits for one.
  EXPECT_EQ(Asked.Body.find("\"callback\""), std::string::npos) << Asked.Body;
}

TEST_F(FormFlow, BlockingMessageDlgReturnsTheAnswer) {
  TFormsBrowser B(*Server);
  B.Open("sync");
  B.Click("AskBlocking");
  const std::string Panel = B.Name("FormsMainForm");
  B.Event(Panel, "callback", "&ButtonID=no");
  EXPECT_TRUE(test::WaitFor([] {
    static std::vector<std::string> Seen;
    for (auto& L : TakeFormsLog()) Seen.push_back(L);
    for (auto& L : Seen)
      if (L == "blocking-answer:7") return true;
    return false;
  }));
}

}  // namespace
}  // namespace zeb::formstest

namespace zeb::formstest {
namespace {

TEST_F(FormFlow, ThemeSetThroughTheMainModuleIsRecalledFromItsCookie) {
  TFormsBrowser B(*Server);
  B.Open("theme");
  const test::THttpReply Reply = B.Click("Theme");
  if (std::getenv("ZEB_SHOW")) std::printf("THEME %s\n", Reply.Body.c_str());
  // Trimmed, lower case, kept in a cookie that does not expire; the page loads again.
  EXPECT_NE(Reply.Body.find("__current_theme=neptune; path=/; expires=Fri, 31 Dec 9999 23:59:59 GMT"),
            std::string::npos)
      << Reply.Body;
  EXPECT_NE(Reply.Body.find("window.location"), std::string::npos) << Reply.Body;
}

}  // namespace
}  // namespace zeb::formstest

namespace zeb::formstest {
namespace {

TEST_F(FormFlow, BlankCaptionShowsANonBreakingSpaceAndALaterCaptionSetsTheTitle) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Opened = B.Click("Guarded");
  ExpectParses(Opened.Body);
  // The form's script runs as statements after the window's creation, not
  // inside its config, also when its last line ends in "}".
  const std::size_t Shown = Opened.Body.find("function zebGuardedShown(){return zebVars.guardedShown}");
  ASSERT_NE(Shown, std::string::npos) << Opened.Body;
  EXPECT_GT(Shown, Opened.Body.find(".show(")) << Opened.Body;
  EXPECT_NE(Opened.Body.find("title:\"&#160;\""), std::string::npos) << Opened.Body;
  // Placed where it was designed: x and y are sent.
  EXPECT_NE(Opened.Body.find("x:100,y:100"), std::string::npos) << Opened.Body;
  const std::string Window = B.Name(B.Names.count("TGuardedForm.window") ? "TGuardedForm.window" : "");
  const test::THttpReply Retitled = B.Click("Retitle");
  EXPECT_NE(Retitled.Body.find(".setTitle(\"Named\");"), std::string::npos) << Retitled.Body;
  // The script the handler gave the shown form reaches the browser once.
  const std::string Script = "zebVars.guardedTitle=\"Named\";";
  EXPECT_NE(Retitled.Body.find(Script), std::string::npos) << Retitled.Body;
  EXPECT_EQ(Retitled.Body.find(Script), Retitled.Body.rfind(Script)) << Retitled.Body;
  // A comment on its last line ends with its line.
  EXPECT_NE(Retitled.Body.find("function zebGuardedTitle(){return zebVars.guardedTitle} // named\n;"),
            std::string::npos)
      << Retitled.Body;
  ExpectParses(Retitled.Body);
  const test::THttpReply Again = B.Click("Retitle");
  EXPECT_EQ(Again.Body.find(Script), std::string::npos) << Again.Body;
}

TEST_F(FormFlow, OnCloseWithCaNoneKeepsTheFormAndResetsTheModalResult) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("Guarded");
  TakeFormsLog();
  // The guarded form has no name: its window is the one twin named "window" of a nameless form.
  std::string Window;
  for (const auto& [Key, Js] : B.Names)
    if (Key.size() > 7 && Key.compare(Key.size() - 7, 7, ".window") == 0 && Key.rfind("FormsMainForm", 0) != 0)
      Window = Js;
  ASSERT_FALSE(Window.empty());
  const test::THttpReply First = B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{"guard:refused:0"});
  EXPECT_EQ(First.Body.find(".close();"), std::string::npos) << First.Body;
  B.Event(Window, "beforeclose", "&this=" + Window);
  EXPECT_EQ(TakeFormsLog(), std::vector<std::string>{"guard:closed:0"});
}

TEST_F(FormFlow, TitleSentOnlyWhenItChanges) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Reply = B.Click("Title");
  ExpectParses(Reply.Body);
  const std::size_t First = Reply.Body.find("document.title=");
  ASSERT_NE(First, std::string::npos) << Reply.Body;
  EXPECT_EQ(Reply.Body.find("document.title=", First + 1), std::string::npos) << Reply.Body;
  EXPECT_NE(Reply.Body.find(R"(document.title="New \"Title\"";)"), std::string::npos) << Reply.Body;
}

TEST_F(FormFlow, DataModuleMadeOnDemandOnceAndReachedByName) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("Lookup");
  EXPECT_TRUE(Logged("lookup:same:module:hello from the data module:1:form"));
}

TEST_F(FormFlow, CustomDialogTypeWritesNothing) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Reply = B.Click("CustomDlg");
  EXPECT_EQ(Reply.Body.find("Ext.Msg"), std::string::npos) << Reply.Body;
  EXPECT_EQ(Reply.Body.find("var m="), std::string::npos) << Reply.Body;
}

TEST_F(FormFlow, RecalledThemeComesFromTheCookieTrimmedAndInLowerCase) {
  struct TCase {
    const char* Cookie;
    const char* Theme;
  };
  const TCase Cases[] = {{"__current_theme=GRAY", "gray"}, {"__current_theme=", "classic"},
                         {"other=1", "classic"}};
  for (const TCase& C : Cases) {
    const test::THttpReply Page =
        test::Get(Server->Port(), "/?s=theme", {"User-Agent: Mozilla/5.0 Chrome/120.0", std::string("Cookie: ") + C.Cookie});
    TZebGUISession* Session = Server->FindSession(Page.Header("session_id"));
    ASSERT_NE(Session, nullptr);
    ASSERT_NE(Session->MainModule(), nullptr);
    EXPECT_EQ(Session->MainModule()->Theme, C.Theme) << C.Cookie;
  }
  // Without RecallLastTheme the cookie is not read.
  const test::THttpReply Page =
      test::Get(Server->Port(), "/", {"User-Agent: Mozilla/5.0 Chrome/120.0", "Cookie: __current_theme=gray"});
  TZebGUISession* Session = Server->FindSession(Page.Header("session_id"));
  ASSERT_NE(Session, nullptr);
  EXPECT_EQ(Session->MainModule()->Theme, "classic");
}

}  // namespace
}  // namespace zeb::formstest

namespace zeb::formstest {
namespace {

TEST_F(FormFlow, AFormClassWithoutDescriptionFailsAndLeavesNothingBehind) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Reply = B.Click("Undescribed");
  ExpectParses(Reply.Body);
  EXPECT_TRUE(Logged("Resource TUndescribedForm not found:0"));
  // The session goes on.
  EXPECT_NE(B.Click("Ask").Body.find("Proceed?"), std::string::npos);
}

}  // namespace
}  // namespace zeb::formstest

namespace zeb::formstest {
namespace {

// The options of a window as its creation writes them: the text between
// "<Js>=new Ext.window.Window({" and the brace that closes it.
std::string WindowConfig(const std::string& Script, const std::string& Js) {
  const std::string Head = Js + "=new Ext.window.Window({";
  const std::size_t Start = Script.find(Head);
  if (Js.empty() || Start == std::string::npos) return "";
  int Depth = 1;
  char Quote = 0;
  for (std::size_t I = Start + Head.size(); I < Script.size(); ++I) {
    const char C = Script[I];
    if (Quote) {
      if (C == '\\') ++I;
      else if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      Quote = C;
    } else if (C == '{' || C == '[') {
      ++Depth;
    } else if ((C == '}' || C == ']') && --Depth == 0) {
      return Script.substr(Start + Head.size(), I - Start - Head.size());
    }
  }
  return "";
}

// Whether "name:value" stands in a config as a whole option.
bool HasOption(const std::string& Config, const std::string& Option) {
  return std::regex_search(Config, std::regex("(^|[,{])" + Option + "(,|$)"));
}

TEST_F(FormFlow, SizeLimitsReachTheWindowAndBoundItsSize) {
  TFormsBrowser B(*Server);
  const test::THttpReply Page = B.Open();
  const std::string Script = PageScript(Page.Body);
  const std::string Window = B.Name("FormsMainForm.window");
  const std::string Main = WindowConfig(Script, Window);
  ASSERT_FALSE(Main.empty()) << Script;
  // The stored limits, and only the non-zero ones; the stored client size is kept.
  struct TCase {
    std::string Option;
    bool Sent;
  };
  for (const TCase& C : std::vector<TCase>{{"maxWidth:900", true}, {"minWidth:400", true}, {"minHeight:300", true},
                                           {"maxHeight:", false}})
    EXPECT_EQ(Main.find(C.Option) != std::string::npos, C.Sent) << C.Option << " in " << Main;
  int Width = 0;
  {
    std::smatch M;
    ASSERT_TRUE(std::regex_search(Main, M, std::regex("(^|,)width:(\\d+)"))) << Main;
    Width = std::stoi(M[2]);
  }
  EXPECT_GT(Width, 620);
  EXPECT_LT(Width, 660);

  // Limits changed on an open window reach it, and the size is clamped to them.
  const test::THttpReply Limited = B.Click("Limits");
  ExpectParses(Limited.Body);
  EXPECT_NE(Limited.Body.find("_swl_(" + Window + ",500,900,300,400);"), std::string::npos) << Limited.Body;
  EXPECT_NE(Limited.Body.find("_ssz_(" + Window + "," + std::to_string(Width) + ",400);"), std::string::npos)
      << Limited.Body;
  // Sent once: the next response repeats nothing.
  const test::THttpReply Again = B.Click("Title");
  EXPECT_EQ(Again.Body.find("_swl_("), std::string::npos) << Again.Body;

  // A form whose size was set before its limits opens within them.
  const test::THttpReply Sized = B.Click("Sized");
  ExpectParses(Sized.Body);
  std::string SizedWindow;
  for (const auto& [Key, Js] : B.Names)
    if (Key.size() > 7 && Key.compare(Key.size() - 7, 7, ".window") == 0 && Key.rfind("FormsMainForm", 0) != 0)
      SizedWindow = Js;
  const std::string Config = WindowConfig(Sized.Body, SizedWindow);
  ASSERT_FALSE(Config.empty()) << Sized.Body;
  for (const char* Option : {"width:700", "height:200", "maxWidth:700", "minHeight:200"})
    EXPECT_TRUE(HasOption(Config, Option)) << Option << " in " << Config;
}

}  // namespace
}  // namespace zeb::formstest
