/*
 * Implements the session layer: a registry of session classes by short path, the parsing of a
 * request's session id, and TZebSessionLayer, which owns the session manager and routes each
 * request. GetZebGUISession either returns an existing or fresh session, or answers the request
 * itself and sets Handled, or throws. It applies the access rules, file requests, the id lookup,
 * limits and redirects in that order. After Shutdown has destroyed the manager, every method that
 * needs it declines. A static initialiser registers this layer's factory with the server.
 */
#include "session/session_layer_impl.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "http/file_request_dispatch.h"
#include "http/request_routing.h"
#include "http/server_limits.h"
#include "http/server_limits_access.h"
#include "http/server_stats.h"
#include "http/static_files.h"
#include "http/terminate_page.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"
#include "server/exceptions.h"
#include "server/path_translation.h"
#include "server/server_module.h"
#include "session/base64.h"
#include "session/library_list.h"
#include "session/session_id.h"
#include "session/session_manager.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

struct TSessionClassEntry {
  TZebSessionClassFactory Factory = nullptr;
  bool Mobile = false;
};

// Function-local statics are built on first use whatever the order of static initialisation, and
// their construction is thread-safe.
std::mutex& ClassLock() {
  static std::mutex Lock;
  return Lock;
}

std::map<std::string, TSessionClassEntry>& SessionClasses() {
  static std::map<std::string, TSessionClassEntry> Classes;
  return Classes;
}

TZebGUISession* CreateDesktopSession(TZebGUISessions* Owner, const std::string& RemoteIP,
                                     const std::string& SessionId) {
  return new TZebGUISession(Owner, RemoteIP, SessionId);
}

// Rules 1 and 2 on a parameter text.
std::string IdFromParams(std::string_view Raw) {
  // Rule 1: the decoded, trimmed "_S_ID" parameter. An empty value falls through to rule 2.
  std::string Id = Trim(HttpPercentDecode(HttpRawParam(Raw, "_S_ID"), true));
  if (!Id.empty()) return Id;
  const std::string Fp = HttpPercentDecode(HttpRawParam(Raw, "_fp_"), true);
  const std::size_t At = Fp.find("_S_ID");
  // The 6 skips "_S_ID" and the one character after it. Example: Fp "a=1&_S_ID=abc&b=2" gives At
  // 4, a start of 10, End 13 and the id "abc". Without a later '&', the id runs to the end.
  if (At != std::string::npos && At + 6 <= Fp.size()) {
    const std::size_t End = Fp.find('&', At + 6);
    return Trim(Fp.substr(At + 6, End == std::string::npos ? std::string::npos : End - At - 6));
  }
  return "";
}

// Client text in a message: bounded in length.
std::string Clip(const std::string& Text) { return Text.size() > 80 ? Text.substr(0, 80) + "..." : Text; }

}  // namespace

void RegisterSessionClass(const std::string& Path, TZebSessionClassFactory Factory, bool Mobile) {
  std::lock_guard<std::mutex> Guard(ClassLock());
  // A second registration under the same path replaces the first.
  SessionClasses()[Path] = TSessionClassEntry{Factory, Mobile};
}

TZebSessionClassFactory GetSessionClassType(const std::string& Path, bool* Mobile) {
  // Examples: "/m/x" gives "/m/" and then "m"; "mobile" gives "mob", which must be registered as
  // such.
  std::string Key = Path.substr(0, 3);
  if (!Key.empty() && Key.front() == '/') Key.erase(0, 1);
  if (!Key.empty() && Key.back() == '/') Key.pop_back();
  std::lock_guard<std::mutex> Guard(ClassLock());
  auto It = SessionClasses().find(Key);
  if (It == SessionClasses().end()) return nullptr;
  if (Mobile) *Mobile = It->second.Mobile;
  return It->second.Factory;
}

bool IsSessionClassType(const std::string& Path) { return GetSessionClassType(Path) != nullptr; }

TZebSessionClassFactory DesktopSessionClass() { return &CreateDesktopSession; }

std::string ZebRequestSessionId(const THttpRequestInfo& Request) {
  const std::string& Raw = Request.QueryParams;
  std::string Id = IdFromParams(Raw);
  if (!Id.empty()) return Id;
  // Tried only when neither rule found an id. 11 is the length of "--EXECURL--", and the Base64
  // text ends at the next '&'. A text that does not decode leaves the id empty.
  const std::size_t Exec = Raw.find("--EXECURL--");
  if (Exec != std::string::npos) {
    const std::size_t From = Exec + 11;
    std::size_t To = Raw.find('&', From);
    if (To == std::string::npos) To = Raw.size();
    if (auto Decoded = ZebBase64Decode(std::string_view(Raw).substr(From, To - From))) {
      // The text may name the method before its parameters ("HandleEvent?...").
      const std::size_t Query = Decoded->find('?');
      Id = IdFromParams(Query == std::string::npos ? std::string_view(*Decoded)
                                                   : std::string_view(*Decoded).substr(Query + 1));
    }
  }
  return Id;
}

std::string GetSessionCookike(const THttpRequestInfo& Request) { return Request.Cookie("ZEB_GUI_SESSION_ID"); }

// --- the layer -------------------------------------------------------------------------------------

TZebSessionLayer::TZebSessionLayer(TZebGUIServerModule& Module) : FModule(Module) {
  FManager = std::make_unique<TZebGUISessionManager>(&Module, Module.SessionTimeout);
  FManager->Sessions().SetIdTag(Module.ProcessTag);
  FManager->Start();
}

TZebSessionLayer::~TZebSessionLayer() { Shutdown(); }

void TZebSessionLayer::Shutdown() {
  // The destructor calls this again, and the null manager stops a second reset. It also makes the
  // other methods decline, and GetZebGUISession answer 503.
  if (!FManager) return;
  // The module is made the current server instance before the manager and its sessions are
  // destroyed.
  SetZebServerInstance(&FModule);
  FManager.reset();
}

void TZebSessionLayer::CheckPurgeSession(const THttpRequestInfo& Request) {
  const std::string Id = GetSessionCookike(Request);
  if (!Id.empty() && FManager) FManager->Sessions().PurgeSessionById(Id);
}

IZebSession* TZebSessionLayer::GetZebGUISession(THttpRequestInfo& Request, THttpResponseInfo& Response, bool Secure,
                                                bool& Handled) {
  // Every path that returns nullptr sets Handled because it has answered the request itself; a
  // returned session leaves Handled false, and failures throw.
  Handled = false;
  TZebGUIServerModule& Server = FModule;
  const std::string IP = Request.RemoteIP;
  const bool IsAjax = ZebIsAjaxRequest(Request);
  if (ZebCheckAddressAccess(Server.WhiteIPList, Server.BlockedIPList, IP, IsAjax, Response)) {
    Handled = true;
    return nullptr;
  }
  // File requests are served before any session is looked up or created.
  if (ZebIsFileRequest(Request.Document)) {
    ZebDispatchFileRequest(Server, Request, Response);
    Handled = true;
    return nullptr;
  }
  if (!FManager) {
    Response.ResponseNo = 503;
    Handled = true;
    return nullptr;
  }
  // The server's own libraries, once its folders are known.
  std::call_once(FLibrariesOnce, [&Server] {
    ZebRegisterServerLibraries(ZebGlobalLibraries(), Server.IncludeFontAwesome4,
                               !Server.Options.Contains(soDontLoadJQueryLib), Server.GetExtFullPath());
  });
  AdjustDocumenUrlPath(Request, Server.GetUrlPath());
  Server.Stats().AddReceivedBytes(Request.RawHeaderText.size());
  SetZebServerInstance(&Server);
  std::string ScriptName = HttpPercentDecode(HttpRawParam(Request.QueryParams, "SCRIPT_NAME"), true);
  // The prefix goes into the page's URLs: anything but a plain path is ignored.
  if (!ZebIsPlainUrlPath(ScriptName)) ScriptName.clear();
  const std::string Host = Request.Host;
  Response.ContentType = "text/html";
  Response.CharSet = Server.CharSet;

  TZebGUISessions& Sessions = FManager->Sessions();
  const std::string Id = ZebRequestSessionId(Request);
  if (!Id.empty()) {
    bool Mismatch = false;
    // Only a text that can be an id is looked up.
    TZebGUISession* Found =
        ZebIsWellFormedSessionId(Id) ? Sessions.GetSession(Id, Server.AllowMultiIP ? "" : IP, Mismatch) : nullptr;
    if (Found) return Found;
    if (Mismatch)
      throw EZebSessionException(Server.ServerMessages.InvalidSessionMessage + " (Session IP Address Mismatch)");
  }

  std::string D = Request.Document;
  if (!D.empty() && D.front() == '/') D.erase(0, 1);
  bool Monitor = false;
  // The monitor's path is cleared, so the monitor is then built from the desktop class like any
  // empty path.
  if (SameText(D, "server") && Server.AllowWebMonitor) {
    Monitor = true;
    Request.Document.clear();
    D.clear();
  }
  // Checked before the stale-id test below, so a probe that carries an old id still gets its empty
  // answer.
  if (HttpRawParam(Request.QueryParams, "DUMMYTEST") == "1" || SameText(D, "DUMMYTEST")) {
    // A load balancer's probe: nothing is written.
    Response.NoDefaultBody = true;
    Handled = true;
    return nullptr;
  }
  // An id of a session that is gone never leads to a new session, whatever
  // the path: the browser must not silently get a fresh one.
  if (!Id.empty())
    throw EZebSessionException(Server.ServerMessages.InvalidSessionMessage + " (Session not found: " + Clip(Id) +
                               " )");
  TZebSessionClassFactory SessionClass = DesktopSessionClass();
  bool MobileClass = false;
  if (!D.empty()) {
    SessionClass = GetSessionClassType(D, &MobileClass);
    if (!SessionClass)
      throw EZebSessionException(Server.ServerMessages.InvalidSessionMessage + " (Invalid URI: " +
                                 Clip(Request.URI) + " )");
  }

  TZebGUISession* Session = nullptr;
  try {
    TZebGUIServerLimits& Limits = Server.ServerLimits();
    // The monitor is a session like any other here: no side door.
    Limits.CheckNewSessionRate(IP);
    // A full table gives up a session that never showed a person's activity
    // (session_admission.h); a session in use is never ended for a
    // newcomer: the newcomer is refused instead. A monitor takes a place
    // beyond the table, else that of a monitor without login.
    if (Monitor ? Limits.MonitorPlacesFull() && !Sessions.GiveWay(TZebGUISessions::TRoom::Monitors, IP)
                : Limits.SessionTableFull() && !Sessions.GiveWay(TZebGUISessions::TRoom::Table, IP))
      Server.Logger().AddLog("Sessions", std::string(Monitor ? "Server monitor" : "New session") + " from " + IP +
                                             " refused: every place is held by a session in use.");
    // A failed give-way above is only logged; the request still goes on to these limit checks.
    Limits.CheckLimits(Monitor);
    if (!Monitor) {
      const TZebSessionRestrict Restrict = Limits.SessionRestrict;
      // One session per address: the address's earlier sessions are purged before the new one is
      // made, unless CheckFloodRecord flags the address first.
      if (Restrict == srOnePerIP) {
        if (Server.CheckFloodRecord(IP, 5000))
          throw EZebLimitError("Server Limit Exceeded: One Session Per IP Address.");
        Sessions.PurgeSessionByIP(IP);
      } else if (Restrict == srOnePerPC) {
        CheckPurgeSession(Request);
      }
      const int Flood = Limits.AntiFloodPerIP;
      // The prefix "NEW_" keeps the new-session record of an address apart from the
      // one-session-per-address record under the bare address.
      if (Flood > 0 && Server.CheckFloodRecord("NEW_" + IP, Flood))
        throw EZebLimitError("Session flood detected, IP: " + IP);
    }
    std::string RedirectPath;
    bool SecureRedirect = false;
    // Mobile pages are wanted when no desktop main form exists, or when automatic switching is on
    // and the user agent is a mobile one.
    const bool MobileWanted = !Server.MainFormClass(0) ||
                              (Server.Options.Contains(soAutoPlatformSwitch) &&
                               (ZebPlatformOf(Request.UserAgent) & upMobile) != 0);
    // A redirect to "/m" happens only for a class that is not mobile itself, when a mobile main
    // form exists and a class is registered under "m".
    if (!MobileClass && MobileWanted && Server.MainFormClass(1) && IsSessionClassType("m")) RedirectPath = "/m";
    if (Server.Options.Contains(soAutoRedirectHttps) && !Secure) SecureRedirect = true;
    if (RedirectPath.empty() && !SecureRedirect) {
      // The session is created only when no redirect is due. It is created with the per-address
      // and per-network limits.
      Session = Sessions.zebCreateUniqueSession(IP, SessionClass, Limits.SessionsPerIPLimit(),
                                                Limits.SessionsPerNetworkLimit());
      // The server's own machine holds the administrator's monitor: it is
      // never given up for an anonymous one.
      if (Monitor) Session->SetMonitorTrusted(ZebIsLocalClient(Request));
      Session->SetSecure(Secure);
      Session->SetScriptPath(ScriptName);
      Session->SetAuxPath(Server.GetUrlPath());
      Session->SetHost(Host);
      Session->SetServerMonitor(Monitor);
      Server.SessionsCreated.fetch_add(1);
      if (Request.Header("ZEB_STRESS_TEST") == "1") Session->SetStressTest();
      if (!Monitor && Limits.SessionRestrict == srOnePerIP) Server.CheckFloodRecord(IP, 0);
      return Session;
    }
    std::string Query = Request.QueryParams;
    const std::size_t Cut = Query.find("&SCRIPT_NAME");
    if (Cut != std::string::npos) Query.resize(Cut);
    if (!Query.empty()) Query = "?" + Query;
    std::string Script = ScriptName;
    while (!Script.empty() && Script.back() == '/') Script.pop_back();
    std::string Target = Script + RedirectPath + Query;
    if (SecureRedirect) {
      while (!Target.empty() && Target.front() == '/') Target.erase(0, 1);
      Target = "https://" + Host + "/" + Target;
    } else if (Target.empty() || Target.front() != '/') {
      Target = "/" + Target;
    }
    Response.ResponseNo = 200;
    Response.ContentText = zebRedirect("", Target, IsAjax);
    Handled = true;
    return nullptr;
  } catch (const std::exception& E) {
    if (Monitor) Server.Logger().AddLog("GetZebGUISession", E.what());
    // A session created before the failure has its busy mark cleared before the exception is
    // passed on. Exceptions not derived from std::exception skip these steps.
    if (Session) Session->ClearSessionBusy();
    throw;
  }
}

bool TZebSessionLayer::AlertCurrentSession(const std::string& Text) {
  TZebGUISession* Session = ZebSession();
  if (!Session) return false;
  Session->ShowAlert(Text);
  return true;
}

bool TZebSessionLayer::MainModuleClientAddress(TObject* Sender, std::string& ClientAddress) {
  auto* Module = dynamic_cast<TZebMainModuleBase*>(Sender);
  if (!Module) return false;
  // Sender must be a main module; one without an application gives true with an empty address.
  ClientAddress = Module->ZebApplication() ? Module->ZebApplication()->RemoteAddr() : std::string();
  return true;
}

void TZebSessionLayer::RunInSessionContext(TObject* Sender, const std::function<void()>& Action) {
  auto* Module = dynamic_cast<TZebMainModuleBase*>(Sender);
  TZebGUISession* Session =
      Module && Module->ZebApplication() ? Module->ZebApplication()->ZebSession() : nullptr;
  if (!Session) {
    Action();
    return;
  }
  // The session's scope holds for the action, and the saved scope is restored on return and on any
  // exception.
  TZebThreadVarRecord Saved;
  SetThreadScope(Session, Saved);
  try {
    Action();
  } catch (...) {
    SetThreadScope(Saved);
    throw;
  }
  SetThreadScope(Saved);
}

bool TZebSessionLayer::AddEraseJob(TZebEraseJobKind Kind, const std::string& Name) {
  // Refused without a manager and for an empty or all-blank name.
  if (!FManager || Name.find_first_not_of(' ') == std::string::npos) return false;
  switch (Kind) {
    case TZebEraseJobKind::Session:
      // A live session keeps its folder, and its id stays taken.
      if (!ZebIsWellFormedSessionId(Name) || FManager->Sessions().QuerySession(Name)) return false;
      FManager->AddPurgedSessionFolder(Name);
      return true;
    case TZebEraseJobKind::File:
      FManager->AddPurgedFile(Name);
      return true;
    case TZebEraseJobKind::Folder:
      FManager->AddPurgedFolder(Name);
      return true;
  }
  return false;
}

bool TZebSessionLayer::ProvideCacheFile(const std::string& LocalPath, bool Make) {
  // Only "<global cache>/<id of a live session>/favicon.ico", so that a
  // request can never make a folder of its own choosing.
  static constexpr std::string_view kIcon = "/favicon.ico";
  if (!FManager || !FModule.FaviconOptions.Contains(foLocalCache)) return false;
  const std::string Global = FModule.GetGlobalCachePath();
  // The path must be longer than the global cache path plus "/favicon.ico", and must begin with
  // the first and end with the second.
  if (LocalPath.size() <= Global.size() + kIcon.size() || LocalPath.compare(0, Global.size(), Global) != 0 ||
      LocalPath.compare(LocalPath.size() - kIcon.size(), kIcon.size(), kIcon) != 0)
    return false;
  // Example: with a global path "/c/", "/c/abc/favicon.ico" gives "abc". A well-formed id holds
  // only letters and digits, so it can never add a separator or "..".
  const std::string Id = LocalPath.substr(Global.size(), LocalPath.size() - Global.size() - kIcon.size());
  const std::string Source = Global + "favicon.ico";
  if (!ZebIsWellFormedSessionId(Id) || !FManager->Sessions().QuerySession(Id) || !FileExists(Source)) return false;
  // With Make false, the call only tells whether the icon may be provided.
  if (!Make) return true;
  // Copied under a name of its own, then renamed: two requests at once both
  // find a whole file.
  std::error_code Error;
  const std::string Folder = Global + Id + "/";
  std::filesystem::create_directories(Folder, Error);
  const std::string Part =
      Folder + "favicon.ico." + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".part";
  if (!std::filesystem::copy_file(Source, Part, std::filesystem::copy_options::overwrite_existing, Error)) return false;
  std::filesystem::rename(Part, LocalPath, Error);
  if (Error) std::filesystem::remove(Part, Error);
  // Success is judged by the file being there, whichever thread's rename put it there.
  return FileExists(LocalPath);
}

namespace {
const bool kLayerRegistered = [] {
  // Registers the layer's factory while this file's statics are initialised; the flag itself is
  // never read.
  RegisterSessionLayerFactory(
      [](TZebGUIServerModule& Module) -> std::unique_ptr<IZebSessionLayer> {
        return std::make_unique<TZebSessionLayer>(Module);
      });
  return true;
}();
}  // namespace

}  // namespace zeb
