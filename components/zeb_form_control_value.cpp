// TZebFormControl: the value the browser posts with every event, and the
// browser's notion of the unchanged value.

#include "components/zeb_form_control.h"

#include <cctype>

#include "components/zeb_js_utils.h"
#include "http/server_limits.h"
#include "platform/handler_call.h"
#include "platform/persistent.h"
#include "js/js_string_utils.h"
#include "session/client_data_account.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// In posted text kStateMark delimits the submit-state header and kRealValueMark wraps a value at
// both ends.
constexpr char kStateMark = '\x02';
constexpr char kRealValueMark = '\x04';

// Compared case-insensitively with the request's "Evt" parameter.
bool IsKeyEventName(const std::string& Name) {
  return SameText(Name, "keypress") || SameText(Name, "keydown") || SameText(Name, "keyup");
}

// Upper- or lower-case hexadecimal digits, at most seven (a 28-bit state).
bool ParseHexState(const std::string& Text, int& Value) {
  // At most seven digits, so the largest value 0xFFFFFFF = 268435455 fits an int. Example: "1aF"
  // gives 1·256 + 10·16 + 15 = 431. On failure Value is left unchanged.
  if (Text.empty() || Text.size() > 7) return false;
  int V = 0;
  for (char Ch : Text) {
    if (!std::isxdigit(static_cast<unsigned char>(Ch))) return false;
    V = V * 16 + (std::isdigit(static_cast<unsigned char>(Ch)) ? Ch - '0' : (std::toupper(Ch) - 'A' + 10));
  }
  Value = V;
  return true;
}

}  // namespace

// The Index argument is ignored; every field of the control follows the same read-only and enabled
// state.
bool TZebFormControl::CanSetRemoteValue(int) { return !(GetReadOnly() || FForceReadonly) && Enabled(); }

void TZebFormControl::SetRemoteValue(int Index, const std::string& Text) {
  struct TUpdating {
    TZebFormControl* Self;
    int Index;
    // The change handler may free the control.
    TLifeWatch Watch{Self};
    // Runs on every exit: normal end, the early return for key events, and a thrown format or
    // limit error.
    ~TUpdating() {
      if (!Watch.Alive()) return;
      Self->FSelfUpdating = false;
      Self->FRemoteUpdate = false;
      // The browser takes the value it sent as the unchanged one, also after a failure.
      try {
        // Exceptions are swallowed because this destructor may run while a throw unwinds, where an
        // escaping exception would terminate the program.
        if (TExtObject* T = Self->GetFormControl(Index)) Self->JSCallGlobal("_rsov_", {T, Self->FSubmitState});
      } catch (...) {
      }
    }
  } Updating{this, Index};
  // Set before any parsing so code reached from DoSetRemoteValue can tell the value came from the
  // browser.
  FSelfUpdating = true;
  FRemoteUpdate = true;
  std::string Value = Text;
  // Character 2, the submit state in hexadecimal, character 2, the state
  // text, character 2, then the value.
  if (!Value.empty() && Value[0] == kStateMark) {
    const std::size_t Second = Value.find(kStateMark, 1);
    // Errors in order: no second mark gives "2", bad hex gives "0", no third mark gives "1";
    // FSubmitState is then left unchanged.
    if (Second == std::string::npos) throw EConvertError("Invalid Response Format: 2");
    int State = 0;
    if (!ParseHexState(Value.substr(1, Second - 1), State)) throw EConvertError("Invalid Response Format: 0");
    const std::size_t Third = Value.find(kStateMark, Second + 1);
    if (Third == std::string::npos) throw EConvertError("Invalid Response Format: 1");
    // Example: mark, "1F", mark, "abc", mark, "hello" gives FSubmitState 31, state text "abc" and
    // Value "hello".
    FSubmitState = State;
    SetRare(&TRareTexts::StateValue, Value.substr(Second + 1, Third - Second - 1));
    Value.erase(0, Third + 1);
  }
  // The header state is still taken and the destructor still sends _rsov_, but the value itself is
  // not applied.
  if (FDontUpdateOnKeyEvents)
    if (TZebGUISession* Session = GetZebSession(); Session && IsKeyEventName(Session->QueryParam("Evt"))) return;
  FIsValue = false;
  // At least two characters are required so that a lone mark is not taken as both ends. Example:
  // mark, "5", mark gives "5" with FIsValue true.
  if (Value.size() >= 2 && Value.front() == kRealValueMark && Value.back() == kRealValueMark) {
    Value = Value.substr(1, Value.size() - 2);
    FIsValue = true;
  }
  // Charged before it is stored: when the account refuses, the throw leaves FPrevValue and the
  // control's value unchanged.
  ChargePrevValue(Value.size());
  FIsChanged = Value != FPrevValue;
  // A copy of its own size: a short value after a long one frees the long one's memory.
  std::string(Value).swap(FPrevValue);
  DoSetRemoteValue(Index, Value);
}

void TZebFormControl::SetOriginalValue(const std::string& Value, TExtObject* Twin) {
  if (!FWebMode) return;
  TExtObject* T = Twin ? Twin : GetFormControl(0);
  if (!T) return;
  // An empty value is sent as a two-argument call, with no value argument.
  if (Value.empty())
    JSCallGlobal("_sfv_", {T, FSubmitState});
  else
    JSCallGlobal("_sfv_", {T, FSubmitState, Value});
}

void TZebFormControl::SetOriginalValueRaw(const std::string& Expression, TExtObject* Twin) {
  if (!FWebMode) return;
  TExtObject* T = Twin ? Twin : GetFormControl(0);
  if (!T) return;
  // The expression is wrapped as a statement, so the browser evaluates it rather than receiving it
  // as a string.
  JSCallGlobal("_sfv_", {T, FSubmitState, FJSHelper.JSStatement(Expression)});
}

void TZebFormControl::ResetOriginalValue(int Index) {
  if (!FWebMode || FIsLoading) return;
  if (TExtObject* T = GetFormControl(Index)) JSCall("resetOriginalValue", {}, T);
}

void TZebFormControl::ChargePrevValue(std::size_t NewSize) {
  // Only the change in size is charged. Example: previous 10 bytes, new 4 gives -6, returning 6
  // bytes to the account; Size only feeds the error text.
  ChargeClientData(static_cast<std::int64_t>(NewSize) - static_cast<std::int64_t>(FPrevValue.size()), NewSize);
}

void TZebFormControl::ChargeClientData(std::int64_t Delta, std::size_t Size) {
  // The account is fetched from the session once and cached; with no session nothing is charged or
  // checked.
  if (!FClientData) {
    TZebGUISession* Session = GetZebSession();
    if (!Session) return;
    FClientData = Session->ClientDataAccount();
  }
  if (!FClientData->Charge(Delta))
    throw EZebLimitError("Value of " + std::to_string(Size) + " bytes refused: a session may hold at most " +
                         std::to_string(FClientData->Limit()) + " bytes of values from the browser.");
}

void TZebFormControl::ClearPrevValue() {
  // Uncharged only when an account was obtained, matching ChargeClientData, which charges nothing
  // without one.
  if (FClientData) FClientData->Charge(-static_cast<std::int64_t>(FPrevValue.size()));
  FPrevValue.clear();
}

void TZebFormControl::ResetPrevValue() {
  ClearPrevValue();
  if (!FWebMode || FIsLoading) return;
  for (int I = 0; I < GetFormControlCount(); ++I)
    if (TExtObject* T = GetFormControl(I)) FJSHelper.JSAssignText("originalValue", "undefined", T);
}

// Returns ZebCallHandler's result, which ZebCallOrUnwind treats as false when the handler freed
// the control.
bool TZebFormControl::DoOnChangeValue() { return ZebCallHandler(this, "OnChangeValue", OnChangeValue, this); }

}  // namespace zeb
