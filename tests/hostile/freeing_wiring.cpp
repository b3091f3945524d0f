/*
 * Attaches the freeing plan to events by setting each event property to a lambda that calls
 * Plan->Act with the owning object and the event's name, after recording the pair with NoteWired.
 * WireComponent picks helpers by the component's runtime class, so one object can collect the
 * events of several classes. Menu items, actions, data sets with their source, frames and forms
 * have their own entry points. Each handler holds a copy of the plan pointer it was wired with,
 * keeping that plan alive while the handler exists.
 */
#include "hostile/freeing_wiring.h"

#include "components/zeb_container.h"
#include "components/zeb_form_control.h"
#include "controls/zeb_base_edit.h"
#include "controls/zeb_basic_grid.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_menu_item.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_frame.h"
#include "hostile/freeing_census.h"
#include "platform/action.h"
#include "platform/data_field.h"
#include "platform/data_set.h"
#include "platform/data_source.h"

namespace zeb::hostile {

namespace {

// Any signature returning nothing: the handler acts for Self's event.
template <class Prop>
void On(Prop& Event, TComponent* Self, const char* Name, const TPlanPtr& Plan) {
  // The generic lambda takes and ignores any arguments, so one template fits every event whose
  // handler returns nothing. Name is captured as a pointer, so it must outlive the handler, as the
  // string literals passed here do.
  NoteWired(Self->ClassName(), Name);
  Event = [Plan, Self, Name](auto&&...) { Plan->Act(Self, Name); };
}

void WireControlEvents(TZebControl* C, const TPlanPtr& Plan) {
  // A control that follows an action runs the action's handler on a click.
  if (!C->HasAction()) On(C->OnClick, C, "OnClick", Plan);
  On(C->OnDblClick, C, "OnDblClick", Plan);
  On(C->OnMouseDown, C, "OnMouseDown", Plan);
  On(C->OnMouseUp, C, "OnMouseUp", Plan);
  On(C->OnMouseEnter, C, "OnMouseEnter", Plan);
  On(C->OnMouseLeave, C, "OnMouseLeave", Plan);
  On(C->OnResize, C, "OnResize", Plan);
  On(C->OnEndDrag, C, "OnEndDrag", Plan);
  On(C->OnAjaxEvent, C, "OnAjaxEvent", Plan);
  if (C->HasToolButtons()) On(C->OnToolClick, C, "OnToolClick", Plan);
}

void WireFieldEvents(TZebFormControl* F, const TPlanPtr& Plan) {
  On(F->OnChange, F, "OnChange", Plan);
  On(F->OnEnter, F, "OnEnter", Plan);
  On(F->OnExit, F, "OnExit", Plan);
  On(F->OnEdited, F, "OnEdited", Plan);
  On(F->OnKeyPress, F, "OnKeyPress", Plan);
  On(F->OnKeyDown, F, "OnKeyDown", Plan);
  On(F->OnKeyUp, F, "OnKeyUp", Plan);
  On(F->OnInputClick, F, "OnInputClick", Plan);
  On(F->OnChangeValue, F, "OnChangeValue", Plan);
}

void WireGridEvents(TZebBasicGrid* G, const TPlanPtr& Plan) {
  On(G->OnSelectCell, G, "OnSelectCell", Plan);
  On(G->OnBodyClick, G, "OnBodyClick", Plan);
  On(G->OnBodyDblClick, G, "OnBodyDblClick", Plan);
  // A grid gets the cell events of each subclass it matches, and the census key is the grid's
  // runtime class name.
  if (auto* Strings = dynamic_cast<TZebStringGrid*>(G)) On(Strings->OnDrawCell, G, "OnDrawCell", Plan);
  if (auto* Data = dynamic_cast<TZebDBGrid*>(G)) {
    On(Data->OnDrawColumnCell, G, "OnDrawColumnCell", Plan);
    On(Data->OnColumnActionClick, G, "OnColumnActionClick", Plan);
    On(Data->OnColumnSort, G, "OnColumnSort", Plan);
    // Buttons with an action of their own run it instead of OnColumnActionClick.
    for (int I = 0; I < Data->Columns().Count(); ++I) {
      TZebGridActionColumn& Actions = Data->Columns().Items(I).ActionColumn;
      // Only buttons 0, 2, 4 and so on get a handler of their own, and none at all when the
      // column's action buttons are not enabled; the other buttons are left as they are.
      for (int B = 0; Actions.Enabled && B < Actions.ButtonCount(); B += 2)
        On(Actions.Button(B).Action, G, "ActionButton", Plan);
    }
  }
}

// A box whose Tag is neither 0 nor 1 gets no query handler.
void WireComboEvents(TZebCustomComboBox* C, const TPlanPtr& Plan) {
  On(C->OnSelect, C, "OnSelect", Plan);
  On(C->OnCloseUp, C, "OnCloseUp", Plan);
  On(C->OnDropDown, C, "OnDropDown", Plan);
  On(C->OnTriggerEvent, C, "OnTriggerEvent", Plan);
  // The two query handlers, one per box (by its Tag); a third box filters
  // its items on the server.
  if (C->Tag == 0)
    On(C->OnRemoteQuery, C, "OnRemoteQuery", Plan);
  else if (C->Tag == 1)
    On(C->OnRemoteQueryEx, C, "OnRemoteQueryEx", Plan);
}

}  // namespace

void WireComponent(TComponent* C, const TPlanPtr& Plan) {
  // A timer's handler is set through SetOnTimer rather than the On template, with the same census
  // note and Act call.
  if (auto* Timer = dynamic_cast<TZebTimer*>(C)) {
    NoteWired(Timer->ClassName(), "OnTimer");
    Timer->SetOnTimer([Plan, Timer](TObject*) { Plan->Act(Timer, "OnTimer"); });
  }
  // Non-control framework components get only OnAjaxEvent here; controls get it inside
  // WireControlEvents.
  if (auto* Control = dynamic_cast<TZebControl*>(C)) {
    WireControlEvents(Control, Plan);
  } else if (auto* Component = dynamic_cast<TZebComponent*>(C)) {
    On(Component->OnAjaxEvent, C, "OnAjaxEvent", Plan);
  }
  // These checks are independent: one component can match several classes and collects the events
  // of each.
  if (auto* Container = dynamic_cast<TZebContainer*>(C))
    On(Container->OnBeforeComponentsLoadCompleted, C, "OnBeforeComponentsLoadCompleted", Plan);
  if (auto* Field = dynamic_cast<TZebFormControl*>(C)) WireFieldEvents(Field, Plan);
  if (auto* Edit = dynamic_cast<TZebBaseEdit*>(C)) On(Edit->OnTriggerEvent, C, "OnTriggerEvent", Plan);
  if (auto* Combo = dynamic_cast<TZebCustomComboBox*>(C)) WireComboEvents(Combo, Plan);
  if (auto* Grid = dynamic_cast<TZebBasicGrid*>(C)) WireGridEvents(Grid, Plan);
  if (auto* Panel = dynamic_cast<TZebCustomPanel*>(C)) {
    On(Panel->OnCollapse, C, "OnCollapse", Plan);
    On(Panel->OnExpand, C, "OnExpand", Plan);
  }
  // A page control's OnChange is noted under its own class name, so the census keeps it apart from
  // a value control's OnChange.
  if (auto* Pages = dynamic_cast<TZebCustomPageControl*>(C)) {
    On(Pages->OnChange, C, "OnChange", Plan);
    On(Pages->OnChangeValue, C, "OnChangeValue", Plan);
  }
  if (auto* Sheet = dynamic_cast<TZebCustomTabSheet*>(C)) {
    On(Sheet->OnBeforeActivate, C, "OnBeforeActivate", Plan);
    On(Sheet->OnBeforeFirstActivate, C, "OnBeforeFirstActivate", Plan);
    On(Sheet->OnClose, C, "OnClose", Plan);
  }
}

void WireMenuItem(TZebMenuItem* Item, const TPlanPtr& Plan) {
  On(Item->OnClick, Item, "OnClick", Plan);
  On(Item->OnCheck, Item, "OnCheck", Plan);
}

void WireAction(TBasicAction* Action, const TPlanPtr& Plan) {
  On(Action->OnExecute, Action, "OnExecute", Plan);
  On(Action->OnUpdate, Action, "OnUpdate", Plan);
  On(Action->OnChange, Action, "OnChange", Plan);
}

void WireData(TDataSet* Data, TDataSource* Source, const TPlanPtr& Plan) {
  On(Data->AfterOpen, Data, "AfterOpen", Plan);
  On(Data->BeforeClose, Data, "BeforeClose", Plan);
  On(Data->OnNewRecord, Data, "OnNewRecord", Plan);
  On(Data->BeforePost, Data, "BeforePost", Plan);
  On(Data->AfterPost, Data, "AfterPost", Plan);
  On(Data->BeforeDelete, Data, "BeforeDelete", Plan);
  On(Data->AfterDelete, Data, "AfterDelete", Plan);
  On(Data->AfterScroll, Data, "AfterScroll", Plan);
  // The text of the last field comes from a handler.
  if (Data->FieldCount() > 0) {
    NoteWired(Data->ClassName(), "OnGetText");
    // The last field has index FieldCount - 1: with three fields, this is Fields(2).
    TField& Last = Data->Fields(Data->FieldCount() - 1);
    Last.OnGetText = [Plan, Data](const TField&) {
      Plan->Act(Data, "OnGetText");
      return std::string("text <b>of</b> a handler");
    };
  }
  // The source's notices are keyed under the source's class, not the data set's.
  On(Source->OnDataChange, Source, "OnDataChange", Plan);
  On(Source->OnStateChange, Source, "OnStateChange", Plan);
}

void WireFrame(TZebFrame* Frame, const TPlanPtr& Plan) {
  // OnDestroy is wired and counted, but Act returns before making any choice for that event name.
  On(Frame->OnDestroy, Frame, "OnDestroy", Plan);
  On(Frame->OnBeforeReady, Frame, "OnBeforeReady", Plan);
  On(Frame->OnReady, Frame, "OnReady", Plan);
}

// OnCreate is not wired here; the form's constructor sets it itself after building its first
// block.
void WireForm(TZebBaseForm* Form, const TPlanPtr& Plan) {
  On(Form->OnDestroy, Form, "OnDestroy", Plan);
  On(Form->OnClose, Form, "OnClose", Plan);
  On(Form->OnShow, Form, "OnShow", Plan);
  On(Form->OnBeforeShow, Form, "OnBeforeShow", Plan);
  On(Form->OnAfterShow, Form, "OnAfterShow", Plan);
  On(Form->OnActivate, Form, "OnActivate", Plan);
  On(Form->OnDeactivate, Form, "OnDeactivate", Plan);
  On(Form->OnReady, Form, "OnReady", Plan);
  On(Form->OnResize, Form, "OnResize", Plan);
  On(Form->OnScreenResize, Form, "OnScreenResize", Plan);
  On(Form->OnSessionIdle, Form, "OnSessionIdle", Plan);
  On(Form->OnKeyDown, Form, "OnKeyDown", Plan);
  On(Form->OnKeyUp, Form, "OnKeyUp", Plan);
  On(Form->OnKeyPress, Form, "OnKeyPress", Plan);
  On(Form->OnSubmit, Form, "OnSubmit", Plan);
  On(Form->OnCancel, Form, "OnCancel", Plan);
  On(Form->OnAjaxEvent, Form, "OnAjaxEvent", Plan);
}

}  // namespace zeb::hostile
