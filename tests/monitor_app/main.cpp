// The template application with the server monitor, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> ZEB_MONITOR="sessions,admin"
//   ZEB_MONITOR_LOGIN=user:password monitor_test_app <port>
// ZEB_MONITOR names the monitor's options: "sessions" (the sessions list),
// "admin" (terminating sessions, shutting down). With ZEB_MONITOR_LOGIN the
// login form comes first and accepts only that user and password.
#include <cstdlib>
#include <memory>
#include <string>

#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"

namespace zeb::monitortest {
namespace {

std::string Env(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

class TMonitorAppModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TMonitorAppModule)
 public:
  explicit TMonitorAppModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}
  void FirstInit() override {
    InitServerModule(this);
    if (const std::string Folder = Env("ZEB_TEST_FOLDER"); !Folder.empty()) {
      SetProcessPath(Folder);
      DeriveStartPath();
      SetFrameworkFilesRoot(Folder);
    }
    if (const std::string PortText = Env("ZEB_TEST_PORT"); !PortText.empty())
      Port = static_cast<uint16_t>(std::atoi(PortText.c_str()));
    Title = "Monitor Test";
    ExtJSVersion = "6.2.0";
    SetExtRoot("ext-6.2.0");
    SetZebRoot("zeb-0.99.95.1296");
    const std::string Monitor = "," + Env("ZEB_MONITOR") + ",";
    if (Monitor.find(",sessions,") != std::string::npos) Options.Include(soEnableSessionMonitor);
    if (Monitor.find(",admin,") != std::string::npos) Options.Include(soEnableSessionMonitorAdmin);
    if (const std::string Login = Env("ZEB_MONITOR_LOGIN"); !Login.empty())
      OnControlPanelLogin = [Login](TObject*, const std::string& User, const std::string& Password, bool& Valid,
                                    int) { Valid = User + ":" + Password == Login; };
  }
};

const TPublishedClass& TMonitorAppModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TMonitorAppModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

}  // namespace
}  // namespace zeb::monitortest

int main(int argc, char** argv) {
  if (argc > 1) setenv("ZEB_TEST_PORT", argv[1], 1);
  zeb::RegisterServerModuleClass(zeb::ZebClassOf<zeb::monitortest::TMonitorAppModule>());
  zeb::RegisterSessionLayerFactory(
      [](zeb::TZebGUIServerModule& Module) { return std::make_unique<zeb::TZebSessionLayer>(Module); });
  return zeb::ZebRunApplication();
}
