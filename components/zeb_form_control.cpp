// TZebFormControl: construction, properties and the loading phase.

#include "components/zeb_form_control.h"

#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// Wraps a pointer to a TZebEventProp member in a lambda that reads that control's handler through
// Get(), so one helper serves every event row of the published table.
template <class Sig>
auto FieldEventGetter(TZebEventProp<Sig> TZebFormControl::*Member) {
  return [Member](const TZebFormControl& C) { return (C.*Member).Get(); };
}
// The matching writer: it moves the new handler into the member through the event property's
// assignment.
template <class Sig>
auto FieldEventSetter(TZebEventProp<Sig> TZebFormControl::*Member) {
  return [Member](TZebFormControl& C, std::function<Sig> F) { C.*Member = std::move(F); };
}

}  // namespace

// Builds the published table once, as a function-local static, on top of TZebControl's table.
// FieldLabelWidth and FieldLabelAlign use the same accessors as LabelWidth and LabelAlign, so
// either name reads and writes one field. OnChangeValue is the only event registered by its member
// pointer rather than through the getter/setter pair.
const TPublishedClass& TZebFormControl::StaticPublished() {
  using C = TZebFormControl;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebControl::StaticPublished())
          .Str("FieldLabel", &C::FieldLabel, &C::SetFieldLabel)
          .Int("LabelWidth", &C::LabelWidth, &C::SetLabelWidth)
          .Enum("LabelAlign", &C::LabelAlign, &C::SetLabelAlign)
          // The names the controls' stored descriptions use.
          .Int("FieldLabelWidth", &C::LabelWidth, &C::SetLabelWidth)
          .Enum("FieldLabelAlign", &C::LabelAlign, &C::SetLabelAlign)
          .Str("FieldLabelSeparator", &C::FieldLabelSeparator, &C::SetFieldLabelSeparator)
          .Group("FieldLabelFont", [](C& Self) -> TZebFont& { return Self.FieldLabelFont(); })
          .Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
          .Str("EmptyText", &C::EmptyText, &C::SetEmptyText)
          .Str("WebName", &C::WebName, &C::SetWebName)
          .Str("FieldCls", &C::FieldCls, &C::SetFieldCls)
          .Int("CheckChangeDelay", &C::CheckChangeDelay, &C::SetCheckChangeDelay)
          .Bool("SelectOnFocus", &C::SelectOnFocus, &C::SetSelectOnFocus)
          .Bool("AllowTextDrop", &C::AllowTextDrop, &C::SetAllowTextDrop)
          .Bool("ClearButton", &C::ClearButton, &C::SetClearButton)
          .Set("PersistentEvents", &C::PersistentEvents, &C::SetPersistentEvents)
          .Bool("InputRTL", &C::InputRTL, &C::SetInputRTL)
          .Bool("BodyRTL", &C::BodyRTL, &C::SetBodyRTL)
          .Event("OnChange", FieldEventGetter(&C::OnChange), FieldEventSetter(&C::OnChange))
          .Event("OnEnter", FieldEventGetter(&C::OnEnter), FieldEventSetter(&C::OnEnter))
          .Event("OnExit", FieldEventGetter(&C::OnExit), FieldEventSetter(&C::OnExit))
          .Event("OnEdited", FieldEventGetter(&C::OnEdited), FieldEventSetter(&C::OnEdited))
          .Event("OnKeyPress", FieldEventGetter(&C::OnKeyPress), FieldEventSetter(&C::OnKeyPress))
          .Event("OnKeyDown", FieldEventGetter(&C::OnKeyDown), FieldEventSetter(&C::OnKeyDown))
          .Event("OnKeyUp", FieldEventGetter(&C::OnKeyUp), FieldEventSetter(&C::OnKeyUp))
          .Event("OnInputClick", FieldEventGetter(&C::OnInputClick), FieldEventSetter(&C::OnInputClick))
          .Event("OnChangeValue", &C::OnChangeValue)
          .Build();
  return Table;
}

// Each event property is constructed with this control.
TZebFormControl::TZebFormControl(TComponent* AOwner)
    : TZebControl(AOwner),
      OnChange(this),
      OnEnter(this),
      OnExit(this),
      OnEdited(this),
      OnKeyPress(this),
      OnKeyDown(this),
      OnKeyUp(this),
      OnInputClick(this) {
  // Defaults depend on whether the control starts on mobile: mobile gets a clear button and a
  // label width of 30, desktop none and 100. LoadCompleted and IsClearButtonStored compare with
  // these same values and send only what differs. For example, a mobile width of 30 sends no
  // labelWidth.
  const bool Mobile = FJSObjectList.FIsMobile;
  FClearButton = Mobile;
  FCheckChangeDelay = 50;
  FFieldLabelSeparator = ":";
  FLabelWidth = Mobile ? 30 : 100;
}

// Empties the held posted value, so its bytes are credited back to the session's account before
// the control goes.
TZebFormControl::~TZebFormControl() { ClearPrevValue(); }

// Wires an event property's browser listener when it changes after loading.
void TZebFormControl::EventPropChanged(const void* Prop, bool Assigned) {
  // Looks up the wiring method by the changed property's address. An address that is none of the
  // eight events goes on to TZebControl.
  void (TZebFormControl::*Internal)(bool) = nullptr;
  if (Prop == &OnChange)
    Internal = &TZebFormControl::InternalSetOnChange;
  else if (Prop == &OnEnter)
    Internal = &TZebFormControl::InternalSetOnEnter;
  else if (Prop == &OnExit)
    Internal = &TZebFormControl::InternalSetOnExit;
  else if (Prop == &OnEdited)
    Internal = &TZebFormControl::InternalSetOnEdited;
  else if (Prop == &OnKeyPress)
    Internal = &TZebFormControl::InternalSetOnKeyPress;
  else if (Prop == &OnKeyDown)
    Internal = &TZebFormControl::InternalSetOnKeyDown;
  else if (Prop == &OnKeyUp)
    Internal = &TZebFormControl::InternalSetOnKeyUp;
  else if (Prop == &OnInputClick)
    Internal = &TZebFormControl::InternalSetOnInputClick;
  if (!Internal) return TZebControl::EventPropChanged(Prop, Assigned);
  // Events are wired live only in web mode after loading. While loading, LoadCompleted wires all
  // of them at once.
  if (WebMode() && !GetIsLoading()) (this->*Internal)(Assigned);
}

void TZebFormControl::WebCreate() {
  TZebControl::WebCreate();
  // Drops any held posted value, and its charge, before the browser objects are set up.
  ClearPrevValue();
  FFontRenderMethod = frFieldStyle;
  // Field styling is applied to the field on desktop only.
  FApplyStyleToField = !GetIsMobile();
  FTabSupported = true;
  FTrackChangeCounter = true;
}

std::string TZebFormControl::GetFormControlJSName(int Index) {
  TExtObject* T = GetFormControl(Index);
  // An index without a twin yields an empty name.
  return T ? RemoveJSDelimeter(T->FJSName) : std::string();
}

std::string TZebFormControl::GetFormControlWebName(int Index) {
  // A set WebName is returned for every index, so all inputs of a multi-input control then post
  // under that one name.
  return FWebName.empty() ? GetFormControlJSName(Index) : FWebName;
}

// --- properties -----------------------------------------------------------------------------------------

void TZebFormControl::SetLabel(const std::string& Value) {
  // Compares with the virtual GetLabel, so subclasses that keep the label elsewhere still skip
  // equal values.
  if (Value == GetLabel()) return;
  InternalSetLabel(Value);
  // The pattern of every setter here: always store the value, and send it only in web mode after
  // loading. Before that, LoadCompleted puts it into the config.
  if (FWebMode && !FIsLoading) SetJSLabel(Value);
}

void TZebFormControl::SetJSLabel(const std::string& Value) {
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  const bool Mobile = GetIsMobile();
  // JSProperty gets both the config name and the setter name. Mobile uses label/setLabel, desktop
  // fieldLabel/setFieldLabel.
  JSProperty(Mobile ? "label" : "fieldLabel", Value, Main, Mobile ? "setLabel" : "setFieldLabel");
}

namespace {

const char* LabelAlignText(TZebLabelAlign Value) {
  // laTop gives "top", laRight gives "right", and anything else gives "left".
  return Value == laTop ? "top" : Value == laRight ? "right" : "left";
}

}  // namespace

void TZebFormControl::SetLabelAlign(TZebLabelAlign Value) {
  if (Value == FLabelAlign) return;
  FLabelAlign = Value;
  if (FWebMode && !FIsLoading) SetJSLabelAlign(Value);
}

void TZebFormControl::SetJSLabelAlign(TZebLabelAlign Value) {
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // Ext JS 6.2 fields have no setLabelAlign: once the config is sent, the
  // client script moves the label (_sla_).
  if (ConfigOpen(Main))
    JSConfig("labelAlign", {std::string(LabelAlignText(Value))}, Main);
  else
    JSCallGlobal("_sla_", {Main, std::string(LabelAlignText(Value))});
}

void TZebFormControl::SetLabelWidth(int Value) {
  if (Value == FLabelWidth) return;
  FLabelWidth = Value;
  // A live change goes to the browser only on mobile; on desktop it is only stored.
  if (!FWebMode || FIsLoading || !GetIsMobile()) return;
  // Mobile widths are percentages: 40 is sent as "40%". Values outside 0..100 are not sent.
  if (Value >= 0 && Value <= 100)
    if (TExtObject* Main = GetJSMainControl()) JSCall("setLabelWidth", {std::to_string(Value) + "%"}, Main);
}

void TZebFormControl::SetFieldLabelSeparator(const std::string& Value) {
  if (Value == FFieldLabelSeparator) return;
  FFieldLabelSeparator = Value;
  if (FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSAssign("labelSeparator", {Value}, Main);
}

TZebFont& TZebFormControl::FieldLabelFont() {
  // Created on first use with the control's current font height. Later changes to FFont's height
  // do not follow it. The web-mode flag decides whether ToStyleString produces anything.
  if (!FFieldLabelFont) {
    FFieldLabelFont = std::make_unique<TZebFont>(FWebMode);
    FFieldLabelFont->SetHeight(FFont->Height());
  }
  return *FFieldLabelFont;
}

void TZebFormControl::SetReadOnly(bool Value) {
  // Compares with the stored flag, not the virtual GetReadOnly.
  if (Value == FInternalReadOnly) return;
  InternalSetReadOnly(Value);
}

void TZebFormControl::InternalSetReadOnly(bool Value) {
  FInternalReadOnly = Value;
  // Marks the state pending; SendReadOnly does nothing without this flag.
  FReadOnlyChanged = true;
  if (FWebMode && !FIsLoading) SendReadOnly();
}

void TZebFormControl::SetForceReadonly(bool Value) {
  if (Value == FForceReadonly) return;
  // Forced read-only is ORed with ReadOnly when sent, so either one makes the field read-only.
  FForceReadonly = Value;
  FReadOnlyChanged = true;
  if (FWebMode && !FIsLoading) SendReadOnly();
}

// Clears the pending flag, then sends ReadOnly OR ForceReadonly. After loading, a value equal to
// the one last sent (FReadOnly) is skipped. Example: ReadOnly true, FReadOnly false sends true and
// stores it.
void TZebFormControl::SendReadOnly() {
  if (!FReadOnlyChanged) return;
  FReadOnlyChanged = false;
  const bool Value = GetReadOnly() || FForceReadonly;
  if (Value == FReadOnly && !FIsLoading) return;
  FReadOnly = Value;
  // While loading only true is sent, because false is the default.
  if (FIsLoading && !Value) return;  // the default state needs no option
  SetJSReadOnly(Value);
}

void TZebFormControl::SetJSReadOnly(bool Value) {
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // In FReadOnlyMode the inverse is sent as editable; otherwise readOnly is sent as is.
  if (FReadOnlyMode)
    JSProperty("editable", !Value, Main, "setEditable");
  else
    JSProperty("readOnly", Value, Main, "setReadOnly");
}

void TZebFormControl::SetEmptyText(const std::string& Value) {
  if (Value == EmptyText()) return;
  // The text is kept in the rarely used texts, read back through RareOrDefault.
  SetRare(&TRareTexts::EmptyText, Value);
  if (FWebMode && !FIsLoading) SetJSEmptyText(Value);
}

void TZebFormControl::SetJSEmptyText(const std::string& Value) {
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  const bool Mobile = GetIsMobile();
  JSProperty(Mobile ? "placeholder" : "emptyText", Value, Main, Mobile ? "setPlaceholder" : "setEmptyText");
}

void TZebFormControl::SetWebName(const std::string& Value) {
  if (Value == FWebName) return;
  FWebName = Value;
  if (!FWebMode || FIsLoading) return;
  // Every input twin is renamed, each with its own GetFormControlWebName.
  for (int I = 0; I < GetFormControlCount(); ++I)
    if (TExtObject* T = GetFormControl(I)) JSAssign("name", {GetFormControlWebName(I)}, T);
}

void TZebFormControl::SetFieldCls(const std::string& Value) {
  if (Value == FieldCls()) return;
  SetRare(&TRareTexts::FieldCls, Value);
  if (FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSAssign("fieldCls", {Value}, Main);
}

void TZebFormControl::SetVarValue(const TJSVariant& Value) {
  // Null is handled before the switch and becomes empty text.
  if (Value.kind == TJSVariant::Kind::Null) {
    SetText("");
    return;
  }
  switch (Value.kind) {
    case TJSVariant::Kind::Boolean:
      SetText(Value.boolean ? "True" : "False");
      break;
    case TJSVariant::Kind::Integer:
      SetText(std::to_string(Value.integer));
      break;
    case TJSVariant::Kind::Float:
    case TJSVariant::Kind::Date:
      // Floats and dates both go through FloatToStrx of the number field.
      SetText(FloatToStrx(Value.number));
      break;
    default:
      SetText(Value.text);
  }
}

// --- loading --------------------------------------------------------------------------------------------------

void TZebFormControl::BeforeLoadCompleted() {
  // A line editor at the design default height takes the theme's edit height.
  if (FIsLineEditor && FWebMode)
    if (TZebGUISession* Session = GetZebSession(); Session && Height() == (GetIsMobile() ? 47 : 22))
      SetHeight(static_cast<int>(Session->ThemeProps().DefaultEditHeight));
  TZebControl::BeforeLoadCompleted();
}

// For a line editor whose twin's config is still open, a height equal to the theme's edit height
// is not sent, and true is returned. Every other case goes to TZebControl.
bool TZebFormControl::SetJSHeight(int Height) {
  if (FIsLineEditor)
    if (TZebGUISession* Session = GetZebSession())
      if (TExtObject* Twin = GetJSControl(); Twin && ConfigOpen(Twin) &&
                                              Height == static_cast<int>(Session->ThemeProps().DefaultEditHeight))
        return true;
  return TZebControl::SetJSHeight(Height);
}

// Sends only the settings that differ from the constructor's defaults. It then wires the events,
// so handlers assigned before loading take effect here.
void TZebFormControl::LoadCompleted() {
  const bool Mobile = GetIsMobile();
  // 1. The inputs' names, with key events enabled.
  for (int I = 0; I < GetFormControlCount(); ++I)
    if (TExtObject* T = GetFormControl(I)) {
      JSConfig("name", {GetFormControlWebName(I)}, T);
      JSConfig("enableKeyEvents", {true}, T);
    }
  // 2. The control's own steps.
  TZebControl::LoadCompleted();
  TExtObject* Main = GetJSMainControl();
  // 3. Data-aware controls report edits.
  if (FDBEditField) FPersistentEvents.Include(evEdited);
  // 4. An input or body whose direction is not the control's.
  if (FInputRTLSet && FInputRTL != IsRightToLeft()) SendDirection(FInputRTL, "inputEl");
  if (FBodyRTLSet && FBodyRTL != IsRightToLeft()) SendDirection(FBodyRTL, "bodyEl");
  if (Main) {
    // 5. Empty text, drag and drop, selection, change buffer.
    if (!EmptyText().empty()) JSConfig(Mobile ? "placeholder" : "emptyText", {EmptyText()}, Main);
    if (!Mobile) {
      if (FAllowTextDrop) JSConfig("allowTextDrop", {true}, Main);
      if (FSelectOnFocus) JSConfig("selectOnFocus", {true}, Main);
    }
    if (FCheckChangeDelay != 50) JSConfig("checkChangeBuffer", {FCheckChangeDelay}, Main);
    // 6. Label.
    if (!FLabel.empty()) JSConfig(Mobile ? "label" : "fieldLabel", {FLabel}, Main);
    if (FLabelAlign != laLeft) JSConfig("labelAlign", {std::string(LabelAlignText(FLabelAlign))}, Main);
    // Same defaults as the constructor. Desktop sends pixels; a mobile width outside 0..100 is
    // dropped.
    if (FLabelWidth != (Mobile ? 30 : 100)) {
      if (!Mobile)
        JSConfig("labelWidth", {FLabelWidth}, Main);
      else if (FLabelWidth >= 0 && FLabelWidth <= 100)
        JSConfig("labelWidth", {std::to_string(FLabelWidth) + "%"}, Main);
    }
    if (FFieldLabelSeparator != ":") JSConfig("labelSeparator", {FFieldLabelSeparator}, Main);
    // 7. Clear button.
    if (!Mobile && FClearButton && SupportsClearButton()) JSConfigPlugin("Ext.ux.field.plugin.Clearable", {}, Main);
    // 8. Field class, read-only state.
    if (!FieldCls().empty()) JSConfig("fieldCls", {FieldCls()}, Main);
  }
  // Marks the state pending when either read-only applies, so SendReadOnly, running while loading,
  // sends true.
  FReadOnlyChanged = FReadOnlyChanged || GetReadOnly() || FForceReadonly;
  SendReadOnly();
  // 8. and 9. Persistent events and those with a handler.
  InternalSetOnEnter(EventWanted(evEnter, static_cast<bool>(OnEnter)));
  InternalSetOnExit(EventWanted(evExit, static_cast<bool>(OnExit)));
  InternalSetOnChange(EventWanted(evChanged, static_cast<bool>(OnChange)));
  InternalSetOnKeyPress(EventWanted(evKeyPress, static_cast<bool>(OnKeyPress)));
  InternalSetOnKeyDown(EventWanted(evKeyDown, static_cast<bool>(OnKeyDown)));
  InternalSetOnKeyUp(EventWanted(evKeyUp, static_cast<bool>(OnKeyUp)));
  InternalSetOnEdited(EventWanted(evEdited, static_cast<bool>(OnEdited)));
  // Input clicks have no persistent kind and are wired only with a handler.
  if (OnInputClick) InternalSetOnInputClick(true);
}

void TZebFormControl::RenderCompleted() {
  TZebControl::RenderCompleted();
  // The label font is applied after rendering, and only when one was created.
  if (FFieldLabelFont) ApplyJSLabelFont();
}

void TZebFormControl::ApplyJSLabelFont() {
  if (!FFieldLabelFont || !FWebMode) return;
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // JSON form with colour and without braces. It is empty in desktop mode, which stops here.
  const std::string Json = FFieldLabelFont->ToStyleString(true, true, false);
  if (Json.empty()) return;
  if (GetIsMobile())
    SetElProp(Main, {FJSHelper.JSObject(Json), nullptr, 0, nullptr, nullptr, "labelElement"});
  else
  {
    // The rule for the label from now on, and the label as it is now.
    SetElProp(Main, {FJSHelper.JSObject(Json), nullptr, 1, ".x-form-item-label"});
    SetElProp(Main, {FJSHelper.JSObject(Json), nullptr, 5, ".x-form-item-label"});
  }
  // Snapshots what the browser now shows, so later changes are measured from it.
  FFieldLabelFont->ResetChanged();
}

void TZebFormControl::SendStateValue() {
  for (int I = 0; I < GetFormControlCount(); ++I)
    if (TExtObject* T = GetFormControl(I)) JSAssign("stateValue", {GetStateValue()}, T);
}

void TZebFormControl::SetInputRTL(bool Value) { SetDirection(FInputRTL, FInputRTLSet, Value, "inputEl"); }

void TZebFormControl::SetBodyRTL(bool Value) { SetDirection(FBodyRTL, FBodyRTLSet, Value, "bodyEl"); }

void TZebFormControl::SetDirection(bool& Field, bool& Set, bool Value, const char* ElName) {
  // What the element shows now: its own direction once set, else the control's.
  const bool Shown = Set ? Field : IsRightToLeft();
  Field = Value;
  Set = true;
  if (!FIsLoading && Value != Shown) SendDirection(Value, ElName);
}

void TZebFormControl::SendDirection(bool RTL, const char* ElName) {
  if (!FWebMode) return;
  if (TExtObject* Main = GetJSMainControl()) SetDomStyleProperty("direction", RTL ? "rtl" : "ltr", Main, ElName);
}

void TZebFormControl::NotifyAjax() {
  TZebControl::NotifyAjax();
  // Sends any read-only change still pending.
  SendReadOnly();
  // Edited state steps 1→2 on one notification and 2→0 on the next. At that second step each twin
  // gets _rfes_, so the reset comes a request after the edit.
  if (FEditedState == 1) {
    FEditedState = 2;
  } else if (FEditedState == 2) {
    FEditedState = 0;
    for (int I = 0; I < GetFormControlCount(); ++I)
      if (TExtObject* T = GetFormControl(I)) JSCallGlobal("_rfes_", {T});
  }
}

bool TZebFormControl::CanHandleEvent(const std::string& EventName) {
  // "data" and "load" are accepted in any case and in any state. Other events need the control
  // visible and enabled.
  if (SameText(EventName, "data") || SameText(EventName, "load")) return true;
  return Visible() && Enabled();
}

}  // namespace zeb
