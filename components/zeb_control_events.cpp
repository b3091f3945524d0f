// TZebControl: wiring server handlers to browser events and dispatching the
// events that come back.

#include "components/zeb_control.h"
#include "session/zeb_app_base.h"

#include "components/zeb_browser_values.h"
#include "components/zeb_event_dispatch.h"
#include "js/js_string_utils.h"
#include "platform/handler_call.h"

namespace zeb {

// Common gate for every event-property change: the browser listener is only rewired once the
// control is in web mode, has finished loading and has completed creation. Before that point, step
// 12 of LoadCompleted wires each assigned handler itself.
void TZebControl::EventChanged(TZebControl* Self, bool Assigned, void (TZebControl::*Internal)(bool)) {
  if (!Self->FWebMode || Self->FIsLoading || !Self->FCreationDone) return;
  (Self->*Internal)(Assigned);
}

// Routes an event property's change notification to the control that owns it. A null owner is
// ignored.
void ZebEventPropChanged(TZebControl* Owner, const void* Prop, bool Assigned) {
  if (Owner) Owner->EventPropChanged(Prop, Assigned);
}

// Identifies the changed property by comparing its address with each event member, then picks the
// InternalSetOn method that adds or removes the matching browser listener. An address that matches
// no branch leaves Internal null, and nothing is sent.
void TZebControl::EventPropChanged(const void* Prop, bool Assigned) {
  void (TZebControl::*Internal)(bool) = nullptr;
  if (Prop == &OnClick) {
    // A linked action keeps the click listener when OnClick is cleared.
    Assigned = Assigned || HasAction() || HasClick();
    Internal = &TZebControl::InternalSetOnClick;
  } else if (Prop == &OnDblClick) {
    Internal = &TZebControl::InternalSetOnDblClick;
  } else if (Prop == &OnMouseDown) {
    Internal = &TZebControl::InternalSetOnMouseDown;
  } else if (Prop == &OnMouseUp) {
    Internal = &TZebControl::InternalSetOnMouseUp;
  } else if (Prop == &OnMouseMove) {
    Internal = &TZebControl::InternalSetOnMouseMove;
  } else if (Prop == &OnMouseEnter) {
    Internal = &TZebControl::InternalSetOnMouseEnter;
  } else if (Prop == &OnMouseLeave) {
    Internal = &TZebControl::InternalSetOnMouseLeave;
  } else if (Prop == &OnResize) {
    Internal = &TZebControl::InternalSetOnResize;
  } else if (Prop == &OnEndDrag) {
    Internal = &TZebControl::InternalSetOnEndDrag;
  }
  if (Internal) EventChanged(this, Assigned, Internal);
}

namespace {

// "this"/"This" = the firing component's name, then the listener's further arguments.
TJSValues ThisParam(const char* Name = "this") { return {Name, "%0.nm"}; }

}  // namespace

// Adds or removes one browser listener on the twin that GetEventTargetControl returns; without
// such a twin nothing is sent. Params lists name/expression pairs that come back with the event.
// The same TZebEventHandler::Of(this, Handler) value is passed to both JSAddEvent and
// JSRemoveEvent.
void TZebControl::WireEvent(bool Assigned, const std::string& Event, const TJSValues& Params,
                            void (TZebControl::*Handler)(TExtObject*, const std::string&, TZebStrings&)) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Registered = TZebEventHandler::Of(this, Handler);
  if (Assigned)
    JSAddEvent(Event, Params, Target, Registered);
  else
    JSRemoveEvent(Event, Target, Registered);
}

void TZebControl::InternalSetOnClick(bool Assigned) {
  // Mobile uses the tap event in place of click. A nonzero FModalResult keeps the listener even
  // without a handler, so the click can still reach DoClick and close the form. While
  // FHasCustomClicks is set, nothing is wired here.
  if (!FHasCustomClicks) WireEvent(Assigned || FModalResult != 0, GetIsMobile() ? "tap" : "click", ThisParam(), &TZebControl::H_JSOnClick);
}

void TZebControl::InternalSetOnDblClick(bool Assigned) {
  if (!FHasCustomClicks) WireEvent(Assigned, "dblclick", ThisParam(), &TZebControl::H_JSOnDblClick);
}

void TZebControl::InternalSetOnMouseDown(bool Assigned) {
  // Sends the firing component's name plus X, Y and the button code B, which H_JSOnMouseDown reads
  // through MousePosition and ButtonOf.
  WireEvent(Assigned, "mousedown", {"This", "%0.nm", "X", "%1", "Y", "%2", "B", "%3"}, &TZebControl::H_JSOnMouseDown);
}

void TZebControl::InternalSetOnMouseUp(bool Assigned) {
  WireEvent(Assigned, "mouseup", {"this", "%0.nm", "X", "%1", "Y", "%2", "B", "%3"}, &TZebControl::H_JSOnMouseUp);
}

void TZebControl::InternalSetOnMouseEnter(bool Assigned) {
  WireEvent(Assigned, "mouseover", ThisParam(), &TZebControl::H_JSOnMouseOver);
}

void TZebControl::InternalSetOnMouseLeave(bool Assigned) {
  WireEvent(Assigned, "mouseout", ThisParam(), &TZebControl::H_JSOnMouseOut);
}

void TZebControl::InternalSetOnResize(bool Assigned) {
  // Sends the new width and height with the event; H_JSOnResize reads them through ZebBrowserSize.
  WireEvent(Assigned, "resize", {"this", "%0.nm", "w", "%1", "h", "%2"}, &TZebControl::H_JSOnResize);
}

void TZebControl::InternalSetOnEndDrag(bool Assigned) {
  // The end of a drag sends the new position; H_JSOnMove moves the control and then calls
  // OnEndDrag.
  WireEvent(Assigned, "enddrag", {"this", "%0.nm", "x", "%1", "y", "%2"}, &TZebControl::H_JSOnMove);
}

// --- server handlers of the base events -----------------------------------------------------------------

void TZebControl::H_JSOnClick(TExtObject*, const std::string&, TZebStrings&) { DoClick(); }

void TZebControl::DoClick() {
  // The result is read before any handler runs, so the form receives the value the control had at
  // click time. The form is only looked up when that value is nonzero.
  const int Result = FModalResult;
  TZebFormBase* Form = Result != 0 ? GetOwnerForm() : nullptr;
  // The click may free the form (and the control with it) or only the control.
  TLifeWatch FormWatch(Form);
  // An OnClick of the control's own comes first; otherwise the action runs.
  bool Alive = true;
  // The control's own OnClick runs, unless the action link reports its OnExecute as linked. In
  // that case the action path runs instead.
  if (OnClick && !(HasAction() && FActionLink->IsOnExecuteLinked())) {
    Alive = ZebCallHandler(this, "OnClick", OnClick, this);
  } else if (HasAction()) {
    Alive = RunWhileAlive([&] {
      TBasicAction* A = FActionLink->Action();
      // Each fallback runs only when the previous one returned false: first the link's Execute,
      // then the control's ExecuteAction, then the application-wide ZebApplicationExecuteAction.
      if (!FActionLink->Execute(this) && !ExecuteAction(A)) ZebApplicationExecuteAction(A);
    });
  }
  // The form closes with the control's result once its click handler ran.
  if (Alive && Form && FormWatch.Alive()) Form->ApplyModalResult(Result);
}

void TZebControl::SetModalResult(int Value) {
  if (Value == FModalResult) return;
  FModalResult = Value;
  // A modal result can keep the click listener on its own (see InternalSetOnClick), so the
  // listener is rewired here using the same test EventPropChanged applies to OnClick.
  if (FWebMode && !FIsLoading) InternalSetOnClick(static_cast<bool>(OnClick) || HasAction() || HasClick());
}

void TZebControl::H_JSOnDblClick(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnDblClick", OnDblClick, this);
}

namespace {

// Browser button code 1 maps to middle and 2 to right; any other code, 0 included, maps to left.
TMouseButton ButtonOf(int Code) { return Code == 1 ? mbMiddle : Code == 2 ? mbRight : mbLeft; }

// The pointer position of a mouse event: 0 for a coordinate that is absent
// or not a number within the browser's range.
TPoint MousePosition(TZebStrings& Params) {
  int X = 0, Y = 0;
  // Each coordinate is checked on its own. For example, an X of "abc" becomes 0 while a valid Y
  // keeps its value.
  if (!ZebParamInt(Params, "X", -kZebMaxBrowserSize, kZebMaxBrowserSize, X)) X = 0;
  if (!ZebParamInt(Params, "Y", -kZebMaxBrowserSize, kZebMaxBrowserSize, Y)) Y = 0;
  return {X, Y};
}

}  // namespace

void TZebControl::H_JSOnMouseDown(TExtObject*, const std::string&, TZebStrings& Params) {
  if (!OnMouseDown) return;
  const TPoint P = MousePosition(Params);
  // A missing B parameter reads as 0, which is the left button. The shift state is always empty
  // because no modifier keys are among the sent parameters.
  ZebCallHandler(this, "OnMouseDown", OnMouseDown, this, ButtonOf(Params.GetParam("B").AsInteger(0)), TZebShiftState{},
                 P.X, P.Y);
}

void TZebControl::H_JSOnMouseUp(TExtObject*, const std::string&, TZebStrings& Params) {
  if (!OnMouseUp) return;
  const TPoint P = MousePosition(Params);
  ZebCallHandler(this, "OnMouseUp", OnMouseUp, this, ButtonOf(Params.GetParam("B").AsInteger(0)), TZebShiftState{},
                 P.X, P.Y);
}

void TZebControl::H_JSOnMouseOver(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnMouseEnter", OnMouseEnter, this);
}

void TZebControl::H_JSOnMouseOut(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnMouseLeave", OnMouseLeave, this);
}

void TZebControl::H_JSOnResize(TExtObject*, const std::string&, TZebStrings& Params) {
  // A size that is not two plain numbers within range is ignored, handler and all.
  int W = 0, H = 0;
  if (!ZebBrowserSize(Params, W, H)) return;
  // The size is captured before SetBounds so that OnResize receives the previous width and height.
  const int OldWidth = Width(), OldHeight = Height();
  // FSizeCallBack marks the change as coming from the browser. Outside loading, ZebSetBounds then
  // leaves FBoundsChanged unset, so the size is not sent back. The flag is also cleared when
  // SetBounds throws.
  FSizeCallBack = true;
  try {
    SetBounds(Left(), Top(), W, H);
  } catch (...) {
    FSizeCallBack = false;
    throw;
  }
  FSizeCallBack = false;
  ZebCallHandler(this, "OnResize", OnResize, this, OldWidth, OldHeight);
}

void TZebControl::H_JSOnMove(TExtObject*, const std::string&, TZebStrings& Params) {
  int X = 0, Y = 0;
  if (!ZebBrowserPosition(Params, X, Y)) return;
  // Same browser-origin marking as in H_JSOnResize. Only the position changes; width and height
  // stay as they are.
  FSizeCallBack = true;
  try {
    SetBounds(X, Y, Width(), Height());
  } catch (...) {
    FSizeCallBack = false;
    throw;
  }
  FSizeCallBack = false;
  ZebCallHandler(this, "OnEndDrag", OnEndDrag, this, Left(), Top());
}

// --- dispatch -----------------------------------------------------------------------------------------------

bool TZebControl::CanHandleEvent(const std::string& EventName) {
  // A disabled control still handles the data and load events; the name is compared
  // case-insensitively.
  return FEnabled || SameText(EventName, "data") || SameText(EventName, "load");
}

bool TZebControl::HandleEventIntercept(TExtObject* Sender, const std::string& EventName) {
  // Bundles this control, its JS helper, the owner web form and the two callbacks into the steps
  // that the shared ZebDispatchEvent runs, with event recording switched on.
  TZebDispatchSteps Steps;
  Steps.Self = this;
  Steps.Helper = &FJSHelper;
  Steps.WebForm = GetOwnerWebForm();
  Steps.RecordEvent = true;
  Steps.CanHandleEvent = [this](const std::string& Event) { return CanHandleEvent(Event); };
  Steps.DOHandleEvent = [this](const std::string& Event, TZebStrings& Params) { DOHandleEvent(Event, Params); };
  return ZebDispatchEvent(Steps, Sender, EventName);
}

// The result is used by callers as whether the control still exists after Step.
bool TZebControl::RunWhileAlive(const std::function<void()>& Step) { return zeb::RunWhileAlive(this, Step); }

void TZebControl::DOHandleEvent(const std::string& EventName, TZebStrings& Params) {
  // JSEventHandler runs first; if the control did not survive it, OnAjaxEvent is skipped.
  if (!RunWhileAlive([&] { JSEventHandler(EventName, Params); })) return;
  ZebCallHandler(this, "OnAjaxEvent", OnAjaxEvent, this, EventName, Params);
}

}  // namespace zeb
