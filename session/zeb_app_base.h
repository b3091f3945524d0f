#pragma once
// What the session layer needs of the application's per-session objects: the
// main module (one per session) and the forms. The real main module and forms
// derive from these; the session creates them through the classes the
// application registered (server/registration.h) and only calls what is here.
//
// Ownership: the session's application object owns the main module and every
// form (forms are created with the application object as owner).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "server/server_settings.h"

namespace zeb {

class TZebGUISession;
class TZebGUIApplication;
class TZebMainModuleBase;

enum TZebModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum TZebBackButtonAction { bbaDoNothing, bbaWarnUser };
// syncLessSafe: posted field values are assigned without relaxing the
// session's request blocking.
enum TZebSynchronousOptions { syncDefault, syncLessSafe };

// The viewport meta settings the start-up page writes.
struct TZebViewportSettings {
  double InitialScale = 1.0;
  double MaximumScale = 10.0;
  bool Scrollable = true;
  bool UserScalable = true;
  bool MaskScrollable = false;
};

class TZebFormBase : public TComponent {
 public:
  explicit TZebFormBase(TComponent* AOwner);
  ~TZebFormBase() override;
  std::string ClassName() const override { return "TZebFormBase"; }

  // Creates the browser twin (or brings it up again).
  virtual void Show() {}
  // Request hooks, run on every form of the application (SignalBeforeHandled,
  // SignalHandled).
  virtual void DoBeforeHandleRequest() {}
  virtual void DoHandleRequest() {}
  virtual void DoAfterHandleRequest() {}
  virtual void DoFinalHandleRequest() {}
  virtual void ClearSealed() {}
  // The lowest worker nesting level at which something still needs the form
  // (a blocking ShowModal, a wait for a dialog's answer, a running handler of
  // one of its components); a form in the clean-up list is destroyed only
  // once the level has dropped below it.
  virtual int CleanupLevel() const;
  void SetCleanupLevel(int Level) { FCleanupLevel = Level; }
  // Holds at a nesting level (TZebFormHold), counted.
  void AddHold(int Level) { FHolds.push_back(Level); }
  void RemoveHold(int Level);
  // Whether the form has a twin in the browser (UnRegisterFormInstance only
  // changes the end flag for such forms).
  virtual bool HasWebTwin() const { return true; }
  virtual bool IsMainAndMaster() const { return false; }
  // A control with a modal result was clicked (the forms close with it).
  virtual void ApplyModalResult(int Value) { ModalResult = Value; }
  // The JS name of the form's browser object; empty while it has none.
  virtual std::string JSObjectName() const { return ""; }
  // The control that is the form's twin in the browser (the component layer's
  // web form), or nullptr.
  virtual TComponent* WebFormComponent() const { return nullptr; }

  // The form's modal result (mrNone, mrOk, ... or an application's own value).
  int ModalResult = mrNone;
  TZebMainModuleBase* MainModule() const { return FMainModule; }

 private:
  friend class TZebMainModuleBase;
  TZebMainModuleBase* FMainModule = nullptr;
  int FCleanupLevel = 0x7FFFFFFF;
  std::vector<int> FHolds;
};

// Keeps a form from being freed by the session's clean-up while the code
// that made it runs (at the worker nesting level Level); harmless when the
// form is freed otherwise meanwhile.
//
//   TZebFormHold Hold(Form, Session->NestedLevel());
//   ... wait for the browser ...
class TZebFormHold {
 public:
  TZebFormHold(TZebFormBase* Form, int Level);
  ~TZebFormHold();
  TZebFormHold(const TZebFormHold&) = delete;
  TZebFormHold& operator=(const TZebFormHold&) = delete;

 private:
  TZebFormBase* FForm;
  TLifeWatch FWatch;
  int FLevel;
};

// The form that owns a component (the first form up its owner chain), or nullptr.
TZebFormBase* ZebOwnerFormOf(TComponent* Component);

using TZebBeforeLoginEvent = std::function<void(TZebGUISession* Sender, bool& Handled)>;
using TZebHandleRequestEvent = std::function<void(TZebGUISession* ASession, bool& Handled)>;

class TZebMainModuleBase : public TComponent {
 public:
  explicit TZebMainModuleBase(TComponent* AOwner);
  ~TZebMainModuleBase() override;
  std::string ClassName() const override { return "TZebMainModuleBase"; }

  // Called by the session right after construction.
  virtual void SetZebApplication(TZebGUIApplication* App) { FZebApplication = App; }
  TZebGUIApplication* ZebApplication() const { return FZebApplication; }

  // A form of the main form class becomes MainForm, one of the login form
  // class LoginForm; the form joins FormList.
  virtual void RegisterFormInstance(TZebFormBase* Form, bool IsMainForm, bool IsLoginForm);
  virtual void UnRegisterFormInstance(TZebFormBase* Form);
  TZebFormBase* MainForm() const { return FMainForm; }
  TZebFormBase* LoginForm() const { return FLoginForm; }
  TZebFormBase* GetMasterForm() const { return FMainForm ? FMainForm : FLoginForm; }
  const std::vector<TZebFormBase*>& FormList() const { return FFormList; }
  // Changes whenever a form joins or leaves FormList, so that a walk over a
  // copy of the list knows cheaply whether its forms are all still there.
  std::uint64_t FormListVersion() const { return FFormListVersion; }

  // Session-wide settings the session layer and the start-up page read.
  bool Terminated = false;
  bool EnableSynchronousOperations = false;
  TZebSynchronousOptions SynchronousOptions = syncDefault;
  bool TerminateOnBrowserClose = true;
  bool RTL = false;
  bool DisableChromeRefresh = true;
  TZebBackButtonAction BackButtonAction = bbaDoNothing;
  std::string ExtLocale = "[Auto]";
  std::string Theme = "classic";
  std::string TouchTheme = "triton";
  std::string Title;
  TZebViewportSettings DesktopViewport;
  TZebServerMessages ServerMessages;

  // The login page's background picture as a URL (empty: none); Fit: sized
  // to the page.
  virtual std::string LoginBackgroundURL(bool& Fit) {
    Fit = false;
    return "";
  }

  TZebBeforeLoginEvent OnBeforeLogin;
  TZebHandleRequestEvent OnHandleRequest;
  // The browser window of the session was closed (Sender: the main module).
  TNotifyEvent OnBrowserClose;

 private:
  TZebGUIApplication* FZebApplication = nullptr;
  TZebFormBase* FMainForm = nullptr;
  TZebFormBase* FLoginForm = nullptr;
  std::vector<TZebFormBase*> FFormList;
  std::uint64_t FFormListVersion = 0;
};

}  // namespace zeb
