/*
 * Builds the Ext JS message-box code the server sends for ShowMessage, progress boxes and
 * MessageDlg-style dialogs, and maps the button id the browser sends back to a modal result. Each
 * builder first passes the raw message to ZebParseDialogMessage, which strips a leading "@@" or
 * "@*" and sets the matching flag. It then assembles a show({...}) config from the request, the
 * shared caption set and those flags. When WantAnswer is set, a fn callback posts the clicked
 * button to the form's twin, and ZebDialogAnswer turns that id into mrOk, mrCancel, mrYes, mrNo or
 * mrNone.
 */
#include "forms/zeb_dialogs.h"

#include "components/zeb_js_utils.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"

namespace zeb {

namespace {

// Every "&" is removed, so the title and button texts shown in the browser never carry accelerator
// marks.
std::string WithoutAmp(const std::string& Caption) { return ReplaceAll(Caption, "&", ""); }

// The caption of a button when it differs from the English word, else empty.
std::string ButtonCaption(const std::string& Caption, const char* English) {
  const std::string Plain = WithoutAmp(Caption);
  // The comparison ignores case and runs after "&" is removed. The default "&Yes" becomes "Yes",
  // which matches "yes", so the result is empty and the box keeps its own label.
  return SameText(Plain, English) ? std::string() : Plain;
}

// This is the body of the fn callback; bid and t are that function's parameters. With NoSequence,
// ",undefined,true" is appended to the ajaxRequest arguments, and a prompt also sends the typed
// text under "promptcallback".
std::string AnswerFunction(const TZebDialogRequest& R, const TZebDialogMessage& M, bool Prompt) {
  const std::string Extra = M.NoSequence ? ",undefined,true" : "";
  if (Prompt) return "ajaxRequest(" + R.Twin + ",\"promptcallback\",{ButtonID:bid, text:t}" + Extra + ")";
  return "ajaxRequest(" + R.Twin + ",\"callback\",{ButtonID:bid}" + Extra + ")";
}

}  // namespace

// A function-local static, so one caption set is shared by every dialog built after it is first
// used, and an edit applies to all later dialogs.
TZebDialogCaptions& ZebDialogCaptions() {
  static TZebDialogCaptions Captions;
  return Captions;
}

TZebDialogMessage ZebParseDialogMessage(const std::string& Msg, bool Prompt) {
  TZebDialogMessage Result;
  std::string Text = Msg;
  // "@@" is checked in every mode, and "@*" only for prompts, so a non-prompt message keeps a
  // leading "@*" in its text. Only one prefix is removed: "@@@*x" gives NoSequence with text
  // "@*x". Messages shorter than two characters match neither prefix.
  if (Text.compare(0, 2, "@@") == 0) {
    Result.NoSequence = true;
    Text.erase(0, 2);
  } else if (Prompt && Text.compare(0, 2, "@*") == 0) {
    Result.Password = true;
    Text.erase(0, 2);
  }
  // Line breaks are converted only after the prefix is removed, so a prefix must be the message's
  // first two characters.
  Result.Text = ConvertCR(Text);
  return Result;
}

std::string ZebShowMessageCode(const TZebDialogRequest& R) {
  const TZebDialogMessage M = ZebParseDialogMessage(R.Msg, false);
  // ShowMessage always offers the single OK button and uses the request's Title rather than a
  // per-type title.
  std::string Code = R.Box + ".show({title:" + StrToJS(R.Title) + ",msg:" + StrToJS(M.Text) + ",buttons:Ext.MessageBox.OK";
  const std::string Ok = ButtonCaption(ZebDialogCaptions().OK, "ok");
  if (!Ok.empty()) Code += ",buttonText:{ok:" + StrToJS(Ok) + "}";
  // The callback takes only bid, because there is no input field to read.
  if (R.WantAnswer) Code += ",fn:function(bid){" + AnswerFunction(R, M, false) + "}";
  return Code + "});";
}

std::string ZebShowProgressCode(const TZebDialogRequest& R) {
  const TZebDialogMessage M = ZebParseDialogMessage(R.Msg, false);
  // The progress box gets no buttons, cannot be closed and never answers the server, whatever
  // WantAnswer says.
  return R.Box + ".show({title:" + StrToJS(R.Title) + ",msg:" + StrToJS(M.Text) + ",progress: true,closable:false});";
}

std::string ZebMessageDlgCode(const TZebDialogRequest& R, TMsgDlgType DlgType, TMsgDlgButtons Buttons, bool Prompt,
                              bool MultiLine, const std::string& Value) {
  const TZebDialogCaptions& C = ZebDialogCaptions();
  std::string Title, Icon;
  // The dialog type chooses both the title and the icon. Any other type returns an empty string
  // before the message is even parsed.
  switch (DlgType) {
    case mtWarning: Title = C.Warning; Icon = "Ext.Msg.WARNING"; break;
    case mtError: Title = C.Error; Icon = "Ext.Msg.ERROR"; break;
    case mtInformation: Title = C.Information; Icon = "Ext.Msg.INFO"; break;
    case mtConfirmation: Title = C.Confirm; Icon = "Ext.Msg.QUESTION"; break;
    default: return "";
  }
  const TZebDialogMessage M = ZebParseDialogMessage(R.Msg, Prompt);

  std::string ButtonsExpr, ButtonText;
  // Each button in the set adds its Ext constant, and every constant but CANCEL ends with "+", so
  // the parts add up to the buttons bitmask. A caption is added to buttonText only when it is
  // localised.
  auto AddButton = [&](TMsgDlgBtn Btn, const char* Expr, const char* Key, const std::string& Caption, const char* English) {
    if (!Buttons.Contains(Btn)) return;
    ButtonsExpr += Expr;
    const std::string Text = ButtonCaption(Caption, English);
    if (!Text.empty()) ButtonText += std::string(ButtonText.empty() ? "" : ",") + Key + ":" + StrToJS(Text);
  };
  // The order is fixed at yes, no, ok, cancel. With mbYes and mbNo, ButtonsExpr becomes
  // "Ext.MessageBox.YES+Ext.MessageBox.NO+", and the next step trims it to
  // "Ext.MessageBox.YES+Ext.MessageBox.NO".
  AddButton(mbYes, "Ext.MessageBox.YES+", "yes", C.Yes, "yes");
  AddButton(mbNo, "Ext.MessageBox.NO+", "no", C.No, "no");
  AddButton(mbOK, "Ext.MessageBox.OK+", "ok", C.OK, "ok");
  AddButton(mbCancel, "Ext.MessageBox.CANCEL", "cancel", C.Cancel, "cancel");
  // Without Cancel the sum ends in "+" and the last one is dropped. An empty set leaves the
  // buttons key out entirely.
  if (!ButtonsExpr.empty() && ButtonsExpr.back() == '+') ButtonsExpr.pop_back();

  std::string Config = "title:" + StrToJS(WithoutAmp(Title)) + ",msg:" + StrToJS(M.Text);
  if (!ButtonsExpr.empty()) Config += ",buttons:" + ButtonsExpr;
  if (!ButtonText.empty()) Config += ",buttonText:{" + ButtonText + "}";
  if (R.WantAnswer) Config += ",fn:function(bid,t){" + AnswerFunction(R, M, Prompt) + "}";
  if (Prompt) Config += ",prompt:true";
  if (MultiLine) Config += ",multiline:true";
  if (!Value.empty()) Config += ",value:" + StrToJS(Value);
  Config += ",icon:" + Icon;
  // The box is assigned to m so that the statement that follows for prompts can reach its text
  // field.
  std::string Code = "var m=" + R.Box + ".show({" + Config + "});";
  // The input type is written for every prompt, not only for passwords, so the field's type never
  // depends on an earlier prompt.
  if (Prompt)
    Code += M.Password ? "m.textField.inputEl.dom.type=\"password\";" : "m.textField.inputEl.dom.type=\"text\";";
  return Code;
}

// Any unknown id, including an empty one, maps to mrNone.
int ZebDialogAnswer(const std::string& ButtonID) {
  if (ButtonID == "ok") return mrOk;
  if (ButtonID == "cancel") return mrCancel;
  if (ButtonID == "yes") return mrYes;
  if (ButtonID == "no") return mrNo;
  return mrNone;
}

}  // namespace zeb
