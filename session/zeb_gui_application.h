#pragma once
// The per-session application object and its cookie jar. One application
// object per session; it owns the main module and every form of the session.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/format_settings.h"
#include "platform/string_list.h"
#include "session/session_types.h"

namespace zeb {

class TBasicAction;
class TZebGUISession;
class TZebMainModuleBase;
class TZebFormBase;
class THttpRequestInfo;

struct TZebGUICookie {
  std::string Name;
  std::string Value;
  std::time_t Expires = 0;  // 0: a session cookie
  bool Secure = false;
  bool HttpOnly = false;
  std::string Path;
  // The Set-Cookie text of the cookie.
  std::string SetCookieText() const;
};

// The cookies of the current request plus those the application changed.
class TZebGUICookies {
 public:
  // Replaces the jar with the request's cookies; keeps nothing of the changes.
  void LoadFromRequest(const THttpRequestInfo& Request);
  // Adds or updates; a blank name is ignored. In an Ajax request the change
  // is also appended to the Ajax text as a document.cookie statement.
  void SetCookie(const std::string& Name, const std::string& Value, std::time_t Expires = 0, bool Secure = false,
                 bool HttpOnly = false, const std::string& Path = "");
  std::string GetCookie(const std::string& Name) const;
  // Returns and clears the changed flag.
  bool Changed();
  std::vector<TZebGUICookie> ChangedCookies(bool Clear);
  std::string AjaxText(bool Clear);
  bool Ajax = false;

 private:
  std::vector<TZebGUICookie> FCookies;
  std::vector<std::string> FChangedNames;
  bool FChanged = false;
  std::string FAjaxText;
};

class TZebGUIApplication : public TComponent {
 public:
  TZebGUIApplication(TZebGUISession* Session, const std::string& RemoteAddr);
  ~TZebGUIApplication() override;
  std::string ClassName() const override { return "TZebGUIApplication"; }

  TZebGUISession* ZebSession() const { return FZebSession; }
  const std::string& RemoteAddr() const { return FRemoteAddr; }
  TZebMainModuleBase* MainModule() const { return FZebMainModule; }
  void SetMainModule(TZebMainModuleBase* Module) { FZebMainModule = Module; }
  TZebGUICookies& Cookies() { return FCookies; }
  // The parameters of the URL that opened the session ("&" strict, decoded).
  TStringList& Parameters() { return FParameters; }

  // "br=..;os=..;bv=..;ww=..;wh=.." from the client.
  void SetClientInfo(const std::string& Text);
  TZebClientInfo ClientInfo() const { return FClientInfo; }
  const TZebClientInfoRec& ClientInfoRec() const { return FClientInfoRec; }
  int ScreenWidth() const { return FScreenWidth; }
  int ScreenHeight() const { return FScreenHeight; }
  // The browser's viewport size as its page reported it (values outside
  // 1..100000 are ignored).
  void SetScreenSize(int Width, int Height);

  // The session's number and date formats: the process-wide settings as
  // they were when the application was made, shared with the other sessions
  // that started from the same settings until the application asks to change
  // them (the non-const accessor makes the application its own copy).
  TFormatSettings& FormatSettings();
  const TFormatSettings& FormatSettings() const { return *FFormatSettings; }

  // Marks the session restarted (a fresh page on the next load) and terminated.
  void Restart();
  // Request hooks of every form of the session's main module.
  void SignalBeforeHandled();
  void SignalHandled();
  // Runs Hook on every form of the main module's list that is still in it.
  void ForEachForm(const std::function<void(TZebFormBase*)>& Hook);

  // The last stop of an action that nothing else handled (no OnExecute /
  // OnUpdate of its own, no data-aware control took it): the handler sets
  // Handled when it did. The calls return whether it did.
  //   App->OnActionExecute = [](TBasicAction* A, bool& Handled) { ... Handled = true; };
  std::function<void(TBasicAction* Action, bool& Handled)> OnActionExecute;
  std::function<void(TBasicAction* Action, bool& Handled)> OnActionUpdate;
  bool ExecuteAction(TBasicAction* Action);
  bool UpdateAction(TBasicAction* Action);

 private:
  TZebGUISession* FZebSession;
  std::string FRemoteAddr;
  TStringList FParameters;
  int FScreenWidth = 0;
  int FScreenHeight = 0;
  TZebClientInfo FClientInfo = 0;
  TZebClientInfoRec FClientInfoRec;
  TZebMainModuleBase* FZebMainModule = nullptr;
  TZebGUICookies FCookies;
  std::shared_ptr<TFormatSettings> FFormatSettings;
  bool FOwnFormatSettings = false;
};

}  // namespace zeb
