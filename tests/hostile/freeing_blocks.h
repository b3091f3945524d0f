#pragma once
// A block of the freeing form: a collapsible panel with tool items holding
// one of every control class the framework registers, each with every event
// wired to the plan - label, buttons (one following an action), edit with
// triggers, memos, combo boxes (local, two remote with query handlers, one
// filtered on the server), check box, date/time picker, group box, image and
// image list, screen mask, timer, string grid, data-set grid over a memory
// data set (editing or multi-selection, an action column), page control
// with closable sheets, main and popup menus, tool bar with a drop-down
// button, status bar, and a frame.

#include "hostile/freeing_wiring.h"

namespace zeb {
class TControl;
class TZebBaseForm;
}  // namespace zeb

namespace zeb::hostile {

// Number: distinguishes the names; odd blocks take the other options
// (row selection instead of editing, a date and time picker, run-once timer).
void BuildFreeingBlock(TZebBaseForm* Form, TControl* Parent, const TPlanPtr& Plan, int Number);

}  // namespace zeb::hostile
