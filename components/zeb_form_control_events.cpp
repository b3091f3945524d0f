// TZebFormControl: the browser events of a value control (change, keys,
// focus, edits, clicks on the input) and their server handlers.

#include "components/zeb_form_control.h"

#include "components/zeb_js_utils.h"
#include "js/js_string_utils.h"
#include "platform/utf8.h"

namespace zeb {

bool TZebFormControl::EventWanted(TZebPersistentEvent Kind, bool Assigned) const {
  return Assigned || FPersistentEvents.Contains(Kind);
}

// An event is wired when its handler property is assigned or when its kind is in
// FPersistentEvents, so a persistent kind keeps its browser listener even with no handler.
void TZebFormControl::SetPersistentEvents(TZebPersistentEvents Value) {
  if (Value == FPersistentEvents) return;
  const TZebPersistentEvents Old = FPersistentEvents;
  FPersistentEvents = Value;
  // The new set is stored in every case; outside web mode or while loading only the browser wiring
  // is skipped.
  if (!FWebMode || FIsLoading) return;
  // Only the events whose persistence changed are wired or removed.
  auto Update = [&](TZebPersistentEvent Kind, bool Assigned, void (TZebFormControl::*Internal)(bool)) {
    // Example: Old {evEnter}, Value {evEnter, evExit}: only InternalSetOnExit runs, with true, and
    // the focus listener is left as it is.
    if (Old.Contains(Kind) != Value.Contains(Kind)) (this->*Internal)(EventWanted(Kind, Assigned));
  };
  // The input click has no persistent kind, so InternalSetOnInputClick is not called from here.
  Update(evEnter, static_cast<bool>(OnEnter), &TZebFormControl::InternalSetOnEnter);
  Update(evExit, static_cast<bool>(OnExit), &TZebFormControl::InternalSetOnExit);
  Update(evChanged, static_cast<bool>(OnChange), &TZebFormControl::InternalSetOnChange);
  Update(evKeyPress, static_cast<bool>(OnKeyPress), &TZebFormControl::InternalSetOnKeyPress);
  Update(evKeyDown, static_cast<bool>(OnKeyDown), &TZebFormControl::InternalSetOnKeyDown);
  Update(evKeyUp, static_cast<bool>(OnKeyUp), &TZebFormControl::InternalSetOnKeyUp);
  Update(evEdited, static_cast<bool>(OnEdited), &TZebFormControl::InternalSetOnEdited);
}

void TZebFormControl::WireFieldEvent(bool Wanted, const std::string& Event, const TJSValues& Params,
                                     void (TZebFormControl::*Handler)(TExtObject*, const std::string&, TZebStrings&),
                                     const std::string& Element) {
  TExtObject* Main = GetJSMainControl();
  // Without a main twin or outside web mode nothing is sent to the browser.
  if (!Main || !FWebMode) return;
  // The registration pairs this control with Handler, so the same pair finds the listener again
  // for JSHasEvent and JSRemoveEvent.
  const auto Registered = TZebEventHandler::Of(this, Handler);
  if (!Wanted) {
    JSRemoveEvent(Event, Main, Registered);
    return;
  }
  // A listener already present returns here, so calling a setter repeatedly never adds a second
  // listener for the same event.
  if (JSHasEvent(Event, Main, Registered)) return;
  // With a non-empty Element the listener goes on that element of the twin rather than on the twin
  // itself.
  if (Element.empty())
    JSAddEvent(Event, Params, Main, Registered);
  else
    JSAddElEvent(Event, Element, Params, Main, Registered);
}

// An event property cleared after loading keeps its listener when it is persistent.
void TZebFormControl::InternalSetOnChange(bool Assigned) {
  // Params alternates names and expressions; the names given here are the ones the handlers read
  // back from TZebStrings.
  WireFieldEvent(EventWanted(evChanged, Assigned), "change",
                 {"This", "%0.nm", "newValue", "_xl_(%1)", "oldValue", "_xl_(%2)"}, &TZebFormControl::H_JSOnChange);
}

void TZebFormControl::InternalSetOnKeyPress(bool Assigned) {
  // The "char" value is read back by name in H_JSOnKeyPress.
  WireFieldEvent(EventWanted(evKeyPress, Assigned), "keypress", {"this", "%0.nm", "char", "_gkp_(%0, %1)"},
                 &TZebFormControl::H_JSOnKeyPress);
}

void TZebFormControl::InternalSetOnKeyDown(bool Assigned) {
  // Key down and key up send the same "key" and "ss" parameters, decoded the same way by their
  // handlers.
  WireFieldEvent(EventWanted(evKeyDown, Assigned), "keydown",
                 {"this", "%0.nm", "key", "_gkc_(%0, %1)", "ss", "_pss_(%0, %1)"}, &TZebFormControl::H_JSOnKeyDown);
}

void TZebFormControl::InternalSetOnKeyUp(bool Assigned) {
  WireFieldEvent(EventWanted(evKeyUp, Assigned), "keyup",
                 {"this", "%0.nm", "key", "_gkc_(%0, %1)", "ss", "_pss_(%0, %1)"}, &TZebFormControl::H_JSOnKeyUp);
}

void TZebFormControl::InternalSetOnEnter(bool Assigned) {
  // OnEnter is driven by the browser's focus event, OnExit by blur.
  WireFieldEvent(EventWanted(evEnter, Assigned), "focus", {"this", "%0.nm"}, &TZebFormControl::H_JSOnFocus);
}

void TZebFormControl::InternalSetOnExit(bool Assigned) {
  WireFieldEvent(EventWanted(evExit, Assigned), "blur", {"this", "%0.nm"}, &TZebFormControl::H_JSOnBlur);
}

void TZebFormControl::InternalSetOnEdited(bool Assigned) {
  WireFieldEvent(EventWanted(evEdited, Assigned), "edited", {"This", "%0.nm"}, &TZebFormControl::H_JSOnEdited);
}

void TZebFormControl::InternalSetOnInputClick(bool Assigned) {
  // Only Assigned decides here, and the listener is attached to the element named "inputEl", which
  // is also sent as "el_name".
  WireFieldEvent(Assigned, "click", {"this", "%0.nm", "el_name", "inputEl"}, &TZebFormControl::H_JSOnInputClick,
                 "inputEl");
}

// --- server handlers ----------------------------------------------------------------------------------------

namespace {

// Marks a control as handling a key while its handler runs; a handler that
// freed the control leaves nothing to unmark.
class TKeyEventScope {
 public:
  // The flag is set on entry and cleared on exit, not restored to its earlier value.
  TKeyEventScope(TComponent* Control, bool& Flag) : FWatch(Control), FFlag(Flag) { FFlag = true; }
  ~TKeyEventScope() {
    // The flag is a member of the watched control, so it is written only while the watch reports
    // the control alive.
    if (FWatch.Alive()) FFlag = false;
  }

 private:
  TLifeWatch FWatch;
  bool& FFlag;
};

}  // namespace

void TZebFormControl::H_JSOnChange(TExtObject*, const std::string&, TZebStrings&) { DoOnChange(); }

void TZebFormControl::DoOnChange() { ZebCallHandler(this, "OnChange", OnChange, this); }

void TZebFormControl::H_JSOnKeyPress(TExtObject*, const std::string&, TZebStrings& Params) {
  // The scope's destructor also runs when the handler throws, so FIsKeyEvent never stays set after
  // the call.
  TKeyEventScope Key(this, FIsKeyEvent);
  const std::string Text = Params.GetParam("char").AsString();
  std::size_t Pos = 0;
  // Only the first code point of "char" is kept; an empty text gives 0. Example: "é" as two UTF-8
  // bytes gives U+00E9.
  FLastChar = Text.empty() ? 0 : NextUtf8CodePoint(Text, Pos);
  // Passing a local copy leaves FLastChar as posted even if the handler changes its argument.
  char32_t Ch = FLastChar;
  ZebCallHandler(this, "OnKeyPress", OnKeyPress, this, Ch);
}

void TZebFormControl::H_JSOnKeyDown(TExtObject*, const std::string&, TZebStrings& Params) {
  TKeyEventScope Key(this, FIsKeyEvent);
  // A missing "key" gives the default 0.
  FLastKey = Params.GetParam("key").AsInteger(0);
  // The integer "ss" bits are turned into a shift state by GetShiftState and stored before the
  // handler sees them.
  FLastShiftState = GetShiftState(Params.GetParam("ss").AsInteger(0));
  int K = FLastKey;
  ZebCallHandler(this, "OnKeyDown", OnKeyDown, this, K, FLastShiftState);
}

void TZebFormControl::H_JSOnKeyUp(TExtObject*, const std::string&, TZebStrings& Params) {
  TKeyEventScope Key(this, FIsKeyEvent);
  FLastKey = Params.GetParam("key").AsInteger(0);
  FLastShiftState = GetShiftState(Params.GetParam("ss").AsInteger(0));
  int K = FLastKey;
  ZebCallHandler(this, "OnKeyUp", OnKeyUp, this, K, FLastShiftState);
}

void TZebFormControl::H_JSOnFocus(TExtObject*, const std::string&, TZebStrings&) { DoOnEnter(); }
void TZebFormControl::H_JSOnBlur(TExtObject*, const std::string&, TZebStrings&) { DoOnExit(); }
void TZebFormControl::H_JSOnEdited(TExtObject*, const std::string&, TZebStrings&) { DoOnEdited(); }

void TZebFormControl::H_JSOnInputClick(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnInputClick", OnInputClick, this);
}

void TZebFormControl::DoOnEnter() { ZebCallHandler(this, "OnEnter", OnEnter, this); }

void TZebFormControl::DoOnExit() { ZebCallHandler(this, "OnExit", OnExit, this); }

void TZebFormControl::DoOnEdited() {
  // The edited state is set before the handler runs, so the handler already sees it.
  FEditedState = 1;
  ZebCallHandler(this, "OnEdited", OnEdited, this);
}

}  // namespace zeb
