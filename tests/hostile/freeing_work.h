#pragma once
// What the freeing handlers do besides freeing: the changes an application
// makes to its controls and data, which run handlers in turn - a data set
// moved, edited, appended to, deleted from, closed and opened again; a page
// control's page chosen; a sheet's tab hidden or shown; a check box ticked;
// a string grid's cells and rows changed; a data-set grid refreshed; a panel
// collapsed; a timer stopped or started; a control hidden or shown.

#include "hostile/freeing_plan.h"

namespace zeb {
class TComponent;
}

namespace zeb::hostile {

// One change to Target (chosen by the plan); may free anything through the
// handlers it runs.
void DoSomeWork(TComponent* Target, TFreeingPlan& Plan);

}  // namespace zeb::hostile
