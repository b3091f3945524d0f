/*
 * Registers the five value control classes under their names so that stored form descriptions can
 * create them; the static local's initializer runs only once, so repeated calls do nothing more.
 */
#include "controls/zeb_value_control_classes.h"

#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_html_memo.h"
#include "controls/zeb_memo.h"
#include "platform/class_registry.h"

namespace zeb {

void RegisterZebValueControlClasses() {
  static const bool Done = [] {
    RegisterComponentClass<TZebEdit>("TZebEdit");
    RegisterComponentClass<TZebMemo>("TZebMemo");
    RegisterComponentClass<TZebHTMLMemo>("TZebHTMLMemo");
    RegisterComponentClass<TZebComboBox>("TZebComboBox");
    RegisterComponentClass<TZebCheckBox>("TZebCheckBox");
    return true;
  }();
  (void)Done;
}

}  // namespace zeb
