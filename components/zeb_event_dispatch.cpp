/*
 * Drives one browser event through a component. It records the event in the session's last-event
 * record, assigns the posted field values, then runs the helper's handlers and finally
 * DOHandleEvent. A TLifeWatch is checked after each step that can run application code, so a freed
 * component is not touched again. Apart from the "_dummy_" case, every path returns false.
 */
#include "components/zeb_event_dispatch.h"

#include <memory>

#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/component.h"
#include "session/zeb_gui_session.h"

namespace zeb {

bool ZebDispatchEvent(const TZebDispatchSteps& Steps, TExtObject* Sender, const std::string& EventName) {
  if (SameText(EventName, "_dummy_")) return true;
  TZebGUISession* Session = ZebSession();
  if (!Session) return false;
  auto Record = [&](bool Valid) {
    if (!Steps.RecordEvent) return;
    TZebEventRecord& Last = Session->LastEvent();
    Last.Handled = false;
    Last.EventName = EventName;
    Last.Obj = Sender;
    Last.Control = Steps.Self;
    Last.Valid = Valid;
  };
  Session->SetCurrentComponent(Steps.Self);
  Record(true);
  // Any step below may run application code that frees the component.
  TLifeWatch Watch(Steps.Self);
  TZebStrings& Query = Session->QueryParams();
  const int Fp = Query.IndexOfName("_fp_");
  if (Fp >= 0 && Steps.WebForm) Steps.WebForm->AssignFieldValues(Query.ValueFromIndex(Fp));
  if (!Watch.Alive()) return false;
  // If the record was marked handled while the field values were assigned, the event is marked
  // invalid and goes no further.
  if (Steps.RecordEvent && Session->LastEvent().Handled) {
    Session->LastEvent().Valid = false;
    return false;
  }
  if (Steps.CanHandleEvent && !Steps.CanHandleEvent(EventName)) {
    if (Steps.RecordEvent) Session->LastEvent().Valid = false;
    return false;
  }
  // A handler on the session's worker keeps a copy of its own.
  std::unique_ptr<TZebStrings> Copy;
  // In sync mode the handlers get a copy of the query parameters rather than the session's own
  // list.
  if (Session->SyncMode()) Copy = std::make_unique<TZebStrings>(Query);
  TZebStrings& Params = Copy ? *Copy : Query;
  if (Steps.Helper && !Steps.Helper->HandleEvent(EventName, Sender, Params)) return false;
  if (!Watch.Alive()) return false;
  Steps.DOHandleEvent(EventName, Params);
  // The record is invalidated only if it still names this component; a record that now names
  // another control is left alone.
  if (Steps.RecordEvent && Session->LastEvent().Control == Steps.Self) Session->LastEvent().Valid = false;
  return false;
}

}  // namespace zeb
