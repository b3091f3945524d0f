// A server with a small test application, for the browser tests: the main
// form shows two buttons; "Press" counts clicks on the server and changes its
// text, "End" ends the session (the browser then shows the terminate page).
//   ZEB_TEST_FOLDER=<copy of the runtime folder> bench_session_test_app <port>
//   ZEB_TEST_FOLDER=... bench_session_test_app /port=<port> /tag=A /trustedproxy=127.0.0.1
// Runs until SIGTERM/SIGINT or "/?action=terminate" from 127.0.0.1.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "js/ext_object.h"
#include "http/server_limits.h"
#include "js/thread_scope.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "support/apps/test_app_main.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {

std::string PlainName(const std::string& JSName) {
  std::string Name;
  for (char C : JSName)
    if (C != '\x04') Name += C;
  return Name;
}

class TTestAppButton : public TExtObject {
 public:
  std::string JSClassName() const override { return "Ext.button.Button"; }
  void HandleEvent(const std::string& EventName) override {
    if (OnEvent) OnEvent(EventName);
  }
  std::function<void(const std::string&)> OnEvent;
};

class TTestAppMainModule : public TZebMainModuleBase {
 public:
  static constexpr const char* StaticClassName() { return "TTestAppMainModule"; }
  explicit TTestAppMainModule(TComponent* AOwner) : TZebMainModuleBase(AOwner) {
    Title = "Session Test App";
    TerminateOnBrowserClose = false;
  }
  std::string ClassName() const override { return StaticClassName(); }
};

class TTestAppMainForm : public TZebFormBase {
 public:
  static constexpr const char* StaticClassName() { return "TTestAppMainForm"; }
  explicit TTestAppMainForm(TComponent* AOwner) : TZebFormBase(AOwner) {}
  std::string ClassName() const override { return StaticClassName(); }

  void Show() override {
    FPress = MakeButton("btnPress", "Press", [this](const std::string& Event) {
      if (Event != "click") return;
      ++FClicks;
      ZebSession()->AddJS(FPress->FJSName + ".setText(\"Pressed " + std::to_string(FClicks) + "\");");
    });
    FEnd = MakeButton("btnEnd", "End", [](const std::string& Event) {
      if (Event == "click") ZebSession()->Terminate("Test session ended.");
    });
  }

 private:
  TTestAppButton* MakeButton(const std::string& Id, const std::string& Text,
                             std::function<void(const std::string&)> Handler) {
    TTestAppButton* Button = TExtObject::New<TTestAppButton>();
    Button->OnEvent = std::move(Handler);
    TZebGUISession* Session = ZebSession();
    const std::string& Name = Button->FJSName;
    Session->JSCode("renderTo:Ext.getBody()", "", Name);
    Session->JSCode("id:\"" + Id + "\"", "", Name);
    Session->JSCode("text:\"" + Text + "\"", "", Name);
    Session->JSCode("nm:\"" + PlainName(Name) + "\"", "", Name);
    Session->AddJS(Name + ".on(\"click\",function(){Ext.xR(\"\"," + Name + ",\"click\")});");
    return Button;
  }

  TTestAppButton* FPress = nullptr;
  TTestAppButton* FEnd = nullptr;
  int FClicks = 0;
};

// For the cluster tests and benchmarks: one session per browser by its
// cookie, and no session or request limits.
void ConfigureFromEnvironment(TZebGUIServerModule& Module) {
  if (const char* Restrict = std::getenv("ZEB_TEST_ONE_SESSION_PER_PC"); Restrict && *Restrict == '1')
    Module.ServerLimits().SessionRestrict = srOnePerPC;
  if (const char* Unlimited = std::getenv("ZEB_TEST_UNLIMITED"); Unlimited && *Unlimited == '1') {
    Module.ServerLimits().MaxSessions = 0;
    Module.ServerLimits().MaxRequests = 0;
    Module.ServerLimits().MaxConnections = 2000;
  }
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  return zeb::test::RunTestApp(argc, argv, {.Title = "Session Test Server", .Register = [] {
                                              zeb::RegisterMainModuleClass(zeb::ZebClassOf<zeb::TTestAppMainModule>());
                                              zeb::RegisterAppFormClass(zeb::ZebClassOf<zeb::TTestAppMainForm>());
                                            },
                                            .Configure = zeb::ConfigureFromEnvironment});
}
