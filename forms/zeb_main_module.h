#pragma once
// TZebGUIMainModule: the per-session main module. Application code derives
// its main module from it (one per session, created by the session before the
// first form), keeps session-wide state and handlers there, and reaches it
// from every form of the session (TZebBaseForm::MainModule()).
//
//   class TZebMainModule : public TZebGUIMainModule {
//     ZEB_PUBLISHED_CLASS(TZebMainModule)
//    public:
//     explicit TZebMainModule(TComponent* Owner) : TZebGUIMainModule(Owner) { SetTitle("Orders"); }
//   };
//   ZEB_REGISTER_MAIN_MODULE(TZebMainModule);   // in its .cpp
//
// A stored description "object ZebMainModule: TZebMainModule" (for example
// ZebMainModule.zfm) is applied right after construction when one is
// registered. The module also keeps the registry of the session's forms and
// data modules (by name, see zeb_module_registry.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/zeb_described.h"
#include "forms/zeb_keys.h"
#include "forms/zeb_main_module_settings.h"
#include "platform/published_properties.h"
#include "session/zeb_app_base.h"

namespace zeb {

class TExtObject;
class TZebGUISession;

enum TZebDocumentKeyOption { dkDisableBackSpace, dkDisableTab, dkDisableESC, dkDisableF5, dkDisableAll };
ZEB_ENUM_NAMES(TZebDocumentKeyOption, "dkDisableBackSpace", "dkDisableTab", "dkDisableESC", "dkDisableF5",
               "dkDisableAll")
using TZebDocumentKeyOptions = TSet<TZebDocumentKeyOption>;

enum TZebBrowserOption { boDisableMouseRightClick, boDisableChromeRefresh };
ZEB_ENUM_NAMES(TZebBrowserOption, "boDisableMouseRightClick", "boDisableChromeRefresh")
using TZebBrowserOptions = TSet<TZebBrowserOption>;

ZEB_ENUM_NAMES(TZebSynchronousOptions, "syncDefault", "syncLessSafe")
ZEB_ENUM_NAMES(TZebBackButtonAction, "bbaDoNothing", "bbaWarnUser")

using TZebSessionTimeoutEvent = std::function<void(TZebGUISession* ASession, int& ExtendTimeOut)>;
using TZebNewComponentEvent = std::function<void(TComponent* AComponent)>;

class TZebGUIMainModule : public TZebMainModuleBase {
  ZEB_PUBLISHED_CLASS(TZebGUIMainModule)
 public:
  explicit TZebGUIMainModule(TComponent* AOwner);
  ~TZebGUIMainModule() override;

  // Applies the stored description, binds members, recalls the theme cookie
  // and creates the session's data modules; runs once (ZebCreate, or the
  // session handing over its application object).
  void CompleteCreation();
  void SetZebApplication(TZebGUIApplication* App) override;
  template <class T>
  void Bind(T*& Field, std::string Name) {
    FBinder.Bind(Field, std::move(Name));
  }

  // --- registry of the session's forms and data modules ------------------------------------
  using TZebMainModuleBase::RegisterFormInstance;
  // A form of the main form class becomes MainForm, one of the login form class LoginForm.
  void RegisterFormInstance(TZebFormBase* Form);
  void RegisterModuleInstance(TComponent* Module);
  void UnRegisterModuleInstance(TComponent* Module);
  const std::vector<TComponent*>& ModuleList() const { return FModuleList; }
  const std::vector<TZebFormBase*>& CreatedFormList() const { return FCreatedFormList; }
  const std::string& MainFormClassName() const { return FMainFormClass; }
  const std::string& LoginFormClassName() const { return FLoginFormClass; }

  // The application object's remote address ("127.0.0.1" without one).
  std::string GetRemoteAddress() const;
  TZebGUISession* ZebSession() const;
  // The application name of dialogs and the page: Title unless blank, else the server's.
  std::string ApplicationTitle() const;

  void DoServerMonitorCreate(TObject* Sender);
  void DoServerMonitorUpdate(TObject* Sender);

  // --- settings with side effects -------------------------------------------------------------
  const std::string& GetTheme() const { return Theme; }
  // Lower case, trimmed, "classic" when empty; with RecallLastTheme also the
  // "__current_theme" cookie, and in an Ajax request the application restarts
  // so that the page loads the theme.
  void SetTheme(const std::string& Value);
  const std::string& GetTouchTheme() const { return TouchTheme; }
  void SetTouchTheme(const std::string& Value);
  const std::string& GetTitle() const { return Title; }
  // In an Ajax request also "document.title=...".
  void SetTitle(const std::string& Value);
  TZebBackButtonAction GetBackButtonAction() const { return BackButtonAction; }
  void SetBackButtonAction(TZebBackButtonAction Value);
  TZebBrowserOptions GetBrowserOptions() const { return FBrowserOptions; }
  void SetBrowserOptions(TZebBrowserOptions Value);

  bool RecallLastTheme = false;
  TZebDocumentKeyOptions DocumentKeyOptions{dkDisableBackSpace, dkDisableESC};
  bool ConstrainForms = false;
  // Next free block of tab indexes of a form.
  int LastTabStart = 10;
  // The page viewport the main form created (nullptr before).
  TExtObject* ViewPort = nullptr;

  // The page backgrounds, made on first use (most applications set none).
  TZebPicture& Background();
  TZebPicture& LoginBackground();
  TZebPicture* BackgroundIfMade() const { return FBackground.get(); }
  TZebNavigateKeys& NavigateKeys() { return FNavigateKeys; }
  TZebMonitoredKeys& MonitoredKeys() { return FMonitoredKeys; }
  TZebDesktopViewport& DesktopViewportSettings() { return FDesktopViewport; }
  TZebMobileViewport& MobileViewport() { return FMobileViewport; }
  TZebModernToolkitModes& ModernToolkitModes() { return FModernToolkitModes; }
  TZebDataModuleConfig& ApplicationDataModuleOptions() { return FDataModuleOptions; }

  TLazy<TNotifyEvent> OnBeforeDestroy;
  // Declared for stored descriptions; the session's time-out does not raise it.
  TLazy<TZebSessionTimeoutEvent> OnSessionTimeout;
  TLazy<TZebNewComponentEvent> OnNewComponent;
  TLazy<TNotifyEvent> OnServerMonitorCreate;
  TLazy<TNotifyEvent> OnServerMonitorUpdate;

  std::string LoginBackgroundURL(bool& Fit) override;

 protected:
  TZebFieldBinder FBinder;

 private:
  bool CanSetCookie() const;
  void CreateDataModules();

  bool FCompleted = false;
  bool FRegistryInstalled = false;
  std::string FMainFormClass, FLoginFormClass;
  TZebBrowserOptions FBrowserOptions{boDisableChromeRefresh};
  std::vector<TComponent*> FModuleList;
  std::vector<TZebFormBase*> FCreatedFormList;
  std::unique_ptr<TZebPicture> FBackground, FLoginBackground;
  TZebNavigateKeys FNavigateKeys{true};
  TZebMonitoredKeys FMonitoredKeys;
  TZebDesktopViewport FDesktopViewport{&DesktopViewport};
  TZebMobileViewport FMobileViewport;
  TZebModernToolkitModes FModernToolkitModes;
  TZebDataModuleConfig FDataModuleOptions;
};

// The main module of the calling thread's session, or nullptr.
TZebGUIMainModule* ZebMainModule();

}  // namespace zeb
