// The monitor under attack from many addresses: anonymous monitor pages do
// not keep the administrator out, and login guesses from many addresses are
// held to a server-wide pace, logged once per change of state.

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "http/server_limits.h"
#include "http/server_login_backoff.h"
#include "monitor/monitor_server.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"

namespace zeb::monitortest {
namespace {

std::size_t CountOf(const std::string& Text, const std::string& Part) {
  std::size_t N = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

// A full table and monitor pages from four addresses in every place that
// monitors may take beyond it: the administrator's /server from the server's
// own machine still opens, in the place of an anonymous monitor.
TEST(MonitorAdmission, AnonymousMonitorsGiveWayToTheAdministrators) {
  TMonitorServer Server;
  TZebGUIServerLimits& Limits = Server.Module().ServerLimits();
  Limits.MaxSessions = 4;
  Limits.MaxSessionsPerIP = 0;
  Limits.NewSessionsPerIPPerMinute = 0;
  int Opened = 0;
  for (int I = 0; I < 100 && !Limits.MonitorPlacesFull(); ++I)
    if (!OpenPage(Server.Port(), "/server", "127.0.0." + std::to_string(2 + I % 4)).Id.empty()) ++Opened;
  ASSERT_TRUE(Limits.MonitorPlacesFull());
  EXPECT_GT(Opened, TZebGUIServerLimits::MaxServerMonitorsOverLimit);
  const int Held = Server.SessionCount();
  const TPage Admin = OpenPage(Server.Port(), "/server");
  ASSERT_FALSE(Admin.Id.empty()) << Admin.Reply.Body.substr(0, 400);
  EXPECT_EQ(Server.SessionCount(), Held);
  EXPECT_NE(Server.LogText().find("(a monitor without login) ended for a new session from 127.0.0.1: monitor places "
                                  "full."),
            std::string::npos)
      << Server.LogText();
  // The administrator's monitor never gives way to an anonymous one: that is refused.
  for (int I = 0; I < 30; ++I) OpenPage(Server.Port(), "/server", "127.0.0.6");
  EXPECT_NE(Server.FindSession(Admin.Id), nullptr);
}

// Forty addresses guess three times each (each within its own free
// attempts): past thirty failures a minute the whole server takes one
// attempt every three seconds, and says so once. The administrator on the
// server's own machine is not held back by it.
TEST(MonitorAdmission, GuessesFromManyAddressesAreHeldToAServerWidePace) {
  std::mutex Lock;
  int Asked = 0;
  TMonitorServer Server({.Login = [&](const std::string& User, const std::string& Password, bool& Valid, int) {
                           std::lock_guard<std::mutex> Guard(Lock);
                           ++Asked;
                           Valid = User == "admin" && Password == "secret";
                         }});
  Server.Module().ServerLimits().NewSessionsPerIPPerMinute = 0;
  int HeldBack = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (int A = 0; A < 40; ++A) {
    const std::string Source = "127.0.3." + std::to_string(A + 1);
    const TPage Page = OpenPage(Server.Port(), "/server", Source);
    ASSERT_FALSE(TwinOf(Page.Reply.Body, "ZebButton1").empty()) << Page.Reply.Body.substr(0, 400);
    for (int Guess = 0; Guess < 3; ++Guess)
      if (PostLogin(Server.Port(), Page, Source, Guess, "admin", "guess").find(
              "Too many failed logins on this server. Try again in") != std::string::npos)
        ++HeldBack;
  }
  // Thirty-one reach the handler, then one every three seconds.
  const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - Start);
  EXPECT_EQ(Asked + HeldBack, 120);
  EXPECT_GE(Asked, 31);
  EXPECT_LE(Asked, 31 + Seconds.count() / 3 + 1) << Seconds.count() << " s";
  const std::string Log = Server.LogText();
  EXPECT_EQ(CountOf(Log, "server-wide back-off on"), 1u) << Log;
  EXPECT_NE(Log.find("Server monitor logins: 30 failed in the last minute: server-wide back-off on, one attempt "
                     "every 3 s from any address."),
            std::string::npos);
  // From the server's own machine the administrator logs in at once.
  const TPage Admin = OpenPage(Server.Port(), "/server");
  PostLogin(Server.Port(), Admin, "", 0, "admin", "secret");
  Server.InMonitor(Admin.Id, [](TServerControlPanelForm& F) { EXPECT_EQ(F.ZebPageControl->ActivePage(), F.ZebTabSheetA); });
}

TEST(MonitorAdmission, ServerWideBackoffEngagesReleasesAndReportsEachChangeOnce) {
  std::int64_t Now = 1000000;
  TZebServerLoginBackoff Backoff(30, 10, 3000, [&Now] { return Now; });
  std::vector<std::string> Changes;
  auto Try = [&] {
    const auto A = Backoff.Begin();
    if (!A.StateChange.empty()) Changes.push_back(A.StateChange);
    return A;
  };
  for (int I = 0; I < 30; ++I) {
    EXPECT_TRUE(Try().Allowed) << I;
    Now += 100;
  }
  EXPECT_FALSE(Backoff.Engaged());
  // The 31st attempt finds 30 failures within the minute.
  EXPECT_TRUE(Try().Allowed);
  EXPECT_TRUE(Backoff.Engaged());
  const auto Held = Try();
  EXPECT_FALSE(Held.Allowed);
  EXPECT_EQ(Held.WaitMs, 3000);
  Now += 3000;
  EXPECT_TRUE(Try().Allowed);
  // A success does not count; a quiet minute ends it.
  Backoff.Succeeded();
  EXPECT_EQ(Backoff.RecentFailures(), 31);
  Now += 61000;
  EXPECT_TRUE(Try().Allowed);
  EXPECT_FALSE(Backoff.Engaged());
  ASSERT_EQ(Changes.size(), 2u);
  EXPECT_EQ(Changes[0], "Server monitor logins: 30 failed in the last minute: server-wide back-off on, one attempt "
                        "every 3 s from any address.");
  EXPECT_EQ(Changes[1], "Server monitor logins: 0 failed in the last minute: server-wide back-off off.");
}

}  // namespace
}  // namespace zeb::monitortest
