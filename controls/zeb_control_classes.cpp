/*
 * Registers each control and data component class under its own name, so that stored form
 * descriptions can create them by that name. The work runs inside a function-local static
 * initializer, so calling it again registers nothing twice. A namespace-scope constant also calls
 * it while this file's statics are initialized. The value-control classes are registered first,
 * through RegisterZebValueControlClasses.
 */
#include "controls/zeb_control_classes.h"

#include "controls/zeb_bit_btn.h"
#include "controls/zeb_button.h"
#include "controls/zeb_date_time_picker.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_group_box.h"
#include "controls/zeb_image.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_label.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_screen_mask.h"
#include "controls/zeb_status_bar.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "controls/zeb_value_control_classes.h"
#include "platform/class_registry.h"
#include "platform/data_source.h"
#include "platform/memory_data_set.h"
#include "platform/sqlite_connection.h"
#include "platform/sqlite_query.h"

namespace zeb {

void RegisterZebControlClasses() {
  // The lambda runs only on the first call. In C++11 and later, threads that call at the same
  // moment wait for that one run, and every later call only reads Done.
  static const bool Done = [] {
    RegisterZebValueControlClasses();
    RegisterComponentClass<TZebLabel>("TZebLabel");
    RegisterComponentClass<TZebButton>("TZebButton");
    RegisterComponentClass<TZebBitBtn>("TZebBitBtn");
    RegisterComponentClass<TZebScreenMask>("TZebScreenMask");
    RegisterComponentClass<TZebPanel>("TZebPanel");
    RegisterComponentClass<TZebGroupBox>("TZebGroupBox");
    RegisterComponentClass<TZebImage>("TZebImage");
    RegisterComponentClass<TZebNativeImageList>("TZebNativeImageList");
    RegisterComponentClass<TZebStringGrid>("TZebStringGrid");
    RegisterComponentClass<TZebDBGrid>("TZebDBGrid");
    // What a grid's stored description names beside it.
    RegisterComponentClass<TDataSource>("TDataSource");
    RegisterComponentClass<TSQLiteConnection>("TSQLiteConnection");
    RegisterComponentClass<TSQLiteQuery>("TSQLiteQuery");
    RegisterComponentClass<TMemoryDataSet>("TMemoryDataSet");
    RegisterComponentClass<TZebDateTimePicker>("TZebDateTimePicker");
    RegisterComponentClass<TZebPageControl>("TZebPageControl");
    RegisterComponentClass<TZebTabSheet>("TZebTabSheet");
    RegisterComponentClass<TZebTimer>("TZebTimer");
    RegisterComponentClass<TZebToolBar>("TZebToolBar");
    RegisterComponentClass<TZebToolButton>("TZebToolButton");
    RegisterComponentClass<TZebStatusBar>("TZebStatusBar");
    RegisterComponentClass<TZebMainMenu>("TZebMainMenu");
    RegisterComponentClass<TZebPopupMenu>("TZebPopupMenu");
    RegisterComponentClass<TZebMenuItem>("TZebMenuItem");
    return true;
  }();
  (void)Done;
}

namespace {

// The comma expression calls the function during static initialization, and the constant exists
// only to make that happen. If the program calls RegisterZebControlClasses itself as well, the
// static inside it keeps the registrations from running twice.
const bool kRegistered = (RegisterZebControlClasses(), true);

}  // namespace

}  // namespace zeb
