// The web twin of a form: construction, its browser objects, the client
// object named after the form, and destruction.

#include "forms/zeb_js_form_base.h"

#include "components/ext/ext_container.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_main_module.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebBaseJSForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebBaseJSForm>(TZebContainer::StaticPublished()).Build();
  return Table;
}

TZebBaseJSForm::TZebBaseJSForm(TZebBaseForm* AOwner, TZebFormModes Mode)
    : TZebContainer(AOwner), FForm(AOwner), FFormMode(Mode) {
  // The owner must be a form, and that form's owner must be the application. Both are checked
  // before anything else is made.
  if (!AOwner) throw EComponentError("TZebJSForm Owner must be TZebBaseForm");
  FZebGUIApplication = dynamic_cast<TZebGUIApplication*>(AOwner->Owner());
  if (!FZebGUIApplication) throw EComponentError("TZebForm Owner must be TZebGUIApplication");
  FAlerts = std::make_unique<TStringList>();
  FScript = std::make_unique<TStringList>();
  FHeader = std::make_unique<TStringList>();
  if (TZebGUIMainModule* Module = MainModule()) FAppRtl = Module->RTL;
  // Visible only once shown.
  FVisible = false;
  SetBounds(0, 0, 320, 240);
}

TZebBaseJSForm::~TZebBaseJSForm() {
  // Destroyed without the owner's destruction steps (a failed construction).
  if (!FDestroyingDone) BeforeDestruction();
  // The tab block is given back only if it is still the last one taken. For example, FStartTab 256
  // with LastTabStart 384 resets LastTabStart to 256; if another form has taken 384 since, nothing
  // changes.
  if (FTabBlockTaken)
    if (TZebGUIMainModule* Module = MainModule())
      if (Module->LastTabStart == FStartTab + 128) Module->LastTabStart = FStartTab;
}

TZebGUIMainModule* TZebBaseJSForm::MainModule() const {
  // Null without an application or when its main module is of another type.
  return FZebGUIApplication ? dynamic_cast<TZebGUIMainModule*>(FZebGUIApplication->MainModule()) : nullptr;
}

TExtObject* TZebBaseJSForm::ActivePanel() const {
  // Events and calls meant for the visible container go to the panel of a page form and to the
  // window otherwise.
  return FBorderless ? static_cast<TExtObject*>(FJSFormPanel) : static_cast<TExtObject*>(FJSWindow);
}

TComponent* TZebBaseJSForm::GetComponentsOwner() { return FForm; }

void TZebBaseJSForm::ConfigJSClasses(bool First) {
  FJSObjectList.SetDefaultJSClassName("Ext.form.Panel");
  FJSObjectList.SetJSClasses("window", "@");
}

void TZebBaseJSForm::WebCreate() {
  TZebContainer::WebCreate();
  SetLayout("absolute");
  // Forms are freed on close unless this is changed later. PreLoadCompleted configures hiding when
  // it is not set.
  FFreeOnClose = true;
  // A block of 128 tab indexes of its own.
  if (TZebGUIMainModule* Module = MainModule()) {
    FStartTab = Module->LastTabStart;
    // Each form takes the next block of 128 tab indexes. The destructor gives the block back.
    Module->LastTabStart += 128;
    FTabBlockTaken = true;
  }
  TZebGUISession* Session = GetZebSession();
  TZebGUIServerModule* Server = Session ? Session->Server() : ZebServerInstance();
  // Only the main form can be a page, and only when a server exists, the session is not a server
  // monitor session, and the display mode is mfPage.
  FBorderless = IsMain() && Server && !(Session && Session->ServerMonitor()) && Server->MainFormDisplayMode == mfPage;

  FJSFormPanel = dynamic_cast<TExtContainer*>(FJSObjectList.GetObjects("@"));
  // The window object exists in every case; a borderless form never renders it.
  FJSWindow = TExtObject::NewJSCreate<TExtContainer>("Ext.window.Window");
  FJSObjectList.SetObjects("window", FJSWindow);
  if (!FBorderless) FJSObjectList.FDefaultJSControlName = "window";
  // The retfalse object is what BeforeDestruction later writes beforeclose into.
  FJSHelper.JSConfigText("retfalse", "{}", FJSWindow);
  JSConfig("border", {false}, FJSFormPanel);
  JSConfig("uActive", {false}, FJSFormPanel);
  FJSHelper.JSConfigText("tabItems", "new Ext.util.MixedCollection()", FJSFormPanel);
  // A window holds the panel. A page form renders the panel directly at full size.
  if (!FBorderless) FJSWindow->Add(FJSFormPanel);

  if (FBorderless) {
    JSAddEvent("afterrender", {"this", "%0.nm"}, FJSFormPanel, TZebEventHandler::Of(this, &TZebBaseJSForm::H_AfterRender));
    JSConfig("width", {std::string("100%")}, FJSFormPanel);
    JSConfig("height", {std::string("100%")}, FJSFormPanel);
  } else {
    JSAddEvent("beforeclose", {"this", "%0.nm"}, FJSWindow, TZebEventHandler::Of(this, &TZebBaseJSForm::H_BeforeClose));
    JSAddEvent("activate", {"this", "%0.nm"}, FJSWindow, TZebEventHandler::Of(this, &TZebBaseJSForm::H_Activate));
    JSAddEvent("deactivate", {"this", "%0.nm"}, FJSWindow, TZebEventHandler::Of(this, &TZebBaseJSForm::H_Deactivate));
    FJSHelper.JSConfigText("onEsc", "Ext.emptyFn", FJSWindow);
    JSConfig("layout", {std::string("fit")}, FJSWindow);
    FJSHelper.JSConfigText("zebFMask", "{beforeclose:true}", FJSWindow);
  }
  // The main or master form's panel is published to the client.
  if (IsMain() || IsMaster()) JSCode("zebVars._mFrm_=" + FJSFormPanel->FJSName + ";");
  if (!FBorderless) FJSHelper.JSAddListenerText("deactivate", "function(f){_sdf_(f)}", FJSWindow);
  if (IsMaster()) {
    // The master form asks the browser for its client information right away.
    JSCode("ajaxRequest(" + FJSWindow->FJSName + ",\"cinfo\",{ci:_gci_()});");
    // An RTL application gets a separate RTL message box, kept on top like the standard one.
    if (FAppRtl) {
      JSCode("Ext.RtlMsg=new Ext.window.MessageBox({rtl:true});Ext.RtlMsg.buttonText=Ext.Msg.buttonText;");
      JSCode("Ext.RtlMsg.setAlwaysOnTop(10000000);");
    }
    JSCode("Ext.Msg.setAlwaysOnTop(10000000);");
  }
}

std::string TZebBaseJSForm::FormClientName() {
  // The trimmed form name is used. A nameless form gets its panel's JS name without delimiters
  // plus _C.
  const std::string Name = Trim(FForm ? FForm->Name() : std::string());
  if (!Name.empty()) return Name;
  return RemoveJSDelimeter(FJSFormPanel ? FJSFormPanel->FJSName : GetThisJSName()) + "_C";
}

void TZebBaseJSForm::SetFormClientVars() {
  // The form's client object, through which client scripts reach the
  // form's controls by name; written right after the panel is created.
  TZebGUISession* Session = GetZebSession();
  // An empty or missing path becomes "/".
  std::string Path = Session ? Session->UrlPath() : std::string("/");
  if (Path.empty()) Path = "/";
  const std::string N = FormClientName();
  const std::string Q = "\"";
  // A name is an identifier; the quoted form keeps anything else harmless.
  const std::string Ref = "_cdo_(" + StrToJS(N) + ")";
  // Runs after the panel is created, so the panel exists when the client object is wired to it.
  JSAfterCreate(Ref + ";" + Ref + ".ajxS=AjaxSuccess;" + Ref + ".ajxF=AjaxFailure;" + FJSFormPanel->FJSName +
                    ".rootObj=true;" + Ref + ".appRoot=" + StrToJS(Path) + ";",
                FJSFormPanel);
}

void TZebBaseJSForm::BeforeDestruction() {
  // Runs only once, whether it is reached from the owner or from the destructor.
  if (FDestroyingDone) return;
  FDestroyingDone = true;
  FDestroying = true;
  TZebGUISession* Session = GetZebSession();
  // The browser objects go, unless the whole application goes or the
  // browser closed the window itself.
  const bool AppGoing = !FZebGUIApplication || FZebGUIApplication->IsDestroying();
  const bool SessionGoing = Session && Session->Terminated();
  // Browser objects are removed only for a created web form whose application and session live on,
  // when the browser did not close the window itself, and only on the session's own thread.
  if (FCreationDone && FWebMode && !AppGoing && !SessionGoing && !FCloseEvent && CurrentSessionThread() == Session) {
    if (FBorderless) {
      // A page form destroys the viewport it made (main form only), its panel and the unrendered
      // window.
      if (FJSViewPort && IsMain()) JSCall("destroy", {}, FJSViewPort);
      JSCall("destroy", {}, FJSFormPanel);
      JSCall("destroy", {}, FJSWindow);
    } else if (FJSWindow) {
      // The beforeclose flag is cleared before the window is closed.
      JSAssign("retfalse.beforeclose", {0}, FJSWindow);
      JSCall("close", {}, FJSWindow);
    }
  }
  // The idle timer's client object is deleted under the same conditions, except that a
  // browser-side close does not skip it.
  if (FIdleTimer && FCreationDone && !AppGoing && !SessionGoing && CurrentSessionThread() == Session)
    JSCode("zebDelete(" + FIdleTimer->FJSName + ");");
  TZebContainer::BeforeDestruction();
}

// --- helpers -----------------------------------------------------------------------------------------

void TZebBaseJSForm::FocusControl(TZebControl* Control) {
  // A null control is ignored.
  if (Control) Control->WebFocus();
}

void TZebBaseJSForm::AssignFieldValues(const std::string& FieldParams) { TZebContainer::AssignFieldValues(FieldParams); }

std::string TZebBaseJSForm::JSEventAuxStatement(const std::string& Event, TExtObject* Twin) {
  // Activation marks the form active in the client before the server hears of it.
  if (Twin && Twin == FJSWindow && (Event == "activate" || Event == "show")) return "_saf_(P0)";
  return TZebContainer::JSEventAuxStatement(Event, Twin);
}

void TZebBaseJSForm::Alert(const std::string& Text) {
  // While loading or before creation, alerts are queued. SendAlerts sends them in order and
  // empties the queue.
  if (FIsLoading || !FCreationDone) {
    FAlerts->Add(Text);
    return;
  }
  JSCode("alert(" + StrToJS(Text) + ");");
}

void TZebBaseJSForm::SendAlerts() {
  for (int I = 0; I < FAlerts->Count(); ++I) JSCode("alert(" + StrToJS((*FAlerts)[I]) + ");");
  FAlerts->Clear();
}

void TZebBaseJSForm::SetMenu(IZebMainMenu* Value) {
  // Setting the same menu again does nothing. The free notification moves from the old menu to the
  // new one.
  if (Value == FMenu) return;
  if (FMenu) FMenu->MenuComponent()->RemoveFreeNotification(this);
  FMenu = Value;
  if (FMenu) FMenu->MenuComponent()->FreeNotification(this);
  SetHasMenu(FMenu != nullptr);
}

void TZebBaseJSForm::Notification(TComponent* AComponent, TOperation Operation) {
  TZebContainer::Notification(AComponent, Operation);
  // Only removals matter: a freed menu component clears the menu and the menu flag.
  if (Operation != opRemove) return;
  if (FMenu && AComponent == FMenu->MenuComponent()) {
    FMenu = nullptr;
    SetHasMenu(false);
  }
}

void TZebBaseJSForm::SetActiveControl(TZebControl* Value) {
  FActiveControl.Set(Value);
  // Focus is sent only to an activated form that is not loading. Otherwise the control is only
  // recorded.
  if (Value && FActivated && !FIsLoading) Value->WebFocus();
}

}  // namespace zeb
