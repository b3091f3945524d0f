// The web twin of a form: message boxes, prompts, progress, toasts and the
// form mask, with their answers and the blocking forms of synchronous sessions.

#include "forms/zeb_base_form.h"
#include "forms/zeb_dialogs.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "platform/component.h"
#include "server/exceptions.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// Blocking waits happen only when there is a session and a main module, the module enables
// synchronous operations, and the session is not a server monitor; otherwise each *Blocking method
// returns 0 without waiting.
bool SyncAllowed(TZebGUISession* Session, TZebGUIMainModule* Module) {
  return Session && Module && Module->EnableSynchronousOperations && !Session->ServerMonitor();
}

}  // namespace

// Pumps the session's event queue until the browser's answer sets FCallBackDone or
// FDialogCancelled is set; returns false when synchronous operations are off, the form was freed
// during the wait, or an EZebAbort ended it.
bool TZebBaseJSForm::WaitForAnswer(const char* Method) {
  TZebGUISession* Session = GetZebSession();
  if (!SyncAllowed(Session, MainModule())) return false;
  if (!Session->CheckCanBlock()) throw std::runtime_error(std::string("Blocking method ") + Method + " can not be called here.");
  // Cleared before pumping so that an answer left over from an earlier question does not end this
  // wait at once.
  FCallBackDone = false;
  // The form stays while the question waits; its close ends the wait as a
  // cancel (Close), and it is freed after the wait returned.
  TLifeWatch Watch(this);
  TZebFormHold Hold(FForm, Session->NestedLevel());
  // Nested questions share FDialogCancelled, which is reset only when the outermost wait leaves;
  // e.g. two waits and one cancel: the inner wait takes the count from 2 to 1 and keeps the flag,
  // then the outer one takes it from 1 to 0 and clears it.
  ++FDialogWaits;
  bool Answered = true;
  try {
    while (!FCallBackDone && !FDialogCancelled) {
      Session->ProcessEventQueue();
      // Checked after every pumped event: a handler that freed the form ends the wait without
      // touching any member.
      if (!Watch.Alive()) return false;
    }
  } catch (const EZebAbort&) {
    // An abort leaves the wait unanswered; the count below is still lowered, and the false return
    // makes the blocking callers return 0.
    Answered = false;
  }
  if (!Watch.Alive()) return false;
  // A cancel counts only when no answer arrived, so an answer that came in during the same pass
  // wins over the close.
  const bool Cancelled = FDialogCancelled && !FCallBackDone;
  if (--FDialogWaits == 0) FDialogCancelled = false;
  if (Cancelled) {
    FCallBackRes = mrCancel;
    FCallBackString.clear();
  }
  return Answered;
}

void TZebBaseJSForm::ShowMessage(const std::string& Msg, const TZebDialogCallBackProc& CallBack, bool WantAnswer) {
  CompleteCreation();
  // Only a message that wants an answer replaces the stored callback; without one, a pending
  // callback of another question stays.
  if (WantAnswer) {
    FCallBackObj.Clear();
    FCallBackObj.CallBack = CallBack;
  }
  TZebDialogRequest R;
  R.Box = MessageBoxName();
  R.Twin = FJSFormPanel->FJSName;
  TZebGUIMainModule* Module = MainModule();
  R.Title = Module ? Module->ApplicationTitle() : std::string();
  R.Msg = Msg;
  R.WantAnswer = WantAnswer;
  JSCode(ZebShowMessageCode(R));
}

int TZebBaseJSForm::ShowMessageBlocking(const std::string& Msg) {
  // Decided before the box goes out, so the box asks for an answer only when someone will wait for
  // it, and a refused blocking call shows no box at all.
  const bool Wait = SyncAllowed(GetZebSession(), MainModule());
  if (Wait && !GetZebSession()->CheckCanBlock())
    throw std::runtime_error("Blocking method ShowMessage() can not be called here.");
  ShowMessage(Msg, nullptr, Wait);
  // 0 without synchronous operations, after an abort or when the form was freed; otherwise the
  // button result of the answer, mrCancel after a cancel.
  if (!Wait || !WaitForAnswer("ShowMessage()")) return 0;
  return FCallBackRes;
}

void TZebBaseJSForm::MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                const TZebDialogCallBackProc& CallBack, bool WantAnswer) {
  CompleteCreation();
  if (WantAnswer) {
    FCallBackObj.Clear();
    FCallBackObj.CallBack = CallBack;
  }
  TZebDialogRequest R;
  R.Box = MessageBoxName();
  R.Twin = FJSFormPanel->FJSName;
  R.Msg = Msg;
  R.WantAnswer = WantAnswer;
  const std::string Code = ZebMessageDlgCode(R, DlgType, Buttons);
  // The dialog code may come back empty, and then nothing is sent to the browser.
  if (!Code.empty()) JSCode(Code);
}

int TZebBaseJSForm::MessageDlgBlocking(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  const bool Wait = SyncAllowed(GetZebSession(), MainModule());
  if (Wait && !GetZebSession()->CheckCanBlock())
    throw std::runtime_error("Blocking method MessageDlg() can not be called here.");
  MessageDlg(Msg, DlgType, Buttons, nullptr, Wait);
  // A dialog type that shows nothing has no answer to wait for.
  if (!Wait || DlgType == mtCustom || !WaitForAnswer("MessageDlg()")) return 0;
  return FCallBackRes;
}

void TZebBaseJSForm::Prompt(const std::string& Msg, const std::string& Value, TMsgDlgType DlgType,
                            TMsgDlgButtons Buttons, const TZebPromptCallBackProc& CallBack, bool MultiLines,
                            bool WantAnswer) {
  CompleteCreation();
  if (WantAnswer) {
    FCallBackObj.Clear();
    // Prompt answers go to the separate CallBackPrompt slot, which the "promptcallback" event
    // reads and empties.
    FCallBackObj.CallBackPrompt = CallBack;
  }
  TZebDialogRequest R;
  R.Box = MessageBoxName();
  R.Twin = FJSFormPanel->FJSName;
  R.Msg = Msg;
  R.WantAnswer = WantAnswer;
  const std::string Code = ZebMessageDlgCode(R, DlgType, Buttons, true, MultiLines, Value);
  if (!Code.empty()) JSCode(Code);
}

int TZebBaseJSForm::PromptBlocking(const std::string& Msg, std::string& Value, TMsgDlgType DlgType,
                                   TMsgDlgButtons Buttons) {
  const bool Wait = SyncAllowed(GetZebSession(), MainModule());
  if (Wait && !GetZebSession()->CheckCanBlock())
    throw std::runtime_error("Blocking method Prompt() can not be called here.");
  // Without synchronous operations nothing waits for the answer: the box has none to send.
  Prompt(Msg, Value, DlgType, Buttons, nullptr, false, Wait);
  if (!Wait || DlgType == mtCustom || !WaitForAnswer("Prompt()")) return 0;
  // Value is overwritten only after a real answer; on a 0 return the caller's Value stays as it
  // was passed.
  Value = FCallBackString;
  return FCallBackRes;
}

void TZebBaseJSForm::ShowToast(const std::string& Msg) {
  CompleteCreation();
  JSCode("Ext.toast({html:" + StrToJS(Msg) + ",closable:true,align:\"t\"});");
}

void TZebBaseJSForm::ShowProgress(const std::string& Msg) {
  CompleteCreation();
  TZebDialogRequest R;
  R.Box = MessageBoxName();
  TZebGUIMainModule* Module = MainModule();
  R.Title = Module ? Module->ApplicationTitle() : std::string();
  R.Msg = Msg;
  JSCode(ZebShowProgressCode(R));
}

void TZebBaseJSForm::UpdateProgress(const std::string& Msg, double Value) {
  CompleteCreation();
  // Goes to the global message box (Ext.Msg or Ext.RtlMsg), the same box that ShowProgress opened.
  JSCallGlobal(MessageBoxName() + ".updateProgress", {Value, Msg});
}

void TZebBaseJSForm::HideProgress() {
  CompleteCreation();
  JSCallGlobal(MessageBoxName() + ".hide");
}

void TZebBaseJSForm::ShowMask(const std::string& Msg) {
  CompleteCreation();
  // Masks the window, or the form panel when the form is the page.
  JSCall("mask", {Msg}, ActivePanel());
}

void TZebBaseJSForm::HideMask() {
  CompleteCreation();
  JSCall("unmask", {}, ActivePanel());
}

}  // namespace zeb
