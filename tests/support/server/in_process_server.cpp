#include "support/server/in_process_server.h"

#include <cstdio>

#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb::test {

namespace {

class TTestServerModule : public TZebGUIServerModule {
 public:
  TTestServerModule(std::string Folder, std::string ATitle, std::function<void(TZebGUIServerModule&)> Configure)
      : TZebGUIServerModule(nullptr),
        FFolder(std::move(Folder)),
        FTitle(std::move(ATitle)),
        FConfigure(std::move(Configure)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
    if (!FTitle.empty()) Title = FTitle;
    if (FConfigure) FConfigure(*this);
  }

 private:
  std::string FFolder, FTitle;
  std::function<void(TZebGUIServerModule&)> FConfigure;
};

}  // namespace

TInProcessServer::TInProcessServer(const std::function<void()>& Register, const std::string& Title,
                                   std::function<void(TZebGUIServerModule&)> Configure) {
  if (Register) Register();
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  FModule = std::make_unique<TTestServerModule>(FFolder.Path(), Title, std::move(Configure));
  FPort = FreePort();
  FModule->Port = static_cast<uint16_t>(FPort);
  FModule->Startup();
}

TInProcessServer::~TInProcessServer() {
  FModule->Shutdown();
  FModule.reset();
}

TZebGUISession* TInProcessServer::FindSession(const std::string& Id) {
  auto* Layer = dynamic_cast<TZebSessionLayer*>(FModule->SessionLayer());
  TZebGUISession* Found = nullptr;
  if (Layer)
    Layer->Manager()->Sessions().ForEach([&](TZebGUISession* S) {
      if (S->SessionId() == Id) Found = S;
    });
  return Found;
}

std::string TInProcessServer::LogText() { return ReadLogs(FModule->Logger().FullPath()); }

THttpReply BrowserGet(int Port, const std::string& Target, bool Ajax) {
  std::vector<std::string> Headers{"User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0"};
  if (Ajax) Headers.push_back("X-Requested-With: XMLHttpRequest");
  return Get(Port, Target, Headers);
}

std::string EventTarget(const std::string& Obj, const std::string& Evt, const std::string& SessionId, int& Seq,
                        const std::string& Extra) {
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%X", Seq++);
  return "/HandleEvent?IsEvent=1&Obj=" + Obj + "&Evt=" + Evt + "&_S_ID=" + SessionId + "&_seq_=" + Hex + Extra;
}

}  // namespace zeb::test
