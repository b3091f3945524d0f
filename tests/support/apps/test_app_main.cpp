/*
 * Starts a test application as a server. RunTestApp stores the caller's settings in a
 * function-local static, then registers the server module class, the caller's classes and a
 * session layer factory, and runs the application. The server module reads those settings back in
 * FirstInit, so they must be stored before ZebRunApplication is called.
 */
#include "support/apps/test_app_main.h"

#include <cstdlib>
#include <memory>

#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"

namespace zeb::test {
namespace {

// The static lets FirstInit, which runs inside ZebRunApplication, see what RunTestApp stored.
TTestAppSettings& AppSettings() {
  static TTestAppSettings Settings;
  return Settings;
}

class TTestAppServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TTestAppServerModule)
 public:
  explicit TTestAppServerModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}
  void FirstInit() override {
    InitServerModule(this);
    // When ZEB_TEST_FOLDER is set, the folder becomes both the process path and the framework
    // files root, and DeriveStartPath is called only after SetProcessPath.
    if (const char* Folder = std::getenv("ZEB_TEST_FOLDER")) {
      SetProcessPath(Folder);
      DeriveStartPath();
      SetFrameworkFilesRoot(Folder);
    }
    // atoi gives 0 for non-numeric text, and the cast keeps only 16 bits, so "70000" becomes 4464.
    if (const char* PortText = std::getenv("ZEB_TEST_PORT")) Port = static_cast<uint16_t>(std::atoi(PortText));
    Title = AppSettings().Title;
    ExtJSVersion = "6.2.0";
    SetExtRoot("ext-6.2.0");
    SetZebRoot("zeb-0.99.95.1296");
    // Configure runs last, so it can override any setting made above.
    if (AppSettings().Configure) AppSettings().Configure(*this);
  }
};

const TPublishedClass& TTestAppServerModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TTestAppServerModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

}  // namespace

int RunTestApp(int argc, char** argv, TTestAppSettings Settings) {
  // A bare first argument is the port; "/port=N" and the other switches are
  // read by the server module itself.
  if (argc > 1 && argv[1][0] != '/') setenv("ZEB_TEST_PORT", argv[1], 1);
  AppSettings() = std::move(Settings);
  RegisterServerModuleClass(ZebClassOf<TTestAppServerModule>());
  if (AppSettings().Register) AppSettings().Register();
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  return ZebRunApplication();
}

}  // namespace zeb::test
