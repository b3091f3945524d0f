// The tutorial application's entry: its server module and main module.
//   build/runtime/zebtutorial            (./run.sh --example)   http://127.0.0.1:8077/
//   build/runtime/zebtutorial /port=9000
// Its sample database is build/runtime/data/tutorial.db (made on first start).
#include <cstdio>
#include <exception>

#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"
#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "tutorial_data.h"

namespace tutorial {

using namespace zeb;

class TTutorialServerModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TTutorialServerModule)
 public:
  explicit TTutorialServerModule(TComponent* Owner = nullptr) : TZebGUIServerModule(Owner) {}
  void FirstInit() override {
    InitServerModule(this);
    Title = "Tutorial";
    Port = 8077;
    ExtJSVersion = "6.2.0";
    SetExtRoot("ext-6.2.0");
    SetZebRoot("zeb-0.99.95.1296");
  }
};

const TPublishedClass& TTutorialServerModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TTutorialServerModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

// One per session.
class TTutorialModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TTutorialModule)
 public:
  explicit TTutorialModule(TComponent* Owner) : TZebGUIMainModule(Owner) { Title = "Tutorial"; }
};

const TPublishedClass& TTutorialModule::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TTutorialModule>(TZebGUIMainModule::StaticPublished()).Build();
  return Table;
}

ZEB_REGISTER_MAIN_MODULE(TTutorialModule);

}  // namespace tutorial

int main() {
  // The sample database is made on the first start; the products form would
  // otherwise make it when first opened.
  try {
    tutorial::PrepareTutorialDatabase(tutorial::TutorialDatabasePath());
  } catch (const std::exception& E) {
    std::fprintf(stderr, "zebtutorial: the sample database could not be prepared: %s\n", E.what());
  }
  zeb::RegisterServerModuleClass(zeb::ZebClassOf<tutorial::TTutorialServerModule>());
  return zeb::ZebRunApplication();
}
