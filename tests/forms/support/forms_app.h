#pragma once
// The application of the forms tests: a main module, a main form with
// buttons that open a modal dialog, message boxes and prompts, close the
// main form, change the theme and place a frame twice; a login form; a
// dialog; a frame. "/?s=<scenario>" picks what the session does:
//   login   - the session starts with the login form
//   sync    - synchronous operations (blocking ShowModal and dialogs)
//   theme   - the main module recalls the last theme from its cookie
// The environment variable ZEB_FORMS_PAGE_MODE=1 shows the main form as the page.
//
// Handlers write what they saw to the main form's Status label and to a
// log the in-process tests read (FormsLog).

#include <string>
#include <vector>

#include "forms/support/test_controls.h"
#include "forms/zeb_data_module.h"
#include "forms/zeb_form.h"
#include "forms/zeb_frame.h"
#include "forms/zeb_main_module.h"

namespace zeb::formstest {

// Lines written by handlers (any thread), taken by the tests.
void FormsLog(const std::string& Line);
std::vector<std::string> TakeFormsLog();

class TFormsModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TFormsModule)
 public:
  explicit TFormsModule(TComponent* AOwner);
  void ModuleBeforeLogin(TZebGUISession* Sender, bool& Handled);
  std::string Scenario;
};

class TTestFrame : public TZebFrame {
  ZEB_PUBLISHED_CLASS(TTestFrame)
 public:
  explicit TTestFrame(TComponent* AOwner);
  void FrameButtonClick(TObject* Sender);
  TTestButton* FrameButton = nullptr;
  TTestLabel* FrameLabel = nullptr;
  int Clicks = 0;
};

class TFormsDialog : public TZebForm {
  ZEB_PUBLISHED_CLASS(TFormsDialog)
 public:
  explicit TFormsDialog(TComponent* AOwner);
  TTestButton* OkButton = nullptr;
  TTestButton* CancelButton = nullptr;
};

class TGuardedForm;
class TPeekForm;

// A form built in C++ only, shown with Show() (not modal): its Close button's
// handler calls Close(), its OK button closes it through its ModalResult, and
// the window's close tool closes it. Freed when it closes, unless
// FreeOnClose was turned off (then hidden, and shown again later).
class TClosingForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TClosingForm)
 public:
  explicit TClosingForm(TComponent* AOwner);
  TTestButton* CloseButton = nullptr;
  TTestButton* OkButton = nullptr;
};

// A form built in C++ only whose button asks a blocking question on the form
// itself (synchronous sessions), and logs the answer once the wait ends; its
// active control is that button, which another button frees.
class TAskingForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TAskingForm)
 public:
  explicit TAskingForm(TComponent* AOwner);
  TTestButton* AskButton = nullptr;
  // Frees AskButton, the form's active control.
  TTestButton* DropButton = nullptr;
  // Opens the dialog modally with a callback that uses this form.
  TTestButton* ChildButton = nullptr;
};

class TFormsMainForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TFormsMainForm)
 public:
  explicit TFormsMainForm(TComponent* AOwner);
  void FormCreate(TObject* Sender);
  void OpenModalClick(TObject* Sender);
  void BlockModalClick(TObject* Sender);
  void AskClick(TObject* Sender);
  void AskBlockingClick(TObject* Sender);
  void AskNameClick(TObject* Sender);
  void AskSecretClick(TObject* Sender);
  void QuitClick(TObject* Sender);
  void ThemeClick(TObject* Sender);
  void FramesClick(TObject* Sender);
  void GuardedClick(TObject* Sender);
  void RetitleClick(TObject* Sender);
  void TitleClick(TObject* Sender);
  void LookupClick(TObject* Sender);
  void CustomDlgClick(TObject* Sender);
  void UndescribedClick(TObject* Sender);
  void LimitsClick(TObject* Sender);
  void SizedClick(TObject* Sender);
  void OpenAskingClick(TObject* Sender);
  void BlockAskingClick(TObject* Sender);
  void DecoratedClick(TObject* Sender);
  void PromptBlockingClick(TObject* Sender);
  void MdiClick(TObject* Sender);
  // Open the peek form, hide it, show it, and both in one request (Visible);
  // each writes "peek:visible=<0|1>,showing=<0|1>".
  void PeekOpenClick(TObject* Sender);
  void PeekHideClick(TObject* Sender);
  void PeekShowClick(TObject* Sender);
  void PeekBlinkClick(TObject* Sender);
  // Shows a form whose OnShow raises the silent abort.
  void AbortShowClick(TObject* Sender);
  void OpenClosingClick(TObject* Sender);
  void OpenKeptClick(TObject* Sender);
  void CloseLatestClick(TObject* Sender);
  void ClosingStateClick(TObject* Sender);
  void SetStatus(const std::string& Text);

  TTestLabel* Status = nullptr;
  TTestFrame* FrameA = nullptr;
  TTestFrame* FrameB = nullptr;
  TGuardedForm* Guarded = nullptr;
  TPeekForm* Peek = nullptr;
  // The closing forms opened, by name (they may be gone: looked up by name).
  std::vector<std::string> ClosingNames;
  TClosingForm* Kept = nullptr;  // hidden when closed, freed with the session
};

// A described form with an icon from its image list, tool buttons, mouse
// and key press events, a screen mask and a layout class; its handlers write
// to Said and to the log ("decorated:...").
class TFormsDecorated : public TZebForm {
  ZEB_PUBLISHED_CLASS(TFormsDecorated)
 public:
  explicit TFormsDecorated(TComponent* AOwner);
  void ToolClick(TObject* Sender);
  void DecoratedMouseDown(TObject* Sender, TMouseButton Button, TZebShiftState Shift, int X, int Y);
  void DecoratedMouseEnter(TObject* Sender);
  void DecoratedMouseLeave(TObject* Sender);
  void DecoratedKeyPress(TObject* Sender, char32_t& Key);
  void Say(const std::string& Text);
  TTestLabel* Said = nullptr;
};

// An MDI child of the main form (FormStyle fsMDIChild), built in C++ only.
class TMdiChildForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TMdiChildForm)
 public:
  explicit TMdiChildForm(TComponent* AOwner);
};

class TFormsLogin : public TZebForm {
  ZEB_PUBLISHED_CLASS(TFormsLogin)
 public:
  static bool IsLoginForm() { return true; }
  explicit TFormsLogin(TComponent* AOwner);
  TTestButton* LoginButton = nullptr;
};

// A form built in C++ only whose size was set before its limits.
class TSizedForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TSizedForm)
 public:
  explicit TSizedForm(TComponent* AOwner);
};

// A form built in C++ only that is hidden, not freed, when it closes; its
// close writes "peek:closed" to the log.
class TPeekForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TPeekForm)
 public:
  explicit TPeekForm(TComponent* AOwner);
};

// A form built in C++ only: a blank caption; its first close is refused by OnClose.
class TGuardedForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TGuardedForm)
 public:
  explicit TGuardedForm(TComponent* AOwner);
  int Refused = 0;
};

// A form class whose description was never embedded.
class TUndescribedForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TUndescribedForm)
 public:
  explicit TUndescribedForm(TComponent* AOwner) : TZebForm(AOwner) {}
};

// A value holder for the data module's description.
class TTestValue : public TComponent {
  ZEB_PUBLISHED_CLASS(TTestValue)
 public:
  explicit TTestValue(TComponent* AOwner) : TComponent(AOwner) {}
  std::string Value;
};

// A data module made on its first lookup (the module's CreateOnDemand).
class TTestData : public TZebDataModule {
  ZEB_PUBLISHED_CLASS(TTestData)
 public:
  explicit TTestData(TComponent* AOwner);
  TTestValue* Greeting = nullptr;
};

// Registers the module and the forms (idempotent).
void RegisterFormsTestClasses();

}  // namespace zeb::formstest
