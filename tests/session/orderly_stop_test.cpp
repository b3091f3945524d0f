// The orderly stop with a handler that does not return: it waits
// HTTPServerOptions.StopTimeoutSecs, logs the request it abandons and ends
// the process, instead of waiting for ever. And request parameter names,
// matched one way by every reader of a request (sequencing and dispatch).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "session/support/browser.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"
#include "session/zeb_gui_session.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

TTestServer* gStopping = nullptr;

// Runs in the child process of the death test: a request from 127.0.0.2 is
// inside a handler that does not return while the server stops.
[[noreturn]] void StopWithARequestInside() {
  ResetTestApp();
  gStopping = new TTestServer([](TZebGUIServerModule& M) {
    M.HTTPServerOptions.StopTimeoutSecs = 1;
    M.OnStopAbandoned = [](int ExitCode) {
      // What the log says goes to the parent through the child's error output.
      std::fputs(gStopping->LogText().c_str(), stderr);
      std::error_code Ignored;
      std::filesystem::remove_all(gStopping->Folder(), Ignored);
      std::_Exit(ExitCode);
    };
  });
  TBrowser Browser(*gStopping, "127.0.0.2");
  Browser.Open();
  std::thread([&Browser] { Browser.Click("slow"); }).detach();
  if (!WaitUntil([] {
        std::lock_guard<std::mutex> Guard(AppRecord().Lock);
        return AppRecord().SlowRunning == 1;
      }))
    std::_Exit(2);
  // A stop that waits for the handler (20 s) would end with exit code 3.
  std::thread([] {
    std::this_thread::sleep_for(15s);
    std::_Exit(3);
  }).detach();
  gStopping->Module().Shutdown();
  std::_Exit(4);  // the stop came back: nothing was abandoned
}

TEST(OrderlyStopDeathTest, StopWaitsABoundedTimeThenLogsWhatItAbandons) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StopWithARequestInside(), ::testing::ExitedWithCode(0),
              "Stop timed out after 1 s: 1 request\\(s\\) still running are abandoned\\..*"
              "Abandoned request: GET /HandleEvent from 127\\.0\\.0\\.2, running [0-9]+ s\\..*"
              "Server Shutdown Forced\\.");
}

TEST(ParameterNames, EveryReaderMatchesThemAlike) {
  ResetTestApp();
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  const std::string Counter = Browser.Buttons.at("counter");
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  // Number 1 arrives first, its names in capitals: it waits for number 0.
  auto One = std::async(std::launch::async, [&] {
    return HttpGet(Server.Port(), "/HandleEvent?ISEVENT=1&OBJ=" + Counter + "&EVT=click&_S_ID=" + Browser.Id +
                                      "&_SEQ_=1", true);
  });
  ASSERT_TRUE(WaitUntil([&] { return Session->PendingRequests() == 1; }));
  // Number 0, a name percent-encoded.
  const TReply Zero = HttpGet(
      Server.Port(), "/HandleEvent?IsEvent=1&Obj=" + Counter + "&%45vt=click&_S_ID=" + Browser.Id + "&_seq_=0", true);
  EXPECT_NE(Zero.Body.find("counter(1);"), std::string::npos) << Zero.Body;
  EXPECT_NE(One.get().Body.find("counter(2);"), std::string::npos);
  EXPECT_EQ(AppRecord().Sequence, (std::vector<std::string>{"0", "1"}));
}

}  // namespace
}  // namespace zeb::test
