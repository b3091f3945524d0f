// TZebControl: construction, lookups, the JavaScript forwards and the simple properties.

#include "components/zeb_control.h"

#include "components/zeb_lookup.h"
#include "js/ext_exception.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "platform/fast_cast.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// Used inside the base-class initializer list, so a null owner throws EComponentError before
// TControl is built; otherwise the owner is passed on unchanged.
TComponent* RequireOwner(TComponent* AOwner) {
  if (!AOwner) throw EComponentError("Fatal Error: Control can not be created  with a nil Owner.");
  return AOwner;
}

}  // namespace

// --- TZebGUIBaseControl ----------------------------------------------------------------------------

TZebGUIBaseControl::TZebGUIBaseControl(TComponent* AOwner)
    : TControl(RequireOwner(AOwner)),
      FWebMode(ZebWebMode()),
      FVCLMode(!FWebMode),
      FFont(std::make_unique<TZebFont>(FWebMode)) {}

// The constraints object is made on the first call and kept; code that only reads should use
// ConstraintsOrNone so that nothing is made.
TZebSizeConstraints& TZebGUIBaseControl::Constraints() {
  if (!FSizeConstraints) FSizeConstraints = std::make_unique<TZebSizeConstraints>();
  return *FSizeConstraints;
}

// Without a constraints object this returns one shared, default-built instance, so nothing is
// allocated.
const TZebSizeConstraints& TZebGUIBaseControl::ConstraintsOrNone() const {
  static const TZebSizeConstraints None;
  return FSizeConstraints ? *FSizeConstraints : None;
}

TZebGUIBaseControl::~TZebGUIBaseControl() = default;

// Only a TZebControl is made visible here; a bare TZebGUIBaseControl ignores Show.
void TZebGUIBaseControl::Show() {
  if (auto* Self = ZebCast<TZebControl>(this)) Self->SetVisible(true);
}

// --- TZebControl ------------------------------------------------------------------------------------

TZebControl::TZebControl(TComponent* AOwner)
    : TZebGUIBaseControl(AOwner),
      OnClick(this),
      OnDblClick(this),
      OnMouseDown(this),
      OnMouseUp(this),
      OnMouseMove(this),
      OnMouseEnter(this),
      OnMouseLeave(this),
      OnResize(this),
      OnEndDrag(this),
      FJSHelper(this, FWebMode),
      FJSObjectList(this) {
  // The owner form is scanned once here; GetOwnerForm scans again later while this stays null.
  FOwnerForm = ScanOwner(AOwner, true);
  if (FWebMode) {
    // The session is looked up from the owner form when one was found, else from the owner itself.
    FZebSession = ScanZebSession(FOwnerForm ? static_cast<TComponent*>(FOwnerForm) : AOwner);
  }
  // The callback captures this; the font is a member of this control through FFont, so it is
  // destroyed with the control.
  FFont->OnFontChanged = [this](TZebFont* Sender) { FontChanged(Sender); };
  if (FWebMode) {
    if (FZebSession) {
      FCreateId = static_cast<uint32_t>(FZebSession->NewId());
      FJSHelper.SetNameAsId(FZebSession->NameAsId());
      // A session that says it is mobile gets the twins of the touch toolkit.
      FJSObjectList.FIsMobile = FZebSession->IsMobile();
      // The form runs its phases again for components made meanwhile.
      FZebSession->SetComponentsAdded(true);
    }
  }
}

// FCreationDone is set before the virtual steps run, so a step that reaches GetJSControl (which
// calls back here) returns at once instead of recursing. The sealed-form check throws before the
// flag is set, so a later call checks again.
void TZebControl::CompleteCreation() {
  if (FCreationDone) return;
  // Checked here, where the class's own name is known.
  if (FWebMode)
    if (IZebWebForm* Web = GetOwnerWebForm(); Web && Web != ZebCast<IZebWebForm>(this) && Web->IsSealed())
      throw EComponentError("Dynamic controls can not created at this stage: " + ClassName());
  FCreationDone = true;
  ConfigJSClasses(true);
  InitComponent();
  if (FWebMode) {
    // Without a default JS class name, a non-empty GenericJSClassName is taken as the default and
    // no twin is made here. With a default name and auto-create on, the main twin "@" is created
    // from JSControlBaseClass.
    if (FJSObjectList.GetDefaultJSClassName().empty()) {
      if (const std::string& Generic = RareOrDefault().GenericJSClassName; !Generic.empty())
        FJSObjectList.SetDefaultJSClassName(Generic);
    } else if (FJSObjectList.FDefaultJSControlAutoCreate) {
      FJSObjectList.JSCreate(JSControlBaseClass(), "@");
    }
    // WebCreate runs after the main twin exists, so it can reach it through GetJSControl.
    // InitControl runs in both modes and comes last.
    WebCreate();
  }
  InitControl();
}

// --- settings objects, made when first asked for ----------------------------------------------------

const TZebControl::TRareTexts& TZebControl::RareOrDefault() const {
  // One shared empty set of texts is used by every control that has no FRare.
  static const TRareTexts None;
  return FRare ? *FRare : None;
}

TZebControl::TRareTexts& TZebControl::Rare() {
  if (!FRare) FRare = std::make_unique<TRareTexts>();
  return *FRare;
}

// An empty value on a control without FRare makes nothing; for example, SetIconCls("") on a fresh
// control leaves FRare null. Once FRare exists, an empty value clears the field.
void TZebControl::SetRare(std::string TRareTexts::*Field, const std::string& Value) {
  if (FRare || !Value.empty()) Rare().*Field = Value;
}

TZebMask& TZebControl::ScreenMask() {
  if (!FScreenMask) FScreenMask = std::make_unique<TZebMask>(this, this);
  return *FScreenMask;
}

TZebClientEvents& TZebControl::ClientEvents() {
  // When the client events were already attached with the twins' creation, the new object is
  // marked attached. Events added to it later then count as a change from nothing attached.
  if (!FClientEvents) {
    FClientEvents = std::make_unique<TZebClientEvents>();
    // Compared later with what was attached: nothing.
    if (FClientEventsAttached) FClientEvents->MarkAttached();
  }
  return *FClientEvents;
}

// A layout config made after loading is noted as already applied to the twin, so only later
// settings count as changes. During loading, or outside web mode, nothing is noted.
TZebLayoutConfig& TZebControl::LayoutConfig() {
  if (!FLayoutConfig) {
    FLayoutConfig = std::make_unique<TZebLayoutConfig>(this);
    // Loaded already: as if the (empty) settings had been written then.
    if (FWebMode && !FIsLoading)
      if (TExtObject* Twin = GetJSControl()) FLayoutConfig->NoteApplied(Twin);
  }
  return *FLayoutConfig;
}

// The shared defaults are built with a null control.
const TZebLayoutConfig& TZebControl::LayoutConfigOrDefault() const {
  static const TZebLayoutConfig Defaults(nullptr);
  return FLayoutConfig ? *FLayoutConfig : Defaults;
}

TZebResizable& TZebControl::Resizable() {
  if (!FResizable) FResizable = std::make_unique<TZebResizable>(this);
  return *FResizable;
}

TZebDraggable& TZebControl::Draggable() {
  if (!FDraggable) FDraggable = std::make_unique<TZebDraggable>(this);
  return *FDraggable;
}

// --- lookups -----------------------------------------------------------------------------------------------

TExtObject* TZebControl::GetJSControl() {
  // Any lookup first runs the creation steps, so the twins exist. The search order is the list's
  // default control name, then "@", then the first TExtComponent in the list; nullptr when none
  // matches.
  CompleteCreation();
  const TJSObjectList& List = FJSObjectList;
  if (!List.FDefaultJSControlName.empty())
    if (TExtObject* Named = List.GetObjects(List.FDefaultJSControlName)) return Named;
  if (TExtObject* Main = List.GetObjects("@")) return Main;
  for (int I = 0; I < List.Count(); ++I)
    if (auto* Component = ZebCast<TExtComponent>(List.GetObjectsFromIndex(I))) return Component;
  return nullptr;
}

// FJSMainControl, set through SetJSComponent or SetJSMainControl, overrides the default twin.
TExtObject* TZebControl::GetJSMainControl() { return FJSMainControl ? FJSMainControl : GetJSControl(); }

std::string TZebControl::GetThisJSName() {
  TExtObject* Twin = GetJSControl();
  // Empty when the control has no twin.
  return Twin ? RemoveJSDelimeter(Twin->FJSName) : std::string();
}

std::string TZebControl::CalcMyId(const std::string& Extension) {
  // With NameAsId the id is the unique name at index 0; otherwise it is the twin's name + "_id".
  // An extension is appended after an underscore: name "Btn1" and Extension "lbl" give
  // "Btn1_id_lbl".
  std::string Id = FJSHelper.NameAsId() ? TZebJSHelper::GetUniqueName(this, 0) : GetThisJSName() + "_id";
  if (!Extension.empty()) Id += "_" + Extension;
  return Id;
}

TZebFormBase* TZebControl::GetOwnerForm() {
  // Without an owner there is no form: the owner let this control go while
  // it was being destroyed (a handler it ran freed the form), and the form
  // it knew may be gone.
  if (!Owner()) return nullptr;
  // A found form is cached; a null result is scanned for again on the next call.
  if (!FOwnerForm) FOwnerForm = ScanOwner(this, true);
  return FOwnerForm;
}

IZebWebForm* TZebControl::GetOwnerWebForm() {
  // A web form is its own web form.
  if (auto* Self = ZebCast<IZebWebForm>(this)) return Self;
  TZebFormBase* Form = GetOwnerForm();
  return Form ? ZebCast<IZebWebForm>(Form->WebFormComponent()) : nullptr;
}

TZebControl* TZebControl::GetZebParent() const {
  // Only a parent that is a TZebControl and also an IZebParentContainer counts; any other parent
  // gives nullptr.
  auto* Parent = ZebCast<TZebControl>(FParent);
  return Parent && ZebCast<IZebParentContainer>(Parent) ? Parent : nullptr;
}

// Falls back to ZebSession() when none was found at construction, as in desktop mode.
TZebGUISession* TZebControl::GetZebSession() const { return FZebSession ? FZebSession : ZebSession(); }

TZebStrings* TZebControl::GetQueryParams() {
  TZebGUISession* Session = GetZebSession();
  return Session ? &Session->QueryParams() : nullptr;
}

bool TZebControl::GetIsAjax() const {
  // The Ajax flag belongs to the current session thread, not to the control; false when there is
  // no thread.
  TExtThread* Session = CurrentSessionThread();
  return Session && Session->FIsAjax;
}

// True when this control, its owner, or its web form is being destroyed. Web != this stops the
// recursion when the control is itself the web form.
bool TZebControl::GetIsDestroying() const {
  if (FIsDestroying || IsDestroying()) return true;
  if (Owner() && Owner()->IsDestroying()) return true;
  auto* Self = const_cast<TZebControl*>(this);
  auto* Web = ZebCast<TZebControl>(Self->GetOwnerWebForm());
  return Web && Web != this && Web->GetIsDestroying();
}

TExtHandleEventIntercept TZebControl::GetHandleIntercept() {
  // The intercept captures this, so it must not be called after the control is gone.
  return [this](TExtObject* Sender, const std::string& Event) { HandleEventIntercept(Sender, Event); };
}

std::string TZebControl::JSEventAuxStatement(const std::string&, TExtObject*) { return ""; }

std::string TZebControl::JSAjaxAuxParams(const std::string&, TExtObject*) {
  // With a field container twin, the Ajax parameters are the _gv_ call on that twin's name;
  // otherwise they are the session id text.
  if (IZebWebForm* Web = GetOwnerWebForm())
    if (TExtObject* Fields = Web->FieldContainerTwin()) return "_gv_(" + Fields->FJSName + ")";
  return "\"&\"+_S_ID";
}

void TZebControl::JSAfterCreate(const std::string& Code, TExtObject* Twin) {
  TExtObject* T = Twin ? Twin : GetJSControl();
  // Does nothing when there is no twin or the twin has no attached thread.
  if (T && T->AttachedThread()) T->AttachedThread()->AfterCreateJS(T->FJSName, Code);
}

void TZebControl::JSHackObject(TExtObject* Twin, const std::string& Id) { FJSHelper.JSHackObject(Twin, Id, false); }

void TZebControl::JSHackObjectNoOwner(TExtObject* Twin, const std::string& Id) {
  FJSHelper.JSHackObject(Twin, Id, true);
}

// --- JavaScript helpers ----------------------------------------------------------------------------------

bool TZebControl::ConfigOpen(TExtObject* Twin) { return Twin && Twin->ConfigAvailable(Twin->FJSName); }

// GetJSControl runs before the web-mode test, so the creation steps run even in desktop mode; then
// nothing is sent outside web mode or without a twin.
void TZebControl::SetElProp(TExtObject* Twin, const TJSValues& Args) {
  TExtObject* T = Twin ? Twin : GetJSControl();
  if (!T || !FWebMode) return;
  FJSHelper.JSCall("setElProp", Args, T);
}

void TZebControl::SetDomProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin,
                                 const std::string& ElName) {
  // The nullptr and false fill the argument positions before ElName.
  if (ElName.empty())
    SetElProp(Twin, {Prop, Value, 2});
  else
    SetElProp(Twin, {Prop, Value, 2, nullptr, false, ElName});
}

void TZebControl::SetDomStyleProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin,
                                      const std::string& ElName) {
  if (ElName.empty())
    SetElProp(Twin, {Prop, Value, 3});
  else
    SetElProp(Twin, {Prop, Value, 3, nullptr, false, ElName});
}

void TZebControl::SetFieldStyleProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin) {
  SetElProp(Twin, {Prop, Value, 4});
}

void TZebControl::SetDomStyleCSSProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin,
                                         const std::string& Selector) {
  SetElProp(Twin, {Prop, Value, 1, Selector});
}

void TZebControl::ShowMask(const std::string& Message) { JSCall("showMask", {Message}); }

void TZebControl::HideMask() { JSCall("hideMask"); }

void TZebControl::SetFocus() {
  // The web form decides about focus; without one, nothing happens.
  if (IZebWebForm* Web = GetOwnerWebForm()) Web->FocusControl(this);
}

void TZebControl::WebFocus() {
  if (TExtObject* T = GetJSControl()) JSCallGlobal("_ffc_", {T});
}

void TZebControl::BeginUpdate() { FUpdating = true; }

// There is no nesting count: the first EndUpdate ends updating. Changes recorded during the update
// produce one SetLayoutChanged; three changes give one form notification.
void TZebControl::EndUpdate() {
  FUpdating = false;
  if (FUpdated) {
    FUpdated = false;
    SetLayoutChanged();
  }
}

void TZebControl::SetLayoutChanged() {
  if (FUpdating) {
    FUpdated = true;
    return;
  }
  if (IZebWebForm* Web = GetOwnerWebForm()) Web->SetLayoutChanged();
}

void TZebControl::SuspendLayouts() {
  if (TZebGUISession* Session = GetZebSession()) Session->SuspendLayouts(false);
}

void TZebControl::ResumeLayouts() {
  if (TZebGUISession* Session = GetZebSession()) Session->ResumeLayouts();
}

// --- simple properties ---------------------------------------------------------------------------------

void TZebControl::SetVisible(bool Value) {
  // The value is stored in every mode. Only after loading in web mode is the twin shown or hidden,
  // and only when it is a TExtAbstractComponent; the parent is realigned either way.
  if (Value == FVisible) return;
  FVisible = Value;
  if (!FWebMode || FIsLoading) return;
  if (auto* Twin = ZebCast<TExtAbstractComponent>(GetJSControl())) {
    if (Value)
      Twin->Show();
    else
      Twin->Hide();
  }
  RealignParent();
}

void TZebControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FWebMode && !FIsLoading) SetJSEnabled(Value);
}

void TZebControl::SetJSEnabled(bool Value) { JSProperty("disabled", !Value, GetJSMainControl(), "setDisabled"); }

void TZebControl::SetHint(const std::string& Value) {
  if (Value == Hint()) return;
  TControl::SetHint(Value);
  if (FWebMode && !FIsLoading && GetJSControl())
    SetDomProperty("title", ShowHint() ? Value : std::string());
}

void TZebControl::SetShowHint(bool Value) {
  // Changed is computed before the base setter, because afterwards ShowHint() already equals
  // Value.
  const bool Changed = Value != ShowHint();
  TControl::SetShowHint(Value);
  if (Changed && FWebMode && !FIsLoading && GetJSControl()) SetDomProperty("title", Value ? Hint() : std::string());
}

void TZebControl::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  FColorChanged = true;
  // While loading, or outside web mode, FColorChanged stays set for the phases to apply; otherwise
  // the inherited colour is sent and the flag is cleared.
  if (FWebMode && !FIsLoading) {
    SetJSColor(CurrParentColor());
    FColorChanged = false;
  }
}

TColor TZebControl::CurrParentColor() {
  // Walks up through TZebControl parents while ParentColor is set; the first parent without it
  // supplies its own FColor.
  if (ParentColor())
    if (auto* Parent = ZebCast<TZebControl>(FParent)) return Parent->CurrParentColor();
  return FColor;
}

// Only recorded and flagged; the cursor is sent elsewhere. The value is narrowed to int16_t.
void TZebControl::SetCursor(int Value) {
  if (Value == FCursor) return;
  FCursor = static_cast<int16_t>(Value);
  FCursorChanged = true;
}

void TZebControl::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  // Every value other than right or centre maps to "left". After loading, only FApplyStyleToField
  // controls send the change; others send nothing.
  const char* Text = Value == taRightJustify ? "right" : Value == taCenter ? "center" : "left";
  if (!FWebMode) return;
  if (FIsLoading) {
    if (FApplyStyleToField)
      AddFieldStyle("text-align", Text);
    else
      AddStyle("text-align", Text);
  } else if (FApplyStyleToField) {
    JSCall("setFieldStyle", {std::string("text-align:") + Text});
  }
}

void TZebControl::SetBorderStyle(TZebBorderStyle Value) {
  // Values outside 0..7 become ubsDefault before the comparison, so 9 gives ubsDefault.
  if (static_cast<int>(Value) > 7 || static_cast<int>(Value) < 0) Value = ubsDefault;
  if (Value == FBorderStyle) return;
  FBorderStyle = Value;
  if (FWebMode && !FIsLoading) SetJSBorder();
}

void TZebControl::SetTabStop(bool Value) {
  if (Value == FTabStop) return;
  FTabStop = Value;
  if (FWebMode && !FIsLoading) JSAssign("uTabStop", {Value}, GetJSMainControl());
}

void TZebControl::SetTabOrder(int Value) {
  if (Value == FTabOrder) return;
  FTabOrder = static_cast<int16_t>(Value);
  if (FWebMode && !FIsLoading)
    if (IZebWebForm* Web = GetOwnerWebForm()) Web->TabOrderChanged();
}

void TZebControl::SetWebTabIndex(int Value) {
  if (Value == FWebTabIndex) return;
  FWebTabIndex = Value;
  // A change made while loading does not set FTabChanged.
  if (!FIsLoading) FTabChanged = true;
}

void TZebControl::SetIconCls(const std::string& Value) {
  if (Value == IconCls()) return;
  SetRare(&TRareTexts::IconCls, Value);
  FIconClsChanged = true;
}

void TZebControl::SetExtIconCls(const std::string& Name, const std::string& Value) {
  if (!FExtIconCls) FExtIconCls = std::make_unique<std::vector<std::pair<std::string, std::string>>>();
  // Names are matched case-insensitively: setting "Tool" after "tool" replaces that entry's value.
  // A new name is appended; an unchanged value does nothing.
  for (auto& [Key, Old] : *FExtIconCls)
    if (SameText(Key, Name)) {
      if (Old == Value) return;
      Old = Value;
      FIconClsChanged = true;
      return;
    }
  FExtIconCls->emplace_back(Name, Value);
  FIconClsChanged = true;
}

void TZebControl::SetCaption(const std::string& Value) {
  std::string Caption = Value;
  // With FRemoveAmp, "&Save" becomes "Save" before the comparison, so it does nothing while the
  // caption is already "Save".
  if (FRemoveAmp) Caption = ReplaceAll(Caption, "&", "");
  if (Caption == FCaption) return;
  InternalSetCaption(Caption);
}

void TZebControl::InternalSetCaption(const std::string& Value) { FCaption = Value; }

void TZebControl::SetText(const std::string& Value) {
  if (Value == FText) return;
  InternalSetText(Value);
}

void TZebControl::SetDestroyManual(bool Value) {
  if (Value == FDestroyManual) return;
  FDestroyManual = Value;
  if (!FWebMode || FIsLoading) return;
  // manualDestroy is assigned to every twin in the list, not only the default one.
  for (int I = 0; I < FJSObjectList.Count(); ++I)
    if (TExtObject* Twin = FJSObjectList.GetObjectsFromIndex(I)) FJSHelper.JSAssign("manualDestroy", {Value}, Twin);
}

void TZebControl::SetStateValue(const std::string& Value) {
  if (Value == RareOrDefault().StateValue) return;
  SetRare(&TRareTexts::StateValue, Value);
  FStateChanged = true;
}

void TZebControl::SetAlign(TAlign Value) {
  if (Value == Align()) return;
  TControl::SetAlign(Value);
  // The origin is recorded from the current bounds after the base setter has run; the parent
  // realigns only after loading.
  UpdateAnchorOrigin();
  FAlignDirty = true;
  if (!FIsLoading) RealignParent();
}

void TZebControl::SetAnchors(TAnchors Value) {
  if (Value == Anchors()) return;
  TControl::SetAnchors(Value);
  UpdateAnchorOrigin();
  FAlignDirty = true;
  if (!FIsLoading) RealignParent();
}

void TZebControl::SetMargins(TMargins Value) {
  if (Value == FMargins) return;
  FMargins = Value;
  // Margins only matter for a docked control with AlignWithMargins; otherwise only the value is
  // stored.
  if (FAlignWithMargins && Align() != alNone) {
    FAlignDirty = true;
    if (!FIsLoading) RealignParent();
  }
}

void TZebControl::SetAlignWithMargins(bool Value) {
  if (Value == FAlignWithMargins) return;
  FAlignWithMargins = Value;
  if (Align() != alNone) {
    FAlignDirty = true;
    if (!FIsLoading) RealignParent();
  }
}

void TZebControl::UpdateAnchorOrigin() {
  auto* Parent = ZebCast<TZebControl>(FParent);
  const TRect Client = Parent ? Parent->GetAlignClientRect() : TRect{};
  // A parent without a size yet gives no origin: the first alignment takes one.
  if (!Parent || Client.Width() <= 0 || Client.Height() <= 0) {
    FAnchorOrigin = {};
    return;
  }
  FAnchorOrigin = {true, BoundsRect(), Client.Width(), Client.Height()};
}

bool TZebControl::WebVisible() const {
  if (!FVisible) return false;
  auto* Parent = ZebCast<const TZebControl>(FParent);
  // A parent that is not a TZebControl ends the walk as visible.
  return !Parent || Parent->WebVisible();
}

void TZebControl::RealignParent() {
  if (auto* Parent = ZebCast<IZebParentContainer>(FParent)) Parent->RealignChildren();
}

void TZebControl::FontChanged(TZebFont*) {
  FFontChanged = true;
  // A font of its own: the parent's is no longer taken over.
  if (!FIntParentFont) FParentFont = false;
}

}  // namespace zeb
