#pragma once
// The in-process server of the session benchmarks on a free loopback port:
// a temporary process folder, no limit on sessions, requests or what one
// address may do (one loopback address plays every client), no logs. The
// application's classes are registered before it is made; it shuts down and
// its folder goes when it is destroyed.

#include <unistd.h>

#include <filesystem>
#include <memory>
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
  TBenchServer() {
    FFolder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
    if (!::mkdtemp(FFolder.data())) throw std::runtime_error("no temporary folder for the benchmark");
    FFolder += "/";
    RegisterSessionLayerFactory(
        [](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
    FModule = std::make_unique<TModule>(FFolder);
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

 private:
  class TModule : public TZebGUIServerModule {
   public:
    explicit TModule(std::string Folder) : FFolder(std::move(Folder)) {}
    void FirstInit() override {
      InitServerModule(this);
      SetProcessPath(FFolder);
      DeriveStartPath();
    }

   private:
    std::string FFolder;
  };

  std::string FFolder;
  std::unique_ptr<TModule> FModule;
};

}  // namespace zeb
