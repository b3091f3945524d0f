/*
 * The application that the forms tests run inside the real server: a main module, a main form
 * whose published click handlers each drive one feature (modal dialogs, message boxes, prompts,
 * frames, MDI, visibility, closing), and the small forms and data module those handlers open or
 * look up. Handlers report what happened through a process-wide list of lines guarded by a mutex,
 * which tests drain with TakeFormsLog. The module reads the application's "s" parameter once as
 * Scenario, and that value switches synchronous operations, theme recall, the login step and what
 * the main form does as it is made. RegisterFormsTestClasses puts every class into the server's
 * registries once per process, however often it is called.
 */
#include "forms/support/forms_app.h"

#include <mutex>

#include "components/zeb_button_items.h"
#include "forms/support/freeing_buttons.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module_settings.h"
#include "forms/zeb_module_registry.h"
#include "platform/class_registry.h"
#include "server/exceptions.h"
#include "js/thread_scope.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb::formstest {

namespace {
// FormsLog and TakeFormsLog both hold this lock, so an append from a handler and a drain by the
// test never interleave.
std::mutex gLogLock;
std::vector<std::string> gLog;

// Without an application the scenario is empty, which matches none of the scenario names checked
// below, so nothing is switched on.
std::string ScenarioOf(TZebGUIApplication* App) { return App ? App->Parameters().Values("s") : std::string(); }
}  // namespace

// Lines keep the order of their appends; nothing is ever dropped except by TakeFormsLog.
void FormsLog(const std::string& Line) {
  std::lock_guard<std::mutex> Guard(gLogLock);
  gLog.push_back(Line);
}

// Moving out of the vector leaves it empty, so each call returns only the lines logged since the
// previous take.
std::vector<std::string> TakeFormsLog() {
  std::lock_guard<std::mutex> Guard(gLogLock);
  return std::move(gLog);
}

// --- main module -----------------------------------------------------------------------------------

const TPublishedClass& TFormsModule::StaticPublished() {
  // The builder starts from the base module's table and adds ModuleBeforeLogin by name, so the
  // server can find the handler; the function-local static is built once, on the first call.
  static const TPublishedClass Table = TPublishedBuilder<TFormsModule>(TZebGUIMainModule::StaticPublished())
                                           .Method("ModuleBeforeLogin", &TFormsModule::ModuleBeforeLogin)
                                           .Build();
  return Table;
}

TFormsModule::TFormsModule(TComponent* AOwner) : TZebGUIMainModule(AOwner) {
  // Scenario is fixed when the module is made: "sync" turns synchronous operations on, "theme"
  // recalls the last theme, and the other names are read later by ModuleBeforeLogin and the main
  // form's FormCreate.
  Scenario = ScenarioOf(ZebApplication());
  EnableSynchronousOperations = Scenario == "sync";
  RecallLastTheme = Scenario == "theme";
  OnBrowserClose = [](TObject*) { FormsLog("OnBrowserClose"); };
}

// Handled is left false only in the "login" scenario; every other scenario marks the login step as
// handled.
void TFormsModule::ModuleBeforeLogin(TZebGUISession*, bool& Handled) { Handled = Scenario != "login"; }

// --- frame -----------------------------------------------------------------------------------------

const TPublishedClass& TTestFrame::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TTestFrame>(TZebFrame::StaticPublished())
                                           .Method("FrameButtonClick", &TTestFrame::FrameButtonClick)
                                           .Build();
  return Table;
}

TTestFrame::TTestFrame(TComponent* AOwner) : TZebFrame(AOwner) {
  // Bind ties each field to the child of that name from the frame's description.
  Bind(FrameButton, "FrameButton");
  Bind(FrameLabel, "FrameLabel");
}

void TTestFrame::FrameButtonClick(TObject*) {
  // Clicks belongs to each frame, so FrameA and FrameB count apart: a second click on FrameA's
  // button captions its label "FrameA clicked 2" and logs "frame:FrameA:2".
  ++Clicks;
  FrameLabel->SetCaption(Name() + " clicked " + std::to_string(Clicks));
  FormsLog("frame:" + Name() + ":" + std::to_string(Clicks));
}

// --- dialog ------------------------------------------------------------------------------------------

const TPublishedClass& TFormsDialog::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TFormsDialog>(TZebForm::StaticPublished()).Build();
  return Table;
}

TFormsDialog::TFormsDialog(TComponent* AOwner) : TZebForm(AOwner) {
  Bind(OkButton, "OkButton");
  Bind(CancelButton, "CancelButton");
}

// --- decorated form ---------------------------------------------------------------------------------

const TPublishedClass& TFormsDecorated::StaticPublished() {
  using C = TFormsDecorated;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebForm::StaticPublished())
                                           .Method("ToolClick", &C::ToolClick)
                                           .Method("DecoratedMouseDown", &C::DecoratedMouseDown)
                                           .Method("DecoratedMouseEnter", &C::DecoratedMouseEnter)
                                           .Method("DecoratedMouseLeave", &C::DecoratedMouseLeave)
                                           .Method("DecoratedKeyPress", &C::DecoratedKeyPress)
                                           .Build();
  return Table;
}

TFormsDecorated::TFormsDecorated(TComponent* AOwner) : TZebForm(AOwner) { Bind(Said, "Said"); }

void TFormsDecorated::Say(const std::string& Text) {
  // Said may be missing, so the caption is skipped; the log line is written either way.
  if (Said) Said->SetCaption(Text);
  FormsLog("decorated:" + Text);
}

void TFormsDecorated::ToolClick(TObject* Sender) {
  // A sender that is not a button item is reported as tool -1, giving "tool:-1".
  auto* Item = dynamic_cast<TZebCustomButtonItem*>(Sender);
  // Tool 8 shows the list's picture as the window's icon.
  if (Item && Item->ButtonId() == 8) SetImageIndex(1);
  Say("tool:" + std::to_string(Item ? Item->ButtonId() : -1));
}

void TFormsDecorated::DecoratedMouseDown(TObject* Sender, TMouseButton Button, TZebShiftState, int X, int Y) {
  // Any button other than right or middle counts as left; a right press at 10,20 on the form
  // itself says "down:form:right:10,20".
  const char* Name = Button == mbRight ? "right" : Button == mbMiddle ? "middle" : "left";
  Say(std::string("down:") + (Sender == this ? "form" : "other") + ":" + Name + ":" + std::to_string(X) + "," +
      std::to_string(Y));
}

void TFormsDecorated::DecoratedMouseEnter(TObject* Sender) { Say(Sender == this ? "enter:form" : "enter:other"); }

void TFormsDecorated::DecoratedMouseLeave(TObject* Sender) { Say(Sender == this ? "leave:form" : "leave:other"); }

// The key is logged as its number, so pressing "a" says "key:97".
void TFormsDecorated::DecoratedKeyPress(TObject*, char32_t& Key) { Say("key:" + std::to_string(Key)); }

// --- MDI child ---------------------------------------------------------------------------------------

const TPublishedClass& TMdiChildForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TMdiChildForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

// Built without a description, this child sets up its caption, MDI child style and designed
// position in code.
TMdiChildForm::TMdiChildForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetCaption("Child");
  SetFormStyle(fsMDIChild);
  SetPosition(poDesigned);
}

// --- main form ----------------------------------------------------------------------------------------

const TPublishedClass& TFormsMainForm::StaticPublished() {
  using C = TFormsMainForm;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebForm::StaticPublished())
                                           .Method("FormCreate", &C::FormCreate)
                                           .Method("OpenModalClick", &C::OpenModalClick)
                                           .Method("BlockModalClick", &C::BlockModalClick)
                                           .Method("AskClick", &C::AskClick)
                                           .Method("AskBlockingClick", &C::AskBlockingClick)
                                           .Method("AskNameClick", &C::AskNameClick)
                                           .Method("AskSecretClick", &C::AskSecretClick)
                                           .Method("QuitClick", &C::QuitClick)
                                           .Method("ThemeClick", &C::ThemeClick)
                                           .Method("FramesClick", &C::FramesClick)
                                           .Method("GuardedClick", &C::GuardedClick)
                                           .Method("RetitleClick", &C::RetitleClick)
                                           .Method("TitleClick", &C::TitleClick)
                                           .Method("LookupClick", &C::LookupClick)
                                           .Method("CustomDlgClick", &C::CustomDlgClick)
                                           .Method("UndescribedClick", &C::UndescribedClick)
                                           .Method("LimitsClick", &C::LimitsClick)
                                           .Method("SizedClick", &C::SizedClick)
                                           .Method("OpenAskingClick", &C::OpenAskingClick)
                                           .Method("BlockAskingClick", &C::BlockAskingClick)
                                           .Method("DecoratedClick", &C::DecoratedClick)
                                           .Method("PromptBlockingClick", &C::PromptBlockingClick)
                                           .Method("MdiClick", &C::MdiClick)
                                           .Method("PeekOpenClick", &C::PeekOpenClick)
                                           .Method("PeekHideClick", &C::PeekHideClick)
                                           .Method("PeekShowClick", &C::PeekShowClick)
                                           .Method("PeekBlinkClick", &C::PeekBlinkClick)
                                           .Method("AbortShowClick", &C::AbortShowClick)
                                           .Method("OpenClosingClick", &C::OpenClosingClick)
                                           .Method("OpenKeptClick", &C::OpenKeptClick)
                                           .Method("CloseLatestClick", &C::CloseLatestClick)
                                           .Method("ClosingStateClick", &C::ClosingStateClick)
                                           .Build();
  return Table;
}

TFormsMainForm::TFormsMainForm(TComponent* AOwner) : TZebForm(AOwner) { Bind(Status, "Status"); }

void TFormsMainForm::SetStatus(const std::string& Text) {
  Status->SetCaption(Text);
  FormsLog(Text);
}

void TFormsMainForm::FormCreate(TObject*) {
  FormsLog("main:OnCreate:" + Name());
  // A null cast, as when the main module is another class, leaves both scenario branches off.
  auto* Module = dynamic_cast<TFormsModule*>(GUIMainModule());
  // The main form that frees itself as it is made.
  if (Module && Module->Scenario == "freeatcreate") {
    // Free destroys this form, so the handler returns at once and nothing after it touches the
    // freed object.
    Free();
    return;
  }
  // Only the "freeing" scenario adds the extra buttons that free their own dialog.
  if (Module && Module->Scenario == "freeing") AddFreeingButtons(*this);
}

void TFormsMainForm::OpenModalClick(TObject*) {
  auto* Dialog = ZebCreateForm<TFormsDialog>();
  // The callback form of ShowModal returns without waiting; once the dialog ends, its sender and
  // modal result reach the lambda, so closing by OK logs "modal:1:FormsDialog".
  Dialog->ShowModal([this](TObject* Sender, int Result) {
    SetStatus("modal:" + std::to_string(Result) + ":" + static_cast<TFormsDialog*>(Sender)->Name());
  });
}

void TFormsMainForm::BlockModalClick(TObject*) {
  auto* Dialog = ZebCreateForm<TFormsDialog>();
  // Here the handler takes ShowModal's return value directly, and the status reports whatever
  // result that call gives.
  const int Result = Dialog->ShowModal();
  SetStatus("blocking:" + std::to_string(Result));
}

void TFormsMainForm::AskClick(TObject*) {
  // The answer comes back later through the callback; answering "yes" logs "answer:6".
  MessageDlg("Proceed?\nReally?", mtConfirmation, mbYesNo,
             [this](TObject*, int Result) { SetStatus("answer:" + std::to_string(Result)); });
}

void TFormsMainForm::AskBlockingClick(TObject*) {
  const int Result = MessageDlg("Sure?", mtConfirmation, mbYesNo);
  SetStatus("blocking-answer:" + std::to_string(Result));
}

void TFormsMainForm::AskNameClick(TObject*) {
  // The callback gets both the button's result and the text that was typed.
  Prompt("Your name?", "", mtInformation, mbOKCancel,
         [this](TObject*, int Result, const std::string& Text) { SetStatus("prompt:" + std::to_string(Result) + ":" + Text); });
}

void TFormsMainForm::AskSecretClick(TObject*) {
  Prompt("@*Password?", "", mtInformation, mbOKCancel,
         [this](TObject*, int Result, const std::string& Text) { SetStatus("secret:" + std::to_string(Result) + ":" + Text); });
}

void TFormsMainForm::QuitClick(TObject*) { Close(); }

void TFormsMainForm::ThemeClick(TObject*) {
  // The theme name is passed with its surrounding spaces as they stand; with no main module
  // nothing happens.
  if (TZebGUIMainModule* Module = GUIMainModule()) Module->SetTheme(" Neptune ");
}

void TFormsMainForm::FramesClick(TObject*) {
  // The frames are placed once: a later click returns before creating more.
  if (FrameA) return;
  FrameA = ZebCreate<TTestFrame>(this);
  FrameA->SetName("FrameA");
  FrameA->SetBounds(10, 300, 260, 60);
  FrameA->SetParentComponent(this);
  FrameB = ZebCreate<TTestFrame>(this);
  FrameB->SetName("FrameB");
  FrameB->SetBounds(300, 300, 260, 60);
  FrameB->SetParentComponent(this);
  // Set once the frame exists: they reach its panel all the same.
  FrameB->OnAjaxEvent = [](TObject* Sender, const std::string& Event, TZebStrings&) {
    const auto* Panel = dynamic_cast<TComponent*>(Sender);
    FormsLog("frame-ajax:" + (Panel ? Panel->Name() : std::string()) + ":" + Event);
  };
  FrameB->ClientEvents().ExtEvents().Add("OnAfterRender=function(sender){zebVars.frameBRendered=1;}");
  // A third one hands its own settings to its panel.
  auto* FrameC = ZebCreate<TTestFrame>(this);
  FrameC->SetName("FrameC");
  FrameC->SetParentRTL(false);
  FrameC->SetRTL(true);
  FrameC->LayoutConfig().SetPadding("6");
  FrameC->Constraints().MinWidth = 200;
  FrameC->SetAlignWithMargins(true);
  FrameC->SetMargins(TMargins{5, 6, 7, 8});
  FrameC->Background().Url = "/ext-6.2.0/build/classic/theme-classic/resources/images/shared/glass-bg.gif";
  FrameC->SetBounds(10, 370, 260, 60);
  FrameC->SetParentComponent(this);
  SetStatus("frames placed");
}

void TFormsMainForm::GuardedClick(TObject*) {
  // Each click makes a new form and overwrites Guarded; RetitleClick acts only while Guarded is
  // set.
  Guarded = ZebCreateForm<TGuardedForm>();
  // A script whose last line is not a statement ending in ";".
  Guarded->Script().SetText("zebVars.guardedShown=1;\nfunction zebGuardedShown(){return zebVars.guardedShown}");
  Guarded->Show([this](TObject*, int Result) {
    // Clearing the field when the form closes stops RetitleClick from touching a form that is
    // gone.
    Guarded = nullptr;
    SetStatus("guard:closed:" + std::to_string(Result));
  });
}

// New limits while the window is open: the height is clamped to the new maximum.
void TFormsMainForm::LimitsClick(TObject*) {
  // Both limits apply to this main form, which is already showing.
  Constraints().MinWidth = 500;
  Constraints().MaxHeight = 400;
  SetStatus("limits");
}

void TFormsMainForm::SizedClick(TObject*) { ZebCreateForm<TSizedForm>()->Show(); }

void TFormsMainForm::DecoratedClick(TObject*) { ZebCreateForm<TFormsDecorated>()->Show(); }

// Without synchronous operations the blocking prompt returns 0 at once.
void TFormsMainForm::PromptBlockingClick(TObject*) {
  std::string Value = "kept";
  // The status shows Result and Value after the call, so a Value the prompt left alone still reads
  // "kept".
  const int Result = Prompt("Name?", Value, mtInformation, mbOKCancel);
  SetStatus("blocking-prompt:" + std::to_string(Result) + ":" + Value);
}

// The main form becomes an MDI form and opens a child inside it.
void TFormsMainForm::MdiClick(TObject*) {
  // The style changes first, so the child is created while the main form is already an MDI form.
  SetFormStyle(fsMDIForm);
  auto* Child = ZebCreateForm<TMdiChildForm>();
  // The child's bounds start left of and above the parent's client area.
  Child->SetBounds(-200, -150, 200, 120);
  Child->Show();
  SetStatus("mdi");
}

void TFormsMainForm::PeekOpenClick(TObject*) {
  // The peek form is made on the first click only and then reused, because it does not free itself
  // when closed.
  if (!Peek) Peek = ZebCreateForm<TPeekForm>();
  Peek->Show();
  SetStatus("peek:open");
}

namespace {
std::string PeekState(TPeekForm* Peek) {
  // The state reads like "peek:visible=1,showing=1".
  return std::string("peek:visible=") + (Peek->Visible() ? "1" : "0") + ",showing=" + (Peek->Showing() ? "1" : "0");
}
}  // namespace

void TFormsMainForm::PeekHideClick(TObject*) {
  if (!Peek) return;
  Peek->SetVisible(false);
  SetStatus(PeekState(Peek));
}

void TFormsMainForm::PeekShowClick(TObject*) {
  if (!Peek) return;
  Peek->SetVisible(true);
  SetStatus(PeekState(Peek));
}

void TFormsMainForm::PeekBlinkClick(TObject*) {
  if (!Peek) return;
  // Hiding and showing in the same request leaves a single status reading, taken after both calls.
  Peek->SetVisible(false);
  Peek->SetVisible(true);
  SetStatus(PeekState(Peek));
}

void TFormsMainForm::AbortShowClick(TObject*) {
  auto* Form = ZebCreateForm<TSizedForm>();
  // OnShow throws EZebAbort during Show, and SetStatus runs only if Show returns normally, so the
  // status tells the test whether the abort left this handler.
  Form->OnShow = [](TObject*) { throw EZebAbort(); };
  Form->Show();
  SetStatus("abort:shown");
}

void TFormsMainForm::OpenClosingClick(TObject*) {
  auto* Form = ZebCreateForm<TClosingForm>();
  // Names are kept instead of pointers, so later lookups can tell whether a form that frees itself
  // on close still exists.
  ClosingNames.push_back(Form->Name());
  Form->Show();
  SetStatus("opened:" + Form->Name());
}

void TFormsMainForm::OpenKeptClick(TObject*) {
  // Kept is made once with FreeOnClose off, so each click shows the same form again and records
  // its name only once.
  if (!Kept) {
    Kept = ZebCreateForm<TClosingForm>();
    Kept->SetFreeOnClose(false);
    ClosingNames.push_back(Kept->Name());
  }
  Kept->Show();
  SetStatus("opened:" + Kept->Name());
}

// Close() of another form, from this form's handler.
void TFormsMainForm::CloseLatestClick(TObject*) {
  // Only the newest name is tried; if that form is gone or is not a closing form, the status is
  // "close:none".
  auto* Form = ClosingNames.empty() ? nullptr
                                    : dynamic_cast<TClosingForm*>(FindRegisteredComponent(ClosingNames.back(), false));
  if (!Form) return SetStatus("close:none");
  // The name is copied before Close(), which frees a form that frees itself on close.
  const std::string Name = Form->Name();
  Form->Close();
  SetStatus("closed:" + Name);
}

// Which of the closing forms still exist on the server, and which are showing.
void TFormsMainForm::ClosingStateClick(TObject*) {
  // For two opened forms, the first closed and freed, the status reads like
  // "closing:<first>=gone:<second>=shown".
  std::string Text = "closing";
  for (const std::string& Name : ClosingNames) {
    auto* Form = dynamic_cast<TClosingForm*>(FindRegisteredComponent(Name, false));
    // WebForm is checked for null before its Showing is read.
    const bool Showing = Form && Form->WebForm() && Form->WebForm()->Showing();
    Text += ":" + Name + "=" + (!Form ? "gone" : Showing ? "shown" : "hidden");
  }
  SetStatus(Text);
}

void TFormsMainForm::OpenAskingClick(TObject*) { ZebCreateForm<TAskingForm>()->Show(); }

void TFormsMainForm::BlockAskingClick(TObject*) {
  // This blocking ShowModal reports the asking form's result as "asking-modal:<result>".
  const int Result = ZebCreateForm<TAskingForm>()->ShowModal();
  SetStatus("asking-modal:" + std::to_string(Result));
}

void TFormsMainForm::RetitleClick(TObject*) {
  // Without an open guarded form there is nothing to retitle.
  if (!Guarded) return;
  Guarded->SetCaption("Named");
  Guarded->Script().SetText("zebVars.guardedTitle=\"Named\";\nfunction zebGuardedTitle(){return zebVars.guardedTitle} // named");
}

void TFormsMainForm::TitleClick(TObject*) {
  TZebGUIMainModule* Module = GUIMainModule();
  // Setting the title to its current value first, then to one holding double quotes, gives the
  // test both an unchanged title and one with quotes inside it.
  Module->SetTitle(Module->GetTitle());
  Module->SetTitle("New \"Title\"");
}

void TFormsMainForm::LookupClick(TObject*) {
  // The name is looked up in two casings, and "same" is reported only if both find the same
  // non-null component.
  TComponent* First = FindRegisteredComponent("testdata");
  TComponent* Second = FindRegisteredComponent("TestData");
  TComponent* Value = ResolveComponentReference(this, "TestData.Greeting");
  auto* Greeting = dynamic_cast<TTestValue*>(Value);
  // A full status reads like "lookup:same:module:<Greeting's Value>:<module count>:form".
  SetStatus(std::string("lookup:") + (First && First == Second ? "same" : "different") + ":" +
            (First && First->Owner() == GUIMainModule() ? "module" : "other") + ":" +
            (Greeting ? Greeting->Value : std::string("none")) + ":" +
            std::to_string(GUIMainModule()->ModuleList().size()) + ":" +
            (FindRegisteredComponent("FormsMainForm", false) == this ? "form" : "noform"));
}

void TFormsMainForm::CustomDlgClick(TObject*) {
  MessageDlg("Nothing", mtCustom, {mbOK}, [this](TObject*, int) { SetStatus("custom answered"); });
}

void TFormsMainForm::UndescribedClick(TObject*) {
  // The count before creation lets the catch report how many forms a failed creation left behind,
  // so "…:0" means none.
  const std::size_t Before = GUIMainModule()->FormList().size();
  try {
    ZebCreateForm<TUndescribedForm>();
    SetStatus("created");
  } catch (const std::exception& E) {
    SetStatus(std::string(E.what()) + ":" + std::to_string(GUIMainModule()->FormList().size() - Before));
  }
}

const TPublishedClass& TUndescribedForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TUndescribedForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

// --- peek form ------------------------------------------------------------------------------------------

const TPublishedClass& TPeekForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TPeekForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

TPeekForm::TPeekForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  // A fixed name lets tests reach this form directly; with FreeOnClose off, closing only hides it,
  // and OnClose logs "peek:closed".
  SetName("PeekForm");
  SetCaption("Peek");
  SetBounds(140, 140, 240, 120);
  SetPosition(poDesigned);
  SetFreeOnClose(false);
  OnClose = [](TObject*, TCloseAction&) { FormsLog("peek:closed"); };
}

// --- sized form -----------------------------------------------------------------------------------------

const TPublishedClass& TSizedForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TSizedForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

// The width is clamped when the form is first sent, the height at once.
TSizedForm::TSizedForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetCaption("Sized");
  SetPosition(poDesigned);
  SetBounds(20, 20, 1000, 150);
  // Traced: the width of 1000 will become 700, and SetHeight(120), below MinHeight, ends as 200.
  Constraints().MaxWidth = 700;
  Constraints().MinHeight = 200;
  SetHeight(120);
}

// --- asking form ----------------------------------------------------------------------------------------

const TPublishedClass& TAskingForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TAskingForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

TAskingForm::TAskingForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  // A unique name lets several asking forms be open at once and be told apart in the log.
  SetName(UniqueRegisteredName("AskingForm"));
  SetCaption("Asking");
  SetBounds(120, 120, 300, 160);
  SetPosition(poDesigned);
  AskButton = new TTestButton(this);
  AskButton->SetName("AskButton");
  AskButton->SetParentComponent(this);
  AskButton->SetBounds(10, 10, 100, 26);
  AskButton->SetCaption("Ask");
  AskButton->OnClick = [this](TObject*) {
    // Each form logs its own Name, so answers from two open asking forms can be told apart.
    const int Result = MessageDlg("Stay?", mtConfirmation, mbYesNo);
    FormsLog("asking:answer:" + std::to_string(Result) + ":" + Name());
  };
  SetActiveControl(AskButton);
  DropButton = new TTestButton(this);
  DropButton->SetName("DropButton");
  DropButton->SetParentComponent(this);
  DropButton->SetBounds(120, 10, 100, 26);
  DropButton->SetCaption("Drop");
  DropButton->OnClick = [this](TObject*) {
    // Another button's handler deletes the active control, and the field is cleared so nothing
    // later uses the deleted button.
    delete AskButton;
    AskButton = nullptr;
    FormsLog("asking:dropped");
  };
  ChildButton = new TTestButton(this);
  ChildButton->SetName("ChildButton");
  ChildButton->SetParentComponent(this);
  ChildButton->SetBounds(10, 50, 100, 26);
  ChildButton->SetCaption("Child");
  ChildButton->OnClick = [this](TObject*) {
    // The dialog is opened from inside this form, and its result is logged with this form's name.
    ZebCreateForm<TFormsDialog>()->ShowModal([this](TObject*, int Result) {
      FormsLog("asking:child:" + std::to_string(Result) + ":" + Name());
    });
  };
}

// --- closing form ---------------------------------------------------------------------------------------

const TPublishedClass& TClosingForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TClosingForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

TClosingForm::TClosingForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetName(UniqueRegisteredName("ClosingForm"));
  SetCaption("Closing");
  SetBounds(160, 140, 300, 120);
  SetPosition(poDesigned);
  CloseButton = new TTestButton(this);
  CloseButton->SetName("CloseButton");
  CloseButton->SetParentComponent(this);
  CloseButton->SetBounds(10, 10, 100, 26);
  CloseButton->SetCaption("Close");
  // CloseButton closes by handler, while OkButton has no handler: its modal result of mrOk is what
  // ends the form.
  CloseButton->OnClick = [this](TObject*) { Close(); };
  OkButton = new TTestButton(this);
  OkButton->SetName("OkButton");
  OkButton->SetParentComponent(this);
  OkButton->SetBounds(120, 10, 100, 26);
  OkButton->SetCaption("OK");
  OkButton->SetModalResult(mrOk);
}

// --- guarded form ---------------------------------------------------------------------------------------

const TPublishedClass& TGuardedForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TGuardedForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

TGuardedForm::TGuardedForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetCaption(" ");
  SetBounds(100, 100, 300, 200);
  SetPosition(poDesigned);
  OnClose = [this](TObject*, TCloseAction& Action) {
    // Only the first close is refused: caNone keeps the form open and logs "guard:refused:<modal
    // result>"; after that, the second close goes ahead and Show's callback reports
    // "guard:closed:<result>".
    if (Refused++ == 0) {
      Action = caNone;
      FormsLog("guard:refused:" + std::to_string(GetModalResult()));
    }
  };
}

// --- data module ----------------------------------------------------------------------------------------

const TPublishedClass& TTestValue::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TTestValue>(TComponent::StaticPublished()).Str("Value", &TTestValue::Value).Build();
  return Table;
}

const TPublishedClass& TTestData::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TTestData>(TZebDataModule::StaticPublished()).Build();
  return Table;
}

TTestData::TTestData(TComponent* AOwner) : TZebDataModule(AOwner) { Bind(Greeting, "Greeting"); }

// --- login form -----------------------------------------------------------------------------------------

const TPublishedClass& TFormsLogin::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TFormsLogin>(TZebForm::StaticPublished()).Build();
  return Table;
}

TFormsLogin::TFormsLogin(TComponent* AOwner) : TZebForm(AOwner) { Bind(LoginButton, "LoginButton"); }

// --- registration ---------------------------------------------------------------------------------------

void RegisterFormsTestClasses() {
  // The static's initializer runs the lambda once per process; later calls skip the registration,
  // and the cast on Done only silences the unused-variable warning.
  static const bool Done = [] {
    RegisterMainModuleClass(ZebDescribedClassOf<TFormsModule>());
    RegisterAppFormClass(ZebDescribedClassOf<TFormsMainForm>());
    RegisterAppFormClass(ZebDescribedClassOf<TFormsLogin>());
    ZebRegisterDescribedClass<TFormsDialog>();
    ZebRegisterDescribedClass<TFormsDecorated>();
    ZebRegisterDescribedClass<TTestFrame>();
    RegisterModuleClass(ZebDescribedClassOf<TTestData>());
    RegisterComponentClass<TTestValue>("TTestValue");
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::formstest
