#include "hostile/freeing_work.h"

#include <string>
#include <vector>

#include "controls/zeb_check_box.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "forms/zeb_base_form.h"
#include "platform/data_set.h"

namespace zeb::hostile {

namespace {

// A change to a data set, as an application makes it: each step runs
// handlers (the data set's, its sources', the grids'), so each next one
// only while the data set is there.
void ChangeData(TDataSet* Data, TFreeingPlan& Plan) {
  TLifeWatch Watch(Data);
  try {
    switch (Plan.Below(7)) {
      case 0: Data->First(); break;
      case 1: Data->Next(); break;
      case 2: Data->Last(); break;
      case 3:
        Data->Edit();
        if (Watch.Alive() && Data->FieldCount() > 1)
          Data->Fields(1).SetValue(TDataValue("changed " + std::to_string(Plan.Below(100))));
        if (Watch.Alive()) Data->Post();
        break;
      case 4:
        Data->Append();
        if (Watch.Alive()) Data->Post();
        break;
      case 5: Data->Delete(); break;
      default:
        Data->Close();
        if (Watch.Alive()) Data->Open();
        break;
    }
  } catch (const EDatabaseError&) {
    // Refused (an empty data set, a record being edited): the application goes on.
  }
}

}  // namespace

void DoSomeWork(TComponent* Target, TFreeingPlan& Plan) {
  if (auto* Data = dynamic_cast<TDataSet*>(Target)) {
    ChangeData(Data, Plan);
  } else if (auto* Pages = dynamic_cast<TZebCustomPageControl*>(Target)) {
    Pages->SetTabIndex(Plan.Below(Pages->PageCount() + 1) - 1);
  } else if (auto* Sheet = dynamic_cast<TZebCustomTabSheet*>(Target)) {
    Sheet->SetTabVisible(!Sheet->TabVisible());
  } else if (auto* Check = dynamic_cast<TZebCustomCheckBox*>(Target)) {
    Check->SetChecked(!Check->Checked());
  } else if (auto* Strings = dynamic_cast<TZebStringGrid*>(Target)) {
    if (Plan.Below(2) == 0)
      Strings->SetCells(1 + Plan.Below(3), 1 + Plan.Below(5), "set " + std::to_string(Plan.Below(100)));
    else
      Strings->SetRowCount(2 + Plan.Below(10));
  } else if (auto* Grid = dynamic_cast<TZebDBGrid*>(Target)) {
    Grid->Refresh();
  } else if (auto* Panel = dynamic_cast<TZebCustomPanel*>(Target)) {
    Panel->SetCollapsed(!Panel->Collapsed());
  } else if (auto* Timer = dynamic_cast<TZebTimer*>(Target)) {
    Timer->SetEnabled(!Timer->Enabled());
  } else if (auto* Control = dynamic_cast<TZebControl*>(Target)) {
    Control->SetVisible(!Control->Visible());
  }
}

}  // namespace zeb::hostile
