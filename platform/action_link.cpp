/*
 * Connects a client to one action: the link leaves the action when it is switched or destroyed,
 * and passes execution, update and change notification on to it.
 */
#include "platform/action_link.h"

#include "platform/handler_call.h"

namespace zeb {

TBasicActionLink::~TBasicActionLink() {
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* Value) {
  // Re-linking the same action returns early, so the link is never unregistered from the action it
  // keeps.
  if (Value == FAction) return;
  if (FAction) FAction->UnRegisterChanges(this);
  if (Value) Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* AComponent) {
  TBasicAction* A = FAction;
  if (!A) return false;
  A->SetActionComponent(AComponent);
  // The guard clears the action's component when Execute returns or throws, so the component is
  // never left set after the call.
  struct TReset {
    TBasicAction* Action;
    ~TReset() { Action->SetActionComponent(nullptr); }
  } Reset{A};
  return A->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (FAction) ZebCallHandler(FAction, "OnChange", OnChange, FAction);
}

}  // namespace zeb
