/*
 * Implements the form object that application code holds, which hands nearly all display and
 * dialog work to a web twin (TZebBaseJSForm) made in the constructor through a factory.
 * Construction first checks the owner and the session's form limit. It then decides the form's
 * mode from the session's main and login classes, creates the twin and registers the form with the
 * main module. CompleteCreation later applies the stored description, binds members and runs
 * OnCreate once, and Show, ShowModal and request handling call it first. Destruction runs an armed
 * modal callback and OnDestroy, unregisters the form, deletes the twin and may terminate the
 * session; most operations test FWebForm for null, because it is cleared whenever the twin goes.
 */
#include "forms/zeb_base_form.h"

#include <algorithm>

#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module.h"
#include "forms/zeb_module_registry.h"
#include "http/server_limits.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/class_registry.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

// Built once on first call; its parent is TComponent's table, so the chain that
// ZebDescribedClasses walks reaches TComponent's table after this one.
const TPublishedClass& TZebBaseIntermForm::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebBaseIntermForm>("TZebBaseIntermForm", &TComponent::StaticPublished()).Build();
  return Table;
}

// Parent is TZebBaseIntermForm's table, so a walk from here visits TZebBaseForm, then
// TZebBaseIntermForm, then TComponent.
const TPublishedClass& TZebBaseForm::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebBaseForm>("TZebBaseForm", &TZebBaseIntermForm::StaticPublished()).Build();
  return Table;
}

namespace {

// The twin factory used by both public constructors; derived classes pass their own through the
// protected constructor.
TZebBaseJSForm* MakeBaseTwin(TZebBaseForm* Form, TZebFormModes Mode) { return new TZebBaseJSForm(Form, Mode); }

// The form's mode, from the class being constructed and the session's state.
TZebFormModes DecideMode(const std::string& Class, TZebGUIApplication* App) {
  // Returned unchanged when there is no session, no server or no recorded class name.
  TZebFormModes Mode;
  TZebGUISession* Session = App ? App->ZebSession() : nullptr;
  if (!Session || !Session->Server() || Class.empty()) return Mode;
  // Main and login classes are configured per platform: index 1 for mobile sessions, 0 otherwise.
  const int Platform = Session->IsMobile() ? 1 : 0;
  const TZebClassRef& MainClass = Session->Server()->MainFormClass(Platform);
  const TZebClassRef& LoginClass = Session->Server()->LoginFormClass(Platform);
  TZebMainModuleBase* Module = App->MainModule();
  // Once a main form is registered, a further instance of the main class does not get fmMain.
  const bool MainRegistered = Module && Module->MainForm();
  // Example: the main class with a login class configured and the login form already made yields
  // fmMain alone; with no login class, or before any login form exists, it yields fmMain and
  // fmMaster.
  if (MainClass && SameText(Class, MainClass.Name) && !MainRegistered) {
    Mode.Include(fmMain);
    if (!LoginClass || !Session->LoginFormCreated()) Mode.Include(fmMaster);
  } else if (LoginClass && SameText(Class, LoginClass.Name)) {
    Mode.Include(fmLogin);
    Mode.Include(fmMaster);
  }
  return Mode;
}

}  // namespace

// Described form with the base twin; FDescribed keeps its default of true.
TZebBaseForm::TZebBaseForm(TComponent* AOwner) : TZebBaseIntermForm(AOwner) { Construct(MakeBaseTwin); }

// For classes built wholly in C++: CompleteCreation skips the description lookup and its
// missing-resource error.
TZebBaseForm::TZebBaseForm(TComponent* AOwner, TZebNoDescription) : TZebBaseIntermForm(AOwner), FDescribed(false) {
  Construct(MakeBaseTwin);
}

// Lets a derived class supply its own twin factory and say whether a description is expected.
TZebBaseForm::TZebBaseForm(TComponent* AOwner, const TTwinFactory& Twin, bool Described)
    : TZebBaseIntermForm(AOwner), FDescribed(Described) {
  Construct(Twin);
}

void TZebBaseForm::Construct(const TTwinFactory& Twin) {
  // Requires both the exact class name (compared case-insensitively) and a successful
  // dynamic_cast, so the static_cast below holds a real application object; a null owner fails.
  if (!AOwnerIsApplication(Owner())) throw EComponentError("Form Owner must be ZebApplication");
  // Recorded now because ZebCreate's constructing-class scope lasts only through the new
  // expression; DecideMode compares it with the configured main and login classes.
  FConstructedClass = ConstructingClassName();
  auto* App = static_cast<TZebGUIApplication*>(Owner());
  // A session holds a bounded number of forms: one more is refused before
  // anything of it is made.
  if (TZebMainModuleBase* Module = App->MainModule()) {
    TZebGUISession* Session = App->ZebSession();
    // The count passed is the forms already registered, read before this form registers below.
    if (Session && Session->Server()) Session->Server()->ServerLimits().CheckNewForm(Module->FormList().size());
  }
  // Decided before the twin is made, since the factory receives the mode, and before registration,
  // which passes its main and login flags.
  FMode = DecideMode(FConstructedClass, App);
  FWebForm = Twin(this, FMode);
  if (auto* Module = dynamic_cast<TZebMainModuleBase*>(App->MainModule()))
    Module->RegisterFormInstance(this, FMode.Contains(fmMain), FMode.Contains(fmLogin));
  // Hooks that wire browser listeners when a handler is set.
  auto Keys = [this](bool) {
    // The bool argument is ignored; the twin may already be gone when a handler changes during
    // destruction.
    if (FWebForm) FWebForm->KeyHandlersChanged();
  };
  OnKeyDown.SetChangedHook(Keys);
  OnKeyUp.SetChangedHook(Keys);
  OnKeyPress.SetChangedHook(Keys);
  OnSubmit.SetChangedHook(Keys);
  OnCancel.SetChangedHook(Keys);
}

bool TZebBaseForm::AOwnerIsApplication(TComponent* AOwner) {
  return AOwner && SameText(AOwner->ClassName(), "TZebGUIApplication") &&
         dynamic_cast<TZebGUIApplication*>(AOwner) != nullptr;
}

TZebBaseForm::~TZebBaseForm() {
  // Its flag makes repeated calls do nothing; it runs first so that the twin, still alive, can run
  // an armed modal callback.
  BeforeDestruction();
  // The main module learns that the form goes (it may end the session).
  if (TZebMainModuleBase* Module = MainModule()) Module->UnRegisterFormInstance(this);
  TZebGUISession* Session = this->Session();
  // Read before the twin and the components go; it decides below whether a failed form ends the
  // session.
  const bool WasMaster = FMode.Contains(fmMaster);
  if (FWebForm) {
    // FWebForm is cleared before the delete, so calls made while the twin is destroyed see no
    // twin.
    TZebBaseJSForm* Twin = FWebForm;
    FWebForm = nullptr;
    delete Twin;
  }
  // The controls see their form going, so they write nothing more to the browser.
  Destroying();
  DestroyComponents();
  if (Session) {
    Session->ForgetComponent(this);
    // The session ends when no main module remains and the form did not fail, or when a failed
    // form was master. Example: a login form whose CompleteCreation threw ends the session; a
    // failed ordinary dialog does not.
    const bool NoModule = !Session->MainModule();
    if ((NoModule && !FFailed) || (FFailed && WasMaster)) Session->Terminate();
  }
}

void TZebBaseForm::Notification(TComponent* Component, TOperation Operation) {
  TZebBaseIntermForm::Notification(Component, Operation);
  // Clears the pointer when the twin is removed by other means, so later calls take their no-twin
  // branches.
  if (Operation == opRemove && Component == FWebForm) FWebForm = nullptr;
}

std::string TZebBaseForm::MakeFormName(const std::string& Given) { return UniqueRegisteredName(Given); }

bool TZebBaseForm::CompleteCreation() {
  // FCompleted is set before the work, so a throwing description or binding is not retried, and a
  // nested call returns true at once.
  if (FCompleted) return true;
  FCompleted = true;
  try {
    bool Found = false;
    if (FDescribed) {
      const TZebGUISession* S = Session();
      Found = ZebLoadDescriptions(
          *this, [this](const std::string& Given) { return MakeFormName(Given); },
          urIsForm | (S && S->IsMobile() ? urIsMobile : 0u));
    }
    // Only TZebForm and TZebBaseForm themselves may lack a description; any other described class
    // without one is an error.
    if (!Found && FDescribed && !SameText(ClassName(), "TZebForm") && !SameText(ClassName(), "TZebBaseForm"))
      throw EComponentError("Resource " + ClassName() + " not found");
    // Runs even when no description was found, filling bound members from whatever components the
    // form owns.
    FBinder.BindAll(*this);
  } catch (...) {
    // A failed form loses its twin at once; DoHandleRequest then skips it, and the destructor ends
    // the session if it was master.
    FFailed = true;
    if (FWebForm) {
      TZebBaseJSForm* Twin = FWebForm;
      FWebForm = nullptr;
      delete Twin;
    }
    throw;
  }
  // Separate from FCompleted and reached only after loading and binding succeeded, so OnCreate
  // runs at most once.
  if (!FCreateDone) {
    FCreateDone = true;
    if (OnCreate) {
      TZebGUISession* S = Session();
      // Blocking is switched off only for the OnCreate call; S is the session's pointer, which
      // stays usable if the handler frees the form.
      if (S) S->DisableBlocking();
      const bool Alive = CallEvent("OnCreate", OnCreate);
      if (S) S->EnableBlocking();
      // False tells Show, ShowModal and request handling that the form no longer exists.
      if (!Alive) return false;
    }
  }
  return true;
}

bool TZebBaseForm::RunSafely(const std::function<void()>& Fn, const char* Source) {
  // Watches this object so that the alert branch and the result know whether Fn freed the form.
  TLifeWatch Watch(this);
  // Taken first: the step may free the form; the session outlives it.
  TZebGUISession* S = Session();
  try {
    Fn();
  } catch (const EZebAbort&) {
    throw;
  } catch (const std::exception& E) {
    // The session handles the exception first; otherwise the alert goes to the twin if the form
    // survived, else to the session.
    if (!(S && S->HandleException(&E, Source, true))) {
      if (Watch.Alive() && FWebForm)
        FWebForm->Alert(E.what());
      else if (S)
        S->ShowAlert(E.what());
    }
  }
  // Example: a handler that deletes the form yields false here even when nothing was thrown.
  return Watch.Alive();
}

TZebGUIApplication* TZebBaseForm::ZebApplication() const { return dynamic_cast<TZebGUIApplication*>(Owner()); }

TZebGUISession* TZebBaseForm::Session() const {
  TZebGUIApplication* App = ZebApplication();
  return App ? App->ZebSession() : nullptr;
}

TZebGUIMainModule* TZebBaseForm::GUIMainModule() const {
  TZebGUIApplication* App = ZebApplication();
  return App ? dynamic_cast<TZebGUIMainModule*>(App->MainModule()) : nullptr;
}

// Precondition: the twin exists; this member has no null check.
TZebFont& TZebBaseForm::Font() { return FWebForm->Font(); }

TZebClientEvents& TZebBaseForm::ClientEvents() {
  if (!FClientEvents) FClientEvents = std::make_unique<TZebClientEvents>();
  return *FClientEvents;
}

// Empty when there is no twin or the twin has no JS control.
std::string TZebBaseForm::JSObjectName() const {
  if (!FWebForm) return "";
  TExtObject* Twin = FWebForm->GetJSControl();
  return Twin ? Twin->FJSName : std::string();
}

TComponent* TZebBaseForm::WebFormComponent() const { return FWebForm; }

int TZebBaseForm::CleanupLevel() const {
  const int Held = TZebFormBase::CleanupLevel();
  // The lower of the base level and the twin's current level; with no twin only the base level
  // counts.
  return FWebForm ? std::min(FWebForm->CurrentLevel(), Held) : Held;
}

void TZebBaseForm::BeforeDestruction() {
  // Guarded so that the callback and OnDestroy run once, whether this is first called early or
  // from the destructor.
  if (FBeforeDestructionDone) return;
  FBeforeDestructionDone = true;
  // The modal callback of a form freed on close runs now, while the whole
  // object (with the application's part) still exists, then OnDestroy. The
  // destruction goes on whatever they do: failures are reported by
  // RunSafely, and a silent abort ends only the handler (it must not leave
  // the destructor this runs in).
  try {
    if (FWebForm) {
      // Marked before the callback runs, so the twin knows the form is going while it runs.
      FWebForm->FDestroying = true;
      if (FWebForm->FCallBackArmed) {
        // Disarmed before running, so the callback cannot fire a second time.
        FWebForm->FCallBackArmed = false;
        // If the callback freed the form, OnDestroy is skipped and nothing more of it is touched.
        if (!RunSafely([this] { FWebForm->RunModalCallBack(); }, "CallBack")) return;
      }
    }
    CallEvent("OnDestroy", OnDestroy);
  } catch (const EZebAbort&) {
  }
}

// --- showing and closing ------------------------------------------------------------------------------

void TZebBaseForm::Show() { Show(TZebDialogCallBackProc()); }

void TZebBaseForm::Show(const TZebDialogCallBackProc& CallBack) {
  // A form freed by OnCreate is not shown.
  if (!CompleteCreation()) return;
  if (FWebForm) FWebForm->Show(CallBack);
}

void TZebBaseForm::ShowModal(const TZebDialogCallBackProc& CallBack) {
  if (!CompleteCreation()) return;
  if (FWebForm) FWebForm->ShowModal(CallBack);
}

TModalResult TZebBaseForm::ShowModal() {
  // mrNone when OnCreate freed the form or there is no twin.
  if (!CompleteCreation()) return mrNone;
  return FWebForm ? FWebForm->ShowModalBlocking() : mrNone;
}

void TZebBaseForm::ShowModalN() { ShowModal(TZebDialogCallBackProc()); }

void TZebBaseForm::Close() {
  if (FWebForm) FWebForm->Close();
}

void TZebBaseForm::Hide() {
  if (FWebForm) FWebForm->Hide();
}

// SetModalResult writes both values; reading prefers the twin and uses ModalResult only without
// one.
TModalResult TZebBaseForm::GetModalResult() const { return FWebForm ? FWebForm->GetModalResult() : ModalResult; }

void TZebBaseForm::SetModalResult(TModalResult Value) {
  ModalResult = Value;
  if (FWebForm) FWebForm->SetModalResult(Value);
}

bool TZebBaseForm::FreeOnClose() const { return FWebForm ? FWebForm->FreeOnClose() : FFreeOnClose; }

void TZebBaseForm::SetFreeOnClose(bool Value) {
  FFreeOnClose = Value;
  if (FWebForm) FWebForm->SetFreeOnClose(Value);
}

void TZebBaseForm::DoClose(TCloseAction& Action) {
  // Nothing happens when closing is refused (caNone) or the result is mrCancel.
  if (Action == caNone || GetModalResult() == mrCancel) return;
  TZebGUISession* S = Session();
  TZebGUIApplication* App = ZebApplication();
  if (!S || !App) return;
  // Example: a login form closed with mrOk creates the main class, registers it as the main form,
  // shows it and announces its JS object name.
  if (FMode.Contains(fmLogin) && GetModalResult() == mrOk) {
    // The main form comes up in the same response.
    S->SetWaitingForLogin(false);
    const TZebClassRef& MainClass = S->Server()->MainFormClass(S->IsMobile() ? 1 : 0);
    if (!MainClass) return;
    // Owned by the application, which the form constructor requires.
    TComponent* Made = MainClass.Create(App);
    auto* Main = dynamic_cast<TZebFormBase*>(Made);
    // An object that is not a form is deleted, and no main form appears.
    if (!Main) {
      delete Made;
      return;
    }
    if (TZebMainModuleBase* Module = App->MainModule()) Module->RegisterFormInstance(Main, true, false);
    Main->Show();
    S->AnnounceMainForm(Main->JSObjectName());
  } else if (FMode.Contains(fmMain) && S->LoginFormCreated()) {
    // The session began with a login form: it shows again.
    App->Restart();
  }
}

// --- dialogs -------------------------------------------------------------------------------------------------

int TZebBaseForm::ShowMessage(const std::string& Msg) { return FWebForm ? FWebForm->ShowMessageBlocking(Msg) : 0; }

void TZebBaseForm::ShowMessage(const std::string& Msg, const TZebDialogCallBackProc& CallBack) {
  if (FWebForm) FWebForm->ShowMessage(Msg, CallBack, true);
}

void TZebBaseForm::ShowMessageN(const std::string& Msg) {
  if (FWebForm) FWebForm->ShowMessage(Msg, nullptr, false);
}

// Blocking variants return 0 without a twin; the callback and N variants then do nothing.
int TZebBaseForm::MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return FWebForm ? FWebForm->MessageDlgBlocking(Msg, DlgType, Buttons) : 0;
}

void TZebBaseForm::MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                              const TZebDialogCallBackProc& CallBack) {
  if (FWebForm) FWebForm->MessageDlg(Msg, DlgType, Buttons, CallBack, true);
}

void TZebBaseForm::MessageDlgN(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  if (FWebForm) FWebForm->MessageDlg(Msg, DlgType, Buttons, nullptr, false);
}

void TZebBaseForm::Prompt(const std::string& AMsg, const std::string& AValue, TMsgDlgType DlgType,
                          TMsgDlgButtons Buttons, const TZebPromptCallBackProc& CallBack, bool MultiLines) {
  if (FWebForm) FWebForm->Prompt(AMsg, AValue, DlgType, Buttons, CallBack, MultiLines);
}

int TZebBaseForm::Prompt(const std::string& AMsg, std::string& AValue, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return FWebForm ? FWebForm->PromptBlocking(AMsg, AValue, DlgType, Buttons) : 0;
}

void TZebBaseForm::ShowToast(const std::string& Msg) {
  if (FWebForm) FWebForm->ShowToast(Msg);
}
void TZebBaseForm::ShowProgress(const std::string& Msg) {
  if (FWebForm) FWebForm->ShowProgress(Msg);
}
void TZebBaseForm::UpdateProgress(const std::string& Msg, double Value) {
  if (FWebForm) FWebForm->UpdateProgress(Msg, Value);
}
void TZebBaseForm::HideProgress() {
  if (FWebForm) FWebForm->HideProgress();
}
void TZebBaseForm::ShowMask(const std::string& Msg) {
  if (FWebForm) FWebForm->ShowMask(Msg);
}
void TZebBaseForm::HideMask() {
  if (FWebForm) FWebForm->HideMask();
}

// --- request hooks ---------------------------------------------------------------------------------------

void TZebBaseForm::DoBeforeHandleRequest() {
  if (FWebForm) FWebForm->DoBeforeHandle();
}

void TZebBaseForm::DoHandleRequest() {
  // A failed form handles no requests; a form made with plain new is completed on its first
  // request.
  if (FFailed) return;
  if (!CompleteCreation()) return;
  if (FWebForm) FWebForm->DoHandle();
}

void TZebBaseForm::DoAfterHandleRequest() {
  if (FWebForm) FWebForm->DoAfterHandle();
}

void TZebBaseForm::DoFinalHandleRequest() {
  if (FWebForm) FWebForm->DoFinalHandle();
}

void TZebBaseForm::ClearSealed() {
  if (FWebForm) FWebForm->ClearSealed();
}

// --- dialogs without a form -----------------------------------------------------------------------------------

namespace {
TZebBaseForm* MasterForm() {
  TZebGUISession* S = ZebSession();
  TZebMainModuleBase* Module = S ? S->MainModule() : nullptr;
  // Null outside a session, without a main module, or when the master form is not a TZebBaseForm.
  return Module ? dynamic_cast<TZebBaseForm*>(Module->GetMasterForm()) : nullptr;
}
}  // namespace

// Does nothing when there is no master form.
void ZebShowMessage(const std::string& Msg) {
  if (TZebBaseForm* Form = MasterForm()) Form->ShowMessage(Msg);
}

void ZebMessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   const TZebDialogCallBackProc& CallBack) {
  if (TZebBaseForm* Form = MasterForm()) Form->MessageDlg(Msg, DlgType, Buttons, CallBack);
}

}  // namespace zeb
