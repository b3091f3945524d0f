/*
 * Defines a panel whose caption is its header title, a component with a second twin named body,
 * and the scenario "actions". The scenario places boxes and buttons through Place and wires up
 * client scripts, tool buttons and TAction objects. It reports what the server handlers run
 * through Note, which writes both to the form's Log and to the box named Log.
 * RegisterEventScenarios registers the two classes and the scenario once.
 */
#include "components/support/host_events.h"

#include "components/zeb_button_items.h"
#include "js/thread_scope.h"
#include "platform/action_list.h"
#include "server/registration.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb::host {

const TPublishedClass& THostToolPanel::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<THostToolPanel>(TZebControl::StaticPublished()).Build();
  return Table;
}

void THostToolPanel::InternalSetCaption(const std::string& Value) {
  TZebControl::InternalSetCaption(Value);
  // In web mode the caption becomes the panel header's title, set through setTitle.
  if (FWebMode) JSProperty("title", Value, GetJSMainControl(), "setTitle");
}

const TPublishedClass& THostTwoTwins::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<THostTwoTwins>(TZebControl::StaticPublished()).Build();
  return Table;
}

namespace {

template <class T>
T* Place(THostForm& Form, const std::string& Name, int L, int Top, int W, int H, const std::string& Caption = "") {
  // The control is owned by the form and parented to its web form; an empty caption leaves the
  // caption unset.
  auto* C = new T(&Form);
  C->SetName(Name);
  C->SetParent(Form.WebForm());
  C->SetBounds(L, Top, W, H);
  if (!Caption.empty()) C->SetCaption(Caption);
  return C;
}

// Client scripts (at creation and attached later), header tool buttons with
// an action and a shared handler, a button following an action that later
// requests change. The box "Log" shows what the server handlers did.
void ActionsScenario(THostForm& Form) {
  auto* Log = Place<THostBox>(Form, "Log", 20, 320, 400, 30);
  Log->SetText("ready");
  // Each note goes to the form's Log vector for tests and to the box for the browser.
  auto Note = [&Form, Log](const std::string& Text) {
    Form.Log.push_back(Text);
    Log->SetText(Text);
  };

  // Scripts that run in the browser only.
  auto* Script = Place<THostButton>(Form, "Script", 20, 20, 140, 30, "Script");
  // An Ext event script: the button counts its own clicks in the browser and sends no request.
  Script->ClientEvents().ExtEvents().Add(
      "OnClick=function(b) { // client only, no request\n  b.setText('client ' + (b.zebRuns = (b.zebRuns || 0) + 1));\n}");
  Script->ClientEvents().ZebEvents().Add("afterCreate=function(b){ b.addCls('zeb-after-create'); }");
  auto* Early = Place<THostBox>(Form, "Early", 180, 20, 180, 30);
  Early->SetText("server text");
  // The script sets the html config in the browser before init, in place of the server text.
  Early->ClientEvents().ZebEvents().Add("beforeInit=function(t, c) { c.html = 'before init'; }");

  // Scripts attached and replaced in later requests.
  auto* Target = Place<THostButton>(Form, "Target", 20, 60, 140, 30, "Target");
  auto* Attach = Place<THostButton>(Form, "Attach", 180, 60, 100, 30, "Attach");
  // Clicking Attach adds a click script to Target in a later request, after Target's twin already
  // exists.
  Attach->OnClick = [Target](TObject*) {
    Target->ClientEvents().ExtEvents().Add(
        "click=function(b){ window.zebLate1 = (window.zebLate1 || 0) + 1; b.setText('late one'); }");
  };
  auto* Replace = Place<THostButton>(Form, "Replace", 290, 60, 100, 30, "Replace");
  Replace->OnClick = [Target](TObject*) {
    // Clearing first makes the second script replace the first rather than join it.
    Target->ClientEvents().ExtEvents().Clear();
    Target->ClientEvents().ExtEvents().Add(
        "click=function(b){ window.zebLate2 = (window.zebLate2 || 0) + 1; b.setText('late two'); }");
  };

  // Header tool buttons: one runs an action, the other the panel's handler.
  auto* Refresh = new TAction(&Form);
  Refresh->SetName("RefreshAction");
  Refresh->OnExecute = [Note](TObject*) { Note("refresh executed"); };
  auto* Panel = Place<THostToolPanel>(Form, "Panel1", 420, 20, 300, 150, "Tools");
  TZebButtonItems& Tools = Panel->ToolButtons();
  TZebCustomButtonItem& Tool0 = Tools.AddItem();
  Tool0.SetToolType("refresh");
  Tool0.SetHint("Refresh");
  // This tool runs RefreshAction; Tool1 has no action.
  Tool0.SetAction(Refresh);
  TZebCustomButtonItem& Tool1 = Tools.AddItem();
  Tool1.SetToolType("help");
  Tool1.SetHint("Help");
  Panel->OnToolClick = [Note](TObject* Sender) {
    // Sender is cast to the tool item without a check, so the handler relies on being passed the
    // item; its ButtonId names the tool in the note.
    Note("tool " + std::to_string(static_cast<TZebCustomButtonItem*>(Sender)->ButtonId()));
  };

  // A button that follows an action, and buttons that change the action.
  auto* Save = new TAction(&Form);
  Save->SetName("SaveAction");
  Save->SetCaption("Save");
  Save->SetHint("Save it");
  Save->OnExecute = [Note](TObject*) { Note("save executed"); };
  auto* SaveButton = Place<THostButton>(Form, "SaveButton", 20, 120, 140, 30);
  // Bound to SaveAction, whose caption and hint were set above, rather than given a caption of its
  // own.
  SaveButton->SetAction(Save);
  auto* Rename = Place<THostButton>(Form, "Rename", 180, 120, 100, 30, "Rename");
  Rename->OnClick = [Save](TObject*) {
    Save->SetCaption("Saved");
    Save->SetEnabled(false);
  };
  // An action without a handler of its own: the application object takes it.
  auto* Orphan = new TAction(&Form);
  Orphan->SetName("OrphanAction");
  Orphan->SetCaption("Orphan");
  auto* OrphanButton = Place<THostButton>(Form, "OrphanButton", 20, 200, 140, 30);
  OrphanButton->SetAction(Orphan);
  // The application handler is set only when both a session and its application exist; it marks
  // the action as handled.
  if (TZebGUISession* Session = ZebSession())
    if (TZebGUIApplication* App = Session->ZebApplication())
      App->OnActionExecute = [Note](TBasicAction* A, bool& Handled) {
        Note("application executed " + A->Name());
        Handled = true;
      };
  auto* HideAll = Place<THostButton>(Form, "HideAll", 290, 120, 100, 30, "Hide");
  // Hides the two actions that SaveButton and the refresh tool are bound to.
  HideAll->OnClick = [Save, Refresh](TObject*) {
    Save->SetVisible(false);
    Refresh->SetVisible(false);
  };
}

}  // namespace

void RegisterEventScenarios() {
  // Runs only once, so repeated calls add nothing; the scenario is stored under "actions".
  static const bool Done = [] {
    RegisterComponentClass<THostToolPanel>("THostToolPanel");
    RegisterComponentClass<THostTwoTwins>("THostTwoTwins");
    SetHostScenario("actions", ActionsScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
