// The resident memory of the process around many sessions of the template
// application (its main form, one event each with the values of its edit
// and memo): before them, at their peak, and after they have all ended and
// the session manager has cleaned up (the benchmark ends them all at once).
// Run it with the allocator's trimming
// disabled (LD_PRELOAD of a library whose malloc_trim does nothing) to see
// what the process would keep without it.
// Usage: bench_session_memory [sessions, default 10000] [rounds, default 1]

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_server.h"
#include "bench/session_load.h"
#include "platform/http_util.h"
#include "support/apps/reporting_main_form.h"

namespace zeb {
namespace {

constexpr int kConnections = 10;

std::string Twin(const std::string& Page, const char* Name) {
  return FindInPage(Page, std::regex(std::string("_cdo_\\(\"") + Name + "\",(O[0-9A-F]+)"));
}

// One session: the start-up page, then a click on the image with the edit's
// and the memo's values, as the browser posts them.
bool OneSession(TConnection& C, int Number) {
  std::string Page, Id, Body;
  if (!C.Get("/", false, Page, &Id) || Id.empty()) return false;
  const std::string Image = Twin(Page, "ZebImage1"), Edit = Twin(Page, "ZebEdit1"), Memo = Twin(Page, "ZebMemo1");
  const std::string Block = Edit + "=" + HttpPercentEncode(HttpPercentEncode("session " + std::to_string(Number))) +
                            "%26" + Memo + "=" + HttpPercentEncode(HttpPercentEncode(std::string(200, 'm') + "\nend")) +
                            "%26_S_ID=" + Id;
  return C.Post("/HandleEvent",
                "_S_ID=" + Id + "&_seq_=0&IsEvent=1&Obj=" + Image + "&Evt=click&this=" + Image + "&_fp_=" + Block,
                Body);
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const int Sessions = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int Rounds = argc > 2 ? std::atoi(argv[2]) : 1;
  test::RegisterReportingMainForm();
  // All sessions live until the benchmark ends them at once (as the ends of
  // many users' work, or a purge of a flood's sessions, do).
  TBenchServer Server([](TZebGUIServerModule& M) {
    M.SessionTimeout = 3600000;
    M.Options.Exclude(soWipeShadowSessions);
  });
  auto EndAll = [&Server] {
    Server.Manager().Sessions().PurgeStaleSessions(true);
    // The manager's next round (every 5 s) sees the freed sessions.
    std::this_thread::sleep_for(std::chrono::milliseconds(5500));
  };
  {
    TConnection C(Server.Port());
    OneSession(C, 0);
  }
  EndAll();
  const long Before = ResidentKiB();
  std::printf("before: %ld KiB resident\n", Before);
  for (int Round = 1; Round <= Rounds; ++Round) {
    std::atomic<long> Failed{0};
    std::vector<std::thread> Clients;
    for (int I = 0; I < kConnections; ++I)
      Clients.emplace_back([&, I] {
        TConnection C(Server.Port());
        for (int J = I; J < Sessions; J += kConnections)
          if (!OneSession(C, J)) ++Failed;
      });
    for (auto& T : Clients) T.join();
    const long Peak = ResidentKiB();
    const int Live = Server.LiveSessions();
    EndAll();
    const long After = ResidentKiB();
    std::printf("round %d: %d sessions (%ld failed); peak %ld KiB resident with %d live; after they ended: "
                "%ld KiB resident, %ld KiB above the start, %.0f%% of the growth given back\n",
                Round, Sessions, Failed.load(), Peak, Live, After, After - Before,
                Peak > Before ? 100.0 * (Peak - After) / (Peak - Before) : 0.0);
  }
  return 0;
}
