#pragma once
// TZebBaseJSForm: the web twin of a form. The form object (TZebBaseForm) is
// what application code sees; the twin is the container control that owns
// the form's browser objects - an Ext window ("window") holding an Ext form
// panel (the main twin "@", which the controls are added to) and, for the
// main form, the page viewport - writes all JavaScript that concerns the form
// as a whole and receives the browser's form-level events.
//
// The twin drives the loading and Ajax phases of every component the form
// object owns (GetComponentsOwner), runs the per-request render cycle
// (DoHandle), shows, hides and closes the window, keeps the modal result and
// its callback, and shows message dialogs whose answers come back to it.
//
// A main form is "borderless" in page mode (the server's MainFormDisplayMode
// mfPage): its form panel is rendered into the page body instead of a window.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "components/zeb_client_events.h"
#include "components/zeb_container.h"
#include "forms/zeb_form_types.h"
#include "platform/component_ref.h"

namespace zeb {

class TZebBaseForm;
class TZebGUIApplication;
class TZebGUIMainModule;
class TStringList;

class TZebBaseJSForm : public TZebContainer, public IZebWebForm, public IZebMenuHost {
  ZEB_PUBLISHED_CLASS(TZebBaseJSForm)
 public:
  TZebBaseJSForm(TZebBaseForm* AOwner, TZebFormModes Mode);
  ~TZebBaseJSForm() override;

  TZebBaseForm* FormObject() const { return FForm; }
  TZebGUIApplication* ZebGUIApplication() const { return FZebGUIApplication; }
  TZebGUIMainModule* MainModule() const;

  // --- browser objects ----------------------------------------------------------------------
  TExtContainer* JSWindow() const { return FJSWindow; }
  TExtContainer* JSFormPanel() const { return FJSFormPanel; }
  TExtObject* JSViewPort() const { return FJSViewPort; }
  // The window, or the form panel when the form is the page.
  TExtObject* ActivePanel() const;
  TExtContainer* GetContainer() override {
    CompleteCreation();
    return FJSFormPanel;
  }
  std::string GetDefaultLayout() const override { return "absolute"; }

  // --- modes ----------------------------------------------------------------------------------
  TZebFormModes FormMode() const { return FFormMode; }
  bool IsMain() const { return FFormMode.Contains(fmMain); }
  bool IsLogin() const { return FFormMode.Contains(fmLogin); }
  bool IsMaster() const { return FFormMode.Contains(fmMaster); }
  bool Borderless() const { return FBorderless; }
  bool PageMode() const { return FPageMode; }
  void SetPageMode(bool Value) { FPageMode = Value; }

  // --- showing and closing ----------------------------------------------------------------------
  void Show(const TZebDialogCallBackProc& CallBack = nullptr);
  void ShowModal(const TZebDialogCallBackProc& CallBack);
  // Waits for the result where blocking is allowed; else mrNone at once.
  TModalResult ShowModalBlocking();
  void Close();
  void Hide();
  void BringToFront();
  // Shown and not closed; Visible (false) may hide a showing form meanwhile.
  bool Showing() const { return FShowing; }
  bool FormShown() const { return FFormShown; }
  bool Activated() const { return FActivated; }
  bool IsClosing() const { return FIsClosing; }
  bool Modal() const { return FModal; }
  bool Blocking() const { return FBlocking; }
  TModalResult GetModalResult() const { return FModalResult; }
  // A non-zero value closes a showing form.
  void SetModalResult(TModalResult Value);
  TModalResult LastModalResult() const { return FLastModalResult; }
  bool FreeOnClose() const { return FFreeOnClose; }
  void SetFreeOnClose(bool Value);
  bool Movable() const { return FMovable; }
  void SetMovable(bool Value) { FMovable = Value; }
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
  TZebControl* ActiveControl() const { return FActiveControl.Get(); }
  void SetActiveControl(TZebControl* Value);
  // The main menu whose bar the window shows; the client area leaves room
  // for the bar (HasMenu).
  IZebMainMenu* Menu() const { return FMenu; }
  void SetMenu(IZebMainMenu* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // --- IZebMenuHost: the bar is docked on the window (the form panel when the form is the page).
  TExtObject* MenuHostPanel() override { return ActivePanel(); }
  int MenuBandAdjust() const override { return FBorderless ? -1 : 0; }
  // The worker nesting level of a blocking ShowModal (INT_MAX: none).
  int CurrentLevel() const { return FCurrentLevel; }
  void SetVisible(bool Value) override;

  // --- dialogs -------------------------------------------------------------------------------------
  void ShowMessage(const std::string& Msg, const TZebDialogCallBackProc& CallBack, bool WantAnswer);
  // Blocking where allowed; returns the answer (0 without synchronous operations).
  int ShowMessageBlocking(const std::string& Msg);
  void MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  const TZebDialogCallBackProc& CallBack, bool WantAnswer);
  int MessageDlgBlocking(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  void Prompt(const std::string& Msg, const std::string& Value, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
              const TZebPromptCallBackProc& CallBack, bool MultiLines, bool WantAnswer = true);
  int PromptBlocking(const std::string& Msg, std::string& Value, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  void ShowToast(const std::string& Msg);
  void ShowProgress(const std::string& Msg);
  void UpdateProgress(const std::string& Msg, double Value);
  void HideProgress();
  void ShowMask(const std::string& Msg);
  void HideMask();
  // "Box" of the dialogs: Ext.RtlMsg for right-to-left applications.
  std::string MessageBoxName() const { return FAppRtl ? "Ext.RtlMsg" : "Ext.Msg"; }
  // alert(text), queued while the form is loading.
  void Alert(const std::string& Text);
  bool CallBackDone() const { return FCallBackDone; }
  int CallBackRes() const { return FCallBackRes; }
  const std::string& CallBackString() const { return FCallBackString; }

  // --- render cycle ----------------------------------------------------------------------------------
  // Called by the form object for every request: the loading phases while
  // the form is new, then render-completed; repeated while components are added.
  void DoHandle();
  void DoBeforeHandle();
  void DoAfterHandle();
  void DoFinalHandle();
  void ClearSealed() { FSealed = false; }
  bool Sealed() const { return FSealed; }

  // --- IZebWebForm ----------------------------------------------------------------------------------
  bool IsSealed() const override { return FSealed; }
  TExtObject* FieldContainerTwin() override { return FJSFormPanel; }
  void SetLayoutChanged() override { FLayoutChanged = true; }
  void FocusControl(TZebControl* Control) override;
  void TabOrderChanged() override { SetForceRenderTabs(true); }
  void AssignFieldValues(const std::string& FieldParams) override;
  using TZebContainer::AssignFieldValues;

  // --- the rest ----------------------------------------------------------------------------------------
  TComponent* GetComponentsOwner() override;
  int StartTab() const { return FStartTab; }
  TStringList& Script() { return *FScript; }
  TStringList& Header() { return *FHeader; }
  int HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(int Value) { FHeaderHeight = Value; }
  int IdleSecs() const { return FIdleSecs; }
  bool AppRtl() const { return FAppRtl; }
  std::string JSEventAuxStatement(const std::string& Event, TExtObject* Twin) override;

  // The form object's key, submit and cancel handlers were set or cleared.
  virtual void KeyHandlersChanged() {}

 protected:
  friend class TZebBaseForm;
  void ConfigJSClasses(bool First) override;
  void WebCreate() override;
  void BeforeDestruction() override;
  // The client variables of the form (its client object named after the form).
  virtual void SetFormClientVars();
  // Once, while loading: client events, separators, idle timer.
  virtual void PreLoadCompleted();
  void BeforeLoadCompleted() override;
  void BeforeComponentsLoadCompleted() override;
  void LoadCompleted() override;
  void AfterLoadCompleted() override;
  void FinalLoadCompleted() override;
  void RenderCompleted() override;
  void DOHandleEvent(const std::string& EventName, TZebStrings& Params) override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;
  // The show proper (after the first before-load phase).
  // False when a handler of the form freed it.
  virtual bool DoShow(bool AModal);
  virtual void DoShowWindow();
  virtual void HideForm();
  // Hides or shows again the window of a showing form as Visible says, once
  // per request (a false and a true in one request send nothing).
  void SendVisibility();
  // False when OnActivate freed the form.
  virtual bool DoActivate();
  virtual void DoViewportResize(int W, int H);
  // Runs the modal callback with the last modal result.
  void RunModalCallBack();
  void ResetForShow(const TZebDialogCallBackProc& CallBack);
  void SendAlerts();
  std::string FormClientName();
  void SendCustomScript();
  // After the first show: a Script that differs from the one last sent goes
  // out at the end of the request.
  void SendChangedCustomScript();
  // Waits for a dialog answer (synchronous operations): CallBackDone.
  bool WaitForAnswer(const char* Method);

  // Event handlers registered on the browser objects.
  void H_BeforeClose(TExtObject*, const std::string&, TZebStrings&);
  void H_Activate(TExtObject*, const std::string&, TZebStrings&);
  void H_AfterRender(TExtObject*, const std::string&, TZebStrings&);
  void H_Deactivate(TExtObject*, const std::string&, TZebStrings&);
  void H_Show(TExtObject*, const std::string&, TZebStrings&);
  void H_Hide(TExtObject*, const std::string&, TZebStrings&);
  void H_ViewportResize(TExtObject*, const std::string&, TZebStrings& Params);

  TZebBaseForm* FForm;
  TZebGUIApplication* FZebGUIApplication = nullptr;
  TExtContainer* FJSWindow = nullptr;
  TExtContainer* FJSFormPanel = nullptr;
  TExtObject* FJSViewPort = nullptr;
  TExtObject* FIdleTimer = nullptr;
  std::vector<TZebControl*> FTabOrders;
  std::unique_ptr<TStringList> FAlerts, FScript, FHeader;
  bool FLayoutChanged = false, FFormLayoutChanged = false;
  bool FIsClosing = false;
  bool FScriptChanged = false;
  std::string FSentScript;  // the custom script as last sent ("" before)
  bool FCloseEvent = false;
  bool FMovable = true;
  bool FModal = false;
  bool FBlocking = false;
  bool FBorderless = false;
  int FHeaderHeight = 0;
  TZebFormModes FFormMode;
  TZebCallBackObj FCallBackObj;
  TModalResult FLastModalResult = mrNone, FModalResult = mrNone;
  bool FFreeOnClose = true;
  bool FOwnerSizing = false;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  // Cleared when the control is freed.
  TComponentRef<TZebControl> FActiveControl;
  IZebMainMenu* FMenu = nullptr;
  bool FCallBackDone = false;
  // Blocking questions waiting on this form, and whether a close ended them.
  int FDialogWaits = 0;
  bool FDialogCancelled = false;
  int FCallBackRes = 0;
  std::string FCallBackString;
  int FStartTab = 0;
  bool FSealed = false;
  bool FAppRtl = false;
  bool FCallBackArmed = false;
  TLazy<TZebDialogCallBackProc> FCallBack;
  // The form whose handler gave the modal callback: the callback is that
  // form's code and is dropped when the form is freed before it runs.
  TComponentRef<> FCallBackOwner;
  bool FCallBackOwned = false;
  int FCurrentLevel = INT_MAX;
  int FIdleSecs = 0;
  bool FPageMode = false;
  bool FShowing = false, FActivated = false, FFormShown = false;
  bool FShowPending = false;
  bool FHiddenByVisible = false;  // the browser hides a showing form (Visible false)
  bool FPreLoaded = false;
  bool FBeforeLoadDone = false;
  bool FReadyRaised = false;
  bool FDestroying = false;
  bool FDestroyingDone = false;
  bool FTabBlockTaken = false;
};

}  // namespace zeb
