// The browser timer: the runner and task it writes, the calls to the server
// it makes or leaves out, and how ticks, Enabled, Interval and the modes
// change what runs in the browser.

#include <regex>

#include "components/support/host_app.h"
#include "components/support/host_server.h"
#include "controls/reply_fixture.h"
#include "controls/zeb_timer.h"
#include "js/js_markers.h"

namespace zeb {
namespace {

using testing::ReplyTest;
using testing::TwinName;

// Timers are created with the fixture's Form as owner, so the form frees any that a test does not
// delete.
class TimerTest : public ReplyTest {
 protected:
  TZebTimer* MakeTimer(const std::string& Name) {
    auto* T = new TZebTimer(Form);
    T->SetName(Name);
    return T;
  }
  // Sends the "timer" event with no parameters straight to the timer's handler, as a tick from the
  // browser would arrive.
  static void Tick(TZebTimer* T) {
    TZebStrings Params;
    T->DOHandleEvent("timer", Params);
  }
  // True when any line holds Part as a substring, and false for an empty list.
  static bool HasLine(const std::vector<std::string>& Lines, const std::string& Part) {
    for (const std::string& L : Lines)
      if (L.find(Part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(TimerTest, TaskBodyByHandlerAndModes) {
  struct Case {
    bool OnTimer, Dummy, Sequenced, ClientScript;
    std::string Expected;  // body with N for the runner
  };
  // A handler with sequencing gives a plain request. Turning sequencing off, or using dummy events
  // without a handler, adds {notSeq:1}. With neither handler nor dummy events there is no request
  // at all, and without a client script the cEvent call is gone.
  const std::vector<Case> Cases = {
      {true, false, true, true, "N.cEvent(N);ajaxRequest(N, \"timer\");"},
      {true, false, false, true, "N.cEvent(N);ajaxRequest(N, \"timer\",{notSeq:1});"},
      {false, true, true, true, "N.cEvent(N);ajaxRequest(N, \"timer\",{notSeq:1});"},
      {false, false, true, true, "N.cEvent(N);"},  // browser only: no request
      {true, false, true, false, "ajaxRequest(N, \"timer\");"},
  };
  int I = 0;
  for (const Case& C : Cases) {
    // Each case gets its own name, Timer0 to Timer4, so lines of an earlier case cannot satisfy a
    // later one.
    auto* T = MakeTimer("Timer" + std::to_string(I++));
    if (C.OnTimer) T->OnTimer = [](TObject*) {};
    T->SetDummyEvents(C.Dummy);
    T->SetSequenced(C.Sequenced);
    if (!C.ClientScript) T->SetClientEvent(TStringList());
    const auto Lines = Run();
    const std::string N = TwinName(T->Runner());
    std::string Expected = C.Expected;
    // Replaces each N not preceded by a letter and steps past the inserted name, so an 'N' inside
    // the runner's name is not replaced again. A skipped N only advances by one. With runner
    // "O1A", "N.cEvent(N);" becomes "O1A.cEvent(O1A);".
    for (std::size_t At = 0; (At = Expected.find('N', At)) != std::string::npos; At += N.size())
      if (At == 0 || !std::isalpha(static_cast<unsigned char>(Expected[At - 1]))) Expected.replace(At, 1, N);
      else At -= N.size() - 1;
    EXPECT_EQ(RemoveJSDelimeter(T->RunBody()), Expected);
    // The runner polls every 50 ms, while the task keeps the default interval of 1000. Only a
    // run-once timer writes a repeat.
    EXPECT_TRUE(Contains(Lines, N + " new Ext.util.TaskRunner")) << Join(Lines);
    EXPECT_TRUE(Contains(Lines, N + ".interval=50")) << Join(Lines);
    EXPECT_TRUE(Contains(Lines, "zebVars._timers." + N + "=" + N)) << Join(Lines);
    EXPECT_TRUE(Contains(Lines, N + ".start(" + TwinName(T->Task()) + ")")) << Join(Lines);
    EXPECT_TRUE(HasLine(Lines, TwinName(T->Task()) + ".taskRunTime=")) << Join(Lines);
    EXPECT_TRUE(Contains(Lines, TwinName(T->Task()) + ".interval=1000")) << Join(Lines);
    EXPECT_EQ(HasLine(Lines, N + ".cEvent="), C.ClientScript) << Join(Lines);
    EXPECT_FALSE(HasLine(Lines, TwinName(T->Task()) + ".repeat")) << Join(Lines);
    NextAjaxRequest();
  }
}

// RunOnce and ChainMode exclude each other. Setting RunOnce clears chain mode, and while chain
// mode is on RunOnce reads false. Clearing chain mode makes RunOnce read true again.
TEST_F(TimerTest, RunOnceAndChainMode) {
  auto* T = MakeTimer("Once");
  T->SetChainMode(true);
  T->SetRunOnce(true);
  EXPECT_TRUE(T->RunOnce());
  EXPECT_FALSE(T->ChainMode()) << "RunOnce turns chain mode off";
  T->SetChainMode(true);
  EXPECT_FALSE(T->RunOnce()) << "chain mode makes RunOnce read false";
  T->SetChainMode(false);
  EXPECT_TRUE(T->RunOnce());
  int Ticks = 0;
  T->OnTimer = [&](TObject*) { ++Ticks; };
  auto Lines = Run();
  // A run-once task is told to repeat a single time.
  EXPECT_TRUE(Contains(Lines, TwinName(T->Task()) + ".repeat=1")) << Join(Lines);
  NextAjaxRequest();
  Tick(T);
  EXPECT_EQ(Ticks, 1);
  EXPECT_FALSE(T->Enabled()) << "the first tick disables a run-once timer";
  Lines = Run();
  EXPECT_TRUE(HasLine(Lines, TwinName(T->Runner()) + ".stopAll()")) << Join(Lines);
  NextAjaxRequest();
  Tick(T);
  EXPECT_EQ(Ticks, 1) << "a disabled timer ignores late ticks";

  // A chain-mode timer is started again after each handled tick and stays enabled, even with a
  // 5000 ms interval.
  auto* C = MakeTimer("Chain");
  C->SetChainMode(true);
  C->SetInterval(5000);
  C->OnTimer = [&](TObject*) { ++Ticks; };
  Run();
  NextAjaxRequest();
  Tick(C);
  Lines = Run();
  const std::string N = TwinName(C->Runner());
  EXPECT_TRUE(Contains(Lines, N + ".start(" + TwinName(C->Task()) + ")")) << "re-armed after the handler\n" << Join(Lines);
  EXPECT_TRUE(HasLine(Lines, TwinName(C->Task()) + ".taskRunTime=")) << Join(Lines);
  EXPECT_TRUE(C->Enabled());
}

TEST_F(TimerTest, EnabledIntervalAndHandlerAfterLoading) {
  auto* T = MakeTimer("T");
  T->SetEnabled(false);
  auto Lines = Run();
  const std::string N = TwinName(T->Runner());
  // The runner is still created for a disabled timer, but it is not started and no request is
  // written.
  EXPECT_FALSE(HasLine(Lines, N + ".start(")) << "a disabled timer does not start";
  EXPECT_TRUE(HasLine(Lines, N + " new Ext.util.TaskRunner"));
  EXPECT_FALSE(HasLine(Lines, ".ajaxRequest")) << Join(Lines);
  struct Step {
    std::function<void()> Do;
    std::vector<std::string> Expected, Absent;
  };
  // The steps act in order on one timer, each against the state the last one left. A second enable
  // writes nothing. A new interval while enabled stops, sets and restarts the runner. A new
  // interval while disabled writes nothing until the next enable carries it.
  const std::vector<Step> Steps = {
      {[&] { T->SetEnabled(true); }, {N + ".start("}, {"stopAll"}},
      {[&] { T->SetEnabled(true); }, {}, {".start(", "stopAll"}},
      {[&] { T->SetInterval(250); }, {"stopAll", ".interval=250", N + ".start("}, {}},
      {[&] { T->SetEnabled(false); }, {"stopAll"}, {".start("}},
      {[&] { T->SetInterval(300); }, {}, {".start(", ".interval=300"}},
      {[&] { T->SetEnabled(true); }, {".interval=300", N + ".start("}, {}},
      // A first handler after loading: ticks now call the server.
      {[&] { T->SetOnTimer([](TObject*) {}); }, {"ajaxRequest(" + N + ", \"timer\")"}, {}},
      // Clearing it disables the timer.
      {[&] { T->SetOnTimer(nullptr); }, {"stopAll"}, {".start("}},
  };
  for (const Step& S : Steps) {
    NextAjaxRequest();
    S.Do();
    Lines = Run();
    // An expected part may be in the run's lines or anywhere in the raw reply, since the request
    // line is checked in the reply text.
    for (const std::string& E : S.Expected) EXPECT_TRUE(HasLine(Lines, E) || LastReply.find(E) != std::string::npos) << E << "\n" << LastReply;
    for (const std::string& A : S.Absent) EXPECT_FALSE(HasLine(Lines, A)) << A << "\n" << Join(Lines);
  }
  // Clearing the handler in the last step left the timer disabled.
  EXPECT_FALSE(T->Enabled());
  NextAjaxRequest();
  // Deleting the timer writes a null into its entry of zebVars._timers.
  delete T;
  Lines = Run();
  EXPECT_TRUE(Contains(Lines, "zebVars._timers." + N + "=null")) << Join(Lines);
}

// The line comment becomes a block comment, which the finished reply drops.
TEST_F(TimerTest, ClientEventIsOneLineFunction) {
  auto* T = MakeTimer("Script");
  // The finished reply joins the lines into one function, and the trailing line comment
  // disappears.
  TStringList Script;
  for (const char* L : {"function(sender) // tick", "{", "  document.title = \"x\";", "}"}) Script.Add(L);
  T->SetClientEvent(Script);
  Run();
  EXPECT_NE(LastReply.find(TwinName(T->Runner()) + ".cEvent=function(sender)  {   document.title = \"x\"; };"),
            std::string::npos)
      << LastReply.substr(LastReply.find(".cEvent"), 120);
}

// A tick whose handler frees its own timer (the page closes a part of
// itself from a timer), in the real server: the tick ends there; nothing of
// the timer is read again, so chain mode does not re-arm it and OnAjaxEvent
// does not see it.
TEST(TimerInServer, HandlerThatFreesItsTimerEndsTheTick) {
  // Seen is static because the scenario lambda captures nothing. It is cleared so a repeated run
  // starts empty.
  static std::vector<std::string> Seen;
  Seen.clear();
  host::SetHostScenario("doomedtimer", [](host::THostForm& Form) {
    auto* T = new TZebTimer(&Form);
    T->SetName("Doomed");
    T->SetChainMode(true);
    T->OnAjaxEvent = [](TObject*, const std::string& Event, TZebStrings&) { Seen.push_back("ajax:" + Event); };
    T->OnTimer = [T](TObject*) {
      Seen.push_back("freeing");
      delete T;
    };
  });
  host::THostServer Server;
  host::THostBrowser Browser(Server);
  const std::string Page = Browser.Open("doomedtimer").Body;
  std::smatch Match;
  // The runner's name is read from its zebVars._timers entry in the page: "O" followed by hex
  // digits.
  ASSERT_TRUE(std::regex_search(Page, Match, std::regex(R"re(zebVars\._timers\["(O[0-9A-F]+)"\])re"))) << Page;
  const std::string Runner = Match[1].str();
  // Sends the tick as the browser would; the handler deletes the timer during it.
  const test::THttpReply Reply = Browser.Event(Runner, "timer");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_EQ(Seen, std::vector<std::string>{"freeing"}) << "OnAjaxEvent ran for a freed timer";
  EXPECT_EQ(Reply.Body.find(".start("), std::string::npos) << "a freed timer re-armed: " << Reply.Body;
  EXPECT_NE(Reply.Body.find("zebVars._timers[\"" + Runner + "\"]=null;"), std::string::npos) << Reply.Body;
}

}  // namespace
}  // namespace zeb
