// Hostile clients against the real server module (started in this process on
// a free loopback port with the test application): reflected markup through
// the script prefix, slow bodies and session floods from one address while
// another address is served, and large event bodies.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "http/server_limits.h"
#include "http/web_server.h"
#include "platform/published_properties.h"
#include "session/support/browser.h"
#include "session/support/http_client.h"
#include "session/support/server_resources.h"
#include "session/support/test_app.h"
#include "session/zeb_gui_session.h"
#include "support/latency_report.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

TReply Post(int Port, const std::string& Target, const std::string& Body, const std::string& Source = "") {
  return SendRaw(Port,
                 "POST " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\nX-Requested-With: XMLHttpRequest\r\n"
                 "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body,
                 Source);
}

// A browser that opened its page (and so has a session).
struct TPage {
  std::string Id;
  std::map<std::string, std::string> Buttons;
  static TPage Open(int Port, const std::string& Target = "/", const std::string& Source = "") {
    const TReply Reply = HttpGet(Port, Target, false, Source);
    return TPage{Reply.Header("session_id"), RegisteredButtons(Reply.Body)};
  }
  std::string Event(const std::string& Button, int Seq) const {
    char Hex[16];
    std::snprintf(Hex, sizeof Hex, "%x", Seq);
    return "IsEvent=1&Obj=" + Buttons.at(Button) + "&Evt=click&_S_ID=" + Id + "&_seq_=" + Hex;
  }
};

class HostileClients : public ::testing::Test {
 protected:
  void SetUp() override {
    AppRecord().Reset();
    AppSettings().SynchronousOps = false;
    AppSettings().Theme = "classic";
  }
};

TEST_F(HostileClients, ScriptPrefixThatIsNotAPlainPathNeverReachesThePage) {
  TTestServer Server;
  const TReply Page = HttpGet(Server.Port(), "/?SCRIPT_NAME=/%22%3E%3Csvg%20onload%3Dalert(7)%3E/x");
  ASSERT_EQ(Page.Status, 200);
  ASSERT_FALSE(Page.Header("session_id").empty()) << Page.Body;
  EXPECT_EQ(Page.Body.find("<svg"), std::string::npos) << Page.Body;
  EXPECT_EQ(Page.Body.find("onload"), std::string::npos);
  // The library lines fall back to the server's own root.
  EXPECT_TRUE(std::regex_search(Page.Body, std::regex("<script src=\"/zeb-[^\"/]+/ext-zebcommon-min\\.js\">")))
      << Page.Body;

  // A plain prefix is kept.
  const TReply Prefixed = HttpGet(Server.Port(), "/?SCRIPT_NAME=/app/");
  EXPECT_TRUE(std::regex_search(Prefixed.Body, std::regex("<script src=\"/app/zeb-[^\"/]+/ext-zebcommon-min\\.js\">")))
      << Prefixed.Body;

  // The restart link of an error page takes no foreign prefix either (a
  // browser reads "/\host" as "//host").
  for (const char* Hostile : {"/%5Cevil.example/", "//evil.example", "/a/../../evil.example"}) {
    const TReply Error = HttpGet(Server.Port(), std::string("/?_S_ID=qwertzuiop1234ABCD&SCRIPT_NAME=") + Hostile);
    EXPECT_NE(Error.Body.find("Session not found"), std::string::npos) << Error.Body;
    EXPECT_EQ(Error.Body.find("evil.example"), std::string::npos) << Hostile << ": " << Error.Body;
  }
}

// Connections that send a request head and then trickle its body.
class TSlowBodies {
 public:
  TSlowBodies(int Port, THttpServer& Listener, int Count) {
    const std::string Head =
        "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 65536\r\n\r\n";
    for (int I = 0; I < Count; ++I) {
      const int Socket = OpenConnection(Port, "127.0.0.1");
      if (Socket < 0) continue;
      ::send(Socket, Head.data(), Head.size(), MSG_NOSIGNAL);
      FSockets.push_back(Socket);
      // Loopback connects outrun the accept loop: stay within the listen queue.
      const auto Until = TClock::now() + 2s;
      while (FSockets.size() > Listener.ConnectionCount() + Listener.RefusedConnections() + 40 &&
             TClock::now() < Until)
        std::this_thread::sleep_for(1ms);
    }
    FTrickler = std::thread([this] {
      while (!FStop) {
        for (int& Socket : FSockets)
          if (Socket >= 0 && ::send(Socket, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno != EAGAIN) {
            ::close(Socket);
            Socket = -1;
          }
        for (int I = 0; I < 10 && !FStop; ++I) std::this_thread::sleep_for(50ms);
      }
    });
  }
  ~TSlowBodies() {
    FStop = true;
    FTrickler.join();
    for (int Socket : FSockets)
      if (Socket >= 0) ::close(Socket);
  }
  std::size_t Opened() const { return FSockets.size(); }

 private:
  std::vector<int> FSockets;
  std::atomic<bool> FStop{false};
  std::thread FTrickler;
};

TEST_F(HostileClients, SlowBodiesFromOneAddressDoNotShutOutAnother) {
  if (const rlim_t Have = RaiseDescriptorLimit(); Have < 5000) GTEST_SKIP() << "needs 5000 descriptors, has " << Have;

  TTestServer Server;
  std::ofstream(Server.Folder() + "hello.txt") << "hello";
  // Plain file requests from another address, timed (first without load, for comparison).
  auto TimeRequests = [&](const char* What) {
    std::vector<double> Latencies;
    for (int I = 0; I < 50; ++I) {
      const auto Start = TClock::now();
      const TReply Reply = SendRaw(
          Server.Port(), "GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", "127.0.0.2");
      Latencies.push_back(MillisecondsSince(Start));
      EXPECT_EQ(Reply.Status, 200) << What << " request " << I;
      EXPECT_EQ(Reply.Body, "hello");
      EXPECT_LT(Latencies.back(), 2000.0);
    }
    ReportLatencies(What, Latencies);
  };
  TimeRequests("files_other_address_unloaded");
  THttpServer& Listener = Server.Module().WebServer()->Server();
  TSlowBodies Slow(Server.Port(), Listener, 2000);
  EXPECT_GE(Slow.Opened(), 1900u);
  const std::size_t Held = Listener.ConnectionCount();
  TimeRequests("slow_bodies_other_address");
  // One address holds at most its share of the connections.
  EXPECT_LE(Held, static_cast<std::size_t>(Setting(Server, "ServerLimits.MaxConnectionsPerIP")));
  EXPECT_NE(Server.LogText().find("connections per address reached (127.0.0.1:"), std::string::npos);
}

TEST_F(HostileClients, TrustedBalancerMayHoldMoreThanOneAddressesShare) {
  TTestServer Server([](TZebGUIServerModule& M) {
    SetPropertyText(M, "ServerLimits.MaxConnectionsPerIP", "3");
    M.TrustedProxyList.Add("127.0.0.1");
  });
  THttpServer& Listener = Server.Module().WebServer()->Server();
  TSlowBodies Balanced(Server.Port(), Listener, 8);
  const auto Until = TClock::now() + 5s;
  while (Listener.ConnectionCount() < 8 && TClock::now() < Until) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Listener.ConnectionCount(), 8u);
  // Any other address still counts against the limit.
  std::vector<int> Others;
  for (int I = 0; I < 5; ++I) Others.push_back(OpenConnection(Server.Port(), "127.0.0.2"));
  const auto Until2 = TClock::now() + 5s;
  while (Listener.RefusedConnections() < 2 && TClock::now() < Until2) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(Listener.RefusedConnections(), 2u);
  for (int Socket : Others)
    if (Socket >= 0) ::close(Socket);
}

TEST_F(HostileClients, SessionFloodFromOneAddressLeavesSessionsForOthers) {
  TTestServer Server;
  // New sessions from another address, timed (first without load, for comparison).
  auto TimePages = [&](int Count) {
    std::vector<double> Latencies;
    for (int I = 0; I < Count; ++I) {
      const auto Start = TClock::now();
      const TPage Page = TPage::Open(Server.Port(), "/", "127.0.0.2");
      Latencies.push_back(MillisecondsSince(Start));
      EXPECT_FALSE(Page.Id.empty()) << "request " << I;
      EXPECT_LT(Latencies.back(), 2000.0);
    }
    return Latencies;
  };
  ReportLatencies("sessions_other_address_unloaded", TimePages(20));
  std::atomic<bool> Stop{false};
  std::atomic<int> Attempts{0}, Refused{0};
  std::vector<std::thread> Flood;
  for (int T = 0; T < 2; ++T)
    Flood.emplace_back([&] {
      while (!Stop) {
        const TReply Reply = HttpGet(Server.Port(), "/", false, "127.0.0.1");
        if (Reply.Body.find("Too many new sessions from IP: 127.0.0.1") != std::string::npos) ++Refused;
        ++Attempts;
      }
    });
  const auto Until = TClock::now() + 30s;
  while (Attempts < 300 && TClock::now() < Until) std::this_thread::sleep_for(10ms);

  const std::vector<double> Latencies = TimePages(30);
  Stop = true;
  for (auto& Thread : Flood) Thread.join();
  ReportLatencies("session_flood_other_address", Latencies);
  EXPECT_GE(Attempts, 300);
  EXPECT_GT(Refused, 0);
  // The flooding address got its burst and little more.
  EXPECT_LE(Server.SessionCount(), Setting(Server, "ServerLimits.NewSessionsPerIPPerMinute") + 20 + 30 + 10);
}

TEST_F(HostileClients, FullTableGivesUpSessionsWhosePageNeverCalledBack) {
  // 42 new sessions from one address stay within its rate.
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().MaxSessions = 20; });
  // A browser that runs its page.
  TPage Live = TPage::Open(Server.Port());
  ASSERT_FALSE(Live.Id.empty());
  ASSERT_NE(Post(Server.Port(), "/HandleEvent", Live.Event("counter", 0)).Body.find("counter(1);"), std::string::npos);
  // Pages whose browser never comes back fill the table, and keep coming.
  for (int I = 0; I < 40; ++I) EXPECT_FALSE(TPage::Open(Server.Port()).Id.empty()) << "request " << I;
  EXPECT_LE(Server.SessionCount(), 20);
  // Another address still gets a session, and the live one goes on.
  EXPECT_FALSE(TPage::Open(Server.Port(), "/", "127.0.0.2").Id.empty());
  EXPECT_NE(Post(Server.Port(), "/HandleEvent", Live.Event("counter", 1)).Body.find("counter(2);"), std::string::npos);
}

// A browser from Source whose page runs (one event), so that its session is
// not one that a full table gives up first. Returns its id, empty when refused.
std::string LiveSession(TTestServer& Server, const std::string& Source, const std::vector<std::string>& Headers = {}) {
  const TReply Page = HttpGet(Server.Port(), "/", false, Source, Headers);
  const std::string Id = Page.Header("session_id");
  if (Id.empty()) return "";
  const std::string Event = "/HandleEvent?IsEvent=1&Obj=" + RegisteredButtons(Page.Body).at("counter") +
                            "&Evt=click&_S_ID=" + Id + "&_seq_=0";
  EXPECT_NE(HttpGet(Server.Port(), Event, true, Source, Headers).Body.find("counter("), std::string::npos);
  return Id;
}

// New sessions and static files from another address while an attack runs,
// timed for the record: every one must be served.
void TimeOtherAddress(TTestServer& Server, const char* What, const std::string& Source, int Count) {
  std::vector<double> Sessions, Files;
  for (int I = 0; I < Count; ++I) {
    auto Start = TClock::now();
    const TReply Page = HttpGet(Server.Port(), "/", false, Source);
    Sessions.push_back(MillisecondsSince(Start));
    EXPECT_FALSE(Page.Header("session_id").empty()) << What << " request " << I << ": " << Page.Body.substr(0, 300);
    Start = TClock::now();
    const TReply File = SendRaw(
        Server.Port(), "GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", Source);
    Files.push_back(MillisecondsSince(Start));
    EXPECT_EQ(File.Body, "hello") << What << " request " << I;
  }
  ReportLatencies(std::string(What) + "_sessions", Sessions);
  ReportLatencies(std::string(What) + "_files", Files);
}

TEST_F(HostileClients, SlowHeadsFromManyAddressesCannotShutOutAnother) {
  if (const rlim_t Have = RaiseDescriptorLimit(); Have < 2000) GTEST_SKIP() << "needs 2000 descriptors, has " << Have;
  TTestServer Server;
  std::ofstream(Server.Folder() + "hello.txt") << "hello";
  THttpServer& Listener = Server.Module().WebServer()->Server();
  // Six addresses each open their share of connections with heads that never
  // end: together more than the whole table.
  const int PerAddress = Setting(Server, "ServerLimits.MaxConnectionsPerIP");
  ASSERT_GT(6 * PerAddress, Setting(Server, "ServerLimits.MaxConnections"));
  std::vector<int> Slow;
  for (int A = 0; A < 6; ++A)
    for (int I = 0; I < PerAddress; ++I) {
      const int Socket = OpenConnection(Server.Port(), "127.0.0." + std::to_string(11 + A));
      if (Socket < 0) continue;
      const std::string Head = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      ::send(Socket, Head.data(), Head.size(), MSG_NOSIGNAL);
      Slow.push_back(Socket);
      const auto Until = TClock::now() + 2s;
      while (Slow.size() > Listener.ConnectionCount() + Listener.DisplacedConnections() +
                               Listener.RefusedConnections() + 40 &&
             TClock::now() < Until)
        std::this_thread::sleep_for(1ms);
    }
  // A seventh address is served, the longest waiting heads make room.
  TimeOtherAddress(Server, "slow_heads_six_addresses_other_address", "127.0.0.17", 20);
  EXPECT_GT(Listener.DisplacedConnections(), 0u);
  // A flood of connections that open and close at once, from another address.
  std::atomic<bool> Stop{false};
  std::atomic<long> Flooded{0};
  std::thread Flood([&] {
    while (!Stop) {
      const int Socket = OpenConnection(Server.Port(), "127.0.0.18");
      if (Socket < 0) continue;
      // Reset, as a flooding client does: thousands of closes would
      // otherwise hold as many local ports in TIME_WAIT for a minute, and
      // the tests running beside this one could not bind their listeners.
      const linger Abort{1, 0};
      ::setsockopt(Socket, SOL_SOCKET, SO_LINGER, &Abort, sizeof Abort);
      ::close(Socket);
      ++Flooded;
    }
  });
  TimeOtherAddress(Server, "connect_close_flood_other_address", "127.0.0.19", 20);
  Stop = true;
  Flood.join();
  std::printf("[ flood    ] %ld connections opened and closed\n", Flooded.load());
  for (int Socket : Slow) ::close(Socket);
}

TEST_F(HostileClients, OneAddressHoldsAtMostItsShareOfLiveSessions) {
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().MaxSessions = 40; });
  std::ofstream(Server.Folder() + "hello.txt") << "hello";
  // A tenth of the table, but at least ten.
  EXPECT_EQ(Server.Module().ServerLimits().SessionsPerIPLimit(), 10);
  for (int I = 0; I < 10; ++I) EXPECT_FALSE(LiveSession(Server, "127.0.0.1").empty()) << "session " << I;
  const TReply Refused = HttpGet(Server.Port(), "/", false, "127.0.0.1");
  EXPECT_NE(Refused.Body.find("Can not create more sessions from IP: 127.0.0.1 [Max= 10, Current= 10]"),
            std::string::npos)
      << Refused.Body.substr(0, 400);
  EXPECT_TRUE(Refused.Header("session_id").empty());
  EXPECT_EQ(Server.SessionCount(), 10);
  // Others are served meanwhile.
  TimeOtherAddress(Server, "live_sessions_attack_other_address", "127.0.0.2", 10);
  // A page that never called back gives way to its own address's next one.
  TTestServer Second([](TZebGUIServerModule& M) { SetPropertyText(M, "ServerLimits.MaxSessionsPerIP", "2"); });
  EXPECT_FALSE(LiveSession(Second, "127.0.0.1").empty());
  for (int I = 0; I < 5; ++I) EXPECT_FALSE(HttpGet(Second.Port(), "/").Header("session_id").empty()) << I;
  EXPECT_EQ(Second.SessionCount(), 2);
}

// The sessions' shares keep any one address from filling the table; a table
// full of sessions in use refuses a newcomer and ends nobody's work.
TEST_F(HostileClients, NoAddressKeepsAFullTableFromOthers) {
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().MaxSessions = 12; });
  std::vector<std::string> Live;
  for (int I = 0; I < 12; ++I) {
    const std::string Id = LiveSession(Server, "127.0.0.3");
    if (!Id.empty()) Live.push_back(Id);
  }
  // An address holds its share (a tenth, at least ten); the rest is others'.
  EXPECT_EQ(Live.size(), 10u);
  for (const char* Other : {"127.0.0.6", "127.0.0.7"}) {
    Live.push_back(LiveSession(Server, Other));
    EXPECT_FALSE(Live.back().empty()) << Other;
  }
  ASSERT_EQ(Server.SessionCount(), 12);
  // Every place is held by a session in use: the newcomer is refused.
  const TReply Refused = HttpGet(Server.Port(), "/", false, "127.0.0.8");
  EXPECT_NE(Refused.Body.find("Can not create more sessions: [Max= 12"), std::string::npos)
      << Refused.Body.substr(0, 300);
  EXPECT_TRUE(Refused.Header("session_id").empty());
  EXPECT_NE(Server.LogText().find("New session from 127.0.0.8 refused: every place is held by a session in use."),
            std::string::npos);
  EXPECT_EQ(Server.LogText().find("ended for a new session"), std::string::npos);
  for (const std::string& Id : Live) EXPECT_NE(Server.FindSession(Id), nullptr);
}

TEST_F(HostileClients, BehindATrustedBalancerSessionsCountPerForwardedClient) {
  TTestServer Server([](TZebGUIServerModule& M) {
    M.TrustedProxyList.Add("127.0.0.1");
    M.ServerLimits().MaxSessionsPerIP = 2;
  });
  auto Via = [](const std::string& Client) { return std::vector<std::string>{"X-Forwarded-For: " + Client}; };
  for (int I = 0; I < 2; ++I) EXPECT_FALSE(LiveSession(Server, "127.0.0.1", Via("203.0.113.9")).empty());
  EXPECT_NE(HttpGet(Server.Port(), "/", false, "127.0.0.1", Via("203.0.113.9"))
                .Body.find("Can not create more sessions from IP: 203.0.113.9"),
            std::string::npos);
  // Other clients of the same balancer are not held to that client's share.
  EXPECT_FALSE(LiveSession(Server, "127.0.0.1", Via("203.0.113.10")).empty());
  EXPECT_FALSE(LiveSession(Server, "127.0.0.1", Via("2001:db8::1")).empty());
  // An IPv6 client counts by its /64 prefix.
  EXPECT_FALSE(LiveSession(Server, "127.0.0.1", Via("2001:db8::2")).empty());
  EXPECT_NE(HttpGet(Server.Port(), "/", false, "127.0.0.1", Via("2001:db8::3"))
                .Body.find("Can not create more sessions from IP: 2001:db8::3"),
            std::string::npos);
}

TEST_F(HostileClients, RepliesLargerThanTheLimitAreRefusedAndLogged) {
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().MaxReplySize = 30000; });
  TBrowser Browser(Server);
  Browser.Open();
  EXPECT_NE(Browser.Click("filler", "&len=10000").Body.find("f(\"xxx"), std::string::npos);
  const TReply Large = Browser.Click("filler", "&len=60000");
  EXPECT_EQ(Large.Status, 200);
  EXPECT_EQ(Large.Body.find("xxxxxxxxxx"), std::string::npos);
  EXPECT_NE(Large.Body.find("alert(\"The reply is larger than the server sends (30000 bytes).\")"), std::string::npos)
      << Large.Body.substr(0, 300);
  EXPECT_NE(Server.LogText().find("Reply to session <" + Browser.Id + "> of 127.0.0.1 refused: larger than 30000 "
                                  "bytes (ServerLimits.MaxReplySize)."),
            std::string::npos);
  // The session goes on.
  EXPECT_NE(Browser.Click("counter").Body.find("counter(1);"), std::string::npos);
}

TEST_F(HostileClients, LargeEventBodiesAreRefusedAndRequestBuffersReleased) {
  TTestServer Server;
  TPage Page = TPage::Open(Server.Port());
  ASSERT_FALSE(Page.Id.empty());
  const TReply Huge = Post(Server.Port(), "/HandleEvent", Page.Event("counter", 0) + "&pad=" + std::string(8 << 20, 'a'));
  EXPECT_EQ(Huge.Status, 413);
  EXPECT_EQ(Huge.Body.find("counter(1);"), std::string::npos);

  // Below the limit (2 MiB) the event is handled, and nothing of it stays with the session.
  const std::string Body = Page.Event("counter", 0) + "&pad=" + std::string(1 << 20, 'b');
  const TReply Handled = Post(Server.Port(), "/HandleEvent", Body);
  EXPECT_EQ(Handled.Status, 200);
  EXPECT_NE(Handled.Body.find("counter(1);"), std::string::npos) << Handled.Body.substr(0, 200);
  TZebGUISession* Session = Server.FindSession(Page.Id);
  ASSERT_NE(Session, nullptr);
  EXPECT_EQ(Session->QueryParams().Count(), 0);
  EXPECT_TRUE(Session->Params().empty());

  // The limit is for events only: other paths keep the general one.
  const int Limit = Setting(Server, "HTTPServerOptions.MaxEventBodySize");
  EXPECT_GT(Limit, static_cast<int>(Body.size()));
  EXPECT_NE(Post(Server.Port(), "/x", std::string(Limit + 1000, 'c')).Status, 413);
}

}  // namespace
}  // namespace zeb::test
