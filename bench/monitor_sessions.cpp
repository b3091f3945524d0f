// The server monitor's sessions list with 1,000 live sessions of the template
// application: the time of one list refresh (UpdateSessionsDS: copying the
// list, locking and reading every session, filling the in-memory table) and
// of the grid's data reply for all rows, as the monitor's session runs them.
// Usage: bench_monitor_sessions [refreshes, default 20]


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/session_load.h"
#include "forms/zeb_main_module.h"
#include "js/thread_scope.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {

constexpr int kSessions = 1000;

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  using Clock = std::chrono::steady_clock;
  const int Refreshes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  {
    TBenchServer Server([](TZebGUIServerModule& Module) {
      Module.Options.Include(soEnableSessionMonitor);
      Module.Options.Exclude(soWipeShadowSessions);  // the idle sessions never call back
    });
    auto& Sessions = Server.Manager().Sessions();
    IdleSessionsKiB(Server.Port(), kSessions);
    std::string Page;
    TConnection(Server.Port()).Get("/server", false, Page);
    TZebGUISession* Monitor = nullptr;
    Sessions.ForEach([&](TZebGUISession* S) {
      if (S->ServerMonitor()) Monitor = S;
    });
    if (!Monitor) {
      std::fprintf(stderr, "no monitor session\n");
      return 1;
    }
    std::vector<double> RefreshMs, ReplyMs;
    int Rows = 0;
    std::size_t ReplyBytes = 0;
    Monitor->LockSession();
    TZebThreadVarRecord Saved;
    SetThreadScope(Monitor, Saved);
    auto* Form = dynamic_cast<TServerControlPanelForm*>(Monitor->MainModule()->MainForm());
    if (Form) {
      Form->ShowSessions1Click(Form);
      for (int I = 0; I < Refreshes; ++I) {
        const auto T0 = Clock::now();
        Form->UpdateSessionsDS();
        const auto T1 = Clock::now();
        const std::string Reply = Form->SessionsGrid->DataReply(0, 0);
        const auto T2 = Clock::now();
        RefreshMs.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
        ReplyMs.push_back(std::chrono::duration<double, std::milli>(T2 - T1).count());
        Rows = Form->SessionsDS()->RecordCount();
        ReplyBytes = Reply.size();
        Monitor->Response = "";
      }
    }
    SetThreadScope(Saved);
    Monitor->ReleaseSession();
    if (!Form) {
      std::fprintf(stderr, "the monitor session shows no monitor form\n");
      return 1;
    }
    std::printf("sessions list of %d rows (%d refreshes): refresh median %.2f ms, best %.2f ms; "
                "data reply of all rows median %.2f ms, %zu bytes\n",
                Rows, Refreshes, Median(RefreshMs), *std::min_element(RefreshMs.begin(), RefreshMs.end()),
                Median(ReplyMs), ReplyBytes);
  }
  return 0;
}
