/*
 * Gives TMainForm its published table, inheriting TZebForm's unchanged, and registers the form
 * class.
 */
#include "app/main_form.h"

#include "forms/zeb_form_create.h"

namespace zeb {

const TPublishedClass& TMainForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TMainForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

ZEB_REGISTER_FORM(TMainForm);

}  // namespace zeb
