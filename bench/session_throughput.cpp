// Session layer throughput against the in-process server on a loopback port:
//   (a) new sessions per second for the start-up page over 50 kept-alive
//       connections, and the resident memory that 1,000 idle sessions add;
//   (b) event round trips per second on 50 live sessions with a trivial
//       handler, with the median and 99th-percentile latency.
// Usage: bench_session_throughput [seconds per phase, default 5]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/session_load.h"
#include "js/ext_object.h"
#include "js/thread_scope.h"
#include "http/server_limits.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {


// --- a minimal application: one button whose click answers a statement ---------

class TBenchButton : public TExtObject {
 public:
  std::string JSClassName() const override { return "Ext.button.Button"; }
  void HandleEvent(const std::string&) override { ZebSession()->AddJS("ok();"); }
};

class TBenchMainModule : public TZebMainModuleBase {
 public:
  static constexpr const char* StaticClassName() { return "TBenchMainModule"; }
  explicit TBenchMainModule(TComponent* Owner) : TZebMainModuleBase(Owner) {}
};

class TBenchForm : public TZebFormBase {
 public:
  static constexpr const char* StaticClassName() { return "TBenchForm"; }
  explicit TBenchForm(TComponent* Owner) : TZebFormBase(Owner), FButton(TExtObject::New<TBenchButton>()) {}
  ~TBenchForm() override { delete FButton; }
  void Show() override { ZebSession()->AddJS("button(" + FButton->FJSName + ");"); }

 private:
  TBenchButton* FButton;
};

const bool kRegistered = [] {
  RegisterMainModuleClass(ZebClassOf<TBenchMainModule>());
  RegisterAppFormClass(ZebClassOf<TBenchForm>());
  return true;
}();

class TBenchServerModule : public TZebGUIServerModule {
 public:
  explicit TBenchServerModule(std::string Folder) : FFolder(std::move(Folder)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
  }

 private:
  std::string FFolder;
};

constexpr int kConnections = 50;

void NewSessions(int Port, double Seconds, TZebGUISessionManager& Manager) {
  const TNewSessionsResult R = RunNewSessions(Port, Seconds, kConnections);
  std::printf("(a) new sessions: %ld in %.2f s = %.0f sessions/s over %d connections (failed %ld), live %d\n",
              R.Created, R.Seconds, R.PerSecond(), kConnections, R.Failed, Manager.Sessions().Count());
}

void IdleMemory(int Port, TZebGUISessionManager& Manager) {
  constexpr int kSessions = 2000;
  const long Added = IdleSessionsKiB(Port, kSessions);
  std::printf("(a) resident memory: +%ld KiB for %d idle sessions = %.0f KiB per 1,000 (live %d)\n", Added,
              kSessions, Added * 1000.0 / kSessions, Manager.Sessions().Count());
}

void EventRoundTrips(int Port, double Seconds) {
  const TEventResult R = RunEventRoundTrips(Port, Seconds, kConnections, std::regex(R"re(button\((O[0-9A-F]+)\))re"),
                                            "ok();");
  std::printf("(b) events: %ld round trips in %.2f s = %.0f/s on %d sessions (failed %ld); latency median %.0f us, "
              "p99 %.0f us\n",
              R.RoundTrips, R.Seconds, R.PerSecond(), kConnections, R.Failed, R.MedianUs, R.P99Us);
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::string Folder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
  if (!::mkdtemp(Folder.data())) return 1;
  Folder += "/";
  {
    TBenchServerModule Module(Folder);
    Module.Port = static_cast<uint16_t>(FreePort());
    Module.ServerLimits().MaxSessions = 0;
    Module.ServerLimits().MaxRequests = 0;
    Module.ServerLimits().MaxConnections = 1000;
    // One loopback address plays every client here.
    Module.ServerLimits().MaxConnectionsPerIP = 0;
    Module.ServerLimits().NewSessionsPerIPPerMinute = 0;
    Module.ServerLogger.Enabled = false;
    Module.ConnectionFailureRecovery.LogEnabled = false;
    Module.Startup();
    auto& Manager = *dynamic_cast<TZebSessionLayer&>(*Module.SessionLayer()).Manager();
    // Memory first, in a process whose allocator has not yet seen sessions.
    IdleMemory(Module.Port, Manager);
    NewSessions(Module.Port, Seconds, Manager);
    EventRoundTrips(Module.Port, Seconds);
    Module.Shutdown();
  }
  std::filesystem::remove_all(Folder);
  return 0;
}
