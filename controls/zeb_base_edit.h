#pragma once
// TZebBaseEdit: the one-line text field behind TZebEdit. On top of the
// value-control base it keeps the text in its character case, limits its
// length, hides it behind a password character, applies an input mask,
// carries trigger buttons, and lets only one end-of-line key through to the
// server's key-press handler.
//
// Texts the server sets are sent once per request, after the handlers ran
// (AfterNotifyAjax), however often they were set; a text equal to the
// current one costs nothing. Texts the browser posts are stored without
// being echoed.
//
//   auto* E = new TZebEdit(Form);
//   E->SetParent(Panel);
//   E->SetCharCase(ecUpperCase);
//   E->SetText("abc");              // Text() == "ABC"
//   E->InputMask().SetMask("99-99");

#include <memory>
#include <string>

#include "components/zeb_form_control.h"
#include "controls/zeb_edit_triggers.h"
#include "controls/zeb_edit_types.h"
#include "controls/zeb_image_list_ref.h"
#include "controls/zeb_input_mask.h"
#include "platform/lazy_function.h"

namespace zeb {

class TZebBaseEdit : public TZebFormControl {
  ZEB_PUBLISHED_CLASS(TZebBaseEdit)
 public:
  explicit TZebBaseEdit(TComponent* AOwner);
  ~TZebBaseEdit() override;

  // The text as the application reads it: with an input mask, unmasked as
  // the mask's settings say; otherwise as stored.
  std::string Text() const;
  void SetText(const std::string& Value) { TZebControl::SetText(Value); }
  // The text as stored (as the browser shows it).
  const std::string& RawText() const { return FText; }

  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  bool PasswordPrompt() const { return FPasswordChar != 0; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  // The browser converts typed text itself too (twin member zebCase).
  bool UseJSCharCase() const { return FUseJSCharCase; }
  void SetUseJSCharCase(bool Value);
  // 0: unlimited.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  // The one key whose key-press event reaches the server (0: every key).
  char32_t CharEOL() const { return FCharEOL; }
  void SetCharEOL(char32_t Value) { FCharEOL = Value; }
  TZebCharEOLEventType CharEOLEventType() const { return FCharEOLEventType; }
  void SetCharEOLEventType(TZebCharEOLEventType Value) { FCharEOLEventType = Value; }
  // The HTML input type ("email", "number", ...); empty: text.
  const std::string& InputType() const { return FInputType; }
  void SetInputType(const std::string& Value);
  // Made on first use: most fields have no mask.
  TZebInputMask& InputMask();
  bool MaskActive() const { return FInputMask && FInputMask->Active(); }
  // Made on first use: most fields have no triggers of their own.
  TZebEditTriggers& Triggers();
  // The image list the triggers take their icons from.
  TComponent* Images() const { return FImages.Get(); }
  void SetImages(TComponent* Value) { FImages.Set(Value); }
  TZebReadOnlyMode ReadOnlyMode() const { return FReadOnlyMode ? urmNotEditable : urmDefault; }
  void SetReadOnlyMode(TZebReadOnlyMode Value) { FReadOnlyMode = Value == urmNotEditable; }
  // The path from the twin to its input element.
  const std::string& DomParam() const { return FDomParam; }
  // The text was set on the server and goes to the browser after the handlers.
  bool Changed() const { return FChanged; }
  // Selects the whole text in the browser.
  void SelectAll();

  TLazy<TZebTriggerEvent> OnTriggerEvent;

  // --- overridden steps ---------------------------------------------------------------------------------
  void WebCreate() override;
  void LoadCompleted() override;
  void AfterLoadCompleted() override;
  void AfterNotifyAjax() override;
  void InternalSetText(const std::string& Value) override;
  void DoSetRemoteValue(int Index, const std::string& Value) override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;
  std::string JSEventAuxStatement(const std::string& Event, TExtObject* Twin) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Sends the stored text as the browser's unchanged value.
  void SendText();

  char32_t FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FUseJSCharCase = false;
  int FMaxLength = 0;
  char32_t FCharEOL = 0;
  TZebCharEOLEventType FCharEOLEventType = ceKeyPress;
  std::string FInputType;
  std::unique_ptr<TZebInputMask> FInputMask;
  std::unique_ptr<TZebEditTriggers> FTriggers;
  TZebImageListRef FImages{this};
  bool FChanged = false;
  std::string FDomParam = "inputEl.dom";
};

}  // namespace zeb
