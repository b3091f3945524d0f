#pragma once
// The in-process server of the session benchmarks on a free loopback port:
// a temporary process folder, no limit on sessions, requests or what one
// address may do (one loopback address plays every client), no logs. The
// application's classes are registered before it is made; Configure makes
// the module's last settings before it starts. It shuts down and its folder
// goes when it is destroyed.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>

#include "bench/session_load.h"
#include "http/server_limits.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"

namespace zeb {

class TBenchServer {
 public:
  explicit TBenchServer(std::function<void(TZebGUIServerModule&)> Configure = {}) {
    FFolder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
    if (!::mkdtemp(FFolder.data())) throw std::runtime_error("no temporary folder for the benchmark");
    FFolder += "/";
    RegisterSessionLayerFactory(
        [](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
    FModule = std::make_unique<TModule>(FFolder, std::move(Configure));
    FModule->Port = static_cast<uint16_t>(FreePort());
    FModule->ServerLimits().MaxSessions = 0;
    FModule->ServerLimits().MaxRequests = 0;
    FModule->ServerLimits().MaxConnections = 1000;
    FModule->ServerLimits().MaxConnectionsPerIP = 0;
    FModule->ServerLimits().NewSessionsPerIPPerMinute = 0;
    FModule->ServerLogger.Enabled = false;
    FModule->ConnectionFailureRecovery.LogEnabled = false;
    FModule->Startup();
  }
  ~TBenchServer() {
    FModule->Shutdown();
    FModule.reset();
    std::error_code Ignored;
    std::filesystem::remove_all(FFolder, Ignored);
  }
  TBenchServer(const TBenchServer&) = delete;
  TBenchServer& operator=(const TBenchServer&) = delete;

  int Port() const { return FModule->Port; }
  // The live sessions' manager (for their count).
  TZebGUISessionManager& Manager() { return *dynamic_cast<TZebSessionLayer&>(*FModule->SessionLayer()).Manager(); }
  int LiveSessions() { return Manager().Sessions().Count(); }
  TZebGUIServerModule& Module() { return *FModule; }

 private:
  class TModule : public TZebGUIServerModule {
   public:
    TModule(std::string Folder, std::function<void(TZebGUIServerModule&)> Configure)
        : FFolder(std::move(Folder)), FConfigure(std::move(Configure)) {}
    void FirstInit() override {
      InitServerModule(this);
      SetProcessPath(FFolder);
      DeriveStartPath();
      if (FConfigure) FConfigure(*this);
    }

   private:
    std::string FFolder;
    std::function<void(TZebGUIServerModule&)> FConfigure;
  };

  std::string FFolder;
  std::unique_ptr<TModule> FModule;
};

// A session benchmark of an application whose event is a click, on the
// in-process server: (a) the memory that IdleSessions idle sessions add
// (What: their content), (b) new sessions per second, (c) click round trips
// (Button finds the clicked twin in the start-up page; a reply without
// Expected is a failure), each phase for argv[1] seconds (default 5).
inline int RunClickSessionsBenchmark(int argc, char** argv, int IdleSessions, const char* What, bool PerThousand,
                                     const std::regex& Button, const std::string& Expected) {
  constexpr int kConnections = 50;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  TBenchServer Server;
  // Memory first, in a process whose allocator has not yet seen sessions.
  const long Added = IdleSessionsKiB(Server.Port(), IdleSessions);
  PrintIdleMemory("(a)", Added, IdleSessions, What, Server.LiveSessions(), PerThousand);
  const TNewSessionsResult New = RunNewSessions(Server.Port(), Seconds, kConnections);
  PrintNewSessions("(b)", New, kConnections, Server.LiveSessions());
  PrintEvents("(c)", "", RunEventRoundTrips(Server.Port(), Seconds, kConnections, Button, Expected), kConnections);
  return 0;
}

}  // namespace zeb
