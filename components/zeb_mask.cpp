/*
 * Keeps a component's screen-mask settings and mirrors them into the browser's zebMask object on
 * the handler twin. Until InitMask has run (FInited false), the setters only store values.
 * InitMask then sends the whole object once. Afterwards, enabled, message, wait-data and target
 * changes are written member by member. Color, opacity and ShowMessage reach the browser only
 * through InitMask.
 */
#include "components/zeb_mask.h"

#include <algorithm>
#include <cmath>

#include "components/zeb_control.h"
#include "components/zeb_interfaces.h"
#include "components/zeb_lookup.h"
#include "components/zeb_web_color.h"
#include "js/ext_object.h"
#include "js/js_encoding.h"

namespace zeb {

const TPublishedClass& TZebMask::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebMask>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &TZebMask::Enabled, &TZebMask::SetEnabled)
                                           .Str("Message", &TZebMask::Message, &TZebMask::SetMessage)
                                           .Bool("WaitData", &TZebMask::WaitData, &TZebMask::SetWaitData)
                                           .Component("Target", &TZebMask::Target, &TZebMask::SetTarget)
                                           .Color("Color", &TZebMask::Color, &TZebMask::SetColor)
                                           .Float("Opacity", &TZebMask::Opacity, &TZebMask::SetOpacity)
                                           .Bool("ShowMessage", &TZebMask::ShowMessage, &TZebMask::SetShowMessage)
                                           .Build();
  return Table;
}

TZebMask::TZebMask(IZebCommon* Owner, TComponent* OwnerComponent) : II(Owner), FOwner(OwnerComponent) {}

TExtObject* TZebMask::MaskHandler() const {
  if (FMaskHandler) return FMaskHandler;
  // An explicit handler takes precedence; otherwise the owner's default JS component holds the
  // mask.
  return II ? II->GetJSComponent() : nullptr;
}

// Requires web mode, a finished load and a handler. Loading writes wait for InitMask.
bool TZebMask::Writable() const { return II && II->GetWebMode() && !II->GetIsLoading() && MaskHandler(); }

void TZebMask::WriteMember(const std::string& Member, const std::string& ValueText) {
  // Callers check Writable or InitMask's guard first, so H is non-null here.
  TExtObject* H = MaskHandler();
  H->JSCode(H->FJSName + ".zebMask." + Member + "=" + ValueText + ";", H->ClassName());
}

std::string TZebMask::TargetText() const {
  // A form is masked through its web form, a frame through its panel.
  TComponent* Target = FTarget.Get();
  auto* Common = dynamic_cast<IZebCommon*>(Target);
  // A form or frame is replaced by its framework control so the mask covers its window or panel. A
  // target without a twin yields the JS value undefined.
  if (TZebControl* Control = zebGetZebControl(Target)) Common = dynamic_cast<IZebCommon*>(Control);
  TExtObject* Twin = Common ? Common->GetJSComponent() : nullptr;
  return Twin ? Twin->FJSName : std::string("undefined");
}

void TZebMask::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (!Writable()) return;
  // Enabling sends the whole object through InitMask, even when it was never sent. Disabling only
  // clears ldMask on an object that already exists.
  if (Value)
    InitMask(true);
  else if (FInited)
    WriteMember("ldMask", "false");
}

void TZebMask::SetOpacity(float Value) {
  // The NaN test comes before the clamp. Example: 1.7 becomes 1.0 and -0.2 becomes 0.0. Nothing is
  // sent to the browser here.
  if (std::isnan(Value)) return;
  FOpacity = std::clamp(Value, 0.0f, 1.0f);
}

void TZebMask::SetMessage(const std::string& Value) {
  if (Value == FMessage) return;
  FMessage = Value;
  // Written only to a mask object the browser already has.
  if (Writable() && FInited) WriteMember("maskMsg", StrToJS(Value));
}

void TZebMask::SetWaitData(bool Value) {
  if (Value == FWaitData) return;
  FWaitData = Value;
  if (Writable() && FInited) WriteMember("maskWaitData", Value ? "true" : "false");
}

void TZebMask::SetTarget(TComponent* Value) {
  if (Value == FTarget.Get()) return;
  FTarget.Set(Value);
  if (Writable() && FInited) WriteMember("targetObj", TargetText());
}

void TZebMask::InitMask(bool Force) {
  // Force sends the settings even while disabled, which SetEnabled needs when it is called before
  // FEnabled is read here.
  if (!(FEnabled || Force)) return;
  TExtObject* H = MaskHandler();
  if (!H || !II || !II->GetWebMode()) return;
  std::string Text = "{ldMask:" + std::string(FEnabled ? "true" : "false");
  if (!FMessage.empty()) Text += ",maskMsg:" + StrToJS(FMessage);
  Text += ",maskWaitData:" + std::string(FWaitData ? "true" : "false");
  Text += ",maskUseMsg:" + std::string(FShowMessage ? "true" : "false");
  // maskAttribs is only sent when the color or the opacity differs from its default. Opacity is
  // rounded to three decimals, so 0.33333 is sent as 0.333.
  if (FColor != kDefaultColor || FOpacity != kDefaultOpacity)
    Text += ",maskAttribs:{color:" + StrToJS(zebColor2Web(FColor)) + ",opacity:" + FloatToStrx(std::round(FOpacity * 1000.0) / 1000.0) + "}";
  Text += "}";
  H->JSCode(H->FJSName + ".zebMask=" + Text + ";", H->ClassName());
  FInited = true;
  // The target goes out as a separate member, after the object exists in the browser.
  if (FTarget) WriteMember("targetObj", TargetText());
}

void TZebMask::Assign(const TPersistent& Source) {
  const auto* From = dynamic_cast<const TZebMask*>(&Source);
  // Any other source goes to the base Assign.
  if (!From) return TPersistent::Assign(Source);
  // These four go through their setters, so a writable, already-sent mask is updated in the
  // browser. The last three are copied directly and only take effect at the next InitMask.
  SetEnabled(From->FEnabled);
  SetMessage(From->FMessage);
  SetWaitData(From->FWaitData);
  SetTarget(From->FTarget.Get());
  FColor = From->FColor;
  FOpacity = From->FOpacity;
  FShowMessage = From->FShowMessage;
}

}  // namespace zeb
