/*
 * Builds TZebMainModule's published table from its base's, adding nothing, and registers it as the
 * main module.
 */
#include "app/zeb_main_module.h"

#include "forms/zeb_form_create.h"

namespace zeb {

const TPublishedClass& TZebMainModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebMainModule>(TZebGUIMainModule::StaticPublished()).Build();
  return Table;
}

ZEB_REGISTER_MAIN_MODULE(TZebMainModule);

}  // namespace zeb
