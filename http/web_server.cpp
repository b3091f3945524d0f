/*
 * Wraps the HTTP transport for the server module. Activate copies bindings, limits and TLS into
 * THttpServer and installs callbacks that send OnCommandGet requests to CommandGet and other
 * methods to CommandOther. Both entry points first make the module current, apply a trusted
 * balancer's client address, count the request, and answer 503 while the module serves nothing.
 * TInProgressGuard keeps FInProgress and FInFlight for each routed request; WaitRequests,
 * RequestsInProgress and Stop read them. An exception that escapes the routing is turned by
 * AnswerException into the terminate page or a short HTML page.
 */
#include "http/web_server.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#include "http/file_request_dispatch.h"
#include "http/forwarded_client.h"
#include "http/method_refusal.h"
#include "http/request_routing.h"
#include "http/server_limits.h"
#include "http/server_stats.h"
#include "http/terminate_page.h"
#include "http/zeb_id_context.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "server/session_layer.h"

namespace zeb {

namespace {

// The JSON body answered to the terminate command.
constexpr char kClosingReason[] = "[{\"success\":true,\"id\":\"001\",\"text\":\"closing...\"}]";

// The client's address from a trusted balancer's header. An entry that is no
// address leaves the balancer's own, which then counts against every limit
// for all the clients it stands for: the log says so.
void ApplyForwardedClient(TZebGUIServerModule& Module, THttpRequestInfo& Request) {
  std::string Unparsed;
  // A log line is written only when the address was not applied and the call reports the entry it
  // could not read.
  if (ZebApplyForwardedClient(Request, Module.TrustedProxyList, &Unparsed) || Unparsed.empty()) return;
  Module.Logger().AddLog("Forwarded", "X-Forwarded-For entry " + Unparsed + " from trusted balancer " +
                                          Request.RemoteIP + " is not an address: the request counts as " +
                                          Request.RemoteIP + "'s own.");
}

}  // namespace

// Keeps the in-progress count and the list of requests in progress right on
// every way out.
class TInProgressGuard {
 public:
  // The count rises before the entry is listed, and the destructor removes the entry before the
  // count falls. Method and document are cut to 16 and 200 characters to keep the report of an
  // abandoned stop short.
  TInProgressGuard(TZebWebServer& Server, const THttpRequestInfo& Request) : FServer(Server) {
    FServer.FInProgress.fetch_add(1);
    std::lock_guard<std::mutex> Guard(FServer.FInFlightLock);
    FEntry = FServer.FInFlight.insert(FServer.FInFlight.end(),
                                      TZebWebServer::TInFlight{Request.Command.substr(0, 16), Request.Document.substr(0, 200),
                                                               Request.RemoteIP, std::chrono::steady_clock::now()});
  }
  ~TInProgressGuard() {
    {
      std::lock_guard<std::mutex> Guard(FServer.FInFlightLock);
      FServer.FInFlight.erase(FEntry);
    }
    FServer.FInProgress.fetch_sub(1);
  }

 private:
  TZebWebServer& FServer;
  // A std::list iterator stays valid while other entries are inserted or erased, so this entry can
  // be erased later without a search.
  std::list<TZebWebServer::TInFlight>::iterator FEntry;
};

TZebWebServer::TZebWebServer(TZebGUIServerModule* Module, const std::string& ATitle, int AMaxConns, int AMaxIdleMS,
                             uint16_t APort)
    : FModule(Module), FServer(std::make_unique<THttpServer>()), FPort(APort) {
  FServer->ServerSoftware = ATitle;
  FServer->MaxConnections = AMaxConns;
  FServer->DefaultPort = APort;
  FServer->MaxRequestLineLength = 65536;
  (void)AMaxIdleMS;  // the transport's own sessions stay off
}

TZebWebServer::~TZebWebServer() {
  if (FServer && FServer->Active()) FServer->Stop();
}

void TZebWebServer::Activate() {
  FInProgress = 0;
  FServer->Bindings = Bindings;
  FServer->ListenQueue = FModule->HTTPServerOptions.ListenQueue;  // 0: the system maximum
  FServer->KeepAlive = KeepAlive;
  FServer->Tls = Tls;
  TZebGUIServerModule* Module = FModule;
  // Each connection gets a TZebIdContext; RouteRequest finds it through dynamic_cast for
  // keep-alive recycling.
  FServer->OnCreateContext = [Module]() -> std::unique_ptr<THttpContext> {
    return std::make_unique<TZebIdContext>(Module);
  };
  FServer->OnCommandGet = [this](THttpContext& C, THttpRequestInfo& Rq, THttpResponseInfo& Rs) { CommandGet(C, Rq, Rs); };
  FServer->OnCommandOther = [this](THttpContext& C, THttpRequestInfo& Rq, THttpResponseInfo& Rs) {
    CommandOther(C, Rq, Rs);
  };
  FServer->OnException = [Module](THttpContext& C, std::exception_ptr E) { Module->H_OnIndyException(C, E); };
  FServer->OnListenException = [Module](std::exception_ptr E) { Module->H_OnIndyListenException(E); };
  FServer->OnConnect = [Module](THttpContext& C) {
    SetZebServerInstance(Module);
    Module->Stats().AddStat(stHTTPConnections, 1);
    const int AliveSecs = Module->HTTPServerOptions.MaxAliveSecs;
    // TCP keep-alive is set only when MaxAliveSecs is positive and the module uses keep-alive.
    if (AliveSecs > 0 && Module->GetKeepAlive()) C.SetTcpKeepAlive(AliveSecs, 30000);
  };
  FServer->OnDisconnect = [Module](THttpContext&) { Module->Stats().AddStat(stHTTPConnections, -1); };
  // A negative per-address limit is passed as 0.
  FServer->MaxConnectionsPerIP = std::max(0, Module->ServerLimits().MaxConnectionsPerIP);
  // A trusted balancer brings the connections of all its clients.
  FServer->UnlimitedAddresses.clear();
  // Trusted balancer entries whose canonical form is empty are skipped.
  for (int I = 0; I < Module->TrustedProxyList.Count(); ++I)
    if (std::string Address = ZebCanonicalAddress(Module->TrustedProxyList[I]); !Address.empty())
      FServer->UnlimitedAddresses.push_back(Address);
  // A MinBodyRate below 1 is raised to 1.
  FServer->MinBodyRate = static_cast<size_t>(std::max(1, Module->HTTPServerOptions.MinBodyRate));
  // Events carry field values, not files: they get a limit of their own.
  const int EventBodyLimit = Module->HTTPServerOptions.MaxEventBodySize;
  FServer->OnBodyLimit = [EventBodyLimit](std::string_view, const std::string& Path,
                                          std::string_view ContentType) -> size_t {
    // The limit applies only to event paths whose content type is not an upload, and only when the
    // limit is positive. With a limit of 4096, a non-upload event body gets 4096; every other body
    // gets size_t max, which is no limit from this callback.
    return EventBodyLimit > 0 && ZebIsEventPath(Path) && !ZebIsUploadContentType(ContentType)
               ? static_cast<size_t>(EventBodyLimit)
               : std::numeric_limits<size_t>::max();
  };
  // The transport's own refusals (oversized or malformed input, time-outs).
  FServer->OnLog = [Module](const std::string& Category, const std::string& Message) {
    Module->Logger().AddLog(Category, Message);
  };
  FServer->Start();
}

// Polls every 5 ms with no upper bound, so it returns only when every guarded request has ended.
void TZebWebServer::WaitRequests() const {
  while (FInProgress.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The deadline is on the steady clock, so wall-clock changes do not move it. The count is tested
// before the deadline, so reaching zero always answers true.
bool TZebWebServer::WaitRequests(std::chrono::milliseconds Timeout) const {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  while (FInProgress.load() > 0) {
    if (std::chrono::steady_clock::now() >= Deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Built under FInFlightLock. Ages are truncated to whole seconds.
std::vector<std::string> TZebWebServer::RequestsInProgress() const {
  std::vector<std::string> Lines;
  const auto Now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> Guard(FInFlightLock);
  for (const TInFlight& Request : FInFlight)
    Lines.push_back(Request.Method + " " + Request.Document + " from " + Request.Client + ", running " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(Now - Request.Since).count()) +
                    " s");
  return Lines;
}

// A zero time-out waits without limit. A positive time-out that runs out returns at once and
// leaves the transport and its callbacks untouched.
std::vector<std::string> TZebWebServer::Stop(std::chrono::milliseconds Timeout) {
  if (Timeout.count() > 0) {
    if (!WaitRequests(Timeout)) {
      std::vector<std::string> Abandoned = RequestsInProgress();
      // The guard raises the count before it lists the entry, so the count can be positive while
      // the list is still empty; then only the number is reported.
      if (Abandoned.empty()) Abandoned.push_back(std::to_string(FInProgress.load()) + " request(s)");
      return Abandoned;
    }
  } else {
    WaitRequests();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  FServer->Stop(Timeout);
  // The callbacks capture this and the module pointer. They are cleared once the transport has
  // stopped, so it keeps no references to either.
  FServer->OnCommandGet = nullptr;
  FServer->OnCommandOther = nullptr;
  FServer->OnException = nullptr;
  FServer->OnListenException = nullptr;
  FServer->OnConnect = nullptr;
  FServer->OnDisconnect = nullptr;
  FServer->OnLog = nullptr;
  FServer->OnParseAuthentication = nullptr;
  return {};
}

bool TZebWebServer::Active() const { return FServer && FServer->Active(); }

std::vector<uint16_t> TZebWebServer::BoundPorts() const { return FServer->BoundPorts(); }

void TZebWebServer::CommandGet(THttpContext& AContext, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse) {
  TZebGUIServerModule& Module = *FModule;
  SetZebServerInstance(FModule);
  ApplyForwardedClient(Module, ARequest);
  Module.Stats().CountRequest();
  // While the module serves nothing, every request is still counted and then gets only a 503
  // status.
  if (!Module.ServesRequests()) {
    AResponse.ResponseNo = 503;
    return;
  }
  std::string Action;
  // The terminate command is handled before routing and outside TInProgressGuard;
  // ZebIsTerminateCommand also gives its action text for the log.
  if (ZebIsTerminateCommand(ARequest, &Action)) {
    // A page in a local browser must not stop the server through an image or a form.
    if (ZebIsCrossSiteRequest(ARequest)) {
      AResponse.ResponseNo = 403;
      Module.Logger().AddLog("External Command", "Command refused: <" + Action + "> from a cross-site request");
      return;
    }
    AResponse.ResponseText = kClosingReason;
    Module.Logger().AddLog("External Command", "Server Terminated. Command: <" + Action + ">");
    Module.SetTerminated(true);
    return;
  }
  // EZebAbort is caught first, so an abort never reaches AnswerException even if it derives from
  // std::exception.
  try {
    RouteRequest(AContext, ARequest, AResponse);
  } catch (const EZebAbort&) {
    // The silent abort: whatever the response holds goes out, nothing is logged.
  } catch (const std::exception& E) {
    AnswerException(E, ARequest, AResponse);
  }
  // Every page (error pages and static HTML files too) keeps to the frame rule.
  if (AResponse.ContentType.compare(0, 9, "text/html") == 0) Module.ProcessCustomHeaders(AResponse);
}

// The connection age is checked before the request is handled. A connection past MaxAliveSecs, or
// over its address's pool, still answers this request and is then closed.
void TZebWebServer::RouteRequest(THttpContext& AContext, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse) {
  TZebGUIServerModule& Module = *FModule;
  if (KeepAlive) {
    if (auto* Context = dynamic_cast<TZebIdContext*>(&AContext)) {
      Context->TrackTime();
      const int AliveSecs = Module.HTTPServerOptions.MaxAliveSecs;
      if (AliveSecs > 0 && Context->ShouldDisconnect(AliveSecs)) AResponse.CloseConnection = true;
    }
  }
  // The request counts as in progress until this function ends, and the guard uncounts it even
  // when a handler throws to CommandGet.
  TInProgressGuard InProgress(*this, ARequest);
  // Routing order: the module's own documents, then files, then session handling. The first that
  // takes the request ends the routing.
  if (Module.HandleDocument(ARequest, AResponse)) return;
  if (ZebIsFileRequest(ARequest.Document)) {
    ZebDispatchFileRequest(Module, ARequest, AResponse);
    return;
  }
  // The transport has parsed every Cookie header already (split at ";", trimmed).
  bool Handled = false;
  IZebSession* Session = Module.HandleHTTPRequest(ARequest, AResponse, AContext.Secure(), Handled);
  // The session returned by HandleHTTPRequest is released here. A failure while releasing it goes
  // to HandleException instead of escaping, so it cannot turn the response into an error page.
  if (Session) {
    try {
      Session->ClearSessionBusy();
    } catch (const std::exception& E) {
      Module.HandleException(&Module, &E, false, "Fatal Error: ClearSessionBusy();");
    }
  }
}

// Drops any body already prepared (stream and length) and reports the exception with the client
// address as its source. A session exception on an Ajax request with soRestartSessionOnTimeout
// answers the module's restart script; any other session exception uses the invalid-session
// template. Only a response still at 200 gets the full page; a status already set, such as the 500
// from CommandOther, gets a one-line escaped page.
void TZebWebServer::AnswerException(const std::exception& E, THttpRequestInfo& ARequest,
                                    THttpResponseInfo& AResponse) {
  TZebGUIServerModule& Module = *FModule;
  AResponse.ContentLength = -1;
  AResponse.ContentStream.reset();
  Module.HandleException(&Module, &E, false, ARequest.RemoteIP);
  const bool IsAjax = ZebIsAjaxRequest(ARequest);
  bool HaveRestart = false;
  std::string Restart;
  const TStringList* Template = &Module.ServerMessages.ExceptionTemplate();
  if (dynamic_cast<const EZebSessionException*>(&E)) {
    if (IsAjax && Module.Options.Contains(soRestartSessionOnTimeout)) {
      // The session id as the raw parameter text carries it.
      std::string SessionId;
      // When _S_ID appears more than once, the last value wins.
      for (const auto& [Name, Value] : ARequest.Params)
        if (Name == "_S_ID") SessionId = Value;
      Restart = Module.HandleRestart(ARequest.Referer, SessionId);
      HaveRestart = true;
    } else {
      Template = &Module.ServerMessages.InvalidSessionTemplate();
    }
  }
  if (AResponse.ResponseNo == 200) {
    AResponse.ContentText = HaveRestart
                                ? Restart
                                : zebTerminateMsg(E.what(), ZebRestartUrl(ARequest), "", Template->ToVector(), IsAjax);
  } else {
    AResponse.ContentText = "<html> " + HtmlEscape(E.what()) + " </html>";
  }
  // A content type already set by the handler is kept.
  if (AResponse.ContentType.empty()) AResponse.ContentType = "text/html; charset=utf-8";
}

void TZebWebServer::CommandOther(THttpContext& AContext, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse) {
  TZebGUIServerModule& Module = *FModule;
  SetZebServerInstance(FModule);
  ApplyForwardedClient(Module, ARequest);
  Module.Stats().CountRequest();
  if (!Module.ServesRequests()) {
    AResponse.ResponseNo = 503;
    return;
  }
  // A request is counted in progress only while the module's handler runs; the refusal below is
  // not counted.
  if (Module.OnHTTPCommand) {
    TInProgressGuard InProgress(*this, ARequest);
    // The status before the handler runs. If the handler changed the status and then throws, its
    // status stays; otherwise the status becomes 500.
    const int Status = AResponse.ResponseNo;
    try {
      bool Handled = false;
      Module.OnHTTPCommand(ARequest, AResponse, Handled);
      if (Handled) return;
    } catch (const EZebAbort&) {
      return;
    } catch (const std::exception& E) {
      // As for the other methods: a raising command answers 500 with the short page.
      if (AResponse.ResponseNo == Status) AResponse.ResponseNo = 500;
      AnswerException(E, ARequest, AResponse);
      return;
    }
  }
  // Nothing serves this method: never the default page with 200.
  ZebRefuseMethod(ARequest, AResponse);
}

}  // namespace zeb
