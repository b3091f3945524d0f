// The session's request preparation and completion: the application set-up
// of the first request, the start page, and the finishing of every reply.

#include <ctime>

#include "http/request_routing.h"
#include "http/server_limits.h"
#include "http/server_stats.h"
#include "http/terminate_page.h"
#include "js/js_encoding.h"
#include "js/js_markers.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/handler_call.h"
#include "platform/class_registry.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "session/base64.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"
#include "session/startup_session_values.h"
#include "session/theme_manager.h"
#include "session/zeb_gui_session_page.h"

namespace zeb {

namespace {

// Name of the cookie that carries the session id under the one-session-per-PC restriction. It is
// set in InitApplication and emptied in AfterHandleRequest when the session ends.
constexpr char kSessionCookie[] = "ZEB_GUI_SESSION_ID";

// Percent-decoded parameter text without zero-width spaces.
std::string DecodeParam(std::string_view Part) {
  return ReplaceAll(HttpPercentDecode(Part, true), "\xE2\x80\x8B", "");
}

template <class F>
void ForEachRawParam(std::string_view Raw, F Action) {
  std::size_t Start = 0;
  // Splits the raw query at '&' and skips empty pieces. For example, "a=1&&b=2&" gives "a=1" and
  // "b=2".
  while (Start < Raw.size()) {
    std::size_t End = Raw.find('&', Start);
    if (End == std::string_view::npos) End = Raw.size();
    if (End > Start) Action(Raw.substr(Start, End - Start));
    Start = End + 1;
  }
}

// nullptr when the form's OnCreate freed it.
TZebFormBase* CreateForm(const TZebClassRef& Class, TZebGUIApplication* App) {
  // The component is made with the application as its owner. Anything made that is not a form is
  // deleted before the throw, so it is not left behind under the application.
  TComponent* Made = Class.Create(App);
  if (!Made) return nullptr;
  auto* Form = dynamic_cast<TZebFormBase*>(Made);
  if (!Form) {
    delete Made;
    throw std::runtime_error("Form class " + Class.Name + " is not a form");
  }
  return Form;
}

}  // namespace

// --- application set-up ---------------------------------------------------------------------

void TZebGUISession::InitApplication() {
  SetThreadScope(this);
  FAutoSuspendLayouts = 0;
  FSuspendLayouts = 0;
  // A request counts as Ajax by its headers or by an explicit Ajax=1 or IsEvent=1 parameter. The
  // flag goes to the cookie list on both the new-application path and the existing-application
  // path.
  const bool Ajax = ZebIsAjaxRequest(*FRequest) || FRequest->Param("Ajax") == "1" || FRequest->Param("IsEvent") == "1";
  // Once the application exists, a later call only reloads the cookies and the Ajax flag.
  // Everything below runs once per session.
  if (FZebGUIApplication) {
    FZebGUIApplication->Cookies().LoadFromRequest(*FRequest);
    FZebGUIApplication->Cookies().Ajax = Ajax;
    return;
  }
  const int PlatformIndex = IsMobile() ? 1 : 0;
  // A server-monitor session needs no main form, so only an ordinary session without one fails
  // here.
  if (!FServer->MainFormClass(PlatformIndex) && !FServerMonitor)
    throw std::runtime_error("Application MainForm not found.");
  if (FServerMonitor) {
    // A monitor session gets its own timeout value of 60000 in place of the server's, and it is
    // counted in the server statistics.
    FSessionTimeout = 60000;
    FServer->Stats().AddStat(stServerMonitors, 1);
    FMonitorAdmin = FServer->Options.Contains(soEnableSessionMonitorAdmin);
  }
  FUserAgent = FRequest->UserAgent;
  const std::string Forwarded = FRequest->Header("X-Forwarded-For");
  const std::string ForwardedIP = Trim(Forwarded.substr(0, Forwarded.find(',')));
  // The rare state is written only when there is an address or it already exists. An existing
  // value is then overwritten, even by an empty one.
  if (!ForwardedIP.empty() || FRare) Rare().FForwardedIP = ForwardedIP;
  FZebPlatform = ZebPlatformOf(FUserAgent);
  FIsIE = Contains(FUserAgent, "MSIE") || Contains(FUserAgent, "IEMobile") || Contains(FUserAgent, "Trident");

  auto* App = new TZebGUIApplication(this, FRemoteHost);
  FZebGUIApplication = App;
  App->Cookies().LoadFromRequest(*FRequest);
  App->Cookies().Ajax = Ajax;
  SetZebApplication(App);
  std::string Document = FRequest->Document;
  // A trailing slash is dropped unless the document is "/" itself, so "/m/" compares as "/m".
  if (Document.size() > 1 && Document.back() == '/') Document.pop_back();
  const std::string Platform = GetPlatformPath();
  // Only a request for the platform path copies its decoded query parameters into the
  // application's parameter list.
  if (Document == "/" + Platform)
    ForEachRawParam(FRequest->QueryParams, [App](std::string_view Part) { App->Parameters().Add(DecodeParam(Part)); });

  const TZebClassRef& ModuleClass = FServer->MainModuleClass();
  // Without a main module class no application can run, so set-up stops here.
  if (!ModuleClass) throw std::runtime_error("TUGS(FZebServerInstance).MainModuleClass = nil");
  TComponent* Made = ModuleClass.Create(App);
  auto* Module = dynamic_cast<TZebMainModuleBase*>(Made);
  if (!Module) {
    delete Made;
    throw std::runtime_error("Main module class " + ModuleClass.Name + " is not a main module");
  }
  FZebMainModule = Module;
  App->SetMainModule(Module);
  Module->SetZebApplication(App);
  FLoadingMessage = Module->ServerMessages.LoadingMessage;
  FTerminateMessage = Module->ServerMessages.TerminateMessage;
  FUnavailableErrMsg = Module->ServerMessages.UnavailableErrMsg;
  // Under one session per PC, the session id is stored in a cookie for the whole site. Monitor
  // sessions are exempt.
  if (FServer->ServerLimits().SessionRestrict == srOnePerPC && !FServerMonitor)
    App->Cookies().SetCookie(kSessionCookie, FSessionId, 0, false, false, "/");
  // "[Auto]" keeps the language found so far. Otherwise the locale's underscores become hyphens,
  // so "en_US" gives "en-US".
  if (!SameText(Module->ExtLocale, "[Auto]")) FLanguage = ReplaceAll(Module->ExtLocale, "_", "-");
  ApplyLanguageAndTheme();
}

void TZebGUISession::ApplyLanguageAndTheme() {
  // Monitor sessions and sessions without a main module always start from "classic". Mobile
  // sessions use the touch theme.
  std::string Theme = FServerMonitor || !FZebMainModule ? std::string("classic")
                                                         : (IsMobile() ? FZebMainModule->TouchTheme
                                                                       : FZebMainModule->Theme);
  const std::string DefaultTheme = IsMobile() ? "triton" : "classic";
  Theme = LowerCase(Trim(Theme));
  // Names are compared trimmed and in lower case. For example, " Default " on a mobile session
  // becomes "triton".
  if (Theme.empty() || Theme == "default") Theme = DefaultTheme;
  if (TZebThemeManager* Themes = FServer->ThemeManager()) {
    // Only installed themes: an unknown name falls back to the default one.
    std::string Name, Extension;
    ZebSplitTheme(Theme, Name, Extension);
    // A name that fails the safety check always falls back to the default. Only desktop names are
    // also looked up in the list of installed themes.
    if (!TZebThemeManager::IsSafeThemeName(Theme) || (!IsMobile() && Themes->GetAllThemes().IndexOf(Name) < 0))
      Theme = DefaultTheme;
    // Mobile theme properties are looked up under the name with an "@" prefix.
    FThemeProps = Themes->GetThemeProps((IsMobile() ? "@" : "") + Theme, false);
  }
  FTheme = Theme;
  ZebPreparePageParts(*this, FTheme);
}

void TZebGUISession::LoadQueryParams(const std::string& Raw) {
  SetParamsText(Raw);
  FQueryParams.Clear();
  ForEachRawParam(Raw, [this](std::string_view Part) {
    // "_fp_=" parameters are stored exactly as sent. Every other parameter is percent-decoded and
    // has zero-width spaces removed.
    if (Part.substr(0, 5) == "_fp_=")
      FQueryParams.Add(std::string(Part));
    else
      FQueryParams.Add(DecodeParam(Part));
  });
}

bool TZebGUISession::BeforeHandleRequest() {
  // Per-request flags are reset before any handling, because the same session object serves many
  // requests.
  FExceptionOccured = false;
  FIsAjax = false;
  SetThreadScope(this);
  const std::string& Raw = FRequest->QueryParams;
  LoadQueryParams(Raw);
  const std::size_t Exec = Raw.find("--EXECURL--");
  if (Exec != std::string::npos) {
    // A callback from an external window: the event parameters come Base64-encoded.
    FIsAjax = true;
    // 11 is the length of "--EXECURL--", so From is the first character of the encoded text. Text
    // that fails to decode becomes empty.
    const std::size_t From = Exec + 11;
    std::size_t To = Raw.find('&', From);
    if (To == std::string::npos) To = Raw.size();
    std::string Params = ZebBase64Decode(Raw.substr(From, To - From)).value_or("");
    std::string Before = Raw.substr(0, Exec);
    while (!Before.empty() && (Before.back() == '&' || Before.back() == '?')) Before.pop_back();
    // The name part of "x=--EXECURL--..." stands before the marker.
    const std::size_t Amp = Before.rfind('&');
    // For example, "a=1&x=--EXECURL--<b64>&b=2" keeps "a=1" as Before and "b=2" as After. Params
    // then becomes the decoded text followed by "&a=1&b=2".
    Before = Amp == std::string::npos ? (Before.find('=') == std::string::npos ? Before : "") : Before.substr(0, Amp);
    const std::string After = To < Raw.size() ? Raw.substr(To + 1) : std::string();
    for (const std::string& Extra : {Before, After})
      if (!Extra.empty()) Params += (Params.empty() ? "" : "&") + Extra;
    ProcessCallBack(Params);
    // A callback is answered with an HTML page alone. Returning false keeps the normal handling
    // from running.
    return false;
  }
  if (GetQuery("__EXCB__") == "1") {
    ProcessCallBack();
    return false;
  }
  // The base class does the ordinary request handling. The language is normalised afterwards
  // because that handling may set it.
  bool Result = TExtThread::BeforeHandleRequest();
  FLanguage = ReplaceAll(FLanguage, "_", "-");
  if (FZebGUIApplication) FZebGUIApplication->Cookies().Ajax = FIsAjax;
  if (FZebMainModule && FZebMainModule->OnHandleRequest) {
    try {
      // The main module's handler may clear Result to stop the request. An abort stops it
      // silently. Any other error is reported and also stops it.
      ZebCallHandler(FZebMainModule, "OnHandleRequest", FZebMainModule->OnHandleRequest, this, Result);
    } catch (const EZebAbort&) {
      Result = false;
    } catch (const std::exception& E) {
      OnError("", &E);
      Result = false;
    }
  }
  return Result;
}

// --- start page --------------------------------------------------------------------------------------

void TZebGUISession::Home() {
  // The first page, or the page loaded again: the set-up runs (again); the
  // application object, the main module and the forms made before are kept.
  if (!FZebGUIApplication || (FZebMainModule && FZebMainModule->MainForm())) InitApplication();
  // From here both the application and the main module exist, because InitApplication throws
  // before leaving either unset.
  TZebGUIApplication* App = FZebGUIApplication;
  TZebMainModuleBase* Module = FZebMainModule;
  bool Handled = false;
  // The OnBeforeLogin handler can set Handled to skip the login form and open the main form
  // directly.
  ZebCallHandler(Module, "OnBeforeLogin", Module->OnBeforeLogin, this, Handled);
  const int PlatformIndex = IsMobile() ? 1 : 0;
  const TZebClassRef& LoginClass = FServer->LoginFormClass(PlatformIndex);
  if (Handled || !LoginClass || FServerMonitor) {
    TZebFormBase* Form = nullptr;
    if (FServerMonitor) {
      // The monitor's first form depends only on whether the server has an OnControlPanelLogin
      // handler.
      const char* Name = FServer->OnControlPanelLogin ? "TZebControlLogin" : "TServerControlPanelForm";
      TComponent* Made = CreateComponent(Name, App);
      Form = dynamic_cast<TZebFormBase*>(Made);
      if (!Form) {
        delete Made;
        throw std::runtime_error(std::string("Form class ") + Name + " is not a form");
      }
    } else {
      Form = CreateForm(FServer->MainFormClass(PlatformIndex), App);
    }
    // A main form freed by its own OnCreate ends the application at once.
    if (!Form) return EndedAtCreation();
    // The main-form path and the login-form path register their form with opposite flags.
    Module->RegisterFormInstance(Form, true, false);
    Form->Show();
    AnnounceMainForm(Form->JSObjectName());
  } else {
    TZebFormBase* Form = CreateForm(LoginClass, App);
    if (!Form) return EndedAtCreation();
    Module->RegisterFormInstance(Form, false, true);
    // The session waits for the login form before a main form exists.
    FWaitingForLogin = true;
    FLoginFormCreated = true;
    Form->Show();
  }
  FSessionInited = true;
}

void TZebGUISession::EndedAtCreation() {
  // The module and the session are both marked, so AfterHandleRequest does not return early and
  // takes its termination path.
  if (FZebMainModule) FZebMainModule->Terminated = true;
  FSessionInited = true;
}

// --- end of the request ---------------------------------------------------------------------------------

void TZebGUISession::RunCleanupList() {
  // The nesting level is read once, so all forms in this pass are compared with the same level. It
  // is -1 without a worker.
  const int Level = NestedLevel();
  // Freeing one component may free (and forget) others of the list, so the
  // search starts again after each one.
  if (!FRare) return;
  std::vector<TComponent*>& Cleanup = FRare->FCleanupList;
  for (bool Found = true; Found;) {
    Found = false;
    for (std::size_t I = 0; I < Cleanup.size(); ++I) {
      TComponent* Component = Cleanup[I];
      auto* Form = dynamic_cast<TZebFormBase*>(Component);
      // A form stays listed while the current level is at or above its cleanup level. For example,
      // at level 1 a form with cleanup level 2 is freed, while one with level 1 waits.
      if (Form && Level >= Form->CleanupLevel()) continue;
      Cleanup.erase(Cleanup.begin() + static_cast<std::ptrdiff_t>(I));
      // Free: the component's destruction steps run while it is whole.
      Component->Free();
      Found = true;
      // The scan restarts from the front after each free, because freeing may remove other entries
      // from the list.
      break;
    }
  }
}

void TZebGUISession::AfterHandleRequest() {
  // An HTML document written by the session (a callback page) goes out as it is.
  if (!FSessionInited || FIsHTML) return;
  TZebGUIApplication* App = FZebGUIApplication;
  // A playback request can end the session through its X_PLAYBACK_TERM parameter.
  if (QueryParam("X_PLAYBACK_TERM") == "1") FTerminated = true;
  try {
    RunCleanupList();
  } catch (const EZebAbort&) {
  } catch (const std::exception& E) {
    OnError("", &E);
  }
  const bool ModuleTerminated = FZebMainModule && FZebMainModule->Terminated;
  // Cookies set during this request, for whichever page ends it.
  std::string EndCookieScript;
  // A session ended by the module's own Terminated flag is recorded as ended by the user.
  if (Terminated() || ModuleTerminated) {
    if (ModuleTerminated) {
      FTerminated = true;
      FTerminateReason = trUserTerminated;
    }
    if (App && FServer->ServerLimits().SessionRestrict == srOnePerPC)
      App->Cookies().SetCookie(kSessionCookie, "", 0, false, false, "/");
    const std::string CookieScript = App ? App->Cookies().AjaxText(true) : std::string();
    EndCookieScript = CookieScript;
    // After a restart or an error, the terminate page is not written. The restart path or the
    // alert already provides the reply.
    if (!FRestarted && !FExceptionOccured) {
      const std::string& UserMessage = RareView().FUserTerminateMessage;
      const std::string& Message = UserMessage.empty() ? FTerminateMessage : UserMessage;
      Response = zebTerminateMsg(Message, FUrlReferer.empty() ? GetURL() : FUrlReferer, CookieScript,
                                 TerminateTemplate().ToVector(), true);
    }
    // The session is ended two seconds later, which gives the terminate page time to reach the
    // browser.
    TerminateAfterSecs(2, FTerminateReason);
  } else if (!FDataEvent && !FUploadEvent && App) {
    try {
      App->SignalHandled();
      if (FRare && FRare->FExceptionChain.Count() > 0) {
        TStringList& Chain = FRare->FExceptionChain;
        std::string Lines;
        // The chained exceptions are joined with newlines, so the user sees one alert.
        for (int I = 0; I < Chain.Count(); ++I) Lines += (I ? "\n" : "") + Chain[I];
        Chain.Clear();
        ShowAlert(Lines);
      }
    } catch (const EZebAbort&) {
    } catch (const std::exception& E) {
      OnError("", &E);
    }
  }
  // Only full-page replies get the page settings, the script files and headers that forbid
  // caching. Expires is set a year in the past.
  if (!FIsAjax) {
    ZebAddPageSettings(*this);
    AddFrameworkFiles();
    ZebAddFiles(*this);
    const std::time_t Now = std::time(nullptr);
    FResponse->Expires = Now - 365 * 24 * 3600;
    FResponse->LastModified = Now;
    FResponse->CacheControl = "max-age=0, no-cache, no-store, must-revalidate, proxy-revalidate";
    FResponse->Pragma = "no-cache";
  }
  if (App && App->Cookies().Changed()) {
    // Ajax replies carry changed cookies as script. Page replies carry them as Set-Cookie headers.
    if (FIsAjax) {
      const std::string Script = App->Cookies().AjaxText(true);
      if (!Script.empty()) AddJS(Script);
      App->Cookies().ChangedCookies(true);
    } else {
      for (const TZebGUICookie& Cookie : App->Cookies().ChangedCookies(true))
        FResponse->Cookies.push_back(Cookie.SetCookieText());
      App->Cookies().AjaxText(true);
    }
  }
  // Layouts are resumed before PrepareResponse, so the resume script is wrapped into the reply.
  // The size check runs last, on the finished reply.
  AutoResumeLayouts();
  PrepareResponse();
  RefuseOversizedReply();
  if (FRestarted && !FExceptionOccured) {
    // Cookies collected on the termination path are included again because the reply is being
    // replaced here.
    const std::string CookieScript = EndCookieScript + (App ? App->Cookies().AjaxText(true) : std::string());
    const std::string Url = FUrlReferer.empty() ? GetURL() : FUrlReferer;
    if (!Url.empty())
      Response = zebRedirect(CookieScript, Url, true);
    else
      Response = CookieScript + "_clat_();" +
                 "window.onunload=null;window.onbeforeunload=null;window.document.close();window.location.reload(true);";
  }
  // The reply is percent-encoded and then Base64-encoded behind a marker the page recognises.
  if (!Response.empty() && FBase64) Response = "___BASE64___" + ZebBase64Encode(HttpPercentEncode(Response.str()));
  // With advanced recovery, each Ajax reply is kept under its sequence number.
  if (FAdvRecovery && FIsAjax) PushRequest(FCurrSeq, Response.str());
}

void TZebGUISession::RefuseOversizedReply() {
  if (!Response.Overflowed()) return;
  // The limit is read before it is reset, so that the log entry and the message can report it.
  const std::size_t Limit = Response.Limit();
  Response.SetLimit(0);
  FServer->Logger().AddLog("Session", "Reply to session <" + FSessionId + "> of " + RemoteHost() +
                                          " refused: larger than " + std::to_string(Limit) +
                                          " bytes (ServerLimits.MaxReplySize).");
  const std::string Message = "The reply is larger than the server sends (" + std::to_string(Limit) + " bytes).";
  if (FIsAjax)
    Response = "alert(" + StrToJS(Message) + ");";
  else
    Response = zebTerminateMsg(Message, FUrlReferer.empty() ? GetURL() : FUrlReferer, "",
                               FServer->ServerMessages.ExceptionTemplate().ToVector(), false);
}

std::string TZebGUISession::JSPreProcess(const std::string& JS) {
  Response = JS;
  return FinishResponse();
}

void TZebGUISession::PrepareResponse() {
  // A reply held from an earlier request goes in front of this one, separated by ';'. It is held
  // back for data events and Base64 replies.
  if (FIsAjax && !FDataEvent && !FBase64 && FRare && !FRare->FPendingResponse.empty()) {
    std::string Held = FRare->FPendingResponse;
    if (Held.back() != ';') Held += ';';
    Response = Held + Response.str();
    FRare->FPendingResponse.clear();
  }
  Response = JSPreProcess(Response.str());
  // A non-Ajax request, or an Ajax request that asks for a refresh, gets the whole start page. For
  // Ajax, the page is written over the current document with document.write.
  if (!FIsAjax || FRefreshPage) {
    FResponse->AddHeader("session_id", FSessionId);
    const std::string Page = JSStartUp(Response.str());
    if (FIsAjax)
      Response = "_clat_();var w=window;var dc=w.document;w.onbeforeunload=null;dc.open();dc.write(" +
                 JSQuotedString(Page) + ");dc.close();";
    else
      Response = Page;
  } else {
    Response = JSAjax(Response.str());
    // Only the first Ajax event switches to the server's session timeout and marks the session as
    // initialised through Ajax.
    if (FFirstAjaxEvent) {
      FFirstAjaxEvent = false;
      FSessionTimeout = FServer->SessionTimeout;
      FSessionAjaxInited = true;
      // A session already being ended (the browser closed) keeps its reason.
      if (!FFrozen.load()) FTerminateReason = trSessionTimedOut;
    }
  }
  // A refresh applies to a single reply only.
  FRefreshPage = false;
}

std::string TZebGUISession::JSStartUp(const std::string& Script) { return ZebStartUpPage(*this, Script); }

void TZebGUISession::SetZebThemeCSS(const std::string& Theme) { ZebSetThemeCSS(*this, Theme); }

void TZebGUISession::AddFrameworkFiles() { ZebAddFrameworkFiles(*this); }

}  // namespace zeb
