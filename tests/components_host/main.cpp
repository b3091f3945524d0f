// The control host as a server, for the browser tests:
//   ZEB_TEST_FOLDER=<copy of the runtime folder> components_host_app <port>
// "/?s=controls" opens the scenario of that name. Test code: the real forms
// and controls come later.
#include <cstdlib>
#include <memory>

#include "components/support/host_app.h"
#include "controls/support/host_bar_scenarios.h"
#include "controls/support/host_controls.h"
#include "controls/support/host_grid_scenarios.h"
#include "controls/support/host_page_scenarios.h"
#include "controls/support/host_value_scenarios.h"
#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"

namespace zeb::host {
namespace {

class THostAppServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(THostAppServerModule)
 public:
  explicit THostAppServerModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}
  void FirstInit() override {
    InitServerModule(this);
    if (const char* Folder = std::getenv("ZEB_TEST_FOLDER")) {
      SetProcessPath(Folder);
      DeriveStartPath();
      SetFrameworkFilesRoot(Folder);
    }
    if (const char* PortText = std::getenv("ZEB_TEST_PORT")) Port = static_cast<uint16_t>(std::atoi(PortText));
    Title = "Control Host";
    ExtJSVersion = "6.2.0";
    SetExtRoot("ext-6.2.0");
    SetZebRoot("zeb-0.99.95.1296");
  }
};

const TPublishedClass& THostAppServerModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<THostAppServerModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

}  // namespace
}  // namespace zeb::host

int main(int argc, char** argv) {
  if (argc > 1) setenv("ZEB_TEST_PORT", argv[1], 1);
  zeb::RegisterServerModuleClass(zeb::ZebClassOf<zeb::host::THostAppServerModule>());
  zeb::host::RegisterHostClasses();
  zeb::host::RegisterBuiltInScenarios();
  zeb::host::RegisterControlScenarios();
  zeb::host::RegisterValueControlScenarios();
  zeb::host::RegisterGridScenarios();
  zeb::host::RegisterPageScenarios();
  zeb::host::RegisterBarScenarios();
  zeb::RegisterSessionLayerFactory(
      [](zeb::TZebGUIServerModule& Module) { return std::make_unique<zeb::TZebSessionLayer>(Module); });
  return zeb::ZebRunApplication();
}
