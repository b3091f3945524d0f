// A measurement, not run by default (--gtest_also_run_disabled_tests): a
// hundred addresses guess the monitor's login as fast as they can; prints the
// guesses that reached the login handler and the log lines written, per
// minute. ZEB_LOGIN_ATTACK_SECONDS sets the length (default 60).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "http/server_limits.h"
#include "monitor/monitor_server.h"
#include "server/server_module.h"

namespace zeb::monitortest {
namespace {

TEST(MonitorLoginAttack, DISABLED_HundredAddressesGuessTheLogin) {
  const char* Env = std::getenv("ZEB_LOGIN_ATTACK_SECONDS");
  const int Seconds = Env ? std::max(1, std::atoi(Env)) : 60;
  std::atomic<long> Guesses{0};
  TMonitorServer Server({.Login = [&](const std::string&, const std::string&, bool& Valid, int) {
                           ++Guesses;
                           Valid = false;
                         }});
  Server.Module().ServerLimits().NewSessionsPerIPPerMinute = 0;
  const std::size_t LogBefore = Server.LogText().size();
  std::size_t LinesBefore = 0;
  for (char C : Server.LogText()) LinesBefore += C == '\n';
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  std::vector<std::thread> Attackers;
  std::atomic<long> Posts{0};
  for (int A = 0; A < 100; ++A)
    Attackers.emplace_back([&, A] {
      const std::string Source = "127.0.5." + std::to_string(A + 1);
      TPage Page = OpenPage(Server.Port(), "/server", Source);
      int Seq = 0;
      while (std::chrono::steady_clock::now() < Until) {
        const std::string Reply = PostLogin(Server.Port(), Page, Source, Seq++, "admin", "guess");
        ++Posts;
        if (Reply.find("Login refused") == std::string::npos && Reply.find("Too many") == std::string::npos) {
          Page = OpenPage(Server.Port(), "/server", Source);  // the session is gone: a new one
          Seq = 0;
        }
      }
    });
  for (auto& T : Attackers) T.join();
  // The counts of lines held back belong to the minute too.
  Server.Module().Logger().FlushRepeats(true);
  const std::string Log = Server.LogText();
  std::size_t Lines = 0;
  for (char C : Log) Lines += C == '\n';
  const double PerMinute = 60.0 / Seconds;
  std::printf("[ attack   ] 100 addresses, %d s: %ld login clicks, %.0f guesses/min reached the handler, "
              "%.0f log lines/min (%.0f KiB/min)\n",
              Seconds, Posts.load(), static_cast<double>(Guesses.load()) * PerMinute,
              static_cast<double>(Lines - LinesBefore) * PerMinute,
              static_cast<double>(Log.size() - LogBefore) * PerMinute / 1024);
}

}  // namespace
}  // namespace zeb::monitortest
