#include "forms/support/forms_server.h"

#include <cstdio>
#include <regex>

#include "forms/support/forms_app.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb::formstest {

namespace {

class TFormsServerModule : public TZebGUIServerModule {
 public:
  explicit TFormsServerModule(std::string Folder) : TZebGUIServerModule(nullptr), FFolder(std::move(Folder)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
    Title = "Forms Server";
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

TFormsServer::TFormsServer() {
  RegisterFormsTestClasses();
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  FModule = std::make_unique<TFormsServerModule>(FFolder.Path());
  FPort = test::FreePort();
  FModule->Port = static_cast<uint16_t>(FPort);
  FModule->Startup();
}

TFormsServer::~TFormsServer() {
  FModule->Shutdown();
  FModule.reset();
}

TZebGUISession* TFormsServer::FindSession(const std::string& Id) {
  auto* Layer = dynamic_cast<TZebSessionLayer*>(FModule->SessionLayer());
  TZebGUISession* Found = nullptr;
  if (Layer)
    Layer->Manager()->Sessions().ForEach([&](TZebGUISession* S) {
      if (S->SessionId() == Id) Found = S;
    });
  return Found;
}

void CollectNames(const std::string& Reply, TNameMap& Names) {
  // _cdo_("Name",O1,null|"sub","Owner"...)
  const std::regex Pattern(R"re(_cdo_\((null|"(\w+)"),(O[0-9A-F]+),(null|"[^"]*"),"(\w*)")re");
  for (std::sregex_iterator It(Reply.begin(), Reply.end(), Pattern), End; It != End; ++It) {
    const std::string Owner = (*It)[5].str();
    const std::string Name = (*It)[2].str();
    const std::string Sub = (*It)[4].str();
    std::string Key = Name.empty() ? Owner : Owner + "." + Name;
    if (Sub != "null") Key += "." + Sub.substr(1, Sub.size() - 2);
    Names[Key] = (*It)[3].str();
  }
}

test::THttpReply TFormsBrowser::Open(const std::string& Scenario) {
  test::THttpReply Page = Get(Server.Port(), Scenario.empty() ? "/" : "/?s=" + Scenario, false);
  Id = Page.Header("session_id");
  Names.clear();
  CollectNames(Page.Body, Names);
  NextSeq = 0;
  return Page;
}

test::THttpReply TFormsBrowser::Event(const std::string& Obj, const std::string& Evt, const std::string& Extra) {
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%X", NextSeq++);
  test::THttpReply Reply =
      Get(Server.Port(), "/HandleEvent?IsEvent=1&Obj=" + Obj + "&Evt=" + Evt + "&_S_ID=" + Id + "&_seq_=" + Hex + Extra,
          true);
  CollectNames(Reply.Body, Names);
  return Reply;
}

test::THttpReply TFormsBrowser::PostEvent(const std::string& Obj, const std::string& Evt, const std::string& Extra) {
  char Hex[16];
  std::snprintf(Hex, sizeof Hex, "%X", NextSeq++);
  const std::string Body = "IsEvent=1&Obj=" + Obj + "&Evt=" + Evt + "&_S_ID=" + Id + "&_seq_=" + Hex + Extra;
  const std::string Raw = "POST /HandleEvent HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n"
                          "X-Requested-With: XMLHttpRequest\r\n"
                          "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
                          "Content-Length: " + std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
  test::THttpReply Reply = test::SendRaw(Server.Port(), Raw);
  CollectNames(Reply.Body, Names);
  return Reply;
}

std::string TFormsBrowser::Name(const std::string& Key) const {
  auto It = Names.find(Key);
  return It == Names.end() ? std::string() : It->second;
}

test::THttpReply TFormsBrowser::Click(const std::string& Control) {
  const std::string Key = Control.find('.') == std::string::npos ? "FormsMainForm." + Control : Control;
  return Event(Name(Key), "click", "&this=" + Name(Key));
}

}  // namespace zeb::formstest
