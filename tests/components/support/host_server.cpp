#include "components/support/host_server.h"

#include <cstdio>

#include "components/support/host_app.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb::host {

namespace {

class THostServerModule : public TZebGUIServerModule {
 public:
  explicit THostServerModule(std::string Folder) : TZebGUIServerModule(nullptr), FFolder(std::move(Folder)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
  }

 private:
  std::string FFolder;
};

test::THttpReply Get(int Port, const std::string& Target, bool Ajax) {
  std::vector<std::string> Headers{"User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0"};
  if (Ajax) Headers.push_back("X-Requested-With: XMLHttpRequest");
  return test::Get(Port, Target, Headers);
}

}  // namespace

THostServer::THostServer() {
  RegisterHostClasses();
  RegisterBuiltInScenarios();
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  FModule = std::make_unique<THostServerModule>(FFolder.Path());
  FPort = test::FreePort();
  FModule->Port = static_cast<uint16_t>(FPort);
  FModule->Startup();
}

THostServer::~THostServer() {
  FModule->Shutdown();
  FModule.reset();
}

TZebGUISession* THostServer::FindSession(const std::string& Id) {
  auto* Layer = dynamic_cast<TZebSessionLayer*>(FModule->SessionLayer());
  TZebGUISession* Found = nullptr;
  if (Layer)
    Layer->Manager()->Sessions().ForEach([&](TZebGUISession* S) {
      if (S->SessionId() == Id) Found = S;
    });
  return Found;
}

test::THttpReply THostBrowser::Open(const std::string& Scenario) {
  test::THttpReply Page = Get(Server.Port(), Scenario.empty() ? "/" : "/?s=" + Scenario, false);
  Id = Page.Header("session_id");
  Names = HostNames(Page.Body);
  NextSeq = 0;
  return Page;
}

test::THttpReply THostBrowser::Event(const std::string& Obj, const std::string& Evt, const std::string& Extra) {
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%X", NextSeq++);
  return Get(Server.Port(),
             "/HandleEvent?IsEvent=1&Obj=" + Obj + "&Evt=" + Evt + "&_S_ID=" + Id + "&_seq_=" + Hex + Extra, true);
}

}  // namespace zeb::host
