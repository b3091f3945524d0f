/*
 * Forwards a message, a target and an enabled flag to the TZebMask of an attached TZebControl or
 * TZebComponent. Setters only store values until LoadCompleted sets FRendered; after that, changes
 * go straight to the mask. Both the attached and the target component are watched with free
 * notifications, and Notification clears whichever one is destroyed.
 */
#include "controls/zeb_screen_mask.h"

#include "components/zeb_control.h"

namespace zeb {

const TPublishedClass& TZebScreenMask::StaticPublished() {
  using C = TZebScreenMask;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebComponent::StaticPublished())
          .Component("AttachedControl", &C::AttachedControl, &C::SetAttachedControl)
          .Bool("Enabled", &C::Enabled, &C::SetEnabled)
          .Str("DisplayMessage", &C::DisplayMessage, &C::SetDisplayMessage)
          .Component("TargetControl", &C::TargetControl, &C::SetTargetControl)
          .Build();
  return Table;
}

TZebScreenMask::TZebScreenMask(TComponent* AOwner) : TZebComponent(AOwner) {}

TZebScreenMask::~TZebScreenMask() {
  if (FAttachedControl) FAttachedControl->RemoveFreeNotification(this);
  // When the same component is both attached and target, its notification is removed only once.
  if (FTargetControl && FTargetControl != FAttachedControl) FTargetControl->RemoveFreeNotification(this);
}

TZebMask* TZebScreenMask::AttachedMask() const {
  if (auto* Control = dynamic_cast<TZebControl*>(FAttachedControl)) return &Control->ScreenMask();
  if (auto* Component = dynamic_cast<TZebComponent*>(FAttachedControl)) return &Component->ScreenMask();
  return nullptr;
}

void TZebScreenMask::Watch(TComponent* Old, TComponent* New) {
  // Runs after the field has been updated. The old component keeps its notification while either
  // field still refers to it, for example when it is also the target.
  if (Old && Old != FAttachedControl && Old != FTargetControl) Old->RemoveFreeNotification(this);
  if (New) New->FreeNotification(this);
}

void TZebScreenMask::SetAttachedControl(TComponent* Value) {
  // A mask cannot be attached to itself.
  if (Value == FAttachedControl || Value == this) return;
  TComponent* Old = FAttachedControl;
  FAttachedControl = Value;
  Watch(Old, Value);
  // The new control's mask gets the full current state.
  if (FRendered && FEnabled) ApplyAll();
}

void TZebScreenMask::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (!FRendered) return;
  // Disabling turns off only the mask, and keeps its message and target.
  if (Value)
    ApplyAll();
  else if (TZebMask* Mask = AttachedMask())
    Mask->SetEnabled(false);
}

void TZebScreenMask::SetDisplayMessage(const std::string& Value) {
  if (Value == FDisplayMessage) return;
  FDisplayMessage = Value;
  if (FRendered)
    if (TZebMask* Mask = AttachedMask()) Mask->SetMessage(Value);
}

void TZebScreenMask::SetTargetControl(TComponent* Value) {
  if (Value == FTargetControl) return;
  TComponent* Old = FTargetControl;
  FTargetControl = Value;
  Watch(Old, Value);
  if (FRendered)
    if (TZebMask* Mask = AttachedMask()) Mask->SetTarget(Value);
}

void TZebScreenMask::ApplyAll() {
  TZebMask* Mask = AttachedMask();
  if (!Mask) return;
  Mask->SetMessage(FDisplayMessage);
  // Message and target are set before the mask is enabled, so it appears with both.
  Mask->SetTarget(FTargetControl);
  Mask->SetEnabled(true);
}

void TZebScreenMask::LoadCompleted() {
  TZebComponent::LoadCompleted();
  FRendered = true;
  if (FEnabled) ApplyAll();
}

void TZebScreenMask::Notification(TComponent* AComponent, TOperation Operation) {
  TZebComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FAttachedControl) FAttachedControl = nullptr;
  if (AComponent == FTargetControl) FTargetControl = nullptr;
}

}  // namespace zeb
