// The web twin of a form: the form-level events of the browser. Every
// parameter is checked before use: sizes and positions must be numbers in
// range, texts are bounded.

#include "components/ext/ext_container.h"
#include "components/zeb_browser_values.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_dialogs.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "js/zeb_strings.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// The longest prompt answer or client information text taken from the browser.
constexpr std::size_t kMaxAnswerText = 64 * 1024;
constexpr std::size_t kMaxClientInfo = 1024;

}  // namespace

void TZebBaseJSForm::DOHandleEvent(const std::string& EventName, TZebStrings& Params) {
  if (!RunWhileAlive([&] { JSEventHandler(EventName, Params); })) return;
  // The form object's OnAjaxEvent sees every event, with the form as sender.
  if (FForm) ZebCallHandler(FForm, "OnAjaxEvent", FForm->OnAjaxEvent, FForm, EventName, Params);
}

void TZebBaseJSForm::JSEventHandler(const std::string& EventName, TZebStrings& Params) {
  TZebGUISession* Session = GetZebSession();
  TZebGUIServerModule* Server = Session ? Session->Server() : nullptr;
  if (EventName == "callback" || EventName == "promptcallback") {
    const bool IsPrompt = EventName == "promptcallback";
    FCallBackDone = true;
    FCallBackRes = ZebDialogAnswer(Params.Values("ButtonID"));
    FCallBackString = IsPrompt ? Params.Values("text") : std::string();
    if (FCallBackString.size() > kMaxAnswerText) {
      // Longer than any prompt answer: refused, reported as cancelled.
      if (Server) Server->AddLog("Prompt answer refused: " + std::to_string(FCallBackString.size()) + " bytes");
      FCallBackString.clear();
      FCallBackRes = mrCancel;
    }
    if (IsPrompt) {
      // One answer per prompt: a repeated answer finds no handler.
      const TZebPromptCallBackProc Prompt = FCallBackObj.CallBackPrompt.Get();
      FCallBackObj.CallBackPrompt = nullptr;
      const std::string Answer = FCallBackString;
      ZebCallHandler(FForm, "CallBack", Prompt, FForm, FCallBackRes, Answer);
    } else {
      const TZebDialogCallBackProc CallBack = FCallBackObj.CallBack.Get();
      FCallBackObj.Clear();
      ZebCallHandler(FForm, "CallBack", CallBack, FForm, FCallBackRes);
    }
  } else if (EventName == "timer") {
    if (Params.Values("idle") == "1" && FIdleSecs > 0 && Session &&
        static_cast<int64_t>(Session->GetIdleTimer()) > static_cast<int64_t>(FIdleSecs) * 1000 && FForm)
      ZebCallHandler(FForm, "OnSessionIdle", FForm->OnSessionIdle, FForm);
  } else if (EventName == "uresize") {
    int W = 0, H = 0;
    if (ZebBrowserSize(Params, W, H) && W + H > 0) {
      if (FZebGUIApplication) FZebGUIApplication->SetScreenSize(W, H);
      if (FForm) ZebCallHandler(FForm, "OnScreenResize", FForm->OnScreenResize, FForm, W, H);
    }
  } else if (EventName == "bclose") {
    if (IsMain() && Session) Session->BrowserClosed();
  } else if (EventName == "cinfo") {
    const std::string Info = Params.Values("ci");
    if (!Info.empty() && Info.size() <= kMaxClientInfo && FZebGUIApplication) {
      FZebGUIApplication->SetClientInfo(Info);
      if (FForm)
        ZebCallHandler(FForm, "OnScreenResize", FForm->OnScreenResize, FForm, FZebGUIApplication->ScreenWidth(),
                       FZebGUIApplication->ScreenHeight());
    }
  }
}

// --- registered browser events ---------------------------------------------------------------------

void TZebBaseJSForm::H_BeforeClose(TExtObject*, const std::string&, TZebStrings&) { Close(); }

void TZebBaseJSForm::H_Activate(TExtObject*, const std::string&, TZebStrings&) { DoActivate(); }

void TZebBaseJSForm::H_AfterRender(TExtObject*, const std::string&, TZebStrings&) {
  if (!DoActivate()) return;
  if (FForm) ZebCallHandler(FForm, "OnAfterShow", FForm->OnAfterShow, FForm);
}

void TZebBaseJSForm::H_Deactivate(TExtObject*, const std::string&, TZebStrings&) {
  if (FForm) ZebCallHandler(FForm, "OnDeactivate", FForm->OnDeactivate, FForm);
}

void TZebBaseJSForm::H_Show(TExtObject*, const std::string&, TZebStrings&) {
  if (FForm) ZebCallHandler(FForm, "OnAfterShow", FForm->OnAfterShow, FForm);
}

void TZebBaseJSForm::H_Hide(TExtObject*, const std::string&, TZebStrings&) {
  // A window that Visible hid is not closed by its hiding.
  if (!FShowing || FHiddenByVisible) return;
  FCloseEvent = true;
  Close();
}

bool TZebBaseJSForm::DoActivate() {
  if (!FActivated) {
    FActivated = true;
    if (TZebControl* Active = FActiveControl.Get()) Active->WebFocus();
    if (ScreenMask().Enabled()) JSCode("_hdmask_(" + ActivePanel()->FJSName + ", true);");
  }
  // Every activation, not only the first: a window that comes to the front
  // while its question shows (focus coming back from a closing menu) would
  // otherwise cover the question, which then can no longer be answered.
  const std::string Box = MessageBoxName();
  JSCode("if(" + Box + ".isVisible())" + Box + ".toFront();");
  return !FForm || ZebCallHandler(FForm, "OnActivate", FForm->OnActivate, FForm);
}

void TZebBaseJSForm::H_ViewportResize(TExtObject*, const std::string&, TZebStrings& Params) {
  int W = 0, H = 0;
  if (!ZebBrowserSize(Params, W, H)) return;
  if (W + H == 0) return;
  DoViewportResize(W, H);
}

void TZebBaseJSForm::DoViewportResize(int W, int H) {
  if (FZebGUIApplication) FZebGUIApplication->SetScreenSize(W, H);
  if (FForm && !ZebCallHandler(FForm, "OnScreenResize", FForm->OnScreenResize, FForm, W, H)) return;
  if (FBorderless && GetAlignmentControl() == zebAlignmentServer) {
    BrowserResized(W, H);
    JSCall("setWidth", {W}, FJSFormPanel);
    JSCall("setHeight", {H}, FJSFormPanel);
  }
}

}  // namespace zeb
