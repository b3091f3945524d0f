// The web twin of a form: showing, closing, modal results and their
// callbacks, and the blocking ShowModal of synchronous sessions.

#include "components/ext/ext_container.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "platform/component.h"
#include "server/exceptions.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void TZebBaseJSForm::ResetForShow(const TZebDialogCallBackProc& CallBack) {
  FModalResult = mrNone;
  if (FForm) FForm->ModalResult = mrNone;
  FCurrentLevel = INT_MAX;
  FCallBack = CallBack;
  TZebGUISession* Session = CallBack ? GetZebSession() : nullptr;
  TZebFormBase* Opener = Session ? ZebOwnerFormOf(Session->CurrentComponent()) : nullptr;
  FCallBackOwner.Set(Opener);
  FCallBackOwned = Opener != nullptr;
}

void TZebBaseJSForm::Show(const TZebDialogCallBackProc& CallBack) {
  CompleteCreation();
  ResetForShow(CallBack);
  DoShow(false);
}

void TZebBaseJSForm::ShowModal(const TZebDialogCallBackProc& CallBack) {
  CompleteCreation();
  if (FShowing) return;
  ResetForShow(CallBack);
  DoShow(true);
}

TModalResult TZebBaseJSForm::ShowModalBlocking() {
  CompleteCreation();
  if (FShowing) return mrNone;
  ResetForShow(nullptr);
  if (!DoShow(true)) return mrNone;
  TZebGUISession* Session = GetZebSession();
  TZebGUIMainModule* Module = MainModule();
  if (!Session || !Module || !Module->EnableSynchronousOperations || Session->ServerMonitor()) return mrNone;
  if (!Session->CheckCanBlock()) throw std::runtime_error("Blocking method ShowModal() can not be called here.");
  FCurrentLevel = Session->NestedLevel();
  FBlocking = true;
  // A close ends the wait (Close clears FBlocking); the form is freed after it.
  TLifeWatch Watch(this);
  try {
    while (FModalResult == mrNone && FBlocking) {
      Session->ProcessEventQueue();
      if (!Watch.Alive()) return mrNone;
    }
  } catch (const EZebAbort&) {
    if (!Watch.Alive()) return mrNone;
    FCurrentLevel = INT_MAX;
  }
  FBlocking = false;
  return FModalResult;
}

bool TZebBaseJSForm::DoShow(bool AModal) {
  FModal = AModal;
  if (!FBeforeLoadDone) {
    // Shown by the render cycle after this request.
    FShowPending = true;
    if (AModal && !FBorderless) JSConfig("modal", {true}, FJSWindow);
    return true;
  }
  FShowPending = false;
  FFormLayoutChanged = false;
  // The form's handlers may free the form (and this twin with it).
  if (FForm && !FForm->CallEvent("OnBeforeShow", FForm->OnBeforeShow)) return false;
  FVisible = true;
  FHiddenByVisible = false;
  const bool First = !FShowing && !FFormShown;
  if (FBorderless) {
    if (GetAlignmentControl() == zebAlignmentClient && FJSViewPort)
      JSCode(FJSViewPort->FJSName + ".add(" + FJSFormPanel->FJSName + ");");
    else
      JSCode(FJSFormPanel->FJSName + ".render(Ext.getBody());");
    JSCode("_saf_(" + FJSFormPanel->FJSName + ");");
  } else {
    DoShowWindow();
  }
  if (ScreenMask().Enabled()) {
    ScreenMask().SetMaskHandler(ActivePanel());
    ScreenMask().InitMask();
    if (First) JSCode("_shmask_(" + ActivePanel()->FJSName + ", false, true);");
  }
  FFormShown = true;
  // The page's size, which the viewport does not report for its first
  // layout: asked for in the script that shows the main form, so that it
  // goes with the other events of the page's start in one request.
  if (First && IsMain() && FJSViewPort) {
    const std::string V = FJSViewPort->FJSName;
    JSCode("ajaxRequest(" + V + ",\"resize\",[\"w=\"+" + V + ".getWidth(),\"h=\"+" + V + ".getHeight()]);");
  }
  if (FForm && !FForm->CallEvent("OnShow", FForm->OnShow)) return false;
  if (First) SendCustomScript();
  FShowing = true;
  return true;
}

void TZebBaseJSForm::DoShowWindow() {
  JSCall("show", {std::string(FBorderless ? "body" : "")}, FJSWindow);
  JSAssign("retfalse.beforeclose", {1}, FJSWindow);
  JSCode("_axy_(" + FJSWindow->FJSName + ");");
}

void TZebBaseJSForm::SetVisible(bool Value) {
  if (Value && !FShowing) {
    // Showing goes through Show, which knows whether the form is modal.
    if (!FVisible) Show();
    return;
  }
  // Not shown yet: hidden before it ever shows.
  if (!Value && FShowPending) {
    FShowPending = false;
    return;
  }
  // A showing form that Visible hides stays the showing form (no close, no
  // OnShow again); its window (or page panel) goes and comes back at the end
  // of the request, as the last value says (SendVisibility).
  FVisible = Value;
}

void TZebBaseJSForm::SendVisibility() {
  if (!FShowing || !FCreationDone || FIsLoading) return;
  const bool BrowserShows = !FHiddenByVisible;
  if (FVisible == BrowserShows) return;
  FHiddenByVisible = !FVisible;
  if (FBorderless)
    JSCall(FVisible ? "show" : "hide", {}, FJSFormPanel);
  else if (FVisible)
    DoShowWindow();
  else
    JSCall("hide", {}, FJSWindow);
}

void TZebBaseJSForm::SetModalResult(TModalResult Value) {
  FModalResult = Value;
  if (FForm) FForm->ModalResult = Value;
  if (Value != mrNone && FShowing) Close();
}

void TZebBaseJSForm::SetFreeOnClose(bool Value) {
  if (Value == FFreeOnClose) return;
  FFreeOnClose = Value;
  if (!FCreationDone || FBorderless) return;
  JSProperty("closeAction", std::string(Value ? "close" : "hide"), FJSWindow);
  if (!Value)
    JSAddEvent("hide", {"this", "%0.nm"}, FJSWindow, TZebEventHandler::Of(this, &TZebBaseJSForm::H_Hide));
  else
    JSRemoveEvent("hide", FJSWindow, TZebEventHandler::Of(this, &TZebBaseJSForm::H_Hide));
}

void TZebBaseJSForm::Close() {
  if (FDestroying || FIsClosing) return;
  FIsClosing = true;
  FBlocking = false;
  TCloseAction Action = caHide;
  if (FShowing) {
    FCallBackArmed = true;
    if (FForm && !FForm->CallEvent("OnClose", FForm->OnClose, Action)) return;
    if (FForm && Action != caNone) {
      TLifeWatch Self(this);
      FForm->DoClose(Action);
      if (!Self.Alive()) return;
    }
    if (Action == caNone) {
      FModalResult = mrNone;
      if (FForm) FForm->ModalResult = mrNone;
      FCallBackArmed = false;
      FIsClosing = false;
      return;
    }
    FShowing = false;
  }
  // A blocking question of this form ends as a cancel.
  if (FDialogWaits > 0) FDialogCancelled = true;
  FLastModalResult = FModalResult;
  if (IsLogin() || IsMain() || Action == caFree) FFreeOnClose = true;
  FIsClosing = false;
  if (FFreeOnClose) {
    // Freed after the request (the modal callback runs then), or at once
    // outside a request.
    TZebGUISession* Session = GetZebSession();
    if (Session && CurrentSessionThread() == Session)
      Session->AddToCleanup(FForm);
    else if (FForm)
      FForm->Free();
    return;
  }
  HideForm();
  FCloseEvent = false;
  if (FCallBackArmed) {
    FCallBackArmed = false;
    if (FForm) FForm->RunSafely([this] { RunModalCallBack(); }, "CallBack");
  }
}

void TZebBaseJSForm::Hide() {
  if (!FShowing) return;
  FShowing = false;
  HideForm();
}

void TZebBaseJSForm::HideForm() {
  if (!FCreationDone) return;
  if (!FIsLoading) JSAssign("retfalse.beforeclose", {0}, ActivePanel());
  if (!FCloseEvent && !FBorderless) {
    FVisible = false;
    JSCall("hide", {}, FJSWindow);
  }
}

void TZebBaseJSForm::BringToFront() {
  if (!FIsLoading && !FBorderless && FCreationDone) JSCall("toFront", {}, FJSWindow);
}

void TZebBaseJSForm::RunModalCallBack() {
  // Not for a form that is gone: the callback would run its code.
  if (FCallBackOwned && !FCallBackOwner.Get()) return;
  // Copied first (by the call): the callback may show the form again with a new one.
  ZebCallHandler(FForm, "CallBack", FCallBack, FForm, FLastModalResult);
}

}  // namespace zeb
