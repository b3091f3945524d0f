#pragma once
// TZebMask: the screen mask settings that every component and control owns.
// The client script masks the target while the owner waits for the server;
// the settings live on the mask handler twin as its "zebMask" object:
//
//   T.zebMask={ldMask:true,maskMsg:"Loading",maskWaitData:false,maskUseMsg:true};
//
// Changes after loading are written at once (T.zebMask.maskMsg="...";).

#include <string>

#include "platform/color.h"
#include "platform/component_ref.h"
#include "platform/published_properties.h"

namespace zeb {

class IZebCommon;
class TExtObject;

class TZebMask : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebMask)
 public:
  static constexpr TColor kDefaultColor = 13421772;  // #CCCCCC
  static constexpr float kDefaultOpacity = 0.5f;

  TZebMask(IZebCommon* Owner, TComponent* OwnerComponent);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  const std::string& Message() const { return FMessage; }
  void SetMessage(const std::string& Value);
  bool WaitData() const { return FWaitData; }
  void SetWaitData(bool Value);
  // The control the mask covers (a form: its window; a frame: its panel);
  // none: the owner. Cleared when the target is freed.
  TComponent* Target() const { return FTarget.Get(); }
  void SetTarget(TComponent* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  float Opacity() const { return FOpacity; }
  // Held to 0..1 (infinities to the nearer end); a value that is no number
  // leaves the opacity as it was.
  void SetOpacity(float Value);
  bool ShowMessage() const { return FShowMessage; }
  void SetShowMessage(bool Value) { FShowMessage = Value; }
  // The twin that holds the settings (default: the owner's default twin).
  TExtObject* MaskHandler() const;
  void SetMaskHandler(TExtObject* Value) { FMaskHandler = Value; }

  // Sends every setting once when enabled (or when forced).
  void InitMask(bool Force = false);
  void Assign(const TPersistent& Source) override;
  bool Inited() const { return FInited; }

 private:
  bool Writable() const;
  void WriteMember(const std::string& Member, const std::string& ValueText);
  std::string TargetText() const;

  IZebCommon* II;
  TComponent* FOwner;
  bool FInited = false;
  bool FEnabled = false;
  std::string FMessage;
  TComponentRef<> FTarget;
  TExtObject* FMaskHandler = nullptr;
  bool FWaitData = false;
  TColor FColor = kDefaultColor;
  float FOpacity = kDefaultOpacity;
  bool FShowMessage = true;
};

}  // namespace zeb
