// Admission under pressure against the real server module (in this process,
// on a loopback port, with the test application): sessions that never showed
// a person's activity give way to newcomers, sessions in use never do, and a
// network holds at most its share of the table (networks of other hosts are
// reached through a trusted balancer on loopback, which names them).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/server_limits.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"

namespace zeb::test {
namespace {

// An event of the page's counter button; Evt "click" is a person's, "_dummy_"
// what a page sends by itself.
TReply CounterEvent(TTestServer& Server, const std::string& Source, const std::string& Id, const std::string& Button,
                    const char* Evt, int Seq, const std::vector<std::string>& Headers = {}) {
  return HttpGet(Server.Port(),
                 "/HandleEvent?IsEvent=1&Obj=" + Button + "&Evt=" + Evt + "&_S_ID=" + Id + "&_seq_=" +
                     std::to_string(Seq),
                 true, Source, Headers);
}

struct TAdmissionPage {
  std::string Id, Button;
  int Seq = 0;
};

// A page opened from Source; with Evt its page calls back once with it.
TAdmissionPage OpenPage(TTestServer& Server, const std::string& Source, const char* Evt,
              const std::vector<std::string>& Headers = {}) {
  const TReply Page = HttpGet(Server.Port(), "/", false, Source, Headers);
  TAdmissionPage B{Page.Header("session_id"), "", 0};
  if (B.Id.empty()) return B;
  B.Button = RegisteredButtons(Page.Body).at("counter");
  if (Evt) CounterEvent(Server, Source, B.Id, B.Button, Evt, B.Seq++, Headers);
  return B;
}

// The session still runs its page: a click is answered by the handler.
bool StillServed(TTestServer& Server, const std::string& Source, TAdmissionPage& B,
                 const std::vector<std::string>& Headers = {}) {
  return CounterEvent(Server, Source, B.Id, B.Button, "click", B.Seq++, Headers).Body.find("counter(") !=
         std::string::npos;
}

class Admission : public ::testing::Test {
 protected:
  void SetUp() override {
    AppRecord().Reset();
    AppSettings().SynchronousOps = false;
    AppSettings().Theme = "classic";
  }
};

// An office behind one address works in five sessions; fresh addresses keep
// asking once each, their pages calling back without a person. They take
// each other's places, never the office's.
TEST_F(Admission, FreshAddressesNeverEndAnOfficesWork) {
  TTestServer Server([](TZebGUIServerModule& M) {
    M.ServerLimits().MaxSessions = 8;
    M.ServerLimits().MaxSessionsPerIP = 0;
  });
  std::vector<TAdmissionPage> Office;
  for (int I = 0; I < 5; ++I) Office.push_back(OpenPage(Server, "127.0.0.9", "click"));
  int Admitted = 0;
  for (int A = 0; A < 60; ++A) {
    const std::string Fresh = "127.0.1." + std::to_string(A + 1);
    if (!OpenPage(Server, Fresh, "_dummy_").Id.empty()) ++Admitted;
  }
  EXPECT_EQ(Admitted, 60);
  EXPECT_EQ(Server.SessionCount(), 8);
  for (TAdmissionPage& B : Office) EXPECT_TRUE(StillServed(Server, "127.0.0.9", B)) << B.Id;
  EXPECT_EQ(Server.LogText().find("> of 127.0.0.9"), std::string::npos);
}

// Many addresses hold one session each whose page calls back but never sends
// a person's event: a newcomer takes the place of the least recently used;
// a session that a person used does not give way.
TEST_F(Admission, PagesWithoutAPersonsEventGiveWayToNewcomers) {
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().MaxSessions = 6; });
  TAdmissionPage User = OpenPage(Server, "127.0.2.100", "click");
  std::vector<TAdmissionPage> Held;
  for (int A = 1; A <= 5; ++A) Held.push_back(OpenPage(Server, "127.0.2." + std::to_string(A), "_dummy_"));
  ASSERT_EQ(Server.SessionCount(), 6);
  for (int A = 0; A < 5; ++A) {
    TAdmissionPage Newcomer = OpenPage(Server, "127.0.3." + std::to_string(A + 1), "click");
    EXPECT_FALSE(Newcomer.Id.empty()) << "newcomer " << A;
  }
  EXPECT_EQ(Server.SessionCount(), 6);
  for (const TAdmissionPage& B : Held) EXPECT_EQ(Server.FindSession(B.Id), nullptr) << B.Id;
  EXPECT_TRUE(StillServed(Server, "127.0.2.100", User));
  const std::string Log = Server.LogText();
  EXPECT_NE(Log.find("> of 127.0.2.1 (no user event) ended for a new session from 127.0.3.1: session table full."),
            std::string::npos)
      << Log;
  // Now every place is in use: the next newcomer is refused.
  EXPECT_TRUE(OpenPage(Server, "127.0.3.9", nullptr).Id.empty());
}

// Through a trusted balancer: the clients of one network (an IPv6 /48, many
// /64s of one residential /56 among them, or an IPv4 /24) hold at most their
// network's share; other networks are served.
TEST_F(Admission, ANetworkHoldsAtMostItsShare) {
  struct TCase {
    const char* Name;
    std::string (*Address)(int);  // the I-th client of the crowded network
    const char* Network;
    const char* Other;  // a client of another network
  };
  const TCase Cases[] = {
      {"IPv6 /64s of one /48", [](int I) { return "2001:db8:5:ab" + std::to_string(10 + I) + "::1"; },
       "2001:db8:5::/48", "2001:db8:6::1"},
      {"IPv4 addresses of one /24", [](int I) { return "198.51.100." + std::to_string(I + 1); }, "198.51.100.0/24",
       "198.51.101.1"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TTestServer Server([](TZebGUIServerModule& M) {
      M.TrustedProxyList.Add("127.0.0.1");
      M.ServerLimits().MaxSessions = 40;  // a network's share: a quarter, at least an address's (10)
    });
    auto Via = [](const std::string& Client) { return std::vector<std::string>{"X-Forwarded-For: " + Client}; };
    int Served = 0;
    for (int I = 0; I < 12; ++I)
      if (!OpenPage(Server, "127.0.0.1", "click", Via(C.Address(I))).Id.empty()) ++Served;
    EXPECT_EQ(Served, 10);
    const TReply Refused = HttpGet(Server.Port(), "/", false, "127.0.0.1", Via(C.Address(20)));
    EXPECT_NE(Refused.Body.find(std::string("Can not create more sessions from network: ") + C.Network +
                                " [Max= 10, Current= 10]"),
              std::string::npos)
        << Refused.Body.substr(0, 300);
    EXPECT_FALSE(OpenPage(Server, "127.0.0.1", "click", Via(C.Other)).Id.empty());
    // An entry the server cannot read counts as the balancer's own address, and says so.
    EXPECT_FALSE(OpenPage(Server, "127.0.0.1", "click", Via("unknown")).Id.empty());
    EXPECT_NE(Server.LogText().find("X-Forwarded-For entry \"unknown\" from trusted balancer 127.0.0.1 is not an "
                                    "address: the request counts as 127.0.0.1's own."),
              std::string::npos);
  }
}

}  // namespace
}  // namespace zeb::test
