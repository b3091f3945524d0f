/*
 * Implements the per-session main module. The constructor picks the application object and the
 * main and login form class names. CompleteCreation then runs once: it installs the module
 * registry, applies the stored description, binds fields, recalls theme cookies and may create the
 * data modules. Forms and data modules are recorded in lists that registration keeps free of
 * duplicates. The theme, title and back-button setters also write cookies or add script to the
 * current Ajax request. Destruction raises OnBeforeDestroy, frees owned components while the lists
 * exist, and then removes the registry.
 */
#include "forms/zeb_main_module.h"

#include <algorithm>

#include "forms/zeb_module_registry.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/handler_call.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// Read back in CompleteCreation and written by SetTheme and SetTouchTheme.
constexpr char kThemeCookie[] = "__current_theme";
constexpr char kTouchThemeCookie[] = "__current_touch_theme";
// 9999-12-31 23:59:59 UTC: a cookie that does not expire.
constexpr std::time_t kNeverExpires = 253402300799;

// Trims, lowers and falls back to Default: " Gray " gives "gray", and "  " gives Default.
std::string NormalTheme(const std::string& Value, const char* Default) {
  std::string Theme = LowerCase(Trim(Value));
  return Theme.empty() ? std::string(Default) : Theme;
}

}  // namespace

TZebGUIMainModule::TZebGUIMainModule(TComponent* AOwner) : TZebMainModuleBase(AOwner) {
  // The qualified base call skips this class's override, so CompleteCreation does not run from the
  // constructor.
  if (auto* App = dynamic_cast<TZebGUIApplication*>(AOwner)) TZebMainModuleBase::SetZebApplication(App);
  else if (TZebGUIApplication* Current = zeb::ZebApplication()) TZebMainModuleBase::SetZebApplication(Current);
  if (TZebGUISession* Session = ZebSession(); Session && Session->Server()) {
    // Platform 1 is for mobile sessions and 0 otherwise. Without a session or server the class
    // names stay empty, and RegisterFormInstance then marks no main or login form.
    const int Platform = Session->IsMobile() ? 1 : 0;
    FMainFormClass = Session->Server()->MainFormClass(Platform).Name;
    FLoginFormClass = Session->Server()->LoginFormClass(Platform).Name;
  }
  // Kept in step with FBrowserOptions here and in SetBrowserOptions.
  DisableChromeRefresh = FBrowserOptions.Contains(boDisableChromeRefresh);
}

TZebGUIMainModule::~TZebGUIMainModule() {
  // Handler exceptions are swallowed, because one escaping a destructor would terminate the
  // program.
  try {
    ZebCallHandler(this, "OnBeforeDestroy", OnBeforeDestroy, this);
  } catch (...) {
    // The module goes away all the same.
  }
  // Owned data modules unregister themselves while the lists still exist.
  DestroyComponents();
  FModuleList.clear();
  // Only a module whose CompleteCreation installed the registry removes it.
  if (FRegistryInstalled) DoneModuleReg();
}

const TPublishedClass& TZebGUIMainModule::StaticPublished() {
  using C = TZebGUIMainModule;
  // Theme, TouchTheme, Title, BackButtonAction and BrowserOptions load through their setters.
  // While loading, CanSetCookie and the IsLoading checks keep the setters from writing cookies or
  // script.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TComponent::StaticPublished())
          .Enum("BackButtonAction", &C::GetBackButtonAction, &C::SetBackButtonAction)
          .Bool("TerminateOnBrowserClose", &C::TerminateOnBrowserClose)
          .Bool("RecallLastTheme", &C::RecallLastTheme)
          .Str("Theme", &C::GetTheme, &C::SetTheme)
          .Str("TouchTheme", &C::GetTouchTheme, &C::SetTouchTheme)
          .Group("Background", &C::Background)
          .Group("LoginBackground", &C::LoginBackground)
          .Set("DocumentKeyOptions", &C::DocumentKeyOptions)
          .Set("BrowserOptions", &C::GetBrowserOptions, &C::SetBrowserOptions)
          .Group("NavigateKeys", &C::NavigateKeys)
          .Group("MonitoredKeys", &C::MonitoredKeys)
          .Bool("RTL", &C::RTL)
          .Bool("EnableSynchronousOperations", &C::EnableSynchronousOperations)
          .Enum("SynchronousOptions", &C::SynchronousOptions)
          .Str("ExtLocale", &C::ExtLocale)
          .Group("ServerMessages", [](C& Self) -> TZebServerMessages& { return Self.ServerMessages; })
          .Group("ApplicationDataModuleOptions", &C::ApplicationDataModuleOptions)
          .Bool("ConstrainForms", &C::ConstrainForms)
          .Group("ModernToolkitModes", &C::ModernToolkitModes)
          .Group("MobileViewport", &C::MobileViewport)
          .Group("DesktopViewport", &C::DesktopViewportSettings)
          .Str("Title", &C::GetTitle, &C::SetTitle)
          .Event("OnBeforeDestroy", &C::OnBeforeDestroy)
          .Event("OnSessionTimeout", &C::OnSessionTimeout)
          .Event("OnBeforeLogin", [](const C& S) { return S.OnBeforeLogin; }, [](C& S, TZebBeforeLoginEvent F) { S.OnBeforeLogin = std::move(F); })
          .Event("OnBrowserClose", [](const C& S) { return S.OnBrowserClose; }, [](C& S, TNotifyEvent F) { S.OnBrowserClose = std::move(F); })
          .Event("OnHandleRequest", [](const C& S) { return S.OnHandleRequest; }, [](C& S, TZebHandleRequestEvent F) { S.OnHandleRequest = std::move(F); })
          .Event("OnNewComponent", &C::OnNewComponent)
          .Event("OnServerMonitorCreate", &C::OnServerMonitorCreate)
          .Event("OnServerMonitorUpdate", &C::OnServerMonitorUpdate)
          .Ignore("OldCreateOrder")
          .Ignore("Height")
          .Ignore("Width")
          .Build();
  return Table;
}

void TZebGUIMainModule::CompleteCreation() {
  // Guards against a second run, for example when SetZebApplication is called after construction.
  if (FCompleted) return;
  FCompleted = true;
  InitModuleReg();
  FRegistryInstalled = true;
  ZebLoadDescriptions(*this);
  FBinder.BindAll(*this);
  // Saved values are assigned directly rather than through SetTheme, so no cookie is written back
  // and no restart happens. Blank cookies keep the current themes.
  if (RecallLastTheme && !IsDesigning() && ZebApplication()) {
    const std::string Saved = ZebApplication()->Cookies().GetCookie(kThemeCookie);
    if (!Trim(Saved).empty()) Theme = NormalTheme(Saved, "classic");
    const std::string SavedTouch = ZebApplication()->Cookies().GetCookie(kTouchThemeCookie);
    if (!Trim(SavedTouch).empty()) TouchTheme = NormalTheme(SavedTouch, "triton");
  }
  if (!FDataModuleOptions.CreateOnDemand) CreateDataModules();
}

void TZebGUIMainModule::SetZebApplication(TZebGUIApplication* App) {
  TZebMainModuleBase::SetZebApplication(App);
  CompleteCreation();
}

void TZebGUIMainModule::CreateDataModules() {
  TZebGUISession* Session = ZebSession();
  // Uses the session's server, else the process's server instance. Classes with no Create function
  // are skipped.
  TZebGUIServerModule* Server = Session ? Session->Server() : ZebServerInstance();
  if (!Server) return;
  for (const TZebClassRef& Ref : Server->ModuleClassList()) {
    if (!Ref.Create) continue;
    TComponent* Made = Ref.Create(this);
    RegisterModuleInstance(Made);
  }
}

// --- registry ---------------------------------------------------------------------------------

void TZebGUIMainModule::RegisterFormInstance(TZebFormBase* Form) {
  if (!Form) return;
  const std::string Class = Form->ClassName();
  // The name match ignores case and needs no MainForm yet. With main class "TMainForm", the first
  // instance becomes MainForm and a second one stays a plain form, unless it matches the login
  // class.
  const bool IsMain = !FMainFormClass.empty() && SameText(Class, FMainFormClass) && !MainForm();
  const bool IsLogin = !IsMain && !FLoginFormClass.empty() && SameText(Class, FLoginFormClass);
  TZebMainModuleBase::RegisterFormInstance(Form, IsMain, IsLogin);
  if (std::find(FCreatedFormList.begin(), FCreatedFormList.end(), Form) == FCreatedFormList.end())
    FCreatedFormList.push_back(Form);
}

void TZebGUIMainModule::RegisterModuleInstance(TComponent* Module) {
  // Null and already-listed modules are ignored.
  if (Module && std::find(FModuleList.begin(), FModuleList.end(), Module) == FModuleList.end())
    FModuleList.push_back(Module);
}

void TZebGUIMainModule::UnRegisterModuleInstance(TComponent* Module) {
  // Removes one entry; an unknown module leaves the list unchanged.
  auto It = std::find(FModuleList.begin(), FModuleList.end(), Module);
  if (It != FModuleList.end()) FModuleList.erase(It);
}

std::string TZebGUIMainModule::GetRemoteAddress() const {
  return ZebApplication() ? ZebApplication()->RemoteAddr() : std::string("127.0.0.1");
}

TZebGUISession* TZebGUIMainModule::ZebSession() const {
  return ZebApplication() ? ZebApplication()->ZebSession() : zeb::ZebSession();
}

std::string TZebGUIMainModule::ApplicationTitle() const {
  // A Title of only spaces counts as blank. With no server the result is empty.
  if (!Trim(Title).empty()) return Title;
  TZebGUIServerModule* Server = ZebServerInstance();
  return Server ? Server->Title : std::string();
}

void TZebGUIMainModule::DoServerMonitorCreate(TObject* Sender) {
  ZebCallHandler(this, "OnServerMonitorCreate", OnServerMonitorCreate, Sender);
}

void TZebGUIMainModule::DoServerMonitorUpdate(TObject* Sender) {
  ZebCallHandler(this, "OnServerMonitorUpdate", OnServerMonitorUpdate, Sender);
}

// --- settings -----------------------------------------------------------------------------------

bool TZebGUIMainModule::CanSetCookie() const {
  // Cookies are written only with RecallLastTheme, outside design and loading, and with an
  // application object.
  return RecallLastTheme && !IsDesigning() && !IsLoading() && ZebApplication();
}

void TZebGUIMainModule::SetTheme(const std::string& Value) {
  // Assigns and writes the cookie even when the value is unchanged, unlike SetTouchTheme. The
  // cookie uses kNeverExpires, and in an Ajax request the application restarts.
  Theme = NormalTheme(Value, "classic");
  if (!CanSetCookie()) return;
  ZebApplication()->Cookies().SetCookie(kThemeCookie, Theme, kNeverExpires, false, false, "/");
  TZebGUISession* Session = ZebSession();
  if (Session && Session->IsAjax()) ZebApplication()->Restart();
}

void TZebGUIMainModule::SetTouchTheme(const std::string& Value) {
  const std::string Normal = NormalTheme(Value, "triton");
  if (Normal == TouchTheme) return;
  TouchTheme = Normal;
  if (!CanSetCookie()) return;
  // Passes 0 as the expiry where SetTheme passes kNeverExpires.
  ZebApplication()->Cookies().SetCookie(kTouchThemeCookie, TouchTheme, 0, false, false, "/");
  TZebGUISession* Session = ZebSession();
  if (Session && Session->IsAjax()) ZebApplication()->Restart();
}

void TZebGUIMainModule::SetTitle(const std::string& Value) {
  if (Value == Title) return;
  Title = Value;
  TZebGUISession* Session = ZebSession();
  // Script is added only when the calling thread serves this session's Ajax request.
  if (!IsLoading() && Session && Session->IsAjax() && CurrentSessionThread() == Session)
    Session->AddJS("document.title=" + StrToJS(ApplicationTitle()) + ";");
}

void TZebGUIMainModule::SetBackButtonAction(TZebBackButtonAction Value) {
  if (Value == BackButtonAction) return;
  BackButtonAction = Value;
  TZebGUISession* Session = ZebSession();
  if (IsLoading() || !Session || !Session->IsAjax() || CurrentSessionThread() != Session) return;
  // A handler that sets returnValue and returns a string makes the browser ask before leaving the
  // page; any other value removes the handler.
  if (Value == bbaWarnUser)
    Session->AddJS("window.onbeforeunload=function(e){if(e){e.returnValue=\" \";}return \" \"};");
  else
    Session->AddJS("window.onbeforeunload=null;");
}

void TZebGUIMainModule::SetBrowserOptions(TZebBrowserOptions Value) {
  FBrowserOptions = Value;
  DisableChromeRefresh = Value.Contains(boDisableChromeRefresh);
}

TZebPicture& TZebGUIMainModule::Background() {
  // Made lazily; BackgroundIfMade reads the picture without creating it.
  if (!FBackground) FBackground = std::make_unique<TZebPicture>();
  return *FBackground;
}

TZebPicture& TZebGUIMainModule::LoginBackground() {
  if (!FLoginBackground) FLoginBackground = std::make_unique<TZebPicture>();
  return *FLoginBackground;
}

std::string TZebGUIMainModule::LoginBackgroundURL(bool& Fit) {
  // Fit is false when no picture exists. An empty picture gives "", and an ImageUrl failure is
  // reported to the session and also gives "".
  Fit = FLoginBackground && FLoginBackground->Fit;
  if (!FLoginBackground || FLoginBackground->Empty()) return "";
  try {
    return FLoginBackground->ImageUrl();
  } catch (const std::exception& E) {
    if (TZebGUISession* Session = ZebSession())
      Session->AddException(this, &E, "FZebMainModule.LoginBackground.ImageUrl");
    return "";
  }
}

TZebGUIMainModule* ZebMainModule() {
  TZebGUISession* Session = zeb::ZebSession();
  // nullptr when there is no session or when the session's module is not a TZebGUIMainModule.
  return Session ? dynamic_cast<TZebGUIMainModule*>(Session->MainModule()) : nullptr;
}

}  // namespace zeb
