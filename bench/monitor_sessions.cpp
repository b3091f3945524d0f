// The server monitor's sessions list with 1,000 live sessions of the template
// application: the time of one list refresh (UpdateSessionsDS: copying the
// list, locking and reading every session, filling the in-memory table) and
// of the grid's data reply for all rows, as the monitor's session runs them.
// Usage: bench_monitor_sessions [refreshes, default 20]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/session_load.h"
#include "forms/zeb_main_module.h"
#include "http/server_limits.h"
#include "js/thread_scope.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {

class TBenchServerModule : public TZebGUIServerModule {
 public:
  explicit TBenchServerModule(std::string Folder) : FFolder(std::move(Folder)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
    Options.Include(soEnableSessionMonitor);
    Options.Exclude(soWipeShadowSessions);
  }

 private:
  std::string FFolder;
};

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
  std::string Folder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
  if (!::mkdtemp(Folder.data())) return 1;
  Folder += "/";
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  {
    TBenchServerModule Module(Folder);
    Module.Port = static_cast<uint16_t>(FreePort());
    Module.ServerLimits().MaxSessions = 0;
    Module.ServerLimits().MaxRequests = 0;
    Module.ServerLimits().MaxConnections = 1000;
    Module.ServerLimits().NewSessionsPerIPPerMinute = 0;  // all from one address
    Module.ServerLogger.Enabled = false;
    Module.ConnectionFailureRecovery.LogEnabled = false;
    Module.Startup();
    auto& Sessions = dynamic_cast<TZebSessionLayer&>(*Module.SessionLayer()).Manager()->Sessions();
    IdleSessionsKiB(Module.Port, kSessions);
    std::string Page;
    TConnection(Module.Port).Get("/server", false, Page);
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
    Module.Shutdown();
  }
  std::filesystem::remove_all(Folder);
  return 0;
}
