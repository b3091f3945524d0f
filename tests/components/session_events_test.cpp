// Controls in the real server: events from the browser reach their handlers
// (or not), handlers that free their control, the browser-close notice, a
// page loaded again, the session's formats, and client text in replies.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "components/support/host_app.h"
#include "components/support/host_server.h"
#include "js/thread_scope.h"
#include "platform/format_settings.h"
#include "session/library_list.h"
#include "session/zeb_gui_session.h"
#include "support/node_runner.h"

namespace zeb::host {
namespace {

// What the handlers of a scenario saw (written on the session's thread).
struct TSeen {
  // Handlers add lines on the session's thread while the test reads them on its own, so Add and
  // Take both hold this lock.
  std::mutex Lock;
  std::vector<std::string> Log;
  void Add(const std::string& Line) {
    std::lock_guard<std::mutex> Guard(Lock);
    Log.push_back(Line);
  }
  // Moves the gathered lines out to the caller; SetUp calls it so each test sees only the lines
  // its own requests caused.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> Guard(Lock);
    return std::move(Log);
  }
} gSeen;

// Buttons whose handlers record what runs; "Gone" frees itself; "Echo" puts
// the posted text into its caption.
void EventsScenario(THostForm& Form) {
  // Each button is placed on the form's web form. OnClick logs the current component and the last
  // event name, and OnAjaxEvent logs every event, so one click logs click then ajax.
  auto Button = [&Form](const std::string& Name, bool Enabled) {
    auto* B = new THostButton(&Form);
    B->SetName(Name);
    B->SetParent(Form.WebForm());
    B->SetEnabled(Enabled);
    // Name is captured by value because the handler is called long after this lambda returns.
    B->OnClick = [Name](TObject*) {
      TZebGUISession* S = ZebSession();
      gSeen.Add("click:" + Name + ":current=" + (S->CurrentComponent() ? S->CurrentComponentName() : "none") +
                ":last=" + S->LastEvent().EventName);
    };
    B->OnAjaxEvent = [Name](TObject*, const std::string& Event, TZebStrings&) { gSeen.Add("ajax:" + Name + ":" + Event); };
    return B;
  };
  Button("Live", true);
  // Off is disabled: its click must run nothing, while its "data" event still reaches OnAjaxEvent.
  Button("Off", false);
  THostButton* Gone = Button("Gone", true);
  // This handler replaces the logging OnClick and frees the button from inside its own click; the
  // test expects no ajax line after "freeing" and a destroy call in the reply.
  Gone->OnClick = [Gone](TObject*) {
    gSeen.Add("freeing");
    Gone->Free();
  };
  THostButton* Echo = Button("Echo", true);
  // Copies query parameter x into the caption, so text sent by the client comes back in the reply.
  Echo->OnClick = [Echo](TObject*) {
    TZebStrings& Params = ZebSession()->QueryParams();
    Echo->SetCaption(Params.GetParam("x").AsString());
  };
  THostButton* Ender = Button("Ender", true);
  // Ends the session first, then frees Live and compares the response size before and after,
  // logging whether a destroy call was written.
  Ender->OnClick = [&Form](TObject*) {
    TZebGUISession* S = ZebSession();
    S->Terminate("bye");
    const std::size_t Before = S->Response.size();
    if (TZebControl* Live = Form.Control("Live")) Live->Free();
    gSeen.Add(S->Response.size() == Before ? "no destroy" : "destroy written");
  };
}

class ControlsInServer : public ::testing::Test {
 protected:
  // The events scenario is registered once for the whole suite; SetUp empties gSeen before every
  // test.
  static void SetUpTestSuite() { SetHostScenario("events", EventsScenario); }
  void SetUp() override { gSeen.Take(); }
};

// _dummy_ is answered with status 200 but runs no handler. The current component is set only while
// the click runs, and a disabled button runs OnAjaxEvent only for non-click events.
TEST_F(ControlsInServer, DummyRunsNothingDisabledRunsOnlyData) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("events");
  ASSERT_EQ(Browser.Names.count("Live"), 1u);
  const std::string Live = Browser.Names.at("Live"), Off = Browser.Names.at("Off");
  EXPECT_EQ(Browser.Event(Live, "_dummy_").Status, 200);
  EXPECT_TRUE(gSeen.Take().empty()) << "_dummy_ runs no handler";
  Browser.Event(Live, "click");
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"click:Live:current=Live:last=click", "ajax:Live:click"}));
  // The current component is cleared at the end of the request.
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  EXPECT_EQ(Session->CurrentComponent(), nullptr);
  EXPECT_TRUE(Session->ComponentsAdded()) << "controls made in the session mark it";
  Browser.Event(Off, "click");
  EXPECT_TRUE(gSeen.Take().empty()) << "a disabled button's click runs nothing";
  Browser.Event(Off, "data");
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"ajax:Off:data"}));
}

// Freeing the button inside its click stops the dispatch before OnAjaxEvent, writes its destroy,
// and removes its name from the session.
TEST_F(ControlsInServer, HandlerThatFreesItsButtonEndsTheDispatch) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("events");
  const std::string Gone = Browser.Names.at("Gone");
  const auto Reply = Browser.Event(Gone, "click");
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"freeing"})) << "no OnAjaxEvent for a freed button";
  EXPECT_NE(Reply.Body.find(Gone + ".destroy();"), std::string::npos) << Reply.Body;
  // The name is gone: a later click is reported, not run.
  const auto Again = Browser.Event(Gone, "click");
  EXPECT_NE(Again.Body.find("not found in session list"), std::string::npos) << Again.Body;
}

// After Terminate, freeing a control writes nothing to the response, but the click's OnAjaxEvent
// still runs after the handler.
TEST_F(ControlsInServer, NothingIsDestroyedInTheBrowserOfAnEndedSession) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("events");
  Browser.Event(Browser.Names.at("Ender"), "click");
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"no destroy", "ajax:Ender:click"}));
}

// x reaches Echo's caption and comes back through setText, and the reply may hold no raw closing
// script tag or raw U+2028. The _fp_ block reaches the web form still percent-encoded.
TEST_F(ControlsInServer, FieldValuesAndClientTextInReplies) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("events");
  const std::string Hostile = "%3C%2Fscript%3E%22%27%E2%80%A8%0D%0A%01";
  const auto Reply = Browser.Event(Browser.Names.at("Echo"), "click", "&x=" + Hostile + "&_fp_=a%3D1");
  EXPECT_EQ(Reply.Body.find("</script>"), std::string::npos) << Reply.Body;
  EXPECT_EQ(Reply.Body.find("\xE2\x80\xA8"), std::string::npos) << Reply.Body;
  EXPECT_NE(Reply.Body.find(".setText(\"\\x3C/script\\x3E\\\"'\\u2028\\n"), std::string::npos) << Reply.Body;
  // The syntax checks run only where node is found; the string checks always run.
  if (!test::NodePath().empty()) {
    EXPECT_EQ(test::JSSyntaxError(Reply.Body), "") << Reply.Body;
  }
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  auto* Form = dynamic_cast<THostForm*>(Session->MainModule()->MainForm());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->WebForm()->LastFieldValues, "a%3D1") << "the raw field block reaches the web form";
  // Hostile object and event names come back as an alert that stays a string.
  const auto Unknown = Browser.Event("O%3C%2Fscript%3E", "x%22%29%3Balert(1)%3B%2F%2F");
  if (!test::NodePath().empty()) {
    EXPECT_EQ(test::JSSyntaxError(Unknown.Body), "") << Unknown.Body;
  }
  EXPECT_EQ(Unknown.Body.find("</script>"), std::string::npos) << Unknown.Body;
}

// The page names its main form in zebVars._mfn. A bclose notice for that name ends the session as
// trBrowserClosed and runs only OnBrowserClose on the form.
TEST_F(ControlsInServer, BrowserCloseRunsTheMainModulesHandler) {
  THostServer Server;
  THostBrowser Browser(Server);
  const auto Page = Browser.Open("events");
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  auto* Form = dynamic_cast<THostForm*>(Session->MainModule()->MainForm());
  ASSERT_NE(Form, nullptr);
  const std::string Viewport = RemoveJSDelimeter(Form->JSObjectName());
  EXPECT_NE(Page.Body.find("zebVars._mfn=\"" + Viewport + "\";"), std::string::npos) << "the page names its main form";
  // The close notice as the page posts it: no sequence number.
  test::SendRaw(Server.Port(), "GET /HandleEvent?Ajax=1&IsEvent=1&Obj=" + Viewport + "&Evt=bclose&_S_ID=" + Browser.Id +
                                   " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(Session->TerminateReason(), trBrowserClosed);
  EXPECT_EQ(Form->Log, (std::vector<std::string>{"OnBrowserClose"}));
}

// Atomic because the handler increments it on the session's thread while the test reads it.
std::atomic<int> gBeforeLogin{0};

TEST_F(ControlsInServer, PageLoadedAgainRunsSetUpAndBeforeLogin) {
  // The handler is set only if none is there, so the first load does not call it. Loading the page
  // again with the same session id runs it once, keeps that id, and builds a new main form and
  // viewport.
  SetHostScenario("login", [](THostForm& Form) {
    TZebMainModuleBase* Module = ZebSession()->MainModule();
    if (!Module->OnBeforeLogin)
      Module->OnBeforeLogin = [](TZebGUISession*, bool&) { ++gBeforeLogin; };
  });
  gBeforeLogin = 0;
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("login");
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  TZebFormBase* First = Session->MainModule()->MainForm();
  EXPECT_EQ(gBeforeLogin.load(), 0) << "set by the first page itself";
  const auto Again = test::SendRaw(Server.Port(), "GET /?s=login&_S_ID=" + Browser.Id +
                                                      " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                      "User-Agent: Mozilla/5.0 Chrome/120.0\r\n\r\n");
  EXPECT_EQ(Again.Status, 200);
  EXPECT_EQ(Again.Header("session_id"), Browser.Id);
  EXPECT_EQ(gBeforeLogin.load(), 1) << "OnBeforeLogin runs for the page loaded again";
  EXPECT_NE(Session->MainModule()->MainForm(), First) << "the main form is made again for the new page";
  EXPECT_NE(Again.Body.find("new Ext.container.Viewport("), std::string::npos);
}

TEST_F(ControlsInServer, SessionFormatsAndRegisteredDependencies) {
  const TFormatSettings Saved = ZebDefaultFormatSettings();
  ZebDefaultFormatSettings().ShortDateFormat = "dd.mm.yyyy";
  ZebGlobalDependencies().Add("@Ext.ux.TestThing", {upoPlatformBoth});
  {
    THostServer Server;
    THostBrowser Browser(Server);
    const auto Page = Browser.Open("events");
    EXPECT_NE(Page.Body.find("Ext.Date.defaultDateFormat=\"d.m.Y\";"), std::string::npos);
    EXPECT_NE(Page.Body.find("Ext.require([\"Ext.ux.TestThing\"]);"), std::string::npos);
    TZebGUISession* Session = Server.FindSession(Browser.Id);
    ASSERT_NE(Session, nullptr);
    // The session keeps its own copy.
    ZebDefaultFormatSettings().ShortDateFormat = "yyyy-mm-dd";
    EXPECT_EQ(Session->GetFormatSettings().ShortDateFormat, "dd.mm.yyyy");
  }
  ZebDefaultFormatSettings() = Saved;
  ZebGlobalDependencies().Clear();
}

}  // namespace
}  // namespace zeb::host
