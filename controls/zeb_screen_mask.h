#pragma once
// TZebScreenMask: a non-visual component that switches on and sets up the
// screen mask of another control (AttachedControl), for example to cover the
// whole form (TargetControl) while a button's request runs:
//
//   auto* Mask = new TZebScreenMask(Form);
//   Mask->SetAttachedControl(LoginButton);
//   Mask->SetTargetControl(Form->WebForm());
//   Mask->SetDisplayMessage("Please wait...");
//
// The attached control's own mask (TZebMask) does the work; changes here are
// passed on at once.

#include <string>

#include "components/zeb_component.h"

namespace zeb {

class TZebScreenMask : public TZebComponent {
  ZEB_PUBLISHED_CLASS(TZebScreenMask)
 public:
  explicit TZebScreenMask(TComponent* AOwner);
  ~TZebScreenMask() override;

  TComponent* AttachedControl() const { return FAttachedControl; }
  void SetAttachedControl(TComponent* Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& DisplayMessage() const { return FDisplayMessage; }
  void SetDisplayMessage(const std::string& Value);
  TComponent* TargetControl() const { return FTargetControl; }
  void SetTargetControl(TComponent* Value);

  void LoadCompleted() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The attached control's mask, or nullptr.
  TZebMask* AttachedMask() const;
  // Enables the mask with the message and target.
  void ApplyAll();
  void Watch(TComponent* Old, TComponent* New);

  TComponent* FAttachedControl = nullptr;
  TComponent* FTargetControl = nullptr;
  bool FEnabled = true;
  std::string FDisplayMessage;
  bool FRendered = false;
};

}  // namespace zeb
