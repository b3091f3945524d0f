#pragma once
// TZebControl: the base of every visual control. A control is the server-side
// model of a browser widget; it owns one or more twins (its TJSObjectList,
// main twin "@"), writes their creation, config options and calls through its
// TZebJSHelper, and runs the loading phases (stored properties become config
// options) and the Ajax phases (later changes become statements) that its
// form and containers call in every request.
//
// In application code:
//
//   auto* B = new TZebButton(Form);        // owner: the form (frees it)
//   B->SetParent(Panel);
//   B->SetBounds(10, 10, 80, 24);
//   B->SetCaption("OK");
//   B->OnClick = [this](TObject*) { ... };   // or Method(this, &TMyForm::OkClick)
//
// From a stored description the same properties are set by name and events
// are bound by the name of a method of the form's class.
//
// A subclass declares its twins in ConfigJSClasses, overrides the phases
// (LoadCompleted, NotifyAjax, ...), registers browser events with JSAddEvent
// and decodes its own events in JSEventHandler. Its constructor only sets
// fields: the virtual creation steps (ConfigJSClasses, InitComponent, the main
// twin, WebCreate, InitControl) run once the object is complete, when the twin
// is first needed or the first phase runs (CompleteCreation).
//
// Calling application code. A handler may free anything: its own control,
// the panel or sheet holding it, a sibling, the page control, the form. So
// every published event is called through ZebCallHandler (or a
// THandlerCall, platform/handler_call.h), which copies the handler, watches
// the sender and names form, control and event when the handler raises:
//
//   void TZebFoo::H_JSOnBar(TExtObject*, const std::string&, TZebStrings&) {
//     if (!ZebCallHandler(this, "OnBar", OnBar, this)) return;   // freed: stop here
//     FBarDone = true;                                           // still alive
//   }
//
// After the call, touch this control only when the call says it is alive,
// and any other object (the form, the parent, a sibling, an item of a list
// being walked) only through a TLifeWatch or TComponentRef of it taken
// before the call, or after THandlerCall::FreedAny() said nothing was freed.
// A method that runs a handler and then goes on returns whether the control
// survived (DoOnChangeValue), so that its callers can stop too. Work kept
// for later (a deferred call, a callback, a timer) holds its object through
// a TComponentRef and is dropped when the object is gone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/ext/ext_container.h"
#include "components/zeb_action_link.h"
#include "components/zeb_button_items.h"
#include "components/zeb_client_events.h"
#include "components/zeb_component.h"
#include "components/zeb_event_prop.h"
#include "components/zeb_font.h"
#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "components/zeb_js_object_list.h"
#include "components/zeb_js_utils.h"
#include "components/zeb_layout_config.h"
#include "components/zeb_mask.h"
#include "components/zeb_resize_drag.h"
#include "components/zeb_size_constraints.h"
#include "platform/control.h"
#include "platform/handler_call.h"
#include "platform/lazy_function.h"

namespace zeb {

class TZebFormBase;
class TZebGUISession;

enum TZebControlOption {
  uoInsertOwner, uoAlignClient, uoInsertVCLParent, uoControlDesignHidden, uoVCLBorderDotted, uoFollowVCLBounds,
  uoDesignMarkers, uoFitParent, uoSetCaption, uoHidden, uoNameAsText, uoAddChildToItems, uoAddChildAfter,
  uoParentNoPosition, uoBorderNeeded
};
ZEB_ENUM_NAMES(TZebControlOption, "uoInsertOwner", "uoAlignClient", "uoInsertVCLParent", "uoControlDesignHidden",
               "uoVCLBorderDotted", "uoFollowVCLBounds", "uoDesignMarkers", "uoFitParent", "uoSetCaption", "uoHidden",
               "uoNameAsText", "uoAddChildToItems", "uoAddChildAfter", "uoParentNoPosition", "uoBorderNeeded")
using TZebControlOptions = TSet<TZebControlOption>;

enum TZebBorderStyle { ubsNone, ubsSingle, ubsSolid, ubsInset, ubsOutset, ubsFrameLowered, ubsFrameRaised, ubsDefault };
ZEB_ENUM_NAMES(TZebBorderStyle, "ubsNone", "ubsSingle", "ubsSolid", "ubsInset", "ubsOutset", "ubsFrameLowered",
               "ubsFrameRaised", "ubsDefault")
enum TFontRenderMethod { frNone, frStyle, frFieldStyle, frInnerElement, frCSSChild, frCSSAllChildren };
enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };
ZEB_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
ZEB_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom")
ZEB_ENUM_NAMES(TAnchorKind, "akLeft", "akTop", "akRight", "akBottom")
ZEB_ENUM_NAMES(TBiDiMode, "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly")

// The CSS border text of a border style; empty for ubsDefault (the theme decides).
std::string ZebBorderStyleText(TZebBorderStyle Style);
// The CSS cursor of a desktop cursor code; empty when the code has none.
std::string ZebCursorToCSS(int Cursor);

// (Left -1, 0, 0, 0): "no rectangle yet". The sizing code keeps Left, Top,
// Width and Height in a rectangle's four members.
inline constexpr TRect ZebNullRect{-1, 0, 0, 0};

using TZebMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TZebShiftState Shift, int X, int Y)>;
using TZebMouseMoveEvent = std::function<void(TObject* Sender, TZebShiftState Shift, int X, int Y)>;
// OnResize: the old width and height; OnEndDrag: the new left and top.
using TZebResizeEvent = std::function<void(TObject* Sender, int A, int B)>;

class TZebGUIBaseControl : public TControl {
 public:
  explicit TZebGUIBaseControl(TComponent* AOwner);
  ~TZebGUIBaseControl() override;
  std::string ClassName() const override { return "TZebGUIBaseControl"; }

  TZebFont& Font() { return *FFont; }
  // Made on first use: most controls have no size limits.
  TZebSizeConstraints& Constraints();
  const TZebSizeConstraints& ConstraintsOrNone() const;
  TZebControlOptions ControlOptions() const { return FControlOptions; }
  void SetControlOptions(TZebControlOptions Value) { FControlOptions = Value; }
  bool WebMode() const { return FWebMode; }

  // Overridable steps of the desktop control model.
  virtual void BeforeWebCreate() {}
  virtual void VCLFontChanged() {}
  virtual void Refresh() {}
  virtual void Show();

 protected:
  TZebControlOptions FControlOptions;
  bool FAlignWithMargins = false;
  bool FIsDesigning = false;
  bool FIntParentFont = false;
  bool FWebMode;
  bool FVCLMode;
  std::unique_ptr<TZebFont> FFont;
  std::unique_ptr<TZebSizeConstraints> FSizeConstraints;
  int FVclFontHeight = kDefaultFontHeight;
};

class TZebControl : public TZebGUIBaseControl,
                    public IZebCommon,
                    public IZebJSInterface,
                    public IZebJSObjects,
                    public IZebCoreNotify {
  ZEB_PUBLISHED_CLASS(TZebControl)
 public:
  explicit TZebControl(TComponent* AOwner);
  ~TZebControl() override;

  // Runs the virtual creation steps once (see the top of this file).
  void CompleteCreation();

  // --- IZebCommon / IZebJSInterface / IZebJSObjects -----------------------------------------
  bool GetIsLoading() const override { return FIsLoading; }
  TExtObject* GetJSComponent() override { return GetJSControl(); }
  void SetJSComponent(TExtObject* Twin) override { SetJSMainControl(dynamic_cast<TExtComponent*>(Twin)); }
  bool GetWebMode() const override { return FWebMode; }
  TZebJSHelper* GetJSHelper() override { return &FJSHelper; }
  TZebStrings* GetQueryParams() override;
  TComponent* GetInstance() override { return this; }
  TExtHandleEventIntercept GetHandleIntercept() override;
  std::string JSEventAuxStatement(const std::string& Event, TExtObject* Twin) override;
  std::string JSAjaxAuxParams(const std::string& Event, TExtObject* Twin) override;
  void JSAfterCreate(const std::string& Code, TExtObject* Twin) override;
  void SetClientVars() override;
  void JSHackObject(TExtObject* Twin, const std::string& Id = "") override;
  void JSHackObjectNoOwner(TExtObject* Twin, const std::string& Id = "") override;
  TJSObjectList* GetJSObjects() override { return &FJSObjectList; }

  // --- IZebCoreNotify (loading and Ajax phases) -----------------------------------------------
  void DoBeforeAjaxHandle() override;
  void DoBeforeLoadCompleted() override;
  void DoLoadCompleted(bool NoAjax) override;
  void DoAfterLoadCompleted(bool NoAjax) override;
  void DoFinalLoadCompleted(bool NoAjax) override;
  void DoBeforeRender() override;
  void DoRenderCompleted() override;
  bool GetIsAjax() const override;

  // --- finding things ---------------------------------------------------------------------------
  // The default twin: the list's default control name, else "@", else the first component twin.
  TExtObject* GetJSControl();
  // FJSMainControl when set, else the default twin.
  TExtObject* GetJSMainControl();
  void SetJSMainControl(TExtComponent* Twin) { FJSMainControl = Twin; }
  std::string GetThisJSName();
  std::string CalcMyId(const std::string& Extension = "");
  std::string GetThisJSId() { return CalcMyId(); }
  TZebFormBase* GetOwnerForm();
  // The web form the control is shown on (itself for a web form), or nullptr.
  IZebWebForm* GetOwnerWebForm();
  TZebControl* GetZebParent() const;
  TZebGUISession* GetZebSession() const;
  bool GetIsMobile() const { return FJSObjectList.FIsMobile; }
  bool GetIsDestroying() const;

  // --- writing JavaScript (Twin nullptr: the default twin) ------------------------------------
  void JSCode(const std::string& Code, TExtObject* Twin = nullptr) { FJSHelper.JSCode(Code, Twin); }
  // The options "maxWidth", "minWidth", "maxHeight", "minHeight" of a twin,
  // for every limit that is set.
  void JSConfigSizeLimits(const TZebSizeConstraints& Limits, TExtObject* Twin);
  void JSConfig(const TJSValues& Pairs, TExtObject* Twin = nullptr) { FJSHelper.JSConfig(Pairs, Twin); }
  void JSConfig(const std::string& Option, const TJSValues& Params, TExtObject* Twin = nullptr) {
    FJSHelper.JSConfig(Option, Params, Twin);
  }
  void JSProperty(const std::string& Option, const TJSValue& Value, TExtObject* Twin = nullptr,
                  const std::string& Method = "") {
    FJSHelper.JSProperty(Option, Value, Twin, Method);
  }
  void JSAssign(const std::string& Property, const TJSValues& Params, TExtObject* Twin = nullptr) {
    FJSHelper.JSAssign(Property, Params, Twin);
  }
  void JSCall(const std::string& Method, const TJSValues& Params = {}, TExtObject* Twin = nullptr) {
    FJSHelper.JSCall(Method, Params, Twin);
  }
  void JSCallGlobal(const std::string& Name, const TJSValues& Params = {}) { FJSHelper.JSCallGlobal(Name, Params); }
  void JSAddEvent(const std::string& Event, const TJSValues& Params, TExtObject* Twin,
                  const TZebEventHandler& Handler) {
    FJSHelper.JSAddEvent(Event, Params, Twin, Handler);
  }
  void JSRemoveEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler) {
    FJSHelper.JSRemoveEvent(Event, Twin, Handler);
  }
  // T.setElProp(Prop, Value, 2): an attribute of the twin's element (or of ElName).
  void SetDomProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin = nullptr,
                      const std::string& ElName = "");
  // T.setElProp(Prop, Value, 3): a style property of the element (or of ElName).
  void SetDomStyleProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin = nullptr,
                           const std::string& ElName = "");
  // T.setElProp(Prop, Value, 4): a style property of the input field.
  void SetFieldStyleProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin = nullptr);
  // T.setElProp(Prop, Value, 1, Selector): the elements matching a CSS selector.
  void SetDomStyleCSSProperty(const std::string& Prop, const std::string& Value, TExtObject* Twin,
                              const std::string& Selector);
  // Collects an entry of the "style" ("fieldStyle") config option of a twin.
  void AddStyle(const std::string& Prop, const std::string& Value, TExtObject* Twin = nullptr);
  void AddFieldStyle(const std::string& Prop, const std::string& Value, TExtObject* Twin = nullptr);
  void ShowMask(const std::string& Message = "");
  void HideMask();
  void SetFocus();
  virtual void WebFocus();
  void BeginUpdate();
  void EndUpdate();
  virtual bool GetUpdating() const { return FUpdating; }
  void SuspendLayouts();
  void ResumeLayouts();

  // --- properties ---------------------------------------------------------------------------------
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  void SetHint(const std::string& Value) override;
  void SetShowHint(bool Value) override;
  TColor Color() const { return FColor; }
  virtual void SetColor(TColor Value);
  int Cursor() const { return FCursor; }
  void SetCursor(int Value);
  TAlignment Alignment() const { return FAlignment; }
  virtual void SetAlignment(TAlignment Value);
  TZebBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TZebBorderStyle Value);
  bool TabStop() const { return FTabStop; }
  virtual void SetTabStop(bool Value);
  int TabOrder() const { return FTabOrder; }
  virtual void SetTabOrder(int Value);
  // The tab index given by the form (0: none).
  int WebTabIndex() const { return FWebTabIndex; }
  void SetWebTabIndex(int Value);
  const std::string& IconCls() const { return RareOrDefault().IconCls; }
  void SetIconCls(const std::string& Value);
  void SetExtIconCls(const std::string& Name, const std::string& Value);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  bool DestroyManual() const { return FDestroyManual; }
  void SetDestroyManual(bool Value);
  bool Floating() const { return FFloating; }
  void SetFloating(bool Value) { FFloating = Value; }
  bool Modal() const { return FModal; }
  virtual void SetModal(bool Value) { FModal = Value; }
  bool AlwaysOnTop() const { return FAlwaysOnTop; }
  void SetAlwaysOnTop(bool Value) { FAlwaysOnTop = Value; }
  const std::string& AlwaysOnTopPriority() const { return RareOrDefault().AlwaysOnTopPriority; }
  void SetAlwaysOnTopPriority(const std::string& Value) { SetRare(&TRareTexts::AlwaysOnTopPriority, Value); }
  const std::string& JSCls() const { return RareOrDefault().JSCls; }
  void SetJSCls(const std::string& Value) { SetRare(&TRareTexts::JSCls, Value); }
  const std::string& UI() const { return RareOrDefault().UI; }
  void SetUI(const std::string& Value) { SetRare(&TRareTexts::UI, Value); }
  bool KeepState() const { return FKeepState; }
  void SetKeepState(bool Value) { FKeepState = Value; }
  virtual void SetStateValue(const std::string& Value);
  virtual std::string GetStateValue() const { return RareOrDefault().StateValue; }
  // The settings objects below are made when first asked for: a control that
  // never uses them keeps none.
  TZebMask& ScreenMask();
  bool HasScreenMask() const { return FScreenMask != nullptr; }
  TZebClientEvents& ClientEvents();
  // A control that closes its form with this result when clicked (0: none);
  // a non-zero value makes the control report its clicks.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int Value);
  TZebLayoutConfig& LayoutConfig();
  // The layout settings when the control has any, else the defaults (nothing is made).
  const TZebLayoutConfig& LayoutConfigOrDefault() const;
  TZebResizable& Resizable();
  TZebDraggable& Draggable();
  // Dragging was switched on or off (after loading it starts or stops in the browser).
  void DraggableChanged();
  int Flex() const { return FFlex; }
  void SetFlex(int Value) { FFlex = Value; }
  TPoint ZebPadding() const { return FZebPadding; }
  void SetZebPadding(TPoint Value) { FZebPadding = Value; }
  uint32_t CreateId() const { return FCreateId; }
  // Value controls take part in the tab order (RenderTabs).
  bool TabSupported() const { return FTabSupported; }

  // --- server alignment (by the parent container) ---------------------------------------------
  // Space kept free around the control when it is docked with AlignWithMargins.
  TMargins Margins() const { return FMargins; }
  void SetMargins(TMargins Value);
  bool AlignWithMargins() const { return FAlignWithMargins; }
  void SetAlignWithMargins(bool Value);
  // Where the control was, and how large its parent's client area was, when
  // its bounds or anchors were last set by the application.
  const TAnchorOrigin& AnchorOrigin() const { return FAnchorOrigin; }
  // The area children are aligned in (a container's effective client area).
  virtual TRect GetAlignClientRect() { return {0, 0, Width(), Height()}; }

  // --- bounds and parents --------------------------------------------------------------------------
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  virtual void ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetParent(TControl* AParent) override;
  void SetParentComponent(TComponent* AParent) override;
  // Takes the control out of its parent and runs WebDestroy while it is whole.
  void BeforeDestruction() override;
  void SetAlign(TAlign Value) override;
  void SetAnchors(TAnchors Value) override;
  // A framework control that is not a container cannot take children.
  virtual void InsertControl(TZebControl* Child);
  // The effective background colour (a parent colour is inherited).
  virtual TColor CurrParentColor();

  // --- actions and tool buttons (zeb_control_actions.cpp) ----------------------------------------------
  TBasicAction* Action() const { return FActionLink ? FActionLink->Action() : nullptr; }
  // Follows the action: takes its caption, enabled state, hint, visibility
  // (and image index) over now and whenever it changes; a click runs it
  // unless OnClick is assigned. nullptr drops the link.
  void SetAction(TBasicAction* Value);
  TZebControlActionLink* ActionLink() const { return FActionLink.get(); }
  // CheckDefaults: only where the control still has its default.
  virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);
  // An action without a handler of its own is offered here (data-aware controls).
  virtual bool ExecuteAction(TBasicAction* AAction) { return false; }
  // Runs the linked action's OnUpdate (in every request the control takes
  // part in); raises EZebFreedByHandler when it freed this control.
  void InitiateAction();
  // The header's tool buttons, created on first use (items TZebToolItem).
  TZebButtonItems& ToolButtons();
  bool HasToolButtons() const { return FToolButtons && FToolButtons->Count() > 0; }
  void SetToolButtons(const TZebButtonItems& Value) { ToolButtons().Assign(Value); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Help topic and context menu, followed from a linked action while equal
  // to the action's (the settings are made on first change).
  int HelpContext() const { return FHelp ? FHelp->Context : 0; }
  void SetHelpContext(int Value) { Help().Context = Value; }
  std::string HelpKeyword() const { return FHelp ? FHelp->Keyword : std::string(); }
  void SetHelpKeyword(const std::string& Value) { Help().Keyword = Value; }
  THelpType HelpType() const { return FHelp ? FHelp->Type : htContext; }
  void SetHelpType(THelpType Value) { Help().Type = Value; }
  // Not owned: cleared when the menu is freed.
  TComponent* PopupMenu() const { return FHelp ? FHelp->PopupMenu : nullptr; }
  void SetPopupMenu(TComponent* Value);

  // --- events -------------------------------------------------------------------------------------------
  // Called by an event property of this control when its handler is set or
  // cleared; a class with its own event properties handles those and passes
  // the rest on.
  virtual void EventPropChanged(const void* Prop, bool Assigned);

  TZebEventProp<void(TObject*)> OnClick;
  TZebEventProp<void(TObject*)> OnDblClick;
  TZebEventProp<void(TObject*, TMouseButton, TZebShiftState, int, int)> OnMouseDown;
  TZebEventProp<void(TObject*, TMouseButton, TZebShiftState, int, int)> OnMouseUp;
  TZebEventProp<void(TObject*, TZebShiftState, int, int)> OnMouseMove;
  TZebEventProp<void(TObject*)> OnMouseEnter;
  TZebEventProp<void(TObject*)> OnMouseLeave;
  TZebEventProp<void(TObject*, int, int)> OnResize;
  TZebEventProp<void(TObject*, int, int)> OnEndDrag;
  TLazy<TZebAjaxEvent> OnAjaxEvent;
  // Clicks of tool buttons without an action (Sender: the item); set before the control renders.
  TLazy<TZebButtonClick> OnToolClick;

  // Overridable steps ---------------------------------------------------------------------------------
  // Event dispatch into the control (installed as every twin's interceptor).
  virtual bool HandleEventIntercept(TExtObject* Sender, const std::string& EventName);
  // Enabled controls handle every event, disabled ones only "data" and "load".
  virtual bool CanHandleEvent(const std::string& EventName);
  virtual void DOHandleEvent(const std::string& EventName, TZebStrings& Params);
  virtual void JSEventHandler(const std::string& EventName, TZebStrings& Params) {}
  // Declares the JS classes of the twins (First: at construction).
  virtual void ConfigJSClasses(bool First) {}
  virtual TExtClassFactory JSControlBaseClass() const { return ExtFactory<TExtComponent>; }
  virtual void InitComponent() {}
  virtual void InitControl() {}
  virtual void WebCreate() {}
  virtual void WebDestroy() {}
  virtual void BeforeLoadCompleted();
  virtual void LoadCompleted();
  virtual void AfterLoadCompleted();
  virtual void FinalLoadCompleted();
  virtual void BeforeRender() {}
  virtual void RenderCompleted();
  virtual void BeforeNotifyAjax();
  virtual void NotifyAjax();
  // T.stateValue = the state text, on the twins that carry it (the default one).
  virtual void SendStateValue();
  virtual void AfterNotifyAjax();
  virtual void FinalNotifyAjax() {}
  virtual void BeforeAjaxHandled() { BeforeNotifyAjax(); }
  virtual void AjaxHandled() { NotifyAjax(); }
  virtual void AfterAjaxHandled() { AfterNotifyAjax(); }
  virtual void FinalAjaxHandled() { FinalNotifyAjax(); }
  // Attaches the client event scripts (TZebClientEvents) with the twins' creation.
  virtual void AssignClientEvents();
  virtual void SetJSEnabled(bool Value);
  virtual void SetJSCursorDom(const std::string& Cursor);
  virtual void ApplyFont();
  virtual bool SetJSWidth(int Width);
  virtual bool SetJSHeight(int Height);
  virtual void SetJSBorder();
  virtual std::string GetBorderStyleAttribs() const { return ZebBorderStyleText(FBorderStyle); }
  // A linked action (SetAction) handles the control's clicks.
  virtual bool HasAction() const { return FActionLink && FActionLink->Action(); }
  virtual bool HasClick() const { return false; }
  virtual void DoClick();
  virtual void H_JSOnClick(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual void H_JSOnDblClick(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  virtual TExtObject* GetEventTargetControl() { return GetJSControl(); }
  virtual void CheckSizeTasks();
  virtual void DoBeforeJSSize(TRect& Rect) {}
  virtual void SetJSPosition(TPoint P, TExtObject* Twin = nullptr, TExtObject* RelativeTo = nullptr);
  virtual void SetJSBounds(TRect Old, TRect New);
  virtual void SetJSTabIndex();
  virtual TPoint AdjustJSPadding(TPoint P);
  virtual bool RenderXY(TPoint P) { return true; }
  virtual int GetTabControlCount() { return GetJSMainControl() ? 1 : 0; }
  virtual TExtObject* GetTabControl(int Index) { return Index == 0 ? GetJSMainControl() : nullptr; }
  virtual void DoOnBeforeInsert() {}
  virtual void DoOnInsert() {}
  virtual void DoOnRemove() {}
  virtual void InternalSetText(const std::string& Value) { FText = Value; }
  virtual void InternalSetCaption(const std::string& Value);
  virtual void InternalSetOnClick(bool Assigned);
  virtual void InternalSetOnDblClick(bool Assigned);
  virtual void InternalSetOnMouseDown(bool Assigned);
  virtual void InternalSetOnMouseUp(bool Assigned);
  virtual void InternalSetOnMouseEnter(bool Assigned);
  virtual void InternalSetOnMouseLeave(bool Assigned);
  virtual void InternalSetOnMouseMove(bool Assigned) {}
  virtual void InternalSetOnResize(bool Assigned);
  virtual void InternalSetOnEndDrag(bool Assigned);
  virtual void SetClientVars(TExtObject* Twin, const std::string& Name, const std::string& SubName);
  // The client object the control's twins are reached through (its frame's or form's name).
  std::string ClientOwnerName();
  virtual void SetLayoutChanged();
  virtual bool GetImplicitRTL() const { return false; }
  // Lets the parent realign when this control's alignment changed.
  virtual void PerformAlignTasks() { CheckAlignTasks(); }
  virtual bool IsDocked() const { return false; }
  virtual void SetJSAlign() {}
  virtual void RefreshText() {}
  virtual int GetAuxSortId() const { return 0; }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value) { FAutoSize = Value; }
  // Shown in the browser: visible, and so are its parents.
  virtual bool WebVisible() const;
  virtual void SendToBack() {}
  virtual void BringToFront() {}
  void Hide() { SetVisible(false); }

  // More of the helper's operations (Twin nullptr: the default twin).
  void JSConfigObject(const std::string& Name, const TJSValues& Pairs, TExtObject* Twin = nullptr) {
    FJSHelper.JSConfigObject(Name, Pairs, Twin);
  }
  void JSConfigArray(const std::string& Name, const TJSValues& Items, TExtObject* Twin = nullptr) {
    FJSHelper.JSConfigArray(Name, Items, Twin);
  }
  void JSConfigPlugin(const std::string& Class, const TJSValues& Pairs, TExtObject* Twin = nullptr) {
    FJSHelper.JSConfigPlugin(Class, Pairs, Twin);
  }
  void JSCallDefer(const std::string& Method, const TJSValues& Params, int Ms, TExtObject* Twin = nullptr) {
    FJSHelper.JSCallDefer(Method, Params, Twin, Ms);
  }
  void JSCallCatch(const std::string& Method, const std::string& ParamText, TExtObject* Twin = nullptr) {
    FJSHelper.JSCallCatch(Method, ParamText, Twin);
  }
  void JSAddElEvent(const std::string& Event, const std::string& Element, const TJSValues& Params, TExtObject* Twin,
                    const TZebEventHandler& Handler) {
    FJSHelper.JSAddElEvent(Event, Element, Params, Twin, Handler);
  }
  bool JSHasEvent(const std::string& Event, TExtObject* Twin, const TZebEventHandler& Handler) {
    return FJSHelper.JSHasEvent(Event, Twin, Handler);
  }
  void JSDeleteEvents(TExtObject* Twin, bool ServerOnly = false) { FJSHelper.JSDeleteEvents(Twin, ServerOnly); }
  void JSAddListener(const std::string& Event, TExtObject* Function, TExtObject* Twin = nullptr) {
    FJSHelper.JSAddListener(Event, Function, Twin);
  }
  void JSAddElListener(const std::string& Event, TExtObject* Function, TExtObject* Twin = nullptr,
                       const std::string& Element = "el") {
    FJSHelper.JSAddElListener(Event, Function, Twin, Element);
  }
  void JSCreateVar(const std::string& Name, const TJSValues& Params = {}) { FJSHelper.JSCreateVar(Name, Params); }
  TExtObject* JSFunction(const std::string& Command) { return FJSHelper.JSFunction(Command); }
  TExtObject* JSFunction(const std::string& Params, const std::string& Body) { return FJSHelper.JSFunction(Params, Body); }
  TExtObject* JSObject(const std::string& ConfigText) { return FJSHelper.JSObject(ConfigText); }
  TExtObject* JSArray(const std::string& ItemsText) { return FJSHelper.JSArray(ItemsText); }
  TExtObject* JSStatement(const std::string& Text) { return FJSHelper.JSStatement(Text); }
  bool JSTypeIs(const std::string& Class, TExtObject* Twin = nullptr) { return FJSHelper.JSTypeIs(Class, Twin); }
  bool JSTypeHas(const std::string& Text, TExtObject* Twin = nullptr) { return FJSHelper.JSTypeHas(Text, Twin); }

  // Rendering (styles, colour, font, cursor, icon classes, special ids).
  void ApplyStyles();
  void SetJSColor(TColor Color, TExtObject* Twin = nullptr);
  void SetJSCursor();
  void ApplyIconCls(bool Loading);
  void ApplySpecialIds();
  // The control's name under which the page keeps a twin (_cdo_): quoted,
  // the twin's name + "_C" when the control has none, "null" for a web form.
  std::string ClientObjectName(TExtObject* Twin);
  void InternalApplyFont(TExtObject* Twin, TFontRenderMethod Method, bool Force);

 protected:
  friend class TZebControlAccess;
  friend class TZebContainer;
  friend class TZebLayoutConfig;
  void CheckAlignTasks();
  void RealignParent();
  // Runs a step that may destroy the control (an application handler);
  // false when it did, and then the control must not be touched any more.
  bool RunWhileAlive(const std::function<void()>& Step);
  // The link class of SetAction.
  virtual std::unique_ptr<TZebControlActionLink> CreateActionLink();
  void InsertToolButtons(TExtObject* Twin);
  // Client event scripts: written with the twins' creation (Creating) or, when
  // they changed after it, taken back and written again in a later request.
  void WriteClientEvents(bool Creating);
  void UpdateClientEvents();
  static void EventChanged(TZebControl* Self, bool Assigned, void (TZebControl::*Internal)(bool));
  // Registers (or removes) the browser listener of a base event on the event target twin.
  void WireEvent(bool Assigned, const std::string& Event, const TJSValues& Params,
                 void (TZebControl::*Handler)(TExtObject*, const std::string&, TZebStrings&));
  void H_JSOnMouseDown(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnMouseUp(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnMouseOver(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnMouseOut(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnResize(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnMove(TExtObject*, const std::string&, TZebStrings& Params);
  virtual void FontChanged(TZebFont* Sender);
  std::string TakeStyleText(std::vector<std::pair<TExtObject*, std::string>>& Entries, TExtObject* Twin);
  void SetElProp(TExtObject* Twin, const TJSValues& Args);
  bool ConfigOpen(TExtObject* Twin);

  TColor FColor = clWindow;
  uint32_t FCreateId = 0;
  TRect FJSRect;
  TExtComponent* FJSMainControl = nullptr;
  TZebFormBase* FOwnerForm = nullptr;
  TRect FFirstRect = ZebNullRect;
  // Pending "style" / "fieldStyle" entries per twin: "\1name\2value\3;" each.
  std::unique_ptr<std::vector<std::pair<TExtObject*, std::string>>> FStyle, FFieldStyle;
  TPoint FZebPadding;
  TRect FZeroRect;
  TPoint FChildPadding;
  int FWebTabIndex = 0;
  int16_t FTabOrder = 0;
  TAlignment FAlignment = taLeftJustify;
  std::string FText, FCaption;
  std::unique_ptr<TZebClientEvents> FClientEvents;
  std::unique_ptr<TZebControlActionLink> FActionLink;
  std::unique_ptr<TZebButtonItems> FToolButtons;
  int16_t FCursor = 0;
  TZebBorderStyle FRenderedBorder = ubsDefault;
  TZebBorderStyle FBorderStyle = ubsDefault;
  int FFlex = 0;
  // The helper that writes the twins' JavaScript and the list of twins.
  TZebJSHelper FJSHelper;
  TJSObjectList FJSObjectList;
  std::unique_ptr<TZebLayoutConfig> FLayoutConfig;
  std::unique_ptr<TZebResizable> FResizable;
  std::unique_ptr<TZebDraggable> FDraggable;
  std::unique_ptr<std::vector<std::pair<std::string, std::string>>> FExtIconCls;
  TZebGUISession* FZebSession = nullptr;
  TFontRenderMethod FFontRenderMethod = frStyle;
  // Elements and selectors a subclass names for its styles (texts of the class, never freed).
  const char* FCSSBodySelector = "";
  const char* FInnerElement = "";
  const char* FCSSSelector = "";
  TBevelKind FDefaultBevel = bkNone;
  const char* FCursorEl = "";
  std::unique_ptr<TZebMask> FScreenMask;
  int FModalResult = 0;
  TMargins FMargins;
  TAnchorOrigin FAnchorOrigin;
  // Flags, one bit each: a session holds many controls.
  bool FColorChanged : 1 = false;
  bool FEnabled : 1 = true;
  bool FDestroyManual : 1 = false;
  bool FJSHidden : 1 = false;
  bool FUpdating : 1 = false;
  bool FUpdated : 1 = false;
  bool FIsBeforeRender : 1 = true;
  bool FIsBeforeLoading : 1 = true;
  bool FIsFinalLoading : 1 = true;
  bool FIsAfterLoading : 1 = true;
  bool FIsLoading : 1 = true;
  bool FAutoSize : 1 = false;
  bool FVisible : 1 = true;
  bool FRendered : 1 = false;
  bool FIgnoreWidth : 1 = false;
  bool FIgnoreHeight : 1 = false;
  bool FIgnorePosition : 1 = false;
  bool FIgnoreTop : 1 = false;
  bool FIgnoreLeft : 1 = false;
  bool FSizeCallBack : 1 = false;
  bool FIsDestroying : 1 = false;
  bool FCursorChanged : 1 = false;
  bool FRemoveAmp : 1 = false;
  bool FTabStop : 1 = true;
  bool FParentRTL : 1 = true;
  bool FIsFrame : 1 = false;
  bool FAlignDirty : 1 = false;
  bool FBoundsChanged : 1 = true;
  bool FRefreshSize : 1 = false;
  bool FRefreshPos : 1 = false;
  bool FDontInsertJSControl : 1 = false;
  bool FAlwaysOnTop : 1 = false;
  bool FTabChanged : 1 = false;
  bool FStateChanged : 1 = false;
  bool FFontChanged : 1 = false;
  bool FLastParentDestroying : 1 = false;
  bool FParentDestroying : 1 = false;
  bool FKeepState : 1 = false;
  bool FIconClsChanged : 1 = false;
  bool FFloating : 1 = false;
  bool FModal : 1 = false;
  bool FTrackChangeValue : 1 = true;
  bool FNoBodyColor : 1 = false;
  bool FApplyStyleToField : 1 = false;
  bool FApplyColorToBody : 1 = false;
  bool FApplyColorToElement : 1 = false;
  bool FHasCustomClicks : 1 = false;
  bool FGenericCursor : 1 = false;
  bool FAutoDestroy : 1 = false;
  bool FCreationDone : 1 = false;
  // The client events were attached (with the twins' creation), also when
  // the control had none: events made later are compared with that.
  bool FClientEventsAttached : 1 = false;
  bool FTabSupported : 1 = false;
  // Set while the parent container writes the bounds it computed.
  bool FAlignedByParent : 1 = false;
  // Records the anchor origin from the current bounds and the parent's size.
  void UpdateAnchorOrigin();
  struct THelpSettings {
    int Context = 0;
    std::string Keyword;
    THelpType Type = htContext;
    TComponent* PopupMenu = nullptr;
  };
  std::unique_ptr<THelpSettings> FHelp;
  THelpSettings& Help() {
    if (!FHelp) FHelp = std::make_unique<THelpSettings>();
    return *FHelp;
  }
  // Texts few controls set, made when the first is set: a control that sets
  // none keeps none.
  struct TRareTexts {
    std::string JSCls, JSBodyCls, ShowAnimation, HideAnimation, UI, GenericJSClassName, AlwaysOnTopPriority, IconCls,
        StateValue, EmptyText, FieldCls;
  };
  const TRareTexts& RareOrDefault() const;
  TRareTexts& Rare();
  // An empty value makes nothing.
  void SetRare(std::string TRareTexts::*Field, const std::string& Value);
  std::unique_ptr<TRareTexts> FRare;
};

}  // namespace zeb
