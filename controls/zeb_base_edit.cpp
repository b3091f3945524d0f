// TZebBaseEdit: properties, the first render and the text's round trip.

#include "controls/zeb_base_edit.h"
#include "controls/zeb_data_text.h"

#include <cstdio>

#include "controls/zeb_char_case.h"
#include "controls/zeb_char_property.h"
#include "js/js_string_utils.h"

namespace zeb {

const TPublishedClass& TZebBaseEdit::StaticPublished() {
  using C = TZebBaseEdit;
  // Built once on the first call, on top of the form-control table. PasswordChar and CharEOL are
  // characters published as text: ZebCharText writes them and ZebFirstChar reads them back.
  // InputMask and Triggers are reached through the getters that create them.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebFormControl::StaticPublished())
          .Str("Text", &C::Text, &C::SetText)
          .Str("PasswordChar", [](const C& E) { return ZebCharText(E.PasswordChar()); },
               [](C& E, const std::string& V) { E.SetPasswordChar(ZebFirstChar(V)); })
          .Enum("CharCase", &C::CharCase, &C::SetCharCase)
          .Bool("UseJSCharCase", &C::UseJSCharCase, &C::SetUseJSCharCase)
          .Int("MaxLength", &C::MaxLength, &C::SetMaxLength)
          .Str("CharEOL", [](const C& E) { return ZebCharText(E.CharEOL()); },
               [](C& E, const std::string& V) { E.SetCharEOL(ZebFirstChar(V)); })
          .Enum("CharEOLEventType", &C::CharEOLEventType, &C::SetCharEOLEventType)
          .Str("InputType", &C::InputType, &C::SetInputType)
          .Group("InputMask", [](C& E) -> TZebInputMask& { return E.InputMask(); })
          .Collection("Triggers", [](C& E) -> TZebEditTriggers& { return E.Triggers(); })
          .Component("Images", &C::Images, &C::SetImages)
          .Enum("ReadOnlyMode", &C::ReadOnlyMode, &C::SetReadOnlyMode)
          .Event("OnTriggerEvent", &C::OnTriggerEvent)
          .Build();
  return Table;
}

TZebBaseEdit::TZebBaseEdit(TComponent* AOwner) : TZebFormControl(AOwner) {}

TZebBaseEdit::~TZebBaseEdit() = default;

TZebInputMask& TZebBaseEdit::InputMask() {
  // Created on first access, so MaskActive stays false until InputMask() is called.
  if (!FInputMask) FInputMask = std::make_unique<TZebInputMask>();
  return *FInputMask;
}

TZebEditTriggers& TZebBaseEdit::Triggers() {
  if (!FTriggers) FTriggers = std::make_unique<TZebEditTriggers>(this);
  return *FTriggers;
}

void TZebBaseEdit::WebCreate() {
  TZebFormControl::WebCreate();
  FIsLineEditor = true;
  FCursorEl = "inputEl";
}

std::string TZebBaseEdit::Text() const { return MaskActive() ? FInputMask->Unmask(FText) : FText; }

// --- properties ------------------------------------------------------------------------------------------

void TZebBaseEdit::SetPasswordChar(char32_t Value) {
  if (Value == FPasswordChar) return;
  // Only a switch between no password character and some character changes the input type. Going
  // from '*' to '#' just stores the new value.
  const bool Switch = (Value == 0) != (FPasswordChar == 0);
  FPasswordChar = Value;
  // An explicit InputType sets the type by itself. During loading, LoadCompleted sends the type.
  if (!Switch || !FWebMode || FIsLoading || !FInputType.empty()) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  const std::string Type = Value ? "password" : "text";
  // While the config is still open, the type goes into it; after that, the input element's DOM
  // type is set directly.
  if (ConfigOpen(Main))
    JSConfig("inputType", {Type}, Main);
  else
    SetDomProperty("type", Type, Main, "inputEl");
}

void TZebBaseEdit::SetCharCase(TEditCharCase Value) {
  if (Value == FCharCase) return;
  FCharCase = Value;
  // The stored text follows the new case at once.
  if (Value != ecNormal) InternalSetText(FText);
  if (FWebMode && !FIsLoading) ZebSendCharCase(*this, Value, FUseJSCharCase, false);
}

// Only stored here. The browser learns the value at the next ZebSendCharCase, from SetCharCase or
// LoadCompleted.
void TZebBaseEdit::SetUseJSCharCase(bool Value) { FUseJSCharCase = Value; }

void TZebBaseEdit::SetMaxLength(int Value) {
  // A negative limit clamps to 0, so -5 on an unlimited field changes nothing.
  if (Value < 0) Value = 0;
  if (Value == FMaxLength) return;
  FMaxLength = Value;
  if (!FWebMode || FIsLoading) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // The field validates against its own limit too; 0 lifts both (a DOM
  // maxLength of 0 would refuse every key).
  if (Value > 0) {
    SetDomProperty("maxLength", std::to_string(Value), Main, "inputEl");
    JSAssign("maxLength", {Value}, Main);
  } else {
    SetElProp(Main, {"maxLength", nullptr, 2, nullptr, nullptr, "inputEl"});
    FJSHelper.JSAssignText("maxLength", "Number.MAX_VALUE", Main);
  }
}

void TZebBaseEdit::SetInputType(const std::string& Value) {
  if (Value == FInputType) return;
  FInputType = Value;
  if (!FWebMode || FIsLoading) return;
  // An empty type falls back to "password" or "text", depending on the password character.
  if (TExtObject* Main = GetJSMainControl())
    JSCall("setInputType", {Value.empty() ? std::string(FPasswordChar ? "password" : "text") : Value}, Main);
}

void TZebBaseEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TZebFormControl::Notification(AComponent, Operation);
  FImages.Notify(AComponent, Operation);
}

void TZebBaseEdit::SelectAll() {
  if (!FWebMode) return;
  if (TExtObject* Main = GetJSMainControl()) JSCallDefer("selectText", {}, 10, Main);
}

// --- text --------------------------------------------------------------------------------------------------

void TZebBaseEdit::InternalSetText(const std::string& Value) {
  // The case is applied before the comparison. On an upper-case field holding "ABC", setting "abc"
  // returns early and leaves FChanged false, so nothing is sent.
  const std::string Text = ZebApplyCharCase(FCharCase, Value);
  if (Text == FText) return;
  TZebFormControl::InternalSetText(Text);
  // Marks the text for one SendText in AfterNotifyAjax or AfterLoadCompleted, however many sets
  // came before.
  FChanged = true;
}

void TZebBaseEdit::DoSetRemoteValue(int, const std::string& Value) {
  const std::string Text = ZebApplyCharCase(FCharCase, Value);
  if (Text == FText) return;
  // Stored directly rather than through InternalSetText, so FChanged stays false and the posted
  // value is not echoed. DoOnChangeValue runs only on a real change.
  FText = Text;
  DoOnChangeValue();
}

void TZebBaseEdit::SendText() {
  if (TExtObject* Main = GetJSMainControl()) SetOriginalValue(ZebDataText(FText), Main);
}

void TZebBaseEdit::AfterNotifyAjax() {
  TZebFormControl::AfterNotifyAjax();
  if (!FChanged) return;
  FChanged = false;
  SendText();
}

void TZebBaseEdit::AfterLoadCompleted() {
  TZebFormControl::AfterLoadCompleted();
  // A text set after the config closed in the loading request.
  if (!FChanged) return;
  FChanged = false;
  SendText();
}

// --- first render ------------------------------------------------------------------------------------------

void TZebBaseEdit::LoadCompleted() {
  TExtObject* Main = GetJSMainControl();
  // Cleared because any text present now goes into the config below. Only a text set later in the
  // loading request raises it again for AfterLoadCompleted.
  FChanged = false;
  if (Main) {
    ZebSendCharCase(*this, FCharCase, FUseJSCharCase, true);
    // An explicit input type wins over the password character.
    if (!FInputType.empty())
      JSConfig("inputType", {FInputType}, Main);
    else if (FPasswordChar)
      JSConfig("inputType", {"password"}, Main);
    if (FMaxLength > 0) {
      // enforceMaxLength always comes with maxLength; at 0, neither is configured.
      JSConfig("maxLength", {FMaxLength}, Main);
      JSConfig("enforceMaxLength", {true}, Main);
    }
    if (MaskActive()) {
      TJSValues Mask{"mask", FInputMask->Mask()};
      // A placeholder is added only when the mask character differs from "_".
      if (FInputMask->MaskChar() != "_") {
        Mask.emplace_back("placeholder");
        Mask.emplace_back(FInputMask->MaskChar());
      }
      JSConfigObject("zebInpMaskObj", Mask, Main);
    }
    if (!FText.empty()) {
      // A masked text goes through the value transfer, so that the mask applies to it.
      if (MaskActive())
        SendText();
      else
        JSConfig("value", {ZebDataText(FText)}, Main);
    }
  }
  // Render reports whether the date-field class is wanted. The class is added only after the base
  // LoadCompleted has run.
  const bool DateIcon = FTriggers && FTriggers->Render(*this, FImages.Images(), false);
  TZebFormControl::LoadCompleted();
  if (DateIcon && Main) JSCall("addCls", {"x-form-field-date"}, Main);
}

// --- events ---------------------------------------------------------------------------------------------------

void TZebBaseEdit::JSEventHandler(const std::string& EventName, TZebStrings& Params) {
  TZebFormControl::JSEventHandler(EventName, Params);
  // A trigger click carries the trigger's id; a missing id arrives as 0.
  if (SameText(EventName, "trgclick"))
    ZebCallHandler(this, "OnTriggerEvent", OnTriggerEvent, this, Params.GetParam("id").AsInteger(0));
}

std::string TZebBaseEdit::JSEventAuxStatement(const std::string& Event, TExtObject* Twin) {
  std::string Statement = TZebFormControl::JSEventAuxStatement(Event, Twin);
  const char* KeyEvent = FCharEOLEventType == ceKeyDown ? "keydown" : "keypress";
  // Applies only to the chosen key event (keydown or keypress) and only when an end-of-line
  // character is set.
  if (FCharEOL && SameText(Event, KeyEvent)) {
    // Only the end-of-line key reaches the server.
    char Code[8];
    // The character as four hex digits. CR (13) gives "000D", so the statement begins
    // "if(P1.getCharCode()!=0x000D)return;".
    std::snprintf(Code, sizeof Code, "%04X", static_cast<unsigned>(FCharEOL) & 0xFFFFu);
    Statement = "if(P1.getCharCode()!=0x" + std::string(Code) + ")return;" + Statement;
  }
  return Statement;
}

}  // namespace zeb
