// TZebContainer: the loading and Ajax phases over the components it drives,
// children before the container itself.

#include "components/zeb_container.h"
#include "components/zeb_freed_by_handler.h"

#include "js/ext_session.h"
#include "platform/fast_cast.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TComponent* TZebContainer::GetComponentsOwner() {
  if (ZebCast<IZebWebForm>(this))
    if (TZebFormBase* Form = GetOwnerForm()) return Form;
  if (FOwnerControl) return FOwnerControl;
  return this;
}

namespace {

// Visits every component of Owner that takes phases, by index with the count
// read again before each step (handlers may create components). Web form
// controls and the container itself are skipped. With Record, a failure is
// recorded for its component and the loop goes on; otherwise it propagates.
// A component freed by its own handler during its phase ends only its own
// step; when the handler freed this container or the owner, the walk ends
// too and the abandonment passes on to the walk above.
template <class Step>
void ForEachDriven(TZebContainer* Self, TComponent* Owner, bool Record, Step&& Run) {
  if (!Owner) return;
  TLifeWatch SelfWatch(Self), OwnerWatch(Owner);
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    TComponent* C = Owner->Components(I);
    if (C == Self || ZebCast<IZebWebForm>(C)) continue;
    auto* Notify = ZebCast<IZebCoreNotify>(C);
    if (!Notify) continue;
    TLifeWatch Watch(C);
    try {
      Run(Notify);
    } catch (const EZebFreedByHandler&) {
      if (!SelfWatch.Alive() || !OwnerWatch.Alive()) throw;
    } catch (const std::exception& E) {
      if (!Record) throw;
      TZebGUISession* Session = SelfWatch.Alive() ? Self->GetZebSession() : nullptr;
      if (!Session) throw;
      Session->AddException(Watch.Alive() ? C : nullptr, &E, "");
    }
    if (!SelfWatch.Alive() || !OwnerWatch.Alive()) throw EZebFreedByHandler();
  }
}

// The form runs its phases again when components were added meanwhile.
void NoteAdded(TZebContainer* Self, TComponent* Owner, int Before) {
  TZebGUISession* Session = Self->GetZebSession();
  if (Session && Owner && Owner->ComponentCount() != Before) Session->SetComponentsAdded(true);
}

}  // namespace

void TZebContainer::SetComponentsBeforeHandled() {
  ForEachDriven(this, GetComponentsOwner(), false, [](IZebCoreNotify* N) { N->DoBeforeAjaxHandle(); });
}

void TZebContainer::SetComponentsBeforeLoaded() {
  TComponent* Owner = GetComponentsOwner();
  const int Before = Owner ? Owner->ComponentCount() : 0;
  ForEachDriven(this, Owner, true, [](IZebCoreNotify* N) { N->DoBeforeLoadCompleted(); });
  ForEachDriven(this, Owner, true, [](IZebCoreNotify* N) { N->DoBeforeRender(); });
  NoteAdded(this, Owner, Before);
}

void TZebContainer::SetComponentsLoaded(bool NoAjax) {
  if (FBeforeComponentsLoadCompleted) {
    FBeforeComponentsLoadCompleted = false;
    BeforeComponentsLoadCompleted();
  }
  TComponent* Owner = GetComponentsOwner();
  const int Before = Owner ? Owner->ComponentCount() : 0;
  ForEachDriven(this, Owner, true, [NoAjax](IZebCoreNotify* N) { N->DoLoadCompleted(NoAjax); });
  NoteAdded(this, Owner, Before);
}

void TZebContainer::BeforeComponentsLoadCompleted() {
  ZebCallOrUnwind(this, "OnBeforeComponentsLoadCompleted", OnBeforeComponentsLoadCompleted, this);
}

void TZebContainer::SetAfterComponentsLoaded(bool NoAjax) {
  ForEachDriven(this, GetComponentsOwner(), false, [NoAjax](IZebCoreNotify* N) { N->DoAfterLoadCompleted(NoAjax); });
}

void TZebContainer::SetFinalComponentsLoaded(bool NoAjax) {
  ForEachDriven(this, GetComponentsOwner(), false, [NoAjax](IZebCoreNotify* N) { N->DoFinalLoadCompleted(NoAjax); });
}

void TZebContainer::SetComponentsRendered() {
  ForEachDriven(this, GetComponentsOwner(), false, [](IZebCoreNotify* N) { N->DoRenderCompleted(); });
}

// --- the container's own phases -----------------------------------------------------------------------

void TZebContainer::BeforeAjaxHandled() {
  TZebControl::BeforeAjaxHandled();
  SetComponentsBeforeHandled();
}

void TZebContainer::DoBeforeLoadCompleted() {
  TZebControl::DoBeforeLoadCompleted();
  SetComponentsBeforeLoaded();
}

void TZebContainer::BeforeRender() {
  TZebControl::BeforeRender();
  InsertItems();
}

void TZebContainer::DoLoadCompleted(bool NoAjax) {
  SetComponentsLoaded(NoAjax);
  TZebControl::DoLoadCompleted(NoAjax);
  FForceRenderTabs = false;
}

// The after and final phases reach the driven components while loading too,
// so that components the container owns send their bounds in the first reply.
void TZebContainer::DoAfterLoadCompleted(bool NoAjax) {
  TZebControl::DoAfterLoadCompleted(NoAjax);
  SetAfterComponentsLoaded(NoAjax);
}

void TZebContainer::DoFinalLoadCompleted(bool NoAjax) {
  TZebControl::DoFinalLoadCompleted(NoAjax);
  SetFinalComponentsLoaded(NoAjax);
}

void TZebContainer::DoRenderCompleted() {
  SetComponentsRendered();
  TZebControl::DoRenderCompleted();
}

void TZebContainer::LoadCompleted() {
  InsertItems();
  TZebControl::LoadCompleted();
  if (!GetIsMobile()) SetWebScrollable(GetAutoScroll());
  DoAlignControls();
  FForceRenderTabs = false;
  WriteLayout();
  // Padding and body padding of the container's own twin.
  if (FLayoutConfig)
    if (TExtObject* Inner = GetContainer()) FLayoutConfig->ApplyToContainer(Inner);
}

}  // namespace zeb
