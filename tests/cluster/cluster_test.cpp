// Several server processes behind HAProxy (deploy/run-cluster.sh with the
// generated configuration): every request of a session reaches the process
// that created it, whichever way the request carries the id; new sessions
// are spread; a process that dies ends only its own sessions and the health
// check takes it out; SIGTERM stops everything.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "cluster/cluster_support.h"
#include "test_paths.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool HaveHAProxy() { return std::system("command -v haproxy >/dev/null 2>&1") == 0; }

class Cluster : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveHAProxy()) GTEST_SKIP() << "haproxy is not installed";
    if (!fs::exists(ClusterApp())) GTEST_SKIP() << "no " << ClusterApp();
  }
};

// Opens Count browsers one after the other through the front port.
std::vector<TClusterBrowser> OpenBrowsers(int Port, int Count) {
  std::vector<TClusterBrowser> Browsers(static_cast<std::size_t>(Count));
  for (TClusterBrowser& Browser : Browsers) {
    Browser.Port = Port;
    const THttpReply Page = Browser.Open();
    EXPECT_EQ(Page.Status, 200);
    EXPECT_FALSE(Browser.Id.empty() || Browser.PressName.empty()) << Page.Body.substr(0, 300);
  }
  return Browsers;
}

std::map<std::string, int> CountByTag(const std::vector<TClusterBrowser>& Browsers) {
  std::map<std::string, int> Counts;
  for (const TClusterBrowser& Browser : Browsers) ++Counts[Browser.Tag()];
  return Counts;
}

// Every browser clicks Clicks times, six browsers at a time, each click's id
// carried a different way; the count each reply shows, per browser.
std::vector<std::vector<int>> ClickAll(std::vector<TClusterBrowser>& Browsers, int Clicks) {
  const TIdCarrier Carriers[] = {TIdCarrier::Body, TIdCarrier::Query, TIdCarrier::FieldsInBody,
                                 TIdCarrier::FieldsInQuery};
  std::vector<std::vector<int>> Shown(Browsers.size());
  std::vector<std::thread> Threads;
  for (std::size_t First = 0; First < 6; ++First)
    Threads.emplace_back([&, First] {
      for (std::size_t B = First; B < Browsers.size(); B += 6)
        for (int C = 0; C < Clicks; ++C) Shown[B].push_back(PressedCount(Browsers[B].Press(Carriers[(B + C) % 4]).Body));
    });
  for (std::thread& T : Threads) T.join();
  return Shown;
}

TEST_F(Cluster, ThirtyBrowsersStayWithTheProcessThatCreatedTheirSession) {
  TCluster Servers({});
  ASSERT_TRUE(Servers.WaitReady());
  const std::map<std::string, long> Before = Servers.ServerCounter("hrsp_2xx");
  std::vector<TClusterBrowser> Browsers = OpenBrowsers(Servers.Port(), 30);
  // Round robin over three processes: ten new sessions each.
  const std::map<std::string, int> Expected = {{"A", 10}, {"B", 10}, {"C", 10}};
  EXPECT_EQ(CountByTag(Browsers), Expected);

  constexpr int kClicks = 5;
  const std::vector<std::vector<int>> Shown = ClickAll(Browsers, kClicks);
  const std::vector<int> InOrder = {1, 2, 3, 4, 5};
  for (std::size_t B = 0; B < Browsers.size(); ++B) EXPECT_EQ(Shown[B], InOrder) << Browsers[B].Id;
  // HAProxy's own count: each process answered its ten start-up pages and
  // the fifty clicks of its sessions, nothing else.
  std::map<std::string, long> Answered = Servers.ServerCounter("hrsp_2xx");
  for (auto& [Name, Count] : Answered) Count -= Before.count(Name) ? Before.at(Name) : 0;
  const std::map<std::string, long> Expected60 = {{"A", 60}, {"B", 60}, {"C", 60}};
  EXPECT_EQ(Answered, Expected60);

  // The processes share one folder and keep their own caches and logs.
  for (const std::string& Tag : Servers.Tags()) {
    EXPECT_TRUE(fs::is_directory(Servers.Folder() + "cache/bench_session_test_app-" + Tag)) << Tag;
    EXPECT_TRUE(fs::is_directory(Servers.Folder() + "log/bench_session_test_app-" + Tag)) << Tag;
  }
  EXPECT_EQ(Servers.Stop(), 0);
}

TEST_F(Cluster, EveryWayOfCarryingTheIdReachesTheSessionsProcess) {
  TCluster Servers({});
  ASSERT_TRUE(Servers.WaitReady());
  std::vector<TClusterBrowser> Browsers = OpenBrowsers(Servers.Port(), 3);
  ASSERT_EQ(CountByTag(Browsers).size(), 3u);
  const struct {
    const char* Name;
    TIdCarrier Carrier;
  } Cases[] = {{"query", TIdCarrier::Query},
               {"form body", TIdCarrier::Body},
               {"field values in the body", TIdCarrier::FieldsInBody},
               {"field values in the query", TIdCarrier::FieldsInQuery}};
  for (TClusterBrowser& Browser : Browsers) {
    int Count = 0;
    for (const auto& Case : Cases)
      for (int Repeat = 0; Repeat < 3; ++Repeat)
        EXPECT_EQ(PressedCount(Browser.Press(Case.Carrier).Body), ++Count) << Case.Name << " " << Browser.Id;
    // A callback page from an external site posts into the session's frame.
    const THttpReply Callback = Browser.Callback();
    EXPECT_NE(Callback.Body.find("target=\"FRM_" + Browser.Id + "\""), std::string::npos) << Callback.Body;
    // The session's cache files come from its process.
    const THttpReply Icon =
        Get(Servers.Port(), "/cache/bench_session_test_app-" + Browser.Tag() + "/" + Browser.Id + "/favicon.ico");
    EXPECT_EQ(Icon.Status, 200) << Browser.Id;
  }
  // The terminate command is refused through the balancer, even from this machine.
  EXPECT_EQ(Get(Servers.Port(), "/?action=terminate").Reason.find("closing"), std::string::npos);
  std::this_thread::sleep_for(1500ms);
  const std::map<std::string, std::string> AllUp = {{"A", "UP"}, {"B", "UP"}, {"C", "UP"}};
  EXPECT_EQ(Servers.ServerStates(), AllUp);
  EXPECT_EQ(Servers.Stop(), 0);
}

TEST_F(Cluster, OneSessionPerBrowserFollowsTheCookieToItsProcess) {
  TClusterOptions Options;
  Options.Processes = 2;
  Options.Environment = {"ZEB_TEST_ONE_SESSION_PER_PC=1"};
  TCluster Servers(Options);
  ASSERT_TRUE(Servers.WaitReady());
  std::vector<TClusterBrowser> Browsers = OpenBrowsers(Servers.Port(), 2);
  ASSERT_EQ(CountByTag(Browsers).size(), 2u);
  std::vector<TClusterBrowser> Ended;
  for (TClusterBrowser& Browser : Browsers) {
    ASSERT_EQ(PressedCount(Browser.Press().Body), 1);
    // The browser opens the application again: the request carries only the
    // cookie, reaches the process of the old session, which ends it.
    for (int Again = 0; Again < 3; ++Again) {
      Ended.push_back(Browser);
      Browser.Open({"Cookie: ZEB_GUI_SESSION_ID=" + Ended.back().Id});
      EXPECT_EQ(Browser.Tag(), Ended.back().Tag()) << Browser.Id;
      EXPECT_EQ(PressedCount(Browser.Press().Body), 1) << Browser.Id;
    }
  }
  // The ended sessions are gone once the processes have purged them.
  for (TClusterBrowser& Old : Ended)
    EXPECT_TRUE(WaitFor([&] { return SessionNotFound(Old.Press().Body, Old.Id); }, 15s)) << Old.Id;
  EXPECT_EQ(Servers.Stop(), 0);
}

TEST_F(Cluster, ADeadProcessEndsOnlyItsSessionsAndIsTakenOut) {
  TCluster Servers({});
  ASSERT_TRUE(Servers.WaitReady());
  std::vector<TClusterBrowser> Browsers = OpenBrowsers(Servers.Port(), 30);
  for (const std::vector<int>& Shown : ClickAll(Browsers, 2)) EXPECT_EQ(Shown, (std::vector<int>{1, 2}));
  std::vector<pid_t> Processes = {Servers.HAProxyPid()};
  for (const std::string& Tag : Servers.Tags()) Processes.push_back(Servers.ServerPid(Tag));

  ASSERT_GT(Servers.ServerPid("B"), 0);
  ::kill(Servers.ServerPid("B"), SIGKILL);
  const auto Killed = std::chrono::steady_clock::now();
  // Before the check notices, HAProxy's retries end at another process.
  for (TClusterBrowser& Browser : Browsers)
    if (Browser.Tag() == "B") {
      const THttpReply Early = Browser.Press();
      EXPECT_TRUE(SessionNotFound(Early.Body, Browser.Id)) << Early.Status << " " << Early.Body.substr(0, 400);
      break;
    }
  // Checks every 500 ms, two failures take a process out: about a second.
  ASSERT_TRUE(WaitFor([&] { return Servers.ServerStates()["B"] == "DOWN"; }, 10s));
  const auto TakenOut = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Killed);
  RecordProperty("taken_out_ms", static_cast<int>(TakenOut.count()));
  std::printf("process B taken out %lld ms after it died\n", static_cast<long long>(TakenOut.count()));
  EXPECT_LE(TakenOut, 2 * 500ms + 2000ms) << "two check intervals and some slack";

  for (TClusterBrowser& Browser : Browsers) {
    const THttpReply Reply = Browser.Press();
    if (Browser.Tag() == "B")
      EXPECT_TRUE(SessionNotFound(Reply.Body, Browser.Id)) << Reply.Body.substr(0, 300);
    else
      EXPECT_EQ(PressedCount(Reply.Body), 3) << Browser.Id;
  }
  // New sessions go to the processes that are left, in turn.
  const std::map<std::string, int> Spread = {{"A", 3}, {"C", 3}};
  EXPECT_EQ(CountByTag(OpenBrowsers(Servers.Port(), 6)), Spread);

  // SIGTERM to run-cluster.sh stops HAProxy and the servers left.
  EXPECT_EQ(Servers.Stop(), 0);
  for (pid_t Pid : Processes) EXPECT_FALSE(ProcessAlive(Pid)) << Pid;
}

// Started from a shell, the processes share its terminal: none draws its
// status line there (they would overwrite each other and HAProxy's
// messages); what they write arrives as whole lines tagged with the process.
TEST_F(Cluster, TheProcessesDrawNoStatusLinesOnTheSharedTerminal) {
  TClusterOptions Options;
  Options.Processes = 2;
  Options.Terminal = true;
  TCluster Run(Options);
  ASSERT_TRUE(Run.WaitReady()) << Run.TerminalOutput();
  // A status line is drawn every second: wait for two.
  std::this_thread::sleep_for(2500ms);
  const std::string Output = Run.TerminalOutput();
  EXPECT_NE(Output.find("run-cluster: HAProxy on 127.0.0.1:"), std::string::npos) << Output;
  EXPECT_EQ(Output.find("req/s"), std::string::npos) << Output;
  EXPECT_EQ(Output.find("ZebGUI Server |"), std::string::npos) << Output;
  EXPECT_EQ(Run.Stop(), 0);
}

TEST_F(Cluster, TheShippedConfigurationIsTheGeneratorsOutput) {
  const std::string Folder = std::string(ZEB_SOURCE_DIR) + "/deploy/haproxy/";
  const std::string Shipped = ReadFile(Folder + "haproxy.cfg");
  // Line 2 holds the command that wrote it.
  const std::size_t From = Shipped.find("make-config.sh ") + 15;
  const std::string Arguments = Shipped.substr(From, Shipped.find('\n', From) - From);
  const std::string Fresh = fs::temp_directory_path() / ("zebcfg-" + std::to_string(::getpid()));
  ASSERT_EQ(std::system(("cd '" + std::string(ZEB_SOURCE_DIR) + "' && deploy/haproxy/make-config.sh " + Arguments +
                         " -o '" + Fresh + "'")
                            .c_str()),
            0);
  EXPECT_EQ(ReadFile(Fresh), Shipped);
  EXPECT_EQ(std::system(("haproxy -c -q -f '" + Fresh + "'").c_str()), 0);
  fs::remove(Fresh);
  // Tags that would make the routing ambiguous are refused.
  for (const char* Bad : {"A=h:1 AB=h:2", "0=h:1", "A=h", "A=h:1 A=h:2", "ABC=h:1"})
    EXPECT_NE(std::system(("'" + Folder + "make-config.sh' " + Bad + " >/dev/null 2>&1").c_str()), 0) << Bad;
}

}  // namespace
}  // namespace zeb::test
