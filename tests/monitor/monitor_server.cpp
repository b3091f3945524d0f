#include "monitor/monitor_server.h"

#include <stdexcept>

#include "forms/zeb_main_module.h"
#include "js/thread_scope.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb::monitortest {

namespace {

class TMonitorServerModule : public TZebGUIServerModule {
 public:
  TMonitorServerModule(std::string Folder, TMonitorConfig Config)
      : TZebGUIServerModule(nullptr), FFolder(std::move(Folder)), FConfig(std::move(Config)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
    Title = "Monitor Server";
    if (FConfig.SessionMonitor) Options.Include(soEnableSessionMonitor);
    if (FConfig.Admin) Options.Include(soEnableSessionMonitorAdmin);
    // Sessions of the tests live until the test ends them.
    Options.Exclude(soWipeShadowSessions);
    if (FConfig.Login) {
      auto Login = FConfig.Login;
      OnControlPanelLogin = [Login](TObject*, const std::string& User, const std::string& Password, bool& Valid,
                                    int Attempt) { Login(User, Password, Valid, Attempt); };
    }
  }

 private:
  std::string FFolder;
  TMonitorConfig FConfig;
};

}  // namespace

TMonitorServer::TMonitorServer(TMonitorConfig Config) {
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  FModule = std::make_unique<TMonitorServerModule>(FFolder.Path(), std::move(Config));
  FPort = test::FreePort();
  FModule->Port = static_cast<uint16_t>(FPort);
  FModule->Startup();
}

TMonitorServer::~TMonitorServer() {
  FModule->Shutdown();
  FModule.reset();
}

TZebGUISession* TMonitorServer::FindSession(const std::string& Id) {
  auto* Layer = dynamic_cast<TZebSessionLayer*>(FModule->SessionLayer());
  TZebGUISession* Found = nullptr;
  if (Layer)
    Layer->Manager()->Sessions().ForEach([&](TZebGUISession* S) {
      if (S->SessionId() == Id) Found = S;
    });
  return Found;
}

int TMonitorServer::SessionCount() {
  auto* Layer = dynamic_cast<TZebSessionLayer*>(FModule->SessionLayer());
  return Layer ? Layer->Manager()->Sessions().Count() : 0;
}

std::string TMonitorServer::InSession(const std::string& Id, const std::function<void(TZebGUISession&)>& Action) {
  TZebGUISession* Session = FindSession(Id);
  if (!Session) throw std::runtime_error("no session " + Id);
  Session->LockSession();
  TZebThreadVarRecord Saved;
  SetThreadScope(Session, Saved);
  const std::size_t Before = Session->Response.str().size();
  std::string Written;
  try {
    Action(*Session);
    Written = Session->Response.str().substr(std::min(Before, Session->Response.str().size()));
  } catch (...) {
    SetThreadScope(Saved);
    Session->ReleaseSession();
    throw;
  }
  SetThreadScope(Saved);
  Session->ReleaseSession();
  return Written;
}

std::string TMonitorServer::InMonitor(const std::string& Id,
                                      const std::function<void(TServerControlPanelForm&)>& Action) {
  return InSession(Id, [&](TZebGUISession& Session) {
    TZebMainModuleBase* Module = Session.MainModule();
    auto* Form = Module ? dynamic_cast<TServerControlPanelForm*>(Module->MainForm()) : nullptr;
    if (!Form) throw std::runtime_error("session " + Id + " shows no monitor");
    Action(*Form);
  });
}

TPage OpenPage(int Port, const std::string& Path) {
  TPage Page;
  Page.Reply = test::Get(Port, Path, {"User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0"});
  Page.Id = Page.Reply.Header("session_id");
  return Page;
}

}  // namespace zeb::monitortest
