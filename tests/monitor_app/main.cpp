// The template application with the server monitor, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> ZEB_MONITOR="sessions,admin"
//   ZEB_MONITOR_LOGIN=user:password monitor_test_app <port>
// ZEB_MONITOR names the monitor's options: "sessions" (the sessions list),
// "admin" (terminating sessions, shutting down). With ZEB_MONITOR_LOGIN the
// login form comes first and accepts only that user and password.
#include <cstdlib>
#include <string>

#include "server/server_module.h"
#include "support/apps/test_app_main.h"

namespace {

std::string Env(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value ? Value : "";
}

void ConfigureMonitor(zeb::TZebGUIServerModule& Module) {
  const std::string Monitor = "," + Env("ZEB_MONITOR") + ",";
  if (Monitor.find(",sessions,") != std::string::npos) Module.Options.Include(zeb::soEnableSessionMonitor);
  if (Monitor.find(",admin,") != std::string::npos) Module.Options.Include(zeb::soEnableSessionMonitorAdmin);
  if (const std::string Login = Env("ZEB_MONITOR_LOGIN"); !Login.empty())
    Module.OnControlPanelLogin = [Login](zeb::TObject*, const std::string& User, const std::string& Password,
                                         bool& Valid, int) { Valid = User + ":" + Password == Login; };
}

}  // namespace

int main(int argc, char** argv) {
  return zeb::test::RunTestApp(argc, argv, {.Title = "Monitor Test", .Register = {}, .Configure = ConfigureMonitor});
}
