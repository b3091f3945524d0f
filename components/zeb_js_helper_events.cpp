// The event registry: server handlers, the browser listeners that post their
// events, and running the handlers when an event comes back.

#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/component.h"

namespace zeb {

// Keeps the registry of server handlers and of the browser listeners that post their events. Both
// JSAddEvent overloads and JSAddElEvent resolve the twin and an auxiliary statement, then go
// through AddEventObject. AddEventObject skips a duplicate, builds the twin's Ajax call as a
// listener function in a session variable, writes the statement that attaches it and records a
// TZebEventObject. JSRemoveEvent and JSDeleteEvents find records with FindEvent, and EraseEvent
// drops each one, detaching its browser listener unless ServerOnly. A posted event reaches the
// owner through InterceptEvent, and HandleEvent then runs the matching handlers.
void TZebJSHelper::JSAddEvent(const std::string& Event, const TJSValues& Params, TExtObject* Twin,
                              const TZebEventHandler& Handler) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  AddEventObject(Event, "", Params, nullptr, T, Handler, ICommon ? ICommon->JSEventAuxStatement(Event, T) : "");
}

// Here the caller gives the scope and the auxiliary statement; the owner is not asked for one.
void TZebJSHelper::JSAddEvent(const std::string& Event, const TJSValues& Params, TExtObject* Scope, TExtObject* Twin,
                              const TZebEventHandler& Handler, const std::string& AuxStatement) {
  if (!FIsWeb) return;
  AddEventObject(Event, "", Params, Scope, Target(Twin), Handler, AuxStatement);
}

void TZebJSHelper::JSAddElEvent(const std::string& Event, const std::string& Element, const TJSValues& Params,
                                TExtObject* Twin, const TZebEventHandler& Handler) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  AddEventObject(Event, Element, Params, nullptr, T, Handler, ICommon ? ICommon->JSEventAuxStatement(Event, T) : "");
}

void TZebJSHelper::AddEventObject(const std::string& Event, const std::string& Element, const TJSValues& Params,
                                  TExtObject* Scope, TExtObject* Twin, const TZebEventHandler& Handler,
                                  const std::string& AuxStatement) {
  // A registration with the same event (case ignored), a matching handler and the same twin writes
  // nothing and adds no record.
  if (FindEvent(Event, Twin, Handler)) return;
  const std::string Aux = ICommon ? ICommon->JSAjaxAuxParams(Event, Twin) : std::string();
  // The Ajax call of the event, turned into the listener function.
  Twin->Ajax(Event, Params, Aux, true);
  std::string S = Twin->VarToJSON({Twin, true});
  // The auxiliary statement is placed right after the first '{' of the function text. A missing
  // ';' is added so it stays apart from the code that follows.
  std::string Statement = Trim(AuxStatement);
  if (!Statement.empty()) {
    if (Statement.back() != ';') Statement += ';';
    const std::size_t Brace = S.find('{');
    if (Brace != std::string::npos) S.insert(Brace + 1, Statement);
  }
  TExtThread* Session = CurrentSessionThread();
  // DeclareVar gives the name of the variable holding the function. That name is kept in the
  // record so a later un can pass the same function.
  const std::string F = TExtObject::DeclareVar(Session, "(" + S + ");");
  // An element of the twin ("el", "inputEl") exists only once the twin is
  // rendered, and some twins have none of that name: the client script
  // registers such a listener when (and if) the element is there.
  std::string Listener = Element.empty() ? Twin->FJSName + ".on(" + StrToJS(Event) + "," + F
                                         : "_eon_(" + Twin->FJSName + "," + StrToJS(Element) + "," + StrToJS(Event) +
                                               "," + F;
  // A scope adds the twin's and the scope's names as further arguments of the on or _eon_ call.
  if (Scope) Listener += "," + Twin->FJSName + "," + Scope->FJSName;
  if (Element.empty())
    Twin->JSCode(Listener + ");", Twin->ClassName());
  else
    AddStatement(Twin, Listener + ");");
  // The record is added only after the browser code is written. FSession is stored with it for the
  // release of the variable's name.
  auto EventObject = std::make_unique<TZebEventObject>();
  EventObject->FEventName = Event;
  EventObject->FEventElName = Element;
  EventObject->FEventHandler = Handler;
  EventObject->FJSObject = Twin;
  EventObject->FJSEventName.Set(F);
  EventObject->FSession = Session;
  FEventHandlerList.push_back(std::move(EventObject));
}

// An empty Event and an empty handler act as wildcards. The twin must be the same pointer with the
// same current name, or both must be null; JSDeleteEvents passes "" and {} so every record on its
// twin matches.
TZebEventObject* TZebJSHelper::FindEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler) {
  for (auto& E : FEventHandlerList) {
    if (!Event.empty() && !SameText(E->FEventName.str(), Event)) continue;
    if (!E->FEventHandler.Matches(Handler)) continue;
    const bool SameTwin =
        (!E->FJSObject && !Twin) || (E->FJSObject == Twin && Twin && E->FJSObject->FJSName == Twin->FJSName);
    if (SameTwin) return E.get();
  }
  return nullptr;
}

bool TZebJSHelper::JSHasEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler) {
  if (!FIsWeb) return false;
  return FindEvent(Event, Twin, Handler) != nullptr;
}

void TZebJSHelper::EraseEvent(TZebEventObject* EventObject, bool ServerOnly) {
  for (auto It = FEventHandlerList.begin(); It != FEventHandlerList.end(); ++It) {
    if (It->get() != EventObject) continue;
    // The record is moved out before erasing, so its names stay valid while the un statement is
    // written.
    std::unique_ptr<TZebEventObject> Owned = std::move(*It);
    FEventHandlerList.erase(It);
    if (!ServerOnly && Owned->FJSObject && !Owned->FJSEventName.empty()) {
      TExtObject* T = Owned->FJSObject;
      if (Owned->FEventElName.empty())
        T->JSCode(T->FJSName + ".un(" + StrToJS(Owned->FEventName.str()) + "," + Owned->FJSEventName.str() + ");",
                  T->ClassName());
      else
        AddStatement(T, "_eun_(" + T->FJSName + "," + StrToJS(Owned->FEventElName.str()) + "," +
                            StrToJS(Owned->FEventName.str()) + "," + Owned->FJSEventName.str() + ");");
    }
    // The listener function is freed without a deletion in the browser.
    return;
  }
}

void TZebJSHelper::JSRemoveEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler) {
  if (!FIsWeb) return;
  // A null twin means the default twin here. JSDeleteEvents passes its twin on unchanged, and
  // there null matches only records without a twin.
  if (TZebEventObject* Found = FindEvent(Event, Target(Twin), Handler)) EraseEvent(Found, false);
}

void TZebJSHelper::JSDeleteEvents(TExtObject* Twin, bool ServerOnly) {
  if (!FIsWeb) return;
  while (TZebEventObject* Found = FindEvent("", Twin, {})) EraseEvent(Found, ServerOnly);
}

void TZebJSHelper::InterceptEvent(TExtObject* Sender, const std::string& EventName) {
  if (!ICommon) return;
  // A copy: the owner's handler may free the owner, and this helper with it.
  const TExtHandleEventIntercept Intercept = ICommon->GetHandleIntercept();
  if (Intercept) Intercept(Sender, EventName);
}

bool TZebJSHelper::HandleEvent(const std::string& Event, TExtObject* Twin, TZebStrings& Params) {
  // A handler may free the owner (and with it this helper): the watch tells.
  TLifeWatch Watch(ICommon ? ICommon->GetInstance() : nullptr);
  // An el_name parameter limits the run to listeners on that element; records without a twin
  // accept any sender.
  const std::string Element = Params.Values("el_name");
  // The handlers are copied before any of them runs, so a handler that adds or removes
  // registrations does not disturb the loop.
  std::vector<TZebEventHandler> Handlers;
  for (const auto& E : FEventHandlerList) {
    if (!SameText(E->FEventName.str(), Event) || !E->FEventHandler.Callable()) continue;
    if (!Element.empty() && E->FEventElName.str() != Element) continue;
    if (E->FJSObject && E->FJSObject != Twin) continue;
    Handlers.push_back(E->FEventHandler);
  }
  for (const TZebEventHandler& Handler : Handlers) {
    Handler(Twin, Event, Params);
    // Once the owner is destroyed, the remaining handlers are skipped and nothing of the helper is
    // read.
    if (!Watch.Alive()) return false;
  }
  return true;
}

}  // namespace zeb
