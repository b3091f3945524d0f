// TZebControl: parents, and destruction on the server and in the browser.

#include "components/zeb_control.h"

#include <stdexcept>

#include "components/zeb_lookup.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void TZebControl::InsertControl(TZebControl*) { throw EComponentError("TZebControl can not accept child controls."); }

void TZebControl::SetParent(TControl* AParent) {
  if (AParent == FParent) return;
  if (!FWebMode) return TControl::SetParent(AParent);
  if (AParent == this) throw EComponentError("Error: Self can not be parent");
  auto* NewZeb = dynamic_cast<TZebControl*>(AParent);
  auto* NewContainer = dynamic_cast<IZebParentContainer*>(AParent);
  if (NewZeb && !NewContainer) throw EComponentError("TZebControl can not accept child controls.");
  if (NewZeb && !dynamic_cast<IZebWebForm*>(this) && NewZeb->GetOwnerForm() != GetOwnerForm())
    throw std::logic_error(ClassName() + ".SetParent(): Parent.OwnerForm must be same as Self.OwnerForm");
  CompleteCreation();
  if (auto* OldContainer = dynamic_cast<IZebParentContainer*>(FParent)) {
    auto* OldZeb = dynamic_cast<TZebControl*>(FParent);
    OldContainer->InternalRemoveControl(this, AParent != nullptr);
    if (!AParent) FLastParentDestroying = OldZeb && OldZeb->GetIsDestroying();
  }
  TControl::SetParent(AParent);
  UpdateAnchorOrigin();
  if (NewContainer) {
    NewZeb->CompleteCreation();
    NewContainer->InternalInsertControl(this);
    if (!FIsLoading) ApplySpecialIds();
  }
}

void TZebControl::SetParentComponent(TComponent* AParent) {
  if (auto* Form = dynamic_cast<TZebFormBase*>(AParent)) AParent = Form->WebFormComponent();
  if (auto* Control = dynamic_cast<TControl*>(AParent)) SetParent(Control);
}

void TZebControl::BeforeDestruction() {
  if (FIsDestroying || !FWebMode) return;
  auto* Parent = dynamic_cast<TZebControl*>(FParent);
  FParentDestroying = Parent ? Parent->GetIsDestroying() : FParent ? FParent->IsDestroying() : FLastParentDestroying;
  if (!FParentDestroying) {
    auto* Web = dynamic_cast<TZebControl*>(GetOwnerWebForm());
    FParentDestroying = (Web && Web != this && Web->GetIsDestroying()) || (Owner() && Owner()->IsDestroying());
  }
  // Marked first: the parent sees a child that leaves with its twin.
  FIsDestroying = true;
  if (Parent && !Parent->GetIsDestroying())
    if (auto* Container = dynamic_cast<IZebParentContainer*>(Parent)) Container->RemoveControl(this);
  if (!FParentDestroying)
    if (auto* Container = dynamic_cast<IZebParentContainer*>(FParent); Container && Container->GetContainerTwin())
      DoOnRemove();
  if (FCreationDone) WebDestroy();
}

TZebControl::~TZebControl() {
  if (!FWebMode) return;
  // Freed without BeforeDestruction (a plain delete): the same steps, as far
  // as this class goes.
  if (!FIsDestroying) TZebControl::BeforeDestruction();
  // Tool buttons go with this control's twin in the browser; the action stays.
  FToolButtons.reset();
  FActionLink.reset();
  TZebGUISession* Session = GetZebSession();
  if (Session) Session->ForgetComponent(this);
  bool FreeJS = false;
  if (!dynamic_cast<IZebWebForm*>(this) && !FParentDestroying && GetOwnerWebForm() && !FAutoDestroy)
    FreeJS = !FIsLoading || GetIsAjax();
  if (FDestroyManual && !FParentDestroying) FreeJS = true;
  const bool Terminated = Session && Session->Terminated();
  // Children are freed by their owner; their twins go with this one in the browser.
  for (int I = ControlCount() - 1; I >= 0; --I)
    if (auto* Child = dynamic_cast<TZebControl*>(Controls(I))) Child->FLastParentDestroying = true;
  // Every twin is taken out of the list, first entry first.
  std::vector<TExtObject*> Twins;
  for (int I = 0; I < FJSObjectList.Count(); ++I)
    if (TExtObject* Twin = FJSObjectList.GetObjectsFromIndex(I)) Twins.push_back(Twin);
  FJSObjectList.Clear();
  FJSMainControl = nullptr;
  for (TExtObject* Twin : Twins) {
    // Nothing may escape a destructor: a twin that cannot be destroyed in
    // the browser is still freed here.
    try {
      FJSHelper.JSDeleteEvents(Twin, true);
      const bool Browser = (FreeJS || Twin->FJSForceDestroy) && !Terminated && !Twin->FJSAutoDestroy;
      if (Browser && Twin->FCreated) {
        if (FDestroyManual) FJSHelper.JSAssign("manualDestroy", {false}, Twin);
        Twin->Free(true);
        continue;
      }
    } catch (...) {
    }
    delete Twin;
  }
}

}  // namespace zeb
