// TZebControl: the loading phases (stored properties become config options of
// the twins) and the Ajax phases (later changes become statements).

#include "components/zeb_control.h"

#include "components/zeb_container.h"

#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "platform/fast_cast.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void TZebControl::DoBeforeAjaxHandle() {
  // Creation is completed before any Ajax handling. The BeforeAjaxHandled hook runs only for Ajax
  // requests.
  CompleteCreation();
  if (GetIsAjax()) BeforeAjaxHandled();
}

void TZebControl::BeforeNotifyAjax() {
  FAlignDirty = false;
  FBoundsChanged = false;
  // Snapshot of the bounds at the start of a request. CheckSizeTasks later passes FFirstRect to
  // SetJSBounds as the old rect, so only what changed during the request is sent.
  FFirstRect = {Left(), Top(), Width(), Height()};
}

void TZebControl::DoBeforeLoadCompleted() {
  CompleteCreation();
  // FIsBeforeLoading is cleared in BeforeLoadCompleted, so the class configuration, the action
  // update and the alignment run once.
  if (FIsBeforeLoading) {
    ConfigJSClasses(false);
    InitiateAction();  // the action's OnUpdate, before the control loads its state
    BeforeLoadCompleted();
  }
  CheckAlignTasks();
}

void TZebControl::BeforeLoadCompleted() {
  FIsBeforeLoading = false;
  // Only a container parent applies client alignment; for any other parent ZebCast gives null.
  if (auto* Container = ZebCast<TZebContainer>(FParent)) Container->ApplyClientAlignment(this);
}

void TZebControl::CheckAlignTasks() {
  // RealignParent runs at most once per dirty flag. ZebSetBounds sets the flag when the size of
  // this control or of one of its children changes.
  if (!FAlignDirty) return;
  FAlignDirty = false;
  RealignParent();
}

void TZebControl::DoBeforeRender() {
  // One-shot: the flag is cleared before BeforeRender runs.
  if (!FIsBeforeRender) return;
  FIsBeforeRender = false;
  BeforeRender();
}

void TZebControl::DoLoadCompleted(bool NoAjax) {
  // Nothing runs until the before-loading phase is over. During loading this runs LoadCompleted,
  // which clears FIsLoading. In later Ajax requests it runs AjaxHandled and then sends changed
  // client events. NoAjax suppresses the Ajax branch.
  if (FIsBeforeLoading) return;
  if (FIsLoading) {
    LoadCompleted();
  } else if (!NoAjax) {
    AjaxHandled();
    UpdateClientEvents();
  }
  CheckAlignTasks();
}

void TZebControl::DoAfterLoadCompleted(bool NoAjax) {
  // The helper is always told first, before this control's own phase.
  FJSHelper.LoadCompleted();
  if (FIsAfterLoading)
    AfterLoadCompleted();
  else if (!NoAjax)
    AfterAjaxHandled();
  CheckAlignTasks();
}

void TZebControl::AfterLoadCompleted() {
  FIsAfterLoading = false;
  ApplyIconCls(true);
}

void TZebControl::AfterNotifyAjax() { ApplyIconCls(false); }

void TZebControl::DoFinalLoadCompleted(bool NoAjax) {
  // A handler the phase runs (a form's OnReady) may free this control: its
  // size tasks go with it.
  TLifeWatch Self(this);
  // If the phase throws, CheckSizeTasks still runs, but only if this control survived. The
  // exception is then passed on.
  try {
    if (FIsFinalLoading)
      FinalLoadCompleted();
    else if (!NoAjax)
      FinalAjaxHandled();
  } catch (...) {
    if (Self.Alive()) CheckSizeTasks();
    throw;
  }
  CheckSizeTasks();
}

void TZebControl::FinalLoadCompleted() { FIsFinalLoading = false; }

void TZebControl::DoRenderCompleted() {
  // FRendered makes RenderCompleted run once. It is set even when RenderCompleted throws, as long
  // as the control survives.
  if (FRendered) return;
  // The phase of a container's children may end because a handler freed it.
  TLifeWatch Self(this);
  try {
    RenderCompleted();
  } catch (...) {
    if (Self.Alive()) FRendered = true;
    throw;
  }
  FRendered = true;
}

void TZebControl::LoadCompleted() {
  // The guard clears FIsLoading when the method leaves, including by exception. Throughout the
  // steps below the control is still loading, so config options are sent rather than statements.
  struct TClearLoading {
    TZebControl* Self;
    ~TClearLoading() { Self->FIsLoading = false; }
  } Clear{this};
  TExtObject* Twin = GetJSControl();
  TExtObject* Main = GetJSMainControl();
  // 1. Client variables, client events, tab index, parent font.
  SetClientVars();
  AssignClientEvents();
  SetJSTabIndex();
  if (ParentFont())
    if (auto* Parent = ZebCast<TZebControl>(FParent)) {
      // FIntParentFont is true only while the parent's font is being copied, and it is cleared
      // again if Assign throws.
      FIntParentFont = true;
      try {
        FFont->Assign(Parent->Font());
      } catch (...) {
        FIntParentFont = false;
        throw;
      }
      FIntParentFont = false;
    }
  // 2. Tool buttons.
  InsertToolButtons(Twin);
  // 3. Border.
  const std::string Border = GetBorderStyleAttribs();
  if (!Border.empty()) {
    if (Twin) {
      JSConfig("border", {false}, Twin);
      // The border is drawn by CSS, so the twin's own border is turned off; twins whose class name
      // contains ".Panel" also get bodyBorder off.
      if (Contains(Twin->GetExtClassName(), ".Panel")) JSConfig("bodyBorder", {false}, Twin);
    }
    // For field-styled controls, the border goes on the field style and both wrapper elements lose
    // their borders.
    if (FApplyStyleToField) {
      SetElProp(Twin, {"border", "none", 1, ".x-form-text-wrap"});
      SetElProp(Twin, {"border", "none", 1, ".x-form-trigger-wrap"});
      AddFieldStyle("border", Border);
    } else {
      AddStyle("border", Border);
    }
    // Records the drawn style so that SetJSBorder skips sending the same style again.
    FRenderedBorder = FBorderStyle;
  } else if (FControlOptions.Contains(uoBorderNeeded) && Twin) {
    // Without a border style, a control with uoBorderNeeded gets an explicit border under a
    // borderless theme.
    if (TZebGUISession* Session = GetZebSession())
      if (Session->ThemeProps().BorderlessTheme) JSConfig("border", {true}, Twin);
  }
  // 4. An inherited colour is rendered too.
  if (CurrParentColor() != FColor) FColorChanged = true;
  // 5. Resize, floating, modal, always on top.
  if (Twin) {
    // A handled resize turns off liquid layout on the twin; step 10 also tests OnResize.
    if (OnResize) JSConfig("liquidLayout", {false}, Twin);
    if (FFloating) JSConfig("floating", {true}, Twin);
    if (FModal) JSConfig("modal", {true}, Twin);
    if (FAlwaysOnTop) {
      // An empty priority sends alwaysOnTop as true; otherwise the priority text is sent.
      if (const std::string& Priority = RareOrDefault().AlwaysOnTopPriority; Priority.empty())
        JSConfig("alwaysOnTop", {true}, Twin);
      else
        JSConfig("alwaysOnTop", {Priority}, Twin);
    }
    // A floating twin is not shown by config alone, so a visible one gets an explicit show call.
    if (FFloating && FVisible) JSCall("show", {}, Twin);
  }
  // 6. Right to left, unless only inherited from a right-to-left parent.
  auto* Parent = ZebCast<TZebControl>(FParent);
  const bool ParentRTL = Parent && Parent->IsRightToLeft();
  const bool RTL = IsRightToLeft();
  for (int I = 0; I < FJSObjectList.Count(); ++I) {
    auto* Component = ZebCast<TExtAbstractComponent>(FJSObjectList.GetObjectsFromIndex(I));
    if (!Component) continue;
    // If right-to-left only comes from ParentBiDiMode under a right-to-left parent, nothing is
    // sent. A left-to-right child of such a parent gets an explicit ltr setting. Mobile uses CSS
    // direction; desktop uses the rtl config.
    if (RTL && !(ParentBiDiMode() && ParentRTL)) {
      if (GetIsMobile()) {
        AddStyle("direction", "rtl", Component);
        AddStyle("align", "right", Component);
      } else {
        JSConfig("rtl", {true}, Component);
      }
    } else if (!RTL && ParentRTL) {
      if (GetIsMobile())
        AddStyle("direction", "ltr", Component);
      else
        JSConfig("rtl", {false}, Component);
    }
  }
  // 7. ui.
  const TRareTexts& Texts = RareOrDefault();
  if (!Texts.UI.empty() && Main) JSConfig("ui", {Texts.UI}, Main);
  // 8. Manual destruction, hidden, mask, disabled, cls, animations.
  if (FDestroyManual)
    for (int I = 0; I < FJSObjectList.Count(); ++I)
      if (TExtObject* T = FJSObjectList.GetObjectsFromIndex(I)) JSConfig("manualDestroy", {true}, T);
  if (!FVisible && Twin) JSConfig("hidden", {true}, Twin);
  if (FScreenMask) FScreenMask->InitMask();
  if (!FEnabled && Main) JSConfig("disabled", {true}, Main);
  if (!Texts.JSCls.empty() && Twin) JSConfig("cls", {Texts.JSCls}, Twin);
  if (GetIsMobile() && Twin) {
    if (!Texts.ShowAnimation.empty()) JSConfig("showAnimation", {Texts.ShowAnimation}, Twin);
    if (!Texts.HideAnimation.empty()) JSConfig("hideAnimation", {Texts.HideAnimation}, Twin);
  }
  // 9. Layout config, state value, special ids.
  if (Twin && FLayoutConfig) FLayoutConfig->ApplyTo(Twin);
  // With KeepState on, the current state value is assigned to the twin.
  if (FKeepState) SendStateValue();
  ApplySpecialIds();
  // 10. Resizable and draggable.
  if (Twin) {
    const std::string Resizable = FResizable ? FResizable->ToText() : std::string();
    // An empty ToText result sends no resizable config.
    if (!Resizable.empty()) JSConfig("resizable", {FJSHelper.JSStatement(Resizable)}, Twin);
    if (FDraggable && FDraggable->Enabled()) {
      JSConfig("constrain", {true}, Twin);
      JSConfig("draggable", {FJSHelper.JSStatement(FDraggable->ToText())}, Twin);
      if (!OnResize) JSCode("if(\x01.liquidLayout)\x01.initDraggable();", Twin);
      // Marked as initialised so that DraggableChanged does not initialise it again after loading.
      FDraggable->SetInited(true);
    }
    // 11. Size limits.
    JSConfigSizeLimits(ConstraintsOrNone(), Twin);
  }
  // 12. Events.
  if (!FHasCustomClicks) {
    // A nonzero modal result alone is enough to wire the click listener.
    if (OnClick || HasAction() || HasClick() || FModalResult != 0) InternalSetOnClick(true);
    if (OnDblClick) InternalSetOnDblClick(true);
  }
  if (OnMouseDown) InternalSetOnMouseDown(true);
  if (OnMouseEnter) InternalSetOnMouseEnter(true);
  if (OnMouseLeave) InternalSetOnMouseLeave(true);
  if (OnMouseMove) InternalSetOnMouseMove(true);
  if (OnMouseUp) InternalSetOnMouseUp(true);
  if ((FResizable && FResizable->Enabled()) || OnResize) InternalSetOnResize(true);
  if ((FDraggable && FDraggable->Enabled()) || OnEndDrag) InternalSetOnEndDrag(true);
}

void TZebControl::JSConfigSizeLimits(const TZebSizeConstraints& Limits, TExtObject* Twin) {
  // A zero limit means no limit, so nothing is sent for it.
  if (Limits.MaxWidth) JSConfig("maxWidth", {Limits.MaxWidth}, Twin);
  if (Limits.MinWidth) JSConfig("minWidth", {Limits.MinWidth}, Twin);
  if (Limits.MaxHeight) JSConfig("maxHeight", {Limits.MaxHeight}, Twin);
  if (Limits.MinHeight) JSConfig("minHeight", {Limits.MinHeight}, Twin);
}

void TZebControl::DraggableChanged() {
  if (!FWebMode || FIsLoading) return;
  TExtObject* Twin = GetJSControl();
  if (!Twin) return;
  TZebDraggable& Drag = Draggable();
  // The first enabling after loading assigns the draggable config and calls initDraggable. The
  // enddrag listener is wired here unless OnEndDrag is assigned, since it is wired then already.
  // Every later change goes through _sdrg_ with the enabled flag.
  if (Drag.Enabled() && !Drag.Inited()) {
    Drag.SetInited(true);
    if (!OnEndDrag) InternalSetOnEndDrag(true);
    JSAssign("draggable", {FJSHelper.JSStatement(Drag.ToText())}, Twin);
    JSCall("initDraggable", {}, Twin);
  } else {
    JSCallGlobal("_sdrg_", {Twin, Drag.Enabled()});
  }
}

void TZebControl::RenderCompleted() {
  ApplyStyles();
  // The hint becomes the DOM title only when it is non-empty and ShowHint is on.
  if (!Hint().empty() && ShowHint() && GetJSControl()) SetDomProperty("title", Hint());
  // Font change flags are reset after the styles are applied, so the font is not sent again.
  FFont->ResetChanged();
}

void TZebControl::NotifyAjax() {
  InitiateAction();
  if (FCursorChanged) SetJSCursor();
  if (FFontChanged) {
    // During loading the font is not sent from here, but the change flags are still cleared.
    if (!FIsLoading) ApplyFont();
    FFont->ResetChanged();
    FFontChanged = false;
  }
  if (FTabChanged) {
    FTabChanged = false;
    SetJSTabIndex();
  }
  if (FStateChanged && FKeepState) SendStateValue();
  // Cleared whether or not KeepState sent anything.
  FStateChanged = false;
}

void TZebControl::SendStateValue() {
  if (TExtObject* Twin = GetJSControl()) JSAssign("stateValue", {GetStateValue()}, Twin);
}

}  // namespace zeb
