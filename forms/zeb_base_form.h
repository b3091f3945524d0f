#pragma once
// The form object: what application code sees of a form. Its class chain is
// TZebFormBase (what the session knows of forms) -> TZebBaseIntermForm ->
// TZebBaseForm -> TZebIntermForm -> TZebForm -> the application's form.
//
// TZebBaseForm owns the web twin (TZebBaseJSForm, zeb_js_form_base.h), which
// keeps nearly every property and writes the JavaScript; the form object
// adds the stored description, the event handlers, the link to the session,
// and the operations application code calls: Show, ShowModal, Close and the
// message dialogs. Its owner must be the session's application object.
//
// Construction has two steps (see zeb_described.h): the constructor decides
// the form's mode and creates the twin; CompleteCreation (ZebCreateForm, the
// session, or the first Show / render cycle) applies the stored description,
// binds members and runs OnCreate.

#include <functional>
#include <memory>
#include <string>

#include "components/zeb_client_events.h"
#include "components/zeb_component.h"
#include "forms/zeb_described.h"
#include "forms/zeb_form_event.h"
#include "forms/zeb_form_types.h"
#include "session/zeb_app_base.h"

namespace zeb {

class TZebBaseJSForm;
class TZebFont;
class TZebGUIApplication;
class TZebGUIMainModule;
class TZebGUISession;
class TZebStrings;

// Passed by a form class that is built entirely in C++ (no stored description).
struct TZebNoDescription {};
inline constexpr TZebNoDescription zebNoDescription{};

class TZebBaseIntermForm : public TZebFormBase {
 public:
  explicit TZebBaseIntermForm(TComponent* AOwner) : TZebFormBase(AOwner) {}
  std::string ClassName() const override { return "TZebBaseIntermForm"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }
  virtual TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }

 protected:
  TFormBorderStyle FBorderStyle = bsSizeable;
};

class TZebBaseForm : public TZebBaseIntermForm {
 public:
  // Makes the twin (TZebBaseJSForm for TZebBaseForm, TZebJSForm for TZebForm).
  using TTwinFactory = std::function<TZebBaseJSForm*(TZebBaseForm* Form, TZebFormModes Mode)>;

  explicit TZebBaseForm(TComponent* AOwner);
  TZebBaseForm(TComponent* AOwner, TZebNoDescription);
  ~TZebBaseForm() override;
  std::string ClassName() const override { return "TZebBaseForm"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }

  // Applies the stored description, binds members and runs OnCreate (once).
  // False when OnCreate freed the form.
  bool CompleteCreation();
  template <class T>
  void Bind(T*& Field, std::string Name) {
    FBinder.Bind(Field, std::move(Name));
  }

  // --- state ----------------------------------------------------------------------------------
  TZebFormModes Mode() const { return FMode; }
  bool Failed() const { return FFailed; }
  TZebBaseJSForm* WebForm() const { return FWebForm; }
  bool WebMode() const { return FWebMode; }
  TZebGUIApplication* ZebApplication() const;
  TZebGUISession* Session() const;
  TZebGUIMainModule* GUIMainModule() const;
  bool AsyncResize() const { return FAsyncResize; }
  // Made on first use: most forms have no client event scripts.
  TZebClientEvents& ClientEvents();
  const TZebClientEvents* ClientEventsIfMade() const { return FClientEvents.get(); }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  TZebFont& Font();

  // --- showing and closing ----------------------------------------------------------------------
  void Show() override;
  void Show(const TZebDialogCallBackProc& CallBack);
  void ShowModal(const TZebDialogCallBackProc& CallBack);
  // Waits for the result where synchronous operations allow it; else mrNone at once.
  TModalResult ShowModal();
  void ShowModalN();
  void Close();
  void Hide();
  TModalResult GetModalResult() const;
  // A non-zero value closes a showing form.
  void SetModalResult(TModalResult Value);
  void ApplyModalResult(int Value) override { SetModalResult(Value); }
  bool FreeOnClose() const;
  void SetFreeOnClose(bool Value);

  // --- dialogs (on this form's twin) --------------------------------------------------------------------
  // Blocking where synchronous operations allow it (returns the answer), else 0 at once.
  int ShowMessage(const std::string& Msg);
  void ShowMessage(const std::string& Msg, const TZebDialogCallBackProc& CallBack);
  void ShowMessageN(const std::string& Msg);
  int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  void MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  const TZebDialogCallBackProc& CallBack);
  void MessageDlgN(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  void Prompt(const std::string& AMsg, const std::string& AValue, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
              const TZebPromptCallBackProc& CallBack, bool MultiLines = false);
  int Prompt(const std::string& AMsg, std::string& AValue, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
  void ShowToast(const std::string& Msg);
  void ShowProgress(const std::string& Msg);
  void UpdateProgress(const std::string& Msg, double Value);
  void HideProgress();
  void ShowMask(const std::string& Msg);
  void HideMask();

  // --- what the session calls ------------------------------------------------------------------------
  void DoBeforeHandleRequest() override;
  void DoHandleRequest() override;
  void DoAfterHandleRequest() override;
  void DoFinalHandleRequest() override;
  void ClearSealed() override;
  int CleanupLevel() const override;
  bool HasWebTwin() const override { return FWebForm != nullptr; }
  bool IsMainAndMaster() const override { return FMode.Contains(fmMain) && FMode.Contains(fmMaster); }
  std::string JSObjectName() const override;
  TComponent* WebFormComponent() const override;
  void BeforeDestruction() override;
  void Notification(TComponent* Component, TOperation Operation) override;

  // The close handling after OnClose (login and main forms).
  virtual void DoClose(TCloseAction& Action);
  // Runs Fn, a step that runs application code; an exception goes to the
  // session's handling, else an alert, and stops there (the silent abort
  // passes on). False when the form was freed on the way (then touch nothing
  // of it).
  bool RunSafely(const std::function<void()>& Fn, const char* Source);
  // Runs the form's event handler Handler (Event: its published name) with
  // the form as sender, through RunSafely; false when it freed the form.
  template <class H, class... A>
  bool CallEvent(const char* Event, const H& Handler, A&&... Args) {
    if (!Handler) return true;
    THandlerCall Call(this, Event);
    return RunSafely([&] { Call(Handler, this, std::forward<A>(Args)...); }, Event);
  }

  // --- events --------------------------------------------------------------------------------------------
  TZebFormEvent<void(TObject*)> OnCreate;
  TZebFormEvent<void(TObject*)> OnDestroy;
  TZebFormEvent<void(TObject*, TCloseAction&)> OnClose;
  TZebFormEvent<void(TObject*)> OnShow;
  TZebFormEvent<void(TObject*)> OnBeforeShow;
  TZebFormEvent<void(TObject*)> OnAfterShow;
  TZebFormEvent<void(TObject*)> OnActivate;
  TZebFormEvent<void(TObject*)> OnDeactivate;
  TZebFormEvent<void(TObject*)> OnReady;
  TZebFormEvent<void(TObject*)> OnResize;
  TZebFormEvent<void(TObject*, int, int)> OnScreenResize;
  TZebFormEvent<void(TObject*)> OnSessionIdle;
  TZebFormEvent<void(TObject*, uint16_t&, TZebShiftState)> OnKeyDown;
  TZebFormEvent<void(TObject*, uint16_t&, TZebShiftState)> OnKeyUp;
  // The typed character as a code point (see TZebKeyPressFormEvent).
  TZebKeyPressFormEvent OnKeyPress;
  TZebFormEvent<void(TObject*)> OnSubmit;
  TZebFormEvent<void(TObject*)> OnCancel;
  TZebFormEvent<void(TObject*, const std::string&, TZebStrings&)> OnAjaxEvent;

 protected:
  TZebBaseForm(TComponent* AOwner, const TTwinFactory& Twin, bool Described);
  // The name of a form without a description, and a unique one for a described form.
  virtual std::string MakeFormName(const std::string& Given);
  TZebFieldBinder FBinder;

 private:
  static bool AOwnerIsApplication(TComponent* AOwner);
  void Construct(const TTwinFactory& Twin);
  void EndSessionIfNeeded();

  TZebFormModes FMode;
  bool FFailed = false;
  TZebBaseJSForm* FWebForm = nullptr;
  bool FWebMode = true;
  bool FFreeOnClose = true;
  bool FAsyncResize = true;
  bool FDescribed = true;
  bool FCompleted = false;
  bool FCreateDone = false;
  bool FBeforeDestructionDone = false;
  std::unique_ptr<TZebClientEvents> FClientEvents;
  int FImageIndex = -1;
  std::string FConstructedClass;
};

// Dialogs without a form: on the session's master form (main form, else the
// login form); nothing outside a session or without a master form.
void ZebShowMessage(const std::string& Msg);
void ZebMessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                   const TZebDialogCallBackProc& CallBack = nullptr);

}  // namespace zeb
