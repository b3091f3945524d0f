// TZebControl: wiring server handlers to browser events and dispatching the
// events that come back.

#include "components/zeb_control.h"

#include "components/zeb_event_dispatch.h"
#include "js/js_string_utils.h"

namespace zeb {

void TZebControl::EventChanged(TZebControl* Self, bool Assigned, void (TZebControl::*Internal)(bool)) {
  if (!Self->FWebMode || Self->FIsLoading || !Self->FCreationDone) return;
  (Self->*Internal)(Assigned);
}

namespace {

// "this"/"This" = the firing component's name, then the listener's further arguments.
TJSValues ThisParam(const char* Name = "this") { return {Name, "%0.nm"}; }

}  // namespace

void TZebControl::InternalSetOnClick(bool Assigned) {
  if (FHasCustomClicks) return;
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnClick);
  const char* Event = GetIsMobile() ? "tap" : "click";
  if (Assigned)
    JSAddEvent(Event, ThisParam(), Target, Handler);
  else
    JSRemoveEvent(Event, Target, Handler);
}

void TZebControl::InternalSetOnDblClick(bool Assigned) {
  if (FHasCustomClicks) return;
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnDblClick);
  if (Assigned)
    JSAddEvent("dblclick", ThisParam(), Target, Handler);
  else
    JSRemoveEvent("dblclick", Target, Handler);
}

void TZebControl::InternalSetOnMouseDown(bool Assigned) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnMouseDown);
  if (Assigned)
    JSAddEvent("mousedown", {"This", "%0.nm", "X", "%1", "Y", "%2", "B", "%3"}, Target, Handler);
  else
    JSRemoveEvent("mousedown", Target, Handler);
}

void TZebControl::InternalSetOnMouseUp(bool Assigned) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnMouseUp);
  if (Assigned)
    JSAddEvent("mouseup", {"this", "%0.nm", "X", "%1", "Y", "%2", "B", "%3"}, Target, Handler);
  else
    JSRemoveEvent("mouseup", Target, Handler);
}

void TZebControl::InternalSetOnMouseEnter(bool Assigned) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnMouseOver);
  if (Assigned)
    JSAddEvent("mouseover", ThisParam(), Target, Handler);
  else
    JSRemoveEvent("mouseover", Target, Handler);
}

void TZebControl::InternalSetOnMouseLeave(bool Assigned) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnMouseOut);
  if (Assigned)
    JSAddEvent("mouseout", ThisParam(), Target, Handler);
  else
    JSRemoveEvent("mouseout", Target, Handler);
}

void TZebControl::InternalSetOnResize(bool Assigned) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnResize);
  if (Assigned)
    JSAddEvent("resize", {"this", "%0.nm", "w", "%1", "h", "%2"}, Target, Handler);
  else
    JSRemoveEvent("resize", Target, Handler);
}

void TZebControl::InternalSetOnEndDrag(bool Assigned) {
  TExtObject* Target = GetEventTargetControl();
  if (!Target) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebControl::H_JSOnMove);
  if (Assigned)
    JSAddEvent("enddrag", {"this", "%0.nm", "x", "%1", "y", "%2"}, Target, Handler);
  else
    JSRemoveEvent("enddrag", Target, Handler);
}

// --- server handlers of the base events -----------------------------------------------------------------

void TZebControl::H_JSOnClick(TExtObject*, const std::string&, TZebStrings&) { DoClick(); }

void TZebControl::DoClick() {
  if (OnClick) {
    const auto Handler = OnClick.Get();
    Handler(this);
  }
}

void TZebControl::H_JSOnDblClick(TExtObject*, const std::string&, TZebStrings&) {
  if (OnDblClick) {
    const auto Handler = OnDblClick.Get();
    Handler(this);
  }
}

namespace {

TMouseButton ButtonOf(int Code) { return Code == 1 ? mbMiddle : Code == 2 ? mbRight : mbLeft; }

}  // namespace

void TZebControl::H_JSOnMouseDown(TExtObject*, const std::string&, TZebStrings& Params) {
  if (!OnMouseDown) return;
  const int X = Params.GetParam("X").AsInteger(0);
  const int Y = Params.GetParam("Y").AsInteger(0);
  const auto Handler = OnMouseDown.Get();
  Handler(this, ButtonOf(Params.GetParam("B").AsInteger(0)), {}, X, Y);
}

void TZebControl::H_JSOnMouseUp(TExtObject*, const std::string&, TZebStrings& Params) {
  if (!OnMouseUp) return;
  const int X = Params.GetParam("X").AsInteger(0);
  const int Y = Params.GetParam("Y").AsInteger(0);
  const auto Handler = OnMouseUp.Get();
  Handler(this, ButtonOf(Params.GetParam("B").AsInteger(0)), {}, X, Y);
}

void TZebControl::H_JSOnMouseOver(TExtObject*, const std::string&, TZebStrings&) {
  if (OnMouseEnter) {
    const auto Handler = OnMouseEnter.Get();
    Handler(this);
  }
}

void TZebControl::H_JSOnMouseOut(TExtObject*, const std::string&, TZebStrings&) {
  if (OnMouseLeave) {
    const auto Handler = OnMouseLeave.Get();
    Handler(this);
  }
}

void TZebControl::H_JSOnResize(TExtObject*, const std::string&, TZebStrings& Params) {
  const int W = Params.GetParam("w").AsInteger(Width());
  const int H = Params.GetParam("h").AsInteger(Height());
  const int OldWidth = Width(), OldHeight = Height();
  FSizeCallBack = true;
  try {
    SetBounds(Left(), Top(), W, H);
  } catch (...) {
    FSizeCallBack = false;
    throw;
  }
  FSizeCallBack = false;
  if (OnResize) {
    const auto Handler = OnResize.Get();
    Handler(this, OldWidth, OldHeight);
  }
}

void TZebControl::H_JSOnMove(TExtObject*, const std::string&, TZebStrings& Params) {
  const int X = Params.GetParam("x").AsInteger(Left());
  const int Y = Params.GetParam("y").AsInteger(Top());
  FSizeCallBack = true;
  try {
    SetBounds(X, Y, Width(), Height());
  } catch (...) {
    FSizeCallBack = false;
    throw;
  }
  FSizeCallBack = false;
  if (OnEndDrag) {
    const auto Handler = OnEndDrag.Get();
    Handler(this, Left(), Top());
  }
}

// --- dispatch -----------------------------------------------------------------------------------------------

bool TZebControl::CanHandleEvent(const std::string& EventName) {
  return FEnabled || SameText(EventName, "data") || SameText(EventName, "load");
}

bool TZebControl::HandleEventIntercept(TExtObject* Sender, const std::string& EventName) {
  TZebDispatchSteps Steps;
  Steps.Self = this;
  Steps.Helper = FJSHelper.get();
  Steps.WebForm = GetOwnerWebForm();
  Steps.RecordEvent = true;
  Steps.CanHandleEvent = [this](const std::string& Event) { return CanHandleEvent(Event); };
  Steps.DOHandleEvent = [this](const std::string& Event, TZebStrings& Params) { DOHandleEvent(Event, Params); };
  return ZebDispatchEvent(Steps, Sender, EventName);
}

void TZebControl::DOHandleEvent(const std::string& EventName, TZebStrings& Params) {
  bool Destroyed = false;
  bool* Outer = FDestroyedFlag;
  FDestroyedFlag = &Destroyed;
  try {
    JSEventHandler(EventName, Params);
  } catch (...) {
    if (Destroyed) {
      if (Outer) *Outer = true;
    } else {
      FDestroyedFlag = Outer;
    }
    throw;
  }
  if (Destroyed) {
    if (Outer) *Outer = true;
    return;
  }
  FDestroyedFlag = Outer;
  if (OnAjaxEvent) {
    const TZebAjaxEvent Handler = OnAjaxEvent;
    Handler(this, EventName, Params);
  }
}

}  // namespace zeb
