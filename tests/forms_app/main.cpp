// The forms test application as a server, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> forms_test_app <port>
// ZEB_FORMS_PAGE_MODE=1 shows the main form as the page.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/support/forms_app.h"
#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"

namespace zeb::formstest {
namespace {

class TFormsAppServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TFormsAppServerModule)
 public:
  explicit TFormsAppServerModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}
  void FirstInit() override {
    InitServerModule(this);
    if (const char* Folder = std::getenv("ZEB_TEST_FOLDER")) {
      SetProcessPath(Folder);
      DeriveStartPath();
      SetFrameworkFilesRoot(Folder);
    }
    if (const char* PortText = std::getenv("ZEB_TEST_PORT")) Port = static_cast<uint16_t>(std::atoi(PortText));
    const char* Page = std::getenv("ZEB_FORMS_PAGE_MODE");
    if (Page && std::strcmp(Page, "1") == 0) MainFormDisplayMode = mfPage;
    Title = "Forms Server";
    ExtJSVersion = "6.2.0";
    SetExtRoot("ext-6.2.0");
    SetZebRoot("zeb-0.99.95.1296");
  }
};

const TPublishedClass& TFormsAppServerModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TFormsAppServerModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

}  // namespace
}  // namespace zeb::formstest

int main(int argc, char** argv) {
  if (argc > 1) setenv("ZEB_TEST_PORT", argv[1], 1);
  zeb::RegisterServerModuleClass(zeb::ZebClassOf<zeb::formstest::TFormsAppServerModule>());
  zeb::formstest::RegisterFormsTestClasses();
  zeb::RegisterSessionLayerFactory(
      [](zeb::TZebGUIServerModule& Module) { return std::make_unique<zeb::TZebSessionLayer>(Module); });
  return zeb::ZebRunApplication();
}
