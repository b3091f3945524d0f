#pragma once
// TZebFormControl: the base of every value control (edit, memo, combo box,
// check box, date picker). It adds the field label, read-only state, empty
// text, the key, focus, change and edit events, and takes the value that the
// browser posts with every Ajax event ("_fp_", distributed by the containers).
//
// A value control has one input twin by default (its default twin); its
// "name" in the browser is WebName or the twin's JS name. To become a value
// control a subclass
// - declares its Ext field class in ConfigJSClasses,
// - stores a posted value in DoSetRemoteValue(Index, Text) (without sending
//   it back: the browser has it) and calls DoOnChangeValue when it differs,
// - sends a value the server sets with SetOriginalValue(Value, Twin), so that
//   the browser takes it as the unchanged value,
// - overrides GetFormControlCount / GetFormControl for more than one input.
//
//   class TZebEdit : public TZebFormControl {
//     void ConfigJSClasses(bool) override { FJSObjectList.SetDefaultJSClassName("Ext.form.field.Text"); }
//     void DoSetRemoteValue(int, const std::string& V) override {
//       if (V != FText) { FText = V; DoOnChangeValue(); }   // the last step: it may free this
//     }
//   };

#include <memory>
#include <string>

#include "platform/lazy_function.h"
#include "components/zeb_control.h"

namespace zeb {

class TZebClientDataAccount;

enum TZebPersistentEvent { evKeyDown, evKeyPress, evKeyUp, evEnter, evExit, evEdited, evChanged };
ZEB_ENUM_NAMES(TZebPersistentEvent, "evKeyDown", "evKeyPress", "evKeyUp", "evEnter", "evExit", "evEdited",
               "evChanged")
using TZebPersistentEvents = TSet<TZebPersistentEvent>;

enum TZebLabelAlign { laLeft, laTop, laRight };
ZEB_ENUM_NAMES(TZebLabelAlign, "laLeft", "laTop", "laRight")

using TZebKeyPressEvent = void(TObject* Sender, char32_t& Key);
using TZebKeyEvent = void(TObject* Sender, int& Key, TZebShiftState Shift);

class TZebFormControl : public TZebControl {
  ZEB_PUBLISHED_CLASS(TZebFormControl)
 public:
  explicit TZebFormControl(TComponent* AOwner);
  ~TZebFormControl() override;

  // --- inputs -------------------------------------------------------------------------------------------
  virtual int GetFormControlCount() { return GetJSControl() ? 1 : 0; }
  virtual TExtObject* GetFormControl(int Index) { return Index == 0 ? GetJSControl() : nullptr; }
  // The input's JS name (without delimiters): the name its value is posted under.
  std::string GetFormControlJSName(int Index);
  // WebName when set, else the JS name.
  virtual std::string GetFormControlWebName(int Index);
  int GetTabControlCount() override { return GetFormControlCount(); }
  TExtObject* GetTabControl(int Index) override { return GetFormControl(Index); }

  // --- the value the browser posts -----------------------------------------------------------------
  // Applies a posted value: state prefix, change detection, DoSetRemoteValue,
  // and the browser is told that the value is the unchanged one (_rsov_).
  void SetRemoteValue(int Index, const std::string& Text);
  // False when read-only or disabled: the posted value is dropped.
  virtual bool CanSetRemoteValue(int Index);
  virtual std::string GetRemoteValue(int Index) { return FPrevValue; }
  // Stores the value in the control (nothing in this base).
  virtual void DoSetRemoteValue(int Index, const std::string& Value) {}
  // The value as the application reads it (this base: the text).
  virtual TJSVariant GetVarValue() { return TJSVariant::Of(FText); }
  virtual void SetVarValue(const TJSVariant& Value);
  // The browser's unchanged value is Value from now on: _sfv_(twin,state[,value]).
  void SetOriginalValue(const std::string& Value, TExtObject* Twin = nullptr);
  // The same with a JavaScript expression.
  void SetOriginalValueRaw(const std::string& Expression, TExtObject* Twin = nullptr);
  void ResetOriginalValue(int Index);
  void ResetPrevValue();
  const std::string& PrevValue() const { return FPrevValue; }
  // Bytes of posted values one session's controls hold at most
  // (ServerLimits.MaxSessionClientData): a value that would pass it throws
  // EZebLimitError and leaves the control as it was.
  // The last posted value differed from the one before.
  bool IsChanged() const { return FIsChanged; }
  // The last posted value was a real value (an id), not a text.
  bool IsValue() const { return FIsValue; }
  int SubmitState() const { return FSubmitState; }
  // Set while a browser value is applied.
  bool RemoteUpdate() const { return FRemoteUpdate; }
  bool SelfUpdating() const { return FSelfUpdating; }

  // --- properties ---------------------------------------------------------------------------------------
  virtual std::string GetLabel() const { return FLabel; }
  virtual void SetLabel(const std::string& Value);
  std::string FieldLabel() const { return GetLabel(); }
  void SetFieldLabel(const std::string& Value) { SetLabel(Value); }
  TZebLabelAlign LabelAlign() const { return FLabelAlign; }
  virtual void SetLabelAlign(TZebLabelAlign Value);
  int LabelWidth() const { return FLabelWidth; }
  virtual void SetLabelWidth(int Value);
  const std::string& FieldLabelSeparator() const { return FFieldLabelSeparator; }
  void SetFieldLabelSeparator(const std::string& Value);
  // Created on demand with the control's font height.
  TZebFont& FieldLabelFont();
  bool HasFieldLabelFont() const { return static_cast<bool>(FFieldLabelFont); }
  virtual bool GetReadOnly() const { return FInternalReadOnly; }
  virtual void SetReadOnly(bool Value);
  bool ReadOnly() const { return GetReadOnly(); }
  bool ForceReadonly() const { return FForceReadonly; }
  void SetForceReadonly(bool Value);
  const std::string& EmptyText() const { return RareOrDefault().EmptyText; }
  virtual void SetEmptyText(const std::string& Value);
  const std::string& WebName() const { return FWebName; }
  void SetWebName(const std::string& Value);
  const std::string& FieldCls() const { return RareOrDefault().FieldCls; }
  void SetFieldCls(const std::string& Value);
  int CheckChangeDelay() const { return FCheckChangeDelay; }
  void SetCheckChangeDelay(int Value) { FCheckChangeDelay = Value; }
  bool SelectOnFocus() const { return FSelectOnFocus; }
  void SetSelectOnFocus(bool Value) { FSelectOnFocus = Value; }
  bool AllowTextDrop() const { return FAllowTextDrop; }
  void SetAllowTextDrop(bool Value) { FAllowTextDrop = Value; }
  bool ClearButton() const { return FClearButton; }
  void SetClearButton(bool Value) { FClearButton = Value; }
  virtual bool IsClearButtonStored() const { return FClearButton != GetIsMobile(); }
  // The direction of the input field / of the body once set, when it
  // differs from the control's (style "direction" of inputEl / bodyEl);
  // unset they follow the control.
  bool InputRTL() const { return FInputRTL; }
  void SetInputRTL(bool Value);
  bool BodyRTL() const { return FBodyRTL; }
  void SetBodyRTL(bool Value);
  TZebPersistentEvents PersistentEvents() const { return FPersistentEvents; }
  void SetPersistentEvents(TZebPersistentEvents Value);
  // 0, 1 (edited) or 2 (next request); see NotifyAjax.
  int EditedState() const { return FEditedState; }
  char32_t LastChar() const { return FLastChar; }
  int LastKey() const { return FLastKey; }
  TZebShiftState LastShiftState() const { return FLastShiftState; }
  bool IsKeyEvent() const { return FIsKeyEvent; }
  bool DontUpdateOnKeyEvents() const { return FDontUpdateOnKeyEvents; }
  void SetDontUpdateOnKeyEvents(bool Value) { FDontUpdateOnKeyEvents = Value; }

  // --- events ---------------------------------------------------------------------------------------------
  void EventPropChanged(const void* Prop, bool Assigned) override;
  TZebEventProp<void(TObject*)> OnChange;
  TZebEventProp<void(TObject*)> OnEnter;
  TZebEventProp<void(TObject*)> OnExit;
  TZebEventProp<void(TObject*)> OnEdited;
  TZebEventProp<TZebKeyPressEvent> OnKeyPress;
  TZebEventProp<TZebKeyEvent> OnKeyDown;
  TZebEventProp<TZebKeyEvent> OnKeyUp;
  TZebEventProp<void(TObject*)> OnInputClick;
  TLazy<TNotifyEvent> OnChangeValue;

  // --- overridable steps ---------------------------------------------------------------------------------
  bool CanHandleEvent(const std::string& EventName) override;
  void WebCreate() override;
  void BeforeLoadCompleted() override;
  void LoadCompleted() override;
  // Every input twin keeps the state text.
  void SendStateValue() override;
  void RenderCompleted() override;
  void NotifyAjax() override;
  bool SetJSHeight(int Height) override;
  virtual void InternalSetLabel(const std::string& Value) { FLabel = Value; }
  virtual bool SupportsClearButton() const { return false; }
  virtual void ApplyJSLabelFont();
  virtual void SetJSLabel(const std::string& Value);
  virtual void SetJSEmptyText(const std::string& Value);
  virtual void SetJSLabelAlign(TZebLabelAlign Value);
  virtual void SetJSReadOnly(bool Value);
  virtual void InternalSetReadOnly(bool Value);
  virtual void SetOnEnterJS() {}
  virtual void SetOnExitJS() {}
  virtual void H_JSOnKeyPress(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnKeyDown(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnKeyUp(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnFocus(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnBlur(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnEdited(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnChange(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnInputClick(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void InternalSetOnKeyPress(bool Assigned);
  virtual void InternalSetOnKeyDown(bool Assigned);
  virtual void InternalSetOnKeyUp(bool Assigned);
  virtual void InternalSetOnEnter(bool Assigned);
  virtual void InternalSetOnExit(bool Assigned);
  virtual void InternalSetOnChange(bool Assigned);
  virtual void InternalSetOnEdited(bool Assigned);
  virtual void InternalSetOnInputClick(bool Assigned);
  virtual void DoOnChange();
  virtual void DoOnEnter();
  virtual void DoOnExit();
  virtual void DoOnEdited();
  // Runs OnChangeValue; false when the handler freed the control (touch
  // nothing of it then).
  virtual bool DoOnChangeValue();

 protected:
  // Counts a new FPrevValue of NewSize bytes in the session's account (throws
  // when it would pass the limit); ClearPrevValue empties it and credits it.
  void ChargePrevValue(std::size_t NewSize);
  void ClearPrevValue();
  // Counts Delta more bytes of browser data that the control holds (besides
  // FPrevValue: a grid's edited cells) in the session's account: throws
  // EZebLimitError naming the value's Size, counting nothing, when growing
  // would pass the limit.
  void ChargeClientData(std::int64_t Delta, std::size_t Size);

  // The event's handler is set, or the event is persistent.
  bool EventWanted(TZebPersistentEvent Kind, bool Assigned) const;
  // Wires (or removes) a browser event of the main twin.
  void WireFieldEvent(bool Wanted, const std::string& Event, const TJSValues& Params,
                      void (TZebFormControl::*Handler)(TExtObject*, const std::string&, TZebStrings&),
                      const std::string& Element = "");
  void WirePersistentEvents();
  // Sends a pending read-only state.
  void SendReadOnly();

  bool FInternalReadOnly = false, FReadOnly = false, FReadOnlyChanged = false;
  bool FRemoteUpdate = false, FSelfUpdating = false;
  bool FDBEditField = false;
  bool FTrackChangeCounter = true;
  std::string FWebName;
  int FCheckChangeDelay = 50;
  int FEditedState = 0;
  bool FClearButton = false;
  bool FForceReadonly = false;
  TZebPersistentEvents FPersistentEvents;
  int FLabelWidth = 100;
  std::string FLabel;
  TZebLabelAlign FLabelAlign = laLeft;
  char32_t FLastChar = 0;
  int FLastKey = 0;
  TZebShiftState FLastShiftState;
  std::string FPrevValue;
  // The session's count of posted values held, charged with FPrevValue's size.
  std::shared_ptr<TZebClientDataAccount> FClientData;
  std::string FFieldLabelSeparator = ":";
  std::unique_ptr<TZebFont> FFieldLabelFont;
  bool FInputRTL = false, FBodyRTL = false, FInputRTLSet = false, FBodyRTLSet = false;
  void SetDirection(bool& Field, bool& Set, bool Value, const char* ElName);
  void SendDirection(bool RTL, const char* ElName);
  bool FIsKeyEvent = false, FDontUpdateOnKeyEvents = false, FIsLineEditor = false, FSelectOnFocus = false,
       FAllowTextDrop = false, FIsValue = false, FIsChanged = false, FReadOnlyMode = false;
  TObject* FOwnerObject = nullptr;
  int FSubmitState = 0;
};

}  // namespace zeb
