/*
 * Runs one browser session: construction copies the server's options and limits, HandleRequest and
 * HandleWebRequest put each request in the order of its client sequence number under the session
 * lock, and DispatchRequest sends a taken request to the home page, the event handler or a program
 * file. Requests of one session share FLastSequence, FLastReceivedSequence, FPendingRequests and
 * the lock counter FWaitLock, and they wake each other through FSeqEvent. Expiry is judged from
 * FAccessLog, or from FEndDeadline once FFrozen is set. The destructor wakes any waiting requests,
 * waits for them to leave, then frees the application and gives up the session's folder.
 */
#include "session/zeb_gui_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "http/compression_response.h"
#include "http/request_routing.h"
#include "http/server_limits.h"
#include "http/server_stats.h"
#include "http/static_files_path.h"
#include "js/js_encoding.h"
#include "js/js_markers.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"
#include "platform/interlocked.h"
#include "server/exceptions.h"
#include "server/path_translation.h"
#include "server/server_module.h"
#include "session/http_ext_request.h"
#include "session/session_list.h"
#include "session/session_manager.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session_page.h"

namespace zeb {

const char* const TZebGUISession::kIgnoredObjectEvents =
    "hide;close;beforeclose;timer;move;resize;deactivate;maximize;vpsize;activate;celldblclick;cellclick;select;"
    "blurchange;blur;focus;activeitemchange";

namespace {

void SleepMs(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

// "_seq_" as the client sends it: up to eight hexadecimal digits; anything
// else (signs, blanks, overlong or oversized values) counts as no number.
int32_t ParseSequence(const std::string& Text) {
  // An empty value or one of more than eight digits is refused before parsing, so Value * 16 can
  // never wrap a uint32_t.
  if (Text.empty() || Text.size() > 8) return -1;
  uint32_t Value = 0;
  for (char C : Text) {
    int D;
    if (C >= '0' && C <= '9') D = C - '0';
    else if (C >= 'a' && C <= 'f') D = C - 'a' + 10;
    else if (C >= 'A' && C <= 'F') D = C - 'A' + 10;
    else return -1;
    // For example, "1a" gives 1 * 16 + 10 = 26.
    Value = Value * 16 + static_cast<uint32_t>(D);
  }
  // Values above 0x7FFFFFFF would turn negative as int32_t, so "80000000" gives -1 while
  // "7fffffff" gives 2147483647; callers treat every negative result as no sequence number.
  return Value > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(Value);
}

// Counts a request in stWaitingRequests until Leave (or its end).
class TWaitingForTurn {
 public:
  // Counts one waiting request. The FWaiting flag makes sure the count is taken back only once,
  // whether Leave runs first or only the destructor runs.
  explicit TWaitingForTurn(TZebGUIServerStats& Stats) : FStats(Stats) { FStats.AddStat(stWaitingRequests, 1); }
  ~TWaitingForTurn() { Leave(); }
  // Copies are deleted because two objects would take back the same count twice.
  TWaitingForTurn(const TWaitingForTurn&) = delete;
  TWaitingForTurn& operator=(const TWaitingForTurn&) = delete;
  void Leave() {
    if (!FWaiting) return;
    FWaiting = false;
    FStats.AddStat(stWaitingRequests, -1);
  }

 private:
  TZebGUIServerStats& FStats;
  bool FWaiting = true;
};

// Succeeds when mkdir creates the folder or when a directory of that name already exists; an
// existing non-directory gives false. errno is tested before stat runs, so stat cannot overwrite
// it.
bool MakeFolder(const std::string& Path) {
  if (::mkdir(Path.c_str(), 0755) == 0) return true;
  struct stat Info {};
  return errno == EEXIST && ::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

}  // namespace

// Pairs the unique_ptr FStartup with the release function that matches ZebNewStartupValues.
void TZebGUISession::TStartupDeleter::operator()(TZebStartupSession* Values) const { ZebDeleteStartupValues(Values); }

// --- construction and destruction -----------------------------------------------------------

TZebGUISession::TZebGUISession(TZebGUISessions* Owner, const std::string& RemoteIP, const std::string& SessionId)
    : TExtThread(Owner, SessionId, RemoteIP), FServer(ZebServerInstance()), FSessionList(Owner) {
  // Throws before any statistic is counted, so a failed construction leaves stActiveSessions as it
  // was.
  if (!FServer) throw std::runtime_error("Server module not available");
  TZebGUIServerModule& S = *FServer;
  // Query parameters are split only at '&', strictly, so other separators stay part of a value.
  FQueryParams.SetDelimiter('&');
  FQueryParams.SetStrictDelimiter(true);
  HTMLQuirksMode = true;

  // Until the first Ajax event a session may be a shadow (a page that was
  // never really used): it gets a short life.
  if (S.Options.Contains(soWipeShadowSessions) && !S.GetDebugMode()) {
    // A shadow session gets the short timeout and terminate reason until it is used; debug mode
    // always gets the normal timeout.
    FSessionTimeout = kShadowSessionTimeout;
    FTerminateReason = trShadowSession;
  } else {
    FSessionTimeout = S.SessionTimeout;
    FTerminateReason = trSessionTimedOut;
  }
  // The cap makes sure no session outlives the server's timeout, even when the server's timeout is
  // shorter than kShadowSessionTimeout.
  if (FSessionTimeout > S.SessionTimeout) FSessionTimeout = S.SessionTimeout;

  FNameAsId = S.Options.Contains(soControlNameAsId);
  FTerminateMessage = S.ServerMessages.TerminateMessage;
  FUnavailableErrMsg = S.ServerMessages.UnavailableErrMsg;
  FLoadingMessage = S.ServerMessages.LoadingMessage;
  FShowObjectErrors = !S.SuppressErrors.Contains(errObjectNotFound);
  FShowAjaxErrors = !S.SuppressErrors.Contains(errAjax);
  FAdvRecovery = S.ConnectionFailureRecovery.Enabled;
  FAdvRecoveryLog = S.ConnectionFailureRecovery.LogEnabled;
  FAdvRecoveryDetailedLog = S.ConnectionFailureRecovery.DetailedLog;
  FFullSequenceLog = S.ConnectionFailureRecovery.FullSequenceLog;

  // A negative AjaxTimeout becomes 0 instead of wrapping to a huge unsigned wait.
  FSeqWaitTimeout = static_cast<uint32_t>(std::max(0, S.AjaxTimeout));
  // The recovery limit is 1.5 times the Ajax timeout, for example 30000 ms gives 45000 ms.
  FSeqRecoverFailureTimeout = static_cast<uint32_t>(std::max(0, S.AjaxTimeout) * 3 / 2);

  SetThreadScope(this);
  CharSet = S.CharSet;

  // The session's folders are made when something is first put in them.
  FLocalCacheFolder = S.GetGlobalCachePath() + SessionId + "/";
  TZebGUISessionManager* M = Manager();
  // The reply cache gets the manager's budget (none without a manager), its folder, a callback
  // that creates the session folder and then the sequence folder the first time something is
  // written, and a log callback.
  FReplies = std::make_unique<TZebReplyCache>(
      M ? M->ReplyBudget() : nullptr, SeqCacheFolder(),
      [this] { return MakeCacheFolder() && MakeFolder(SeqCacheFolder()); },
      [this](const std::string& Line) { FServer->AddLog(Line); });

  FStartup.reset(ZebNewStartupValues());
  // Idle time is counted from creation, so a session that never gets a request still expires.
  FAccessLog = SteadyNowMs();
  ResetIdleCounter();
  // Taken back in the destructor, whatever way it ends.
  S.Stats().AddStat(stActiveSessions, 1);
  if (S.Options.Contains(soLogSessionCreate)) S.AddLog("Session <" + SessionId + "> Created.");
}

TZebGUISession::~TZebGUISession() {
  // Saves the thread's scope and makes this session current for the teardown; it is restored at
  // the very end.
  TZebThreadVarRecord Saved;
  SetThreadScope(this, Saved);
  try {
    // Setting FTerminated before the event wakes every request waiting in HandleWebRequest, so
    // each one sees Terminated and answers 503.
    FTerminated = true;
    FSeqEvent.SetEvent();
    // Without a manager the worker pointer is only cleared.
    if (TZebGUISessionManager* M = Manager()) M->DetachSessionWorker(this, true);
    else if (FWorker)
      FWorker = nullptr;
    // Waits at most 2000 polls of 5 ms (10 s) for requests still inside HandleWebRequest, before
    // CleanUp frees the application they may use.
    for (int I = 0; I < 2000 && FPendingRequests.load() > 0; ++I) SleepMs(5);
    if (FServer->Options.Contains(soLogSessionTerminate))
      FServer->AddLog("Session <" + FSessionId + "> Terminated. Reason: " + ZebTerminateReasonText(FTerminateReason));
    CleanUp();
  } catch (const std::exception& E) {
    FServer->AddLog("Exception raised while destroying session: " + std::string(E.what()) + " [" + FRemoteHost + "]");
    FServer->HandleException(nullptr, &E, false, "~TZebGUISession");
  }
  // These counters sit outside the try, so they are adjusted even when the cleanup threw.
  if (FServerMonitor) FServer->Stats().AddStat(stServerMonitors, -1);
  FServer->Stats().AddStat(stActiveSessions, -1);
  // The server ends with its last session, not with the first one that ends.
  if (!FStressTest && FServer->Options.Contains(soTerminateOnSession) && FServer->Stats().ActiveSessions() <= 0)
    FServer->SetTerminated(true);
  // The registry's objects are freed by the base destructor with this
  // session still current, then the thread forgets it.
  if (Saved.CurrentThread == this) Saved = TZebThreadVarRecord{};
  FreeGarbage();
  SetThreadScope(Saved);
}

// The pointers are cleared before the delete, so code run by the destructors of forms cannot reach
// the half-destroyed application through the session.
void TZebGUISession::CleanUp() {
  SetThreadScope(this);
  TZebGUIApplication* App = FZebGUIApplication;
  FZebGUIApplication = nullptr;
  SetZebApplication(nullptr);
  // The application owns the main module and every form.
  delete App;
  // The main module was freed together with the application.
  FZebMainModule = nullptr;
  if (FRare) {
    FRare->FCleanupList.clear();
    FRare->FRegisteredComponents.clear();
  }
  // Files of the sequence cache go with the session's folder.
  FReplies->Clear();
  if (TZebGUISessionManager* M = Manager()) M->AddPurgedSessionFolder(FSessionId);
  else if (FServer) FServer->Logger();  // no manager: the server empties the cache at shutdown
}

// Rare state is allocated on first write. RareView never allocates: with no state it returns a
// static empty one, so read-only calls such as GetRegisteredComponents cost nothing.
TZebGUISession::TRareState& TZebGUISession::Rare() {
  if (!FRare) FRare = std::make_unique<TRareState>();
  return *FRare;
}

const TZebGUISession::TRareState& TZebGUISession::RareView() const {
  static const TRareState None;
  return FRare ? *FRare : None;
}

// FSessionList is preferred. When it is null, the owner given to the thread base is used.
TZebGUISessionManager* TZebGUISession::Manager() const {
  if (FSessionList) return FSessionList->Owner();
  // Freed by the list: the list pointer is cleared first, the manager is
  // still reachable through the owner given at creation.
  auto* List = static_cast<TZebGUISessions*>(FOwner);
  return List ? List->Owner() : nullptr;
}

// std::as_const picks the const FormatSettings overload, so reading never makes the application
// its own copy of the settings.
const TFormatSettings& TZebGUISession::GetFormatSettings() {
  return FZebGUIApplication ? std::as_const(*FZebGUIApplication).FormatSettings() : TExtThread::GetFormatSettings();
}

// A steady clock is used, so changes to the wall clock do not move idle times or deadlines.
int64_t TZebGUISession::SteadyNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t TZebGUISession::IdleMs() const { return SteadyNowMs() - FAccessLog.load(); }

const std::shared_ptr<TZebClientDataAccount>& TZebGUISession::ClientDataAccount() {
  // Created on first request with the server's per-session client-data limit, or 0 without a
  // server.
  if (!FClientData) FClientData = std::make_shared<TZebClientDataAccount>(FServer ? FServer->ServerLimits().MaxSessionClientData : 0);
  return FClientData;
}

// Not frozen: with timeout 600000, last access 1000 and now 601001, Elapsed is 600001, so the
// session is stale. A negative Elapsed (access after now) also counts as stale.
bool TZebGUISession::IsStale(int64_t NowMs) const {
  // A session being ended keeps its deadline, whatever its timeout becomes.
  if (FFrozen.load()) return NowMs >= FEndDeadline.load();
  const int64_t Elapsed = NowMs - FAccessLog.load();
  return Elapsed > FSessionTimeout || Elapsed < 0;
}

void TZebGUISession::RefreshAccessLog() {
  // A session that is being ended keeps its deadline.
  if (!FFrozen.load()) FAccessLog = SteadyNowMs();
}

// Reason trUnknown keeps the earlier reason.
void TZebGUISession::TerminateAfterSecs(int Seconds, TZebTerminateReason Reason) {
  if (Reason != trUnknown) FTerminateReason = Reason;
  const int64_t Now = SteadyNowMs();
  const int64_t Deadline = Now + static_cast<int64_t>(Seconds) * 1000;
  // An end already set is never put off: requests to an ended session cannot keep it alive.
  if (FFrozen.load() && FEndDeadline.load() <= Deadline) return;
  // Backdates the access time so the normal timeout runs out after Seconds. For example, timeout
  // 600000, Seconds 2 and Now 1000000 give FAccessLog 402000, stale after 1002000.
  FAccessLog = Now - (static_cast<int64_t>(FSessionTimeout) - static_cast<int64_t>(Seconds) * 1000);
  FEndDeadline = Deadline;
  FFrozen = true;
}

// A stress-test session gets the server's timeout, not the shadow one.
void TZebGUISession::SetStressTest() {
  FStressTest = true;
  FSessionTimeout = FServer->SessionTimeout;
}

// --- IZebSession ----------------------------------------------------------------------------------

void TZebGUISession::HandleRequest(THttpRequestInfo& Request, THttpResponseInfo& Response) {
  // A server that stops serving answers 503 without touching the session.
  if (!FServer->ServesRequests()) {
    Response.ResponseNo = 503;
  } else if (!Terminated()) {
    HandleWebRequest(Request, Response);
  } else {
    // A terminated session gets an end within 2 s, taken under the lock; a sooner end already set
    // stays.
    TZebLock Guard(FSessionLock);
    TerminateAfterSecs(2, FTerminateReason);
  }
  // An empty reply is sent with an explicit zero length and no default body.
  if (Response.ContentLength < 0 && Response.ContentText.empty() && !Response.ContentStream) {
    Response.ContentLength = 0;
    Response.NoDefaultBody = true;
  }
}

// The access time is refreshed before the busy count drops, so the session cannot look idle while
// it is still marked busy.
void TZebGUISession::ClearSessionBusy() {
  RefreshAccessLog();
  FBusy.fetch_sub(1);
}

// --- session lock ------------------------------------------------------------------------------------

void TZebGUISession::LockSession() {
  // FWaitLock counts both waiters and holders: it rises before Enter, so WaitLockSession also sees
  // requests that are still blocked.
  FWaitLock.fetch_add(1);
  FSessionLock.Enter();
}

void TZebGUISession::ReleaseSession() {
  FSessionLock.Leave();
  FWaitLock.fetch_sub(1);
}

// Polls every 10 ms. The counter rises only on success, so each true result must be matched by
// ReleaseSession.
bool TZebGUISession::TryLockSession(uint32_t TimeoutMs) {
  const uint32_t Start = GetTickCount();
  while (true) {
    if (FSessionLock.TryEnter()) {
      FWaitLock.fetch_add(1);
      return true;
    }
    if (TicksSince(Start, GetTickCount()) >= TimeoutMs) return false;
    SleepMs(10);
  }
}

// True only when no one holds the lock or waits for it; gives up early once the session is frozen
// or terminated, and polls every 50 ms.
bool TZebGUISession::WaitLockSession(uint32_t DurationMS) {
  const uint32_t Start = GetTickCount();
  while (true) {
    if (FWaitLock.load() == 0) return true;
    if (FFrozen || FTerminated || TicksSince(Start, GetTickCount()) >= DurationMS) return false;
    SleepMs(50);
  }
}

// --- request pipeline ------------------------------------------------------------------------------

void TZebGUISession::ReadSequenceParams(const std::string& Raw, int& Seq, bool& Retry, std::string& Event,
                                        bool& Base64) {
  // Seq is -1 when the value is missing or malformed. The event name is cut to 64 characters,
  // which keeps the logs short.
  Seq = ParseSequence(HttpRawParam(Raw, "_seq_"));
  Retry = HttpRawParam(Raw, "_f_") == "1";
  Event = HttpRawParam(Raw, "Evt");
  if (Event.size() > 64) Event.resize(64);
  Base64 = HttpRawParam(Raw, "base64") == "1";
}

// Advances FLastReceivedSequence only by exactly one: with 4 stored, 5 is recorded and 7 is not. A
// failed compare_exchange reloads Expected, so the loop ends when another thread has already moved
// past. The int64_t sums cannot overflow at the int32_t maximum.
void TZebGUISession::RecordArrival(int Seq) {
  if (Seq < 0) return;
  int32_t Expected = FLastReceivedSequence.load();
  while (static_cast<int64_t>(Seq) == static_cast<int64_t>(Expected) + 1 && !FLastReceivedSequence.compare_exchange_weak(Expected, Seq)) {
  }
}

void TZebGUISession::LogRecovery(const std::string& Line) {
  // The connection log has a folder of its own below the log folder.
  FServer->Logger().AddLog("TZebGUISession", Line, "ConnectionLog");
}

// Requests waiting for their turn look again (only when there are any).
void TZebGUISession::WakeWaitingRequests() {
  // The pulse is sent only when a request other than this one is pending. Waiters get 1 ms to
  // notice the set event before it is reset.
  if (FPendingRequests.load() > 1) {
    FSeqEvent.SetEvent();
    SleepMs(1);
    FSeqEvent.ResetEvent();
  }
}

void TZebGUISession::HandleWebRequest(THttpRequestInfo& Request, THttpResponseInfo& Response) {
  // Runs on every exit, including early returns and exceptions: it compresses the reply and counts
  // its bytes.
  struct TFinish {
    TZebGUISession& Self;
    THttpRequestInfo& Rq;
    THttpResponseInfo& Rs;
    ~TFinish() {
      try {
        HandleCompression(Self.FServer->Compression(), Self.FServer->CharSet, Rq, Rs);
        const int64_t Sent = Rs.ContentStream ? Rs.ContentStream->Size() : static_cast<int64_t>(Rs.ContentText.size());
        Self.FServer->Stats().AddSentBytes(static_cast<uint64_t>(Sent));
      } catch (...) {
        // Counting never fails a reply.
      }
    }
  } Finish{*this, Request, Response};

  // A script error of the browser: logged, answered at once, outside the
  // session's order of requests.
  if (ZebHandleClientError(*FServer, FSessionId, FClientErrors, Request, Response)) return;
  // Wait timeouts below are measured from this entry time.
  const uint32_t Entry = GetTickCount();
  // The referer is filled once, on the first request that follows an Ajax one, and the server's
  // configured referer wins over the request's.
  if (FUrlReferer.empty() && FPreviousWasAjax)
    FUrlReferer = FServer->GetUrlReferer().empty() ? Request.Referer : FServer->GetUrlReferer();

  int Seq;
  bool Retry, WantBase64;
  std::string Event;
  ReadSequenceParams(Request.QueryParams, Seq, Retry, Event, WantBase64);
  // Only a real file upload is one, whatever the parameters say: it may
  // pass a full queue of events, by a few places only.
  const bool Upload = SameText(Event, "upload") && ZebIsUploadRequest(Request);
  // Refused before this request counts itself as pending; a real upload is allowed
  // kExtraPendingUploads more slots.
  if (FPendingRequests.load() >= kMaxPendingRequests + (Upload ? kExtraPendingUploads : 0)) {
    Response.ResponseNo = 503;
    return;
  }
  // Recording on arrival, before waiting, lets a queued request show that the expected number has
  // arrived, which sets the wait limit below.
  RecordArrival(Seq);
  const bool Logging = FAdvRecoveryLog;
  if (FFullSequenceLog)
    LogRecovery("iSeq: Id: " + std::to_string(Seq) + ", Evt: " + Event + ", [" + FSessionId + "]");
  if (Retry && Logging) {
    std::string Line = "Failed Sequence Recovery: SeqId: " + std::to_string(Seq) + ", Event: " + Event;
    if (FAdvRecoveryDetailedLog) {
      const std::string& Raw = Request.QueryParams;
      // The client's status text is cut to 200 characters before decoding.
      Line += ", Status: " + HttpRawParam(Raw, "_fs_") + ", StatusText: \"" +
              HttpPercentDecode(HttpRawParam(Raw, "_fst_").substr(0, 200), true) + "\", TimedOut: " + HttpRawParam(Raw, "_ft_") +
              ", cQs: f:" + HttpRawParam(Raw, "_qf_") + ", s:" + HttpRawParam(Raw, "_qs_") + ", a:" + HttpRawParam(Raw, "_qa_") +
              ", r:" + HttpRawParam(Raw, "_qr_");
    }
    LogRecovery(Line);
  }

  // Counts this request as pending from here until it leaves the function by any path.
  struct TPending {
    std::atomic<int32_t>& Count;
    explicit TPending(std::atomic<int32_t>& C) : Count(C) { Count.fetch_add(1); }
    ~TPending() { Count.fetch_sub(1); }
  } Pending(FPendingRequests);
  // Until it is taken, the request waits for its turn (the session's lock,
  // the requests numbered before it) and does no work: it does not count
  // against ServerLimits.MaxRequests, so that one session's queue never
  // holds back the requests of others.
  TWaitingForTurn Waiting(FServer->Stats());

  // Each pass takes the lock, decides and releases it. A request that is not finished waits on
  // FSeqEvent for up to 20 ms and tries again.
  while (true) {
    LockSession();
    bool Finished = false;
    bool InSequence = false;
    try {
      // Checked on every pass, so waiters of a session that ended answer 503.
      if (Terminated() || !FServer->ServesRequests()) {
        Response.ResponseNo = 503;
        if (Logging) LogRecovery("Aborted");
        Finished = true;
      } else {
        // Recorded again, because a predecessor may have been recorded in the meantime and so let
        // the chain advance.
        RecordArrival(Seq);
        FCurrSeq = Seq;
        // A cached reply means this sequence was processed before but its reply did not arrive; it
        // is sent again without running the event.
        if (Seq >= 0 && FAdvRecovery && RequestCached(Seq)) {
          // The browser did not get this reply: send it again, unprocessed.
          Response.ResponseNo = 200;
          Response.ContentText = GetRequest(Seq);
          if (Logging) LogRecovery("Sequence sent from cache: " + std::to_string(Seq) + ", [" + FSessionId + "]");
          Finished = true;
        } else {
          // Wide, so that a client's largest number cannot overflow it.
          const int64_t Expected = static_cast<int64_t>(FLastSequence) + 1;
          bool Take = Seq < 0 || Seq <= Expected;
          if (!Take) {
            // Time this request has already waited.
            const uint32_t T = TicksSince(Entry, GetTickCount());
            if (FAdvRecovery) {
              // If the expected request has arrived and only waits its turn, the limit is
              // FSeqWaitTimeout; otherwise 2 s for a retry and 10 s for a first try.
              const uint32_t Limit =
                  FLastReceivedSequence.load() >= Expected ? FSeqWaitTimeout : (Retry ? 2000u : 10000u);
              if (T > Limit) {
                if (Logging)
                  LogRecovery(std::string(Retry ? "Failed Sequence Recovery : " : "Sequence Error Timeout : ") +
                              "TDiff:" + std::to_string(T) + ", Event: " + Event + ", Expected: " +
                              std::to_string(Expected) + ", Received: " + std::to_string(Seq) + ", [" + FSessionId +
                              "]");
                // A repeated failure on the same expected number is counted; a new one resets the
                // count and starts its timer.
                if (Expected == FFailedSeq) {
                  ++FFailedSeqCnt;
                } else {
                  FFailedSeq = static_cast<int32_t>(Expected);
                  FFailedSeqCnt = 0;
                  FFailedRetryTout = GetTickCount();
                  if (Logging) LogRecovery("Failed Sequence Reset to: " + std::to_string(Expected));
                }
                const uint32_t Since = TicksSince(FFailedRetryTout, GetTickCount());
                // After more than 31 failures, or once FSeqRecoverFailureTimeout has passed since
                // the first, the missing request is given up and FLastSequence jumps to this
                // request's number so that later ones can run.
                if (FFailedSeqCnt > 31 || Since > FSeqRecoverFailureTimeout) {
                  // The missing request is given up; this one is answered "F".
                  if (Logging)
                    LogRecovery("Missing Sequence: Exp:" + std::to_string(Expected) + ", TDiff:" + std::to_string(Since) +
                                "/" + std::to_string(FSeqRecoverFailureTimeout) + ", FCnt:" +
                                std::to_string(FFailedSeqCnt));
                  FLastSequence = static_cast<int32_t>(Expected);
                  Response.ResponseNo = 401;
                  Response.ContentText = "F";
                  FLastSequence = Seq;
                } else {
                  // Otherwise the client gets 401 without a body and may retry.
                  Response.ResponseNo = 401;
                  Response.NoDefaultBody = true;
                  if (FAdvRecoveryDetailedLog)
                    LogRecovery("Rejected Sequence : " + std::to_string(Seq) + ", Expected: " +
                                std::to_string(Expected) + ", RecoverFailureTimeout: " +
                                std::to_string(FSeqRecoverFailureTimeout) + ", FTime: " + std::to_string(Since));
                }
                Finished = true;
              }
            } else if (T > 10000 && FPendingRequests.load() == 1) {
              // Without recovery, a request that is alone and has waited more than 10 s is taken
              // out of order.
              Take = true;
            } else if (T > FSeqWaitTimeout) {
              // Any request is taken after FSeqWaitTimeout, and the overrun is logged.
              Take = true;
              char Line[64];
              std::snprintf(Line, sizeof Line, "Internal Error: SEQ WAIT TIMEOUT: %u ms", T);
              FServer->AddLog(Line);
            }
          }
          if (Take) {
            // A taken request no longer counts as waiting.
            Waiting.Leave();
            if (FFullSequenceLog) LogRecovery("Processing: Id: " + std::to_string(Seq) + ", Evt: " + Event);
            InSequence = true;
            Finished = true;
            // These pointers hold only during dispatch; ReleaseRequest clears them on the normal
            // path and on the exception path.
            FRequest = &Request;
            FResponse = &Response;
            FIsUpload = Upload;
            FIsData = SameText(Event, "data");
            FIsHTML = false;
            FBase64 = WantBase64;
            FExtRequest = std::make_unique<THttpExtRequest>(Request);
            try {
              InitApplication();
              DispatchRequest();
            } catch (...) {
              ReleaseRequest();
              throw;
            }
            ReleaseRequest();
          }
        }
      }
    } catch (...) {
      // A taken request that threw still moves FLastSequence forward, so the requests behind it
      // are not held up. Scope, lock and waiters are then dealt with before the rethrow.
      if (InSequence && Seq > FLastSequence) FLastSequence = Seq;
      SetThreadScope(nullptr);
      SetZebApplication(nullptr);
      ReleaseSession();
      WakeWaitingRequests();
      throw;
    }
    if (Finished) {
      if (FFullSequenceLog || (Logging && Response.ResponseNo == 503))
        LogRecovery("Processed: Id: " + std::to_string(Seq) + ", Evt: " + Event + ", [" + FSessionId + "]");
      // FLastSequence only grows: a lower number taken late, or a reply sent from the cache, does
      // not move it back.
      if (InSequence && Seq > FLastSequence) {
        FLastSequence = Seq;
        if (FFullSequenceLog) LogRecovery("FLastSequence set:" + std::to_string(Seq));
      }
      SetThreadScope(nullptr);
      SetZebApplication(nullptr);
    }
    // Released on every pass, so the request holding the next number can take the lock while this
    // one waits.
    ReleaseSession();
    WakeWaitingRequests();
    if (Finished) return;
    // WakeWaitingRequests ends this wait early.
    FSeqEvent.WaitFor(20);
  }
}

void TZebGUISession::ReleaseRequest() {
  FRequest = nullptr;
  FResponse = nullptr;
  FExtRequest.reset();
  // Decoded parameters of a large event would otherwise stay until the next request.
  FQueryParams.Clear();
}

// Rs is the HTTP response; the member Response is the reply buffer whose size is limited below.
void TZebGUISession::DispatchRequest() {
  THttpResponseInfo& Rs = *FResponse;
  BeginRequest(FExtRequest.get());
  // A negative MaxReplySize becomes a limit of 0.
  Response.SetLimit(static_cast<std::size_t>(std::max(0, FServer->ServerLimits().MaxReplySize)));
  try {
    // When BeforeHandleRequest refuses, nothing is dispatched, but AfterHandleRequest and
    // EndRequest still run.
    if (BeforeHandleRequest()) {
      const std::string Path = GetPathInfo();
      // An empty path serves the home page and "handleevent" an event: a silent abort is
      // swallowed, other errors go to OnError, and the following events run either way. Any other
      // path is a file.
      if (Path.empty()) {
        Home();
      } else if (SameText(Path, "handleevent")) {
        try {
          HandleEvent();
        } catch (const EZebAbort&) {
        } catch (const std::exception& E) {
          OnError("", &E);
        }
        HandleFollowingEvents();
      } else {
        ServeProgramFile(Path);
      }
    }
  } catch (...) {
    // An error of AfterHandleRequest is swallowed here, so the original exception is the one
    // rethrown after EndRequest.
    try {
      AfterHandleRequest();
    } catch (...) {
    }
    EndRequest();
    throw;
  }
  AfterHandleRequest();
  RefuseOversizedReply();
  EndRequest();
  FPreviousWasAjax = FIsAjax;
  // The reply's buffers go with the request: an idle session keeps none.
  std::string Text = Response.release();
  if (!Rs.ContentStream && !Text.empty() && Rs.ResponseNo != 304) Rs.ContentText = std::move(Text);
}

void TZebGUISession::ServeProgramFile(const std::string& Path) {
  THttpResponseInfo& Rs = *FResponse;
  // Only a plain relative name below the program folder, of a known type:
  // no parent or hidden segments, no back-slashes, no control characters.
  bool Safe = !Path.empty() && Path.size() < 1024 && Path.front() != '/';
  std::size_t Start = 0;
  // Segment check: "img/logo.png" passes, while "img/../x.png", "img//a.png", a trailing slash and
  // ".hidden/x" are refused, because each has an empty segment or one starting with a dot.
  while (Safe && Start <= Path.size()) {
    std::size_t End = Path.find('/', Start);
    if (End == std::string::npos) End = Path.size();
    const std::string_view Segment = std::string_view(Path).substr(Start, End - Start);
    if (Segment.empty() || Segment.front() == '.') Safe = false;
    Start = End + 1;
  }
  // Control characters, back-slashes and colons are refused anywhere in the path.
  for (char C : Path)
    if (static_cast<unsigned char>(C) < 0x20 || C == '\\' || C == ':') Safe = false;
  if (ZebIsPrivateFileName(Path)) Safe = false;  // keys, certificates, configuration
  // The type comes from the text after the last dot; an extension the MIME table does not know
  // gives no type and so a 404.
  const std::size_t Dot = Path.rfind('.');
  const std::string Type = (Safe && Dot != std::string::npos && Dot > Path.rfind('/') + 0)
                               ? FServer->MimeTable().GetMimeType(Path.substr(Dot))
                               : std::string();
  if (Safe && !Type.empty()) {
    const std::string File = IncludeTrailingPathDelimiter(FServer->GetStartPath()) + Path;
    struct stat Info {};
    // Only regular files are served; directories and missing names fall through to 404.
    if (::stat(File.c_str(), &Info) == 0 && S_ISREG(Info.st_mode)) {
      const std::string Since = FRequest->Header("If-Modified-Since");
      if (!Since.empty()) {
        // Only a date exactly equal to the file's modification time gives 304 with no body.
        if (auto When = HttpParseDate(Since); When && *When == Info.st_mtime) {
          Rs.ResponseNo = 304;
          return;
        }
      }
      // The whole file is read into the reply buffer, whose limit was set in DispatchRequest.
      std::ifstream In(File, std::ios::binary);
      std::ostringstream Data;
      Data << In.rdbuf();
      Response = Data.str();
      Rs.LastModified = Info.st_mtime;
      Rs.ContentType = Type;
      return;
    }
  }
  // The path reaches the script only through StrToJS, as a quoted string literal.
  Rs.ResponseNo = 404;
  // The method name is the client's text: it reaches the script only as a
  // string literal.
  Response = "alert(" + StrToJS("Method: '" + Path + "' not found") + ");";
}

// --- the session's folder --------------------------------------------------------------------------

bool TZebGUISession::MakeCacheFolder() {
  // Once the folder exists, later calls do not touch the file system. After a failure the flag
  // stays false, so the next call tries again.
  if (FCacheFolderMade.load()) return true;
  const bool Made = ForceDirectories(FLocalCacheFolder);
  if (!Made) FServer->AddLog("Can not create folder: " + FLocalCacheFolder);
  FCacheFolderMade = Made;
  return Made;
}

// --- small operations ------------------------------------------------------------------------------------

void TZebGUISession::Terminate(const std::string& Message) {
  // An empty message keeps any earlier one.
  if (!Message.empty()) Rare().FUserTerminateMessage = Message;
  FTerminated = true;
}

void TZebGUISession::MarkRestarted() {
  FRestarted = true;
  FTerminated = true;
}

// With a login form class for the current kind (1 mobile, 0 otherwise) the session restarts;
// otherwise it only terminates.
void TZebGUISession::Logout() {
  if (FServer->LoginFormClass(IsMobile() ? 1 : 0))
    MarkRestarted();
  else
    FTerminated = true;
}

// Atomic, so concurrent callers get distinct ids; the first id is the counter's start plus one.
int32_t TZebGUISession::NewId() { return FIdCounter.fetch_add(1) + 1; }

// A pair of component and family is stored once; the same component may be registered under
// several families.
void TZebGUISession::RegisterComponent(TComponent* Component, const std::string& Family) {
  auto& Registered = Rare().FRegisteredComponents;
  for (const auto& Entry : Registered)
    if (Entry.second == Component && Entry.first == Family) return;
  Registered.emplace_back(Family, Component);
}

// Removes the component from every family; with no rare state there is nothing to remove.
void TZebGUISession::UnRegisterComponent(TComponent* Component) {
  if (FRare) std::erase_if(FRare->FRegisteredComponents, [Component](const auto& Entry) { return Entry.second == Component; });
}

// Components are returned in the order they were registered.
std::vector<TComponent*> TZebGUISession::GetRegisteredComponents(const std::string& Family) const {
  std::vector<TComponent*> Out;
  for (const auto& Entry : RareView().FRegisteredComponents)
    if (Entry.first == Family) Out.push_back(Entry.second);
  return Out;
}

// Null is ignored, and a component already listed is not added twice.
void TZebGUISession::AddToCleanup(TComponent* Component) {
  if (!Component) return;
  auto& Cleanup = Rare().FCleanupList;
  if (std::find(Cleanup.begin(), Cleanup.end(), Component) == Cleanup.end()) Cleanup.push_back(Component);
}

// Without an application, cookies are neither set nor found.
void TZebGUISession::SetCookie(const std::string& Name, const std::string& Value, std::time_t Expires, bool Secure,
                               bool HttpOnly, const std::string& Path) {
  if (FZebGUIApplication) FZebGUIApplication->Cookies().SetCookie(Name, Value, Expires, Secure, HttpOnly, Path);
}

std::string TZebGUISession::GetCookie(const std::string& Name) {
  return FZebGUIApplication ? FZebGUIApplication->Cookies().GetCookie(Name) : std::string();
}

std::string TZebGUISession::GetRequestHeader(const std::string& Name) {
  // Headers can only be read while a request is being dispatched.
  if (!FRequest) throw std::runtime_error("FRequest = nil");
  return TExtThread::GetRequestHeader(Name);
}

void TZebGUISession::JSONDirect(const std::string& Text) {
  // In a data event, and only when the server option allows it, text already in the reply is kept
  // in FPendingResponse before being replaced.
  if (FDataEvent && !Response.empty() && FServer->ExOptions.AllowUIChangeInDataRequest)
    Rare().FPendingResponse += Response.str();
  Response = Text;
}

void TZebGUISession::SendResponse(const std::string& Text, bool ExecCode) {
  // Text that is not to be run gets the "@@@" prefix.
  JSONDirect(ExecCode ? Text : "@@@" + Text);
}

// Empty text keeps whatever content the response already has; the status is always set.
void TZebGUISession::SendDirectly(const std::string& Text, THttpResponseInfo& Response, int Status) {
  if (!Text.empty()) Response.ContentText = Text;
  Response.ResponseNo = Status;
}

void TZebGUISession::AddJS(const std::string& JS) { TExtThread::AddJS(JS); }

void TZebGUISession::AnnounceMainForm(const std::string& JSObjectName) {
  // Delimiters are removed first, and an empty name adds no script.
  const std::string Name = RemoveJSDelimeter(JSObjectName);
  if (!Name.empty()) AddJS("zebVars._mfn=" + StrToJS(Name) + ";");
}

// --- paths -------------------------------------------------------------------------------------------------

void TZebGUISession::SetScriptPath(const std::string& Value) {
  FScriptPath = Value;
  ComputeURLPath();
}

void TZebGUISession::SetAuxPath(const std::string& Value) {
  // Leading slashes are removed so the path can be joined after the base.
  FAuxPath = Value;
  while (!FAuxPath.empty() && FAuxPath.front() == '/') FAuxPath.erase(0, 1);
  ComputeURLPath();
}

// Worked examples: "\app\prog.dll\x" gives "/app/prog.dll/"; "/app/start" gives "/app/", or
// "/app/sub" with aux path "sub"; a script path without a slash gives "/".
void TZebGUISession::ComputeURLPath() {
  std::string Path = ReplaceAll(FScriptPath, "\\", "/");
  const std::string Lower = LowerCase(Path);
  const std::size_t Dll = Lower.find(".dll");
  if (Dll != std::string::npos) {
    Path = Path.substr(0, Dll + 4);
    Path += "/";
  } else {
    const std::size_t Slash = Path.rfind('/');
    Path = Slash == std::string::npos ? std::string() : Path.substr(0, Slash);
    while (!Path.empty() && Path.back() == '/') Path.pop_back();
    Path += "/";
  }
  if (Path.empty() || Path.front() != '/') Path = "/" + Path;
  if (!FAuxPath.empty()) {
    while (!Path.empty() && Path.back() == '/') Path.pop_back();
    Path += "/" + FAuxPath;
  }
  FURLPath = Path.empty() ? "/" : Path;
}

// Adds a slash because an aux path leaves FURLPath without one.
std::string TZebGUISession::MethodURI(const std::string& Name) {
  std::string Base = FURLPath;
  if (Base.empty() || Base.back() != '/') Base += "/";
  return Base + Name;
}

// Same base as MethodURI, with the platform's segment added after it when there is one.
std::string TZebGUISession::GetURLPath() {
  std::string Path = FURLPath;
  if (Path.empty() || Path.back() != '/') Path += "/";
  const std::string Platform = GetPlatformPath();
  if (!Platform.empty()) Path += Platform + "/";
  return Path;
}

std::string TZebGUISession::GetURL() {
  std::string Path = FScriptPath;
  while (!Path.empty() && Path.front() == '/') Path.erase(0, 1);
  while (!Path.empty() && Path.back() == '/') Path.pop_back();
  // Without a host the URL is relative; mobile sessions get a final "m" segment.
  std::string Url = FHost.empty() ? "/" + Path : std::string(FSecure ? "https://" : "http://") + FHost + "/" + Path;
  if (IsMobile()) {
    if (!Url.empty() && Url.back() != '/') Url += "/";
    Url += "m";
  }
  return Url;
}

std::string TZebGUISession::GetPathInfo() { return TIdExtSession::GetPathInfo(); }

std::string TZebGUISession::ZebVersion() const { return FServer->GetZebGUIVersion(); }
std::string TZebGUISession::ZebmVersion() const { return FServer->GetZebGUIVersion(); }
// The folder names carry the version, so each version is served from its own folder.
std::string TZebGUISession::ZebPath() const { return "zeb-" + ZebVersion() + "/"; }
std::string TZebGUISession::ZebmPath() const { return "zebm-" + ZebmVersion() + "/"; }

std::string TZebGUISession::GetLocalePath() { return FServer->GetExtFullPath() + "build/classic/locale/"; }
std::string TZebGUISession::GetJSPath() { return "/" + FServer->GetExtJSURLSignature(); }

}  // namespace zeb
