#pragma once
// The desktop session: the request pipeline (session lock, sequence order,
// recovery mode and its reply cache), the per-session application set-up, the
// start page, event dispatch and error reporting.
//
// Life: created busy by the session list (session lookup), serves its
// requests one at a time through HandleRequest, is removed by the purge loop
// of the session manager once idle past its timeout or terminated.
//
// The start-up page itself (page settings, library tags, the HTML document) is
// written by the start-up page functions (session/startup_page.h); the session
// calls them from AfterHandleRequest and PrepareResponse.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "js/ext_session.h"
#include "js/zeb_strings.h"
#include "platform/critical_section.h"
#include "platform/string_list.h"
#include "platform/sync_event.h"
#include "server/session_layer.h"
#include "session/client_data_account.h"
#include "session/client_error_report.h"
#include "session/reply_cache.h"
#include "session/session_types.h"
#include "session/theme_props.h"

namespace zeb {

class TComponent;
class THttpRequestInfo;
class THttpResponseInfo;
class TZebGUIServerModule;
class TZebGUISessions;
class TZebGUISessionManager;
class TZebSessionWorkerThread;
class TZebGUIApplication;
class TZebMainModuleBase;
class TZebFormBase;
class THttpExtRequest;
struct TZebStartupSession;

// The event being dispatched to a component (one per session).
struct TZebEventRecord {
  TComponent* Control = nullptr;  // the component whose handler runs
  std::string EventName;
  TExtObject* Obj = nullptr;      // the twin that reported the event
  bool Valid = false;
  bool Handled = false;
};

class TZebGUISession : public TExtThread, public IZebSession {
 public:
  static constexpr int kMaxPendingRequests = 7;
  // Places beyond kMaxPendingRequests that only file uploads may take.
  static constexpr int kExtraPendingUploads = 2;
  static constexpr int kMaxCachedReplies = static_cast<int>(TZebReplyCache::kMaxReplies);
  static constexpr int kShadowSessionTimeout = 30000;
  static constexpr std::size_t kMaxNameLength = 128;
  // Events one request may carry after its own (see HandleFollowingEvents).
  static constexpr int kMaxFollowingEvents = 32;
  static const char* const kIgnoredObjectEvents;

  TZebGUISession(TZebGUISessions* Owner, const std::string& RemoteIP, const std::string& SessionId);
  ~TZebGUISession() override;

  // --- IZebSession ---------------------------------------------------------------
  void HandleRequest(THttpRequestInfo& Request, THttpResponseInfo& Response) override;
  void ClearSessionBusy() override;

  // --- context links ----------------------------------------------------------------
  TZebGUISession* AsZebGUISession() override { return this; }
  TZebGUIApplication* GetZebApplication() override { return FZebGUIApplication; }
  const TFormatSettings& GetFormatSettings() override;
  TZebGUIApplication* ZebApplication() const { return FZebGUIApplication; }
  TZebMainModuleBase* MainModule() const { return FZebMainModule; }
  TZebGUIServerModule* Server() const { return FServer; }
  TZebGUISessionManager* Manager() const;

  // --- virtual operations of the session ------------------------------------------
  virtual std::string JSPreProcess(const std::string& JS);
  virtual std::string JSStartUp(const std::string& Script);
  virtual std::string JSAjax(const std::string& JS) { return JS; }
  virtual std::string GetURLPath();
  virtual std::string GetPlatformPath() { return ""; }
  virtual void ProcessCallBack(const std::string& Params = "");
  virtual void SetZebThemeCSS(const std::string& Theme);
  virtual void AddFrameworkFiles();
  virtual void PrepareResponse();
  virtual bool IsMobile() const { return false; }
  virtual std::string ZebVersion() const;
  virtual std::string ZebmVersion() const;
  virtual std::string ZebPath() const;
  virtual std::string ZebmPath() const;

  // --- overrides of the session context --------------------------------------------
  std::string GetPathInfo() override;
  bool BeforeHandleRequest() override;
  void AfterHandleRequest() override;
  std::string GetRequestHeader(const std::string& Name) override;
  void OnError(const std::string& Msg, const std::exception* E) override;
  std::string MethodURI(const std::string& Name) override;
  void HandleEvent() override;
  void Home() override;
  void Logout() override;
  std::string GetLocalePath() override;
  std::string GetJSPath() override;
  void ObjectHandler(TExtObject* Obj, const std::string& Event) override;
  void AddJS(const std::string& JS) override;
  // Names the session's main form to the page, which tells that form when
  // the browser window closes ("bclose"). An empty name says nothing.
  void AnnounceMainForm(const std::string& JSObjectName);

  // --- pipeline ---------------------------------------------------------------------
  void HandleWebRequest(THttpRequestInfo& Request, THttpResponseInfo& Response);
  void LockSession();
  void ReleaseSession();
  bool WaitLockSession(uint32_t DurationMS);
  // Takes the session lock within TimeoutMs (0: only when free or already
  // ours); false when another request keeps it longer. Release with
  // ReleaseSession.
  bool TryLockSession(uint32_t TimeoutMs);
  void InitApplication();
  // During a data event: keeps UI script for the next reply, then Response := Text.
  void JSONDirect(const std::string& Text);
  void SendResponse(const std::string& Text, bool ExecCode);
  static void SendDirectly(const std::string& Text, THttpResponseInfo& Response, int Status);
  void Terminate(const std::string& Message = "");
  // The application restarts: a fresh page (or session) on the next load.
  void MarkRestarted();
  // The URL of the session (host + script path, mobile sessions with "m").
  std::string GetURL();
  int32_t NewId();

  // Reply cache of the recovery mode.
  void PushRequest(int Id, const std::string& Reply) { FReplies->Push(Id, Reply); }
  std::string GetRequest(int Id) { return FReplies->Get(Id); }
  bool RequestCached(int Id) { return FReplies->Contains(Id); }
  int CachedReplies() const { return FReplies->Count(); }
  const TZebReplyCache& Replies() const { return *FReplies; }
  // Makes the session's cache folder (and the folders above it) when it is
  // not there yet; the session makes it only when something is to be put in it.
  bool MakeCacheFolder();

  // Components of a family (grids find each other through it).
  void RegisterComponent(TComponent* Component, const std::string& Family);
  void UnRegisterComponent(TComponent* Component);
  std::vector<TComponent*> GetRegisteredComponents(const std::string& Family) const;
  // Deferred destruction at the end of the request.
  void AddToCleanup(TComponent* Component);

  // Cookies of the application.
  void SetCookie(const std::string& Name, const std::string& Value, std::time_t Expires = 0, bool Secure = false,
                 bool HttpOnly = false, const std::string& Path = "");
  std::string GetCookie(const std::string& Name);

  // --- session manager's side --------------------------------------------------------
  void SleepSession() { FEvent.WaitFor(); }
  void WakeupSession() { FEvent.SetEvent(); }
  void ResetEvent() { FEvent.ResetEvent(); }
  void TerminateAfterSecs(int Seconds, TZebTerminateReason Reason);
  bool CheckCanBlock();
  void DisableBlocking() { ++FBlockingDisabled; }
  void EnableBlocking() { --FBlockingDisabled; }
  // Nesting depth of handlers on the worker; -1 without a worker.
  int NestedLevel();
  void DetachWorker();
  // Milliseconds the session has been idle by its access log (steady clock).
  int64_t IdleMs() const;
  static int64_t SteadyNowMs();
  bool IsStale(int64_t NowMs) const;
  void RefreshAccessLog();

  // --- event dispatch ------------------------------------------------------------------
  bool AllowSynchronousOps();
  // Handlers run on the session's worker (set by AllowSynchronousOps).
  bool SyncMode() const { return FSyncMode; }
  bool ProcessEventQueue();
  bool ProcessEvents(uint32_t DelayMS, bool Wait);
  bool HandleException(const std::exception* E, const std::string& Source, bool AShowAlert);
  void AddException(TComponent* Component, const std::exception* E, const std::string& Info);
  void ShowAlert(const std::string& Msg);
  void SuspendLayouts(bool AutoResume);
  void ResumeLayouts();
  void ManualResumeLayouts();
  void AutoResumeLayouts();
  void AddIdleCounter();
  void ResetIdleCounter();
  int32_t GetIdleTimer();

  // --- state -----------------------------------------------------------------------------
  bool Terminated() const { return FTerminated.load(); }
  bool Frozen() const { return FFrozen.load(); }
  bool ServerMonitor() const { return FServerMonitor; }
  // A monitor session that may terminate other sessions.
  bool MonitorAdmin() const { return FMonitorAdmin; }
  bool SessionInited() const { return FSessionInited; }
  bool SessionAjaxInited() const { return FSessionAjaxInited; }
  TZebTerminateReason TerminateReason() const { return FTerminateReason; }
  int32_t PendingRequests() const { return FPendingRequests.load(); }
  int32_t LastSequence() const { return FLastSequence; }
  int32_t Busy() const { return FBusy.load(); }
  // A reader outside the session (the server monitor) holds it: the cleaner
  // does not free a busy session. Unlike ClearSessionBusy, releasing this
  // mark does not count as an access of the session.
  void AddReaderBusy() { FBusy.fetch_add(1); }
  void ReleaseReaderBusy() { FBusy.fetch_sub(1); }
  // A text the application keeps about the session (its user, say); shown
  // by the server monitor. Read and written under the session lock.
  const std::string& UserString() const { return RareView().FUserString; }
  void SetUserString(const std::string& Value) { Rare().FUserString = Value; }
  // The component that handled the last event (kept after the request).
  const std::string& LastEventSource() const { return FLastEventSource; }
  // Milliseconds since the session was created (steady clock).
  int64_t ActiveMs() const { return SteadyNowMs() - FCreatedMs; }
  bool Revisited() const { return FRevisited.load(); }
  // When the browser last sent an event of a person (steady clock ms; 0:
  // none yet). Timers, idle calls and what a page sends by itself do not
  // count: a full table gives up sessions without such events first and
  // never one with a recent one.
  int64_t LastUserEventMs() const { return FLastUserEventMs.load(); }
  // An administrator's monitor (from the server's own machine, or logged
  // in): never given up for another session.
  bool MonitorTrusted() const { return FMonitorTrusted.load(); }
  void SetMonitorTrusted(bool Value) { FMonitorTrusted = Value; }
  std::string SeqCacheFolder() const { return FLocalCacheFolder + "_SEQ/"; }
  const std::string& LocalCacheFolder() const { return FLocalCacheFolder; }
  // The count of posted field values its controls hold, made on first use
  // with the server's MaxSessionClientData.
  const std::shared_ptr<TZebClientDataAccount>& ClientDataAccount();
  TZebStrings& QueryParams() { return FQueryParams; }
  std::string QueryParam(const std::string& Name) const { return FQueryParams.Values(Name); }
  THttpRequestInfo* Request() const { return FRequest; }
  THttpResponseInfo* HttpResponse() const { return FResponse; }
  bool IsAjax() const { return FIsAjax; }
  bool IsDataEvent() const { return FDataEvent; }
  bool IsUploadEvent() const { return FUploadEvent; }
  const std::string& LastAjaxEvent() const { return FLastAjaxEvent; }
  const std::string& UserAgent() const { return FUserAgent; }
  const std::string& ForwardedIP() const { return RareView().FForwardedIP; }
  bool IsIE() const { return FIsIE; }
  TZebPlatform Platform() const { return FZebPlatform; }
  const std::string& Theme() const { return FTheme; }
  // Metrics of the session's theme, read once when the application starts.
  const TZebThemeProps& ThemeProps() const { return FThemeProps; }
  bool Secure() const { return FSecure; }
  const std::string& Host() const { return FHost; }
  const std::string& ScriptPath() const { return FScriptPath; }
  const std::string& UrlPath() const { return FURLPath; }
  bool LoginFormCreated() const { return FLoginFormCreated; }
  // A login form closed with mrOk: the session no longer waits for a login.
  void SetWaitingForLogin(bool Value) { FWaitingForLogin = Value; }
  bool ShowAjaxErrors() const { return FShowAjaxErrors; }
  const std::string& LoadingMessage() const { return FLoadingMessage; }
  const std::string& UnavailableErrMsg() const { return FUnavailableErrMsg; }
  TZebSessionWorkerThread* Worker() const { return FWorker; }
  // The start-up page values of the session (libraries, custom files, icon).
  TZebStartupSession& StartupValues() { return *FStartup; }

  // Set by the session lookup on a new session.
  void SetSecure(bool Value) { FSecure = Value; }
  void SetScriptPath(const std::string& Value);
  void SetAuxPath(const std::string& Value);
  void SetHost(const std::string& Value) { FHost = Value; }
  void SetServerMonitor(bool Value) { FServerMonitor = Value; }
  void SetStressTest();

  // The component whose event runs now (set by the component layer's dispatch,
  // cleared at the end of the request); a destroyed component clears itself.
  void SetCurrentComponent(TComponent* Component);
  TComponent* CurrentComponent() const { return FCurrentComponent; }
  const std::string& CurrentComponentName() const { return FCurrentComponentName; }
  TZebEventRecord& LastEvent() { return FLastEvent; }
  // Forgets every reference to a component that is being destroyed.
  void ForgetComponent(TComponent* Component);
  // Set when components were added while the forms ran their phases, so
  // that the phases run again for them.
  bool ComponentsAdded() const { return FComponentsAdded; }
  void SetComponentsAdded(bool Value) { FComponentsAdded = Value; }
  // The main module ran its browser-close handling (the main form's "bclose"
  // event): OnBrowserClose with blocking disabled, then the session ends.
  void BrowserClosed();
  // The session's setting that names DOM ids after components.
  bool NameAsId() const { return FNameAsId; }
  void SetNameAsId(bool Value) { FNameAsId = Value; }

  // Rewrite the whole page in this reply.
  bool FRefreshPage = false;
  bool FAlertDisabled = false;

 protected:
  // The part of the base dispatch after BeginRequest.
  void DispatchRequest();
  // A reply that grew past ServerLimits.MaxReplySize is not sent: it is
  // replaced by an error (an alert, or an error page for a page request) and
  // the log says so.
  void RefuseOversizedReply();
  // The request's parameters, as the handlers read them, from a raw query.
  void LoadQueryParams(const std::string& Raw);
  // The events a request carries after its own: the page collects the events
  // that happen while it waits for a reply (or in one turn of its script) and
  // sends them in one request, "_bn_" their count and "_b1_", "_b2_", ... the
  // parameters of each. They run in order, as if each had come in a request
  // of its own, and share the request's reply; once the session ends, the
  // rest are not run.
  void HandleFollowingEvents();
  // Ends the request's hold on the session: its records and decoded parameters.
  void ReleaseRequest();
  void ServeProgramFile(const std::string& Path);
  void FinishWebRequest(THttpRequestInfo& Request, THttpResponseInfo& Response);

 private:
  friend class TZebGUISessions;
  friend class TZebGUISessionManager;
  friend class TZebSessionWorkerThread;

  void ComputeURLPath();
  void ApplyLanguageAndTheme();
  void WakeWaitingRequests();
  void CleanUp();
  void RunCleanupList();
  // The first form of the session (main or login) was freed by its own
  // OnCreate: the session ends with its normal end page.
  void EndedAtCreation();
  void TerminatePage();
  const TStringList& TerminateTemplate() const;
  // Events a page sends by itself, without a person (layout, focus, data loads).
  static bool AutomaticEvent(const std::string& Event);
  // Events for objects that are gone that are dropped without an error (kIgnoredObjectEvents).
  static bool IgnoredObjectEvent(const std::string& Event);
  void ReadSequenceParams(const std::string& Raw, int& Seq, bool& Retry, std::string& Event, bool& Base64);
  void RecordArrival(int Seq);
  void LogRecovery(const std::string& Line);

  // What few sessions ever hold: made on first use, so that a session
  // without any of it pays one pointer.
  struct TRareState {
    std::string FUserTerminateMessage;
    // UI script of data events, held for the next reply.
    std::string FPendingResponse;
    std::vector<TComponent*> FCleanupList;
    std::vector<std::pair<std::string, TComponent*>> FRegisteredComponents;
    // The first address of X-Forwarded-For.
    std::string FForwardedIP;
    std::string FUserString;
    // Exceptions of the request, shown in one alert at its end.
    TStringList FExceptionChain;
    // The last alert while alerts were disabled.
    std::string FAlertString;
  };
  TRareState& Rare();
  // The state, or an empty one when it was never made (makes nothing).
  const TRareState& RareView() const;

  TZebGUIServerModule* FServer;
  TZebGUISessions* FSessionList;
  std::atomic<int32_t> FBusy{0};
  // Found by a later request: the browser ran the page (a session without it
  // may be purged early when the table is full).
  std::atomic<bool> FRevisited{false};
  std::atomic<int64_t> FLastUserEventMs{0};
  std::atomic<bool> FMonitorTrusted{false};
  std::shared_ptr<TZebClientDataAccount> FClientData;
  TZebSessionWorkerThread* FWorker = nullptr;
  TZebEvent FEvent{false, false};
  std::atomic<int64_t> FAccessLog{0};
  std::atomic<int64_t> FEndDeadline{0};
  std::atomic<bool> FFreedByManager{false};
  // Lines of the browser's script errors in the server log (ClientError).
  TZebClientErrorLimit FClientErrors;
  int FBlockingDisabled = 0;
  bool FHandlingException = false;

  // Pipeline.
  TZebCriticalSection FSessionLock;
  std::atomic<int32_t> FWaitLock{0};
  std::atomic<int32_t> FPendingRequests{0};
  TZebEvent FSeqEvent{true, false};
  int32_t FCurrSeq = -1;
  int32_t FLastSequence = -1;
  std::atomic<int32_t> FLastReceivedSequence{-1};
  int32_t FFailedSeq = -1;
  int32_t FFailedSeqCnt = 0;
  uint32_t FFailedRetryTout = 0;
  uint32_t FSeqWaitTimeout = 15000;
  uint32_t FSeqRecoverFailureTimeout = 22500;
  // Replies kept for a resend (recovery mode).
  std::unique_ptr<TZebReplyCache> FReplies;
  // Made when first needed (MakeCacheFolder).
  std::string FLocalCacheFolder;
  std::atomic<bool> FCacheFolderMade{false};
  bool FAdvRecovery = false;
  bool FAdvRecoveryLog = false;
  bool FAdvRecoveryDetailedLog = false;
  bool FFullSequenceLog = false;
  THttpRequestInfo* FRequest = nullptr;
  THttpResponseInfo* FResponse = nullptr;
  std::unique_ptr<THttpExtRequest> FExtRequest;
  struct TStartupDeleter {
    void operator()(TZebStartupSession* Values) const;
  };
  std::unique_ptr<TZebStartupSession, TStartupDeleter> FStartup;
  bool FIsHTML = false;
  bool FBase64 = false;
  bool FDataEvent = false;
  bool FUploadEvent = false;
  bool FFirstAjaxEvent = true;
  bool FSessionAjaxInited = false;
  bool FSessionInited = false;
  bool FLoginFormCreated = false;
  bool FWaitingForLogin = false;
  std::atomic<bool> FTerminated{false};
  bool FRestarted = false;
  bool FExceptionOccured = false;
  std::atomic<bool> FFrozen{false};
  bool FStressTest = false;
  bool FPreviousWasAjax = false;
  TZebTerminateReason FTerminateReason = trUnknown;
  std::string FTerminateMessage;
  // The terminate page's template: the main module's (the server's before
  // there is one), its exception template when the session was not started.
  bool FExceptionTerminateTemplate = false;
  std::string FLoadingMessage;
  std::string FUnavailableErrMsg;
  std::string FScriptPath;
  std::string FAuxPath;
  std::string FURLPath = "/";
  std::string FHost;
  std::string FUrlReferer;
  bool FSecure = false;
  bool FServerMonitor = false;
  bool FMonitorAdmin = false;
  bool FShowAjaxErrors = true;
  bool FNameAsId = false;
  std::string FTheme;
  TZebThemeProps FThemeProps;

  TZebGUIApplication* FZebGUIApplication = nullptr;
  TZebMainModuleBase* FZebMainModule = nullptr;
  TZebStrings FQueryParams;
  bool FFollowingEvent = false;  // running an event that came after the request's own
  std::string FUserAgent;
  bool FIsIE = false;
  TZebPlatform FZebPlatform = upDesktop;
  std::atomic<int32_t> FIdCounter{0};
  TComponent* FCurrentComponent = nullptr;
  std::string FCurrentComponentName;
  std::string FLastEventSource;
  int64_t FCreatedMs = SteadyNowMs();
  TZebEventRecord FLastEvent;
  bool FComponentsAdded = false;

  // Event dispatch.
  std::string FLastAjaxEvent;
  bool FSyncMode = false;
  std::unique_ptr<TRareState> FRare;
  int32_t FIdleTimer = 0;
  uint32_t FIdleCounter = 0;
  uint32_t FLastTime = 0;
  int32_t FAutoSuspendLayouts = 0;
  int32_t FSuspendLayouts = 0;
};

}  // namespace zeb
