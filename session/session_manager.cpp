/*
 * Owns the session list, the cache eraser, a shared reply budget and a pool of worker threads, and
 * runs a loop on its own thread that purges stale sessions, trims the allocator after frees and
 * flushes repeated log lines. The eraser's callback gives ids back to the list once their folders
 * are gone. GetSessionWorker attaches a worker to a session, reusing a pooled one or creating one
 * within the pool size, and otherwise waits for ReleaseWorker to signal FPoolEvent. The destructor
 * stops the eraser, ends and joins the loop, frees the sessions and only then destroys the pooled
 * workers.
 */
#include "session/session_manager.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "http/server_limits.h"
#include "http/server_stats.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "session/session_worker.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {
void SleepMs(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }
}  // namespace

TZebGUISessionManager::TZebGUISessionManager(TZebGUIServerModule* Owner, int SessionTimeout)
    : FOwner(Owner), FSessionTimeout(SessionTimeout) {
  FSessions = std::make_unique<TZebGUISessions>(this);
  FReplyBudget = std::make_shared<TZebReplyBudget>();
  if (FOwner) {
    FPoolSize = FOwner->ServerLimits().ThreadPoolSize;
    // The setting is in kilobytes; e.g. 512 becomes a limit of 524288 bytes.
    FReplyBudget->SetLimit(int64_t{FOwner->ConnectionFailureRecovery.ReplyCacheKB} * 1024);
  }
  TZebGUISessions* Sessions = FSessions.get();
  FCacheEraser = std::make_unique<TZebGUICacheEraser>(
      FOwner, FOwner ? FOwner->GetGlobalCachePath() : std::string(),
      [Sessions](const std::string& Id) { Sessions->RemoveIdFromList(Id); });
  FCacheEraser->Start();
}

void TZebGUISessionManager::Start() {
  // A second Start while the thread exists does nothing; FDone false makes the destructor report
  // that it is waiting.
  if (FThread.joinable()) return;
  FDone = false;
  FThread = std::thread([this] { Execute(); });
}

TZebGUISessionManager::~TZebGUISessionManager() {
  Log("Terminating Session manager.");
  Log("Stopping Cache Eraser...");
  FCacheEraser->Stop();
  Log("Cache Eraser Stopped.");
  FTerminated = true;
  // Both events are set so that the purge loop's wait and any GetSessionWorker waiting for a free
  // worker return at once.
  FWaitEvent.SetEvent();
  FPoolEvent.SetEvent();
  SleepMs(10);
  if (FThread.joinable()) {
    if (!FDone) Log("Waiting for session manager thread...");
    FThread.join();
    Log("Session manager thread terminated.");
  }
  // Every session ends with reason trServerTerminated; their folders are
  // emptied with the global cache by the server module.
  FSessions.reset();
  Log("Destroying Worker Threads.");
  DestroyWorkerThreads();
  FCacheEraser.reset();
  Log("Session manager terminated.");
}

void TZebGUISessionManager::Execute() {
  SetZebServerInstance(FOwner);
  // FTerminated is checked once per pass; the wait on FWaitEvent lasts kPurgeIntervalMs unless the
  // destructor sets it, and an exception from one pass is only logged.
  while (!FTerminated) {
    try {
      FSessions->PurgeStaleSessions(false);
      // Ended sessions leave free memory all over the allocator's arenas;
      // without trimming most of it would stay with the process.
      if (FSessions->TakeFreedCount() > 0) ::malloc_trim(0);
      if (FOwner) FOwner->Logger().FlushRepeats();
    } catch (const std::exception& E) {
      HandleException(E, "Execute");
    }
    FWaitEvent.WaitFor(kPurgeIntervalMs);
  }
  FDone = true;
}

// --- workers ---------------------------------------------------------------------------

TZebSessionWorkerThread* TZebGUISessionManager::NewWorker() {
  auto* Worker = new TZebSessionWorkerThread(this);
  TZebLock Guard(FSMLock);
  FAllThreads.push_back(Worker);
  return Worker;
}

TZebSessionWorkerThread* TZebGUISessionManager::GetSessionWorker(TZebGUISession* Session) {
  try {
    while (true) {
      TZebSessionWorkerThread* Worker = nullptr;
      bool Create = false;
      {
        TZebLock Guard(FSMLock);
        if (Session->FWorker) {
          Worker = Session->FWorker;
        } else {
          // Searched from the end, skipping workers that DetachSessionWorker has locked.
          for (int I = static_cast<int>(FSessionThreadPool.size()) - 1; I >= 0; --I) {
            if (FSessionThreadPool[I]->FLocked) continue;
            Worker = FSessionThreadPool[I];
            FSessionThreadPool.erase(FSessionThreadPool.begin() + I);
            FPooledThreads = static_cast<uint32_t>(FSessionThreadPool.size());
            break;
          }
          // A pool size of 0 or less means no limit; the total is raised under FSMLock before the
          // worker is made outside it, so concurrent callers cannot pass the size together, and it
          // is lowered again if creation throws.
          if (!Worker && (FPoolSize <= 0 || FTotalThreads.load() < static_cast<uint32_t>(FPoolSize))) {
            FTotalThreads.fetch_add(1);
            Create = true;
          }
        }
      }
      if (Create) {
        try {
          Worker = NewWorker();
        } catch (const std::exception& E) {
          FTotalThreads.fetch_sub(1);
          HandleException(E, "TZebSessionWorkerThread.Create");
          throw;
        }
      }
      if (Worker) {
        {
          TZebLock Guard(FSMLock);
          Session->ResetEvent();
          // A worker already attached to this session is not counted again as running.
          if (Session->FWorker != Worker) {
            Session->FWorker = Worker;
            Worker->FAttachedSession = Session;
            Worker->FActive = true;
            FRunningThreads.fetch_add(1);
          }
        }
        AssignThreadStats();
        return Worker;
      }
      if (FTerminated) throw EZebAbort();
      // Waits two seconds less than the Ajax timeout, kept within 1 to 20000 ms: 15000 gives
      // 13000, 25000 gives 20000, 1000 gives 1. A timeout throws; a signal from ReleaseWorker
      // starts the search again.
      int Wait = (FOwner ? FOwner->AjaxTimeout : 15000) - 2000;
      Wait = std::clamp(Wait, 1, 20000);
      if (FPoolEvent.WaitFor(static_cast<uint32_t>(Wait)) == wrTimeout)
        throw std::runtime_error("TZebGUISessionManager.GetSessionWorker: Unable to create more worker threads.");
    }
  } catch (const EZebAbort&) {
    throw;
  } catch (const std::exception& E) {
    HandleException(E, "Fatal Error: TZebGUISessionManager.GetSessionWorker");
    throw;
  }
}

void TZebGUISessionManager::ReleaseWorker(TZebSessionWorkerThread* Thread) {
  {
    TZebLock Guard(FSMLock);
    FRunningThreads.fetch_sub(1);
    FSessionThreadPool.push_back(Thread);
    FPooledThreads = static_cast<uint32_t>(FSessionThreadPool.size());
    // The worker is pooled and detached from its session under the lock, the session is woken, and
    // FPoolEvent is set after the lock for any GetSessionWorker that is waiting.
    Thread->DisposeSessionQueue();
    Thread->FActive = false;
    TZebGUISession* Session = Thread->FAttachedSession;
    Thread->FAttachedSession = nullptr;
    if (Session) {
      Session->FWorker = nullptr;
      Session->WakeupSession();
    }
    Thread->FEvent.ResetEvent();
  }
  FPoolEvent.SetEvent();
  AssignThreadStats();
}

void TZebGUISessionManager::DetachSessionWorker(TZebGUISession* Session, bool WaitThread) {
  TZebSessionWorkerThread* Worker;
  {
    TZebLock Guard(FSMLock);
    Worker = Session->FWorker;
    if (!Worker) return;
    // FLocked keeps GetSessionWorker from taking this worker from the pool until the detach ends;
    // a session without a worker returns at once.
    Worker->FLocked = true;
    Worker->FActive = false;
  }
  Worker->WakeupThread();
  Session->WakeupSession();
  // With WaitThread, polls every 5 ms until both busy counters of the worker are zero, with no
  // time limit.
  if (WaitThread) {
    while (Worker->FProcessBusy.load() > 0) SleepMs(5);
    while (Worker->FThrdBusy.load() > 0) SleepMs(5);
  }
  TZebLock Guard(FSMLock);
  Worker->FLocked = false;
}

void TZebGUISessionManager::DestroyWorkerThreads() {
  try {
    // Sessions are gone by now; a handler that never returns is not waited
    // for beyond ten seconds.
    for (int I = 0; I < 2000 && FRunningThreads.load() > 0; ++I) SleepMs(5);
    std::vector<TZebSessionWorkerThread*> Workers;
    {
      TZebLock Guard(FSMLock);
      // Only pooled workers are taken and deleted, each also dropped from FAllThreads; deletion
      // happens after the lock is released.
      Workers = FSessionThreadPool;
      FSessionThreadPool.clear();
      FPooledThreads = 0;
      for (TZebSessionWorkerThread* W : Workers)
        FAllThreads.erase(std::remove(FAllThreads.begin(), FAllThreads.end(), W), FAllThreads.end());
    }
    for (TZebSessionWorkerThread* W : Workers) delete W;
  } catch (const std::exception& E) {
    LogError(E, "DestroyWorkerThreads");
  }
}

// --- eraser jobs, statistics, log -----------------------------------------------------------

void TZebGUISessionManager::AddPurgedFile(const std::string& Name) { FCacheEraser->AddFile(Name); }
void TZebGUISessionManager::AddPurgedFolder(const std::string& Name) { FCacheEraser->AddFolder(Name); }
void TZebGUISessionManager::AddPurgedSessionFolder(const std::string& SessionId) {
  FCacheEraser->AddSession(SessionId);
}

void TZebGUISessionManager::AssignThreadStats() {
  if (!FOwner) return;
  TZebGUIServerStats& Stats = FOwner->Stats();
  Stats.AssignThreadStat(stSessionsTotalThreads, static_cast<int32_t>(FTotalThreads.load()));
  Stats.AssignThreadStat(stSessionsActiveThreads, static_cast<int32_t>(FRunningThreads.load()));
  Stats.AssignThreadStat(stSessionsPooledThreads, static_cast<int32_t>(FPooledThreads.load()));
}

void TZebGUISessionManager::Log(const std::string& S, const std::string& Module) {
  if (FOwner) FOwner->Logger().AddLog(Module, S);
}

void TZebGUISessionManager::LogError(const std::exception& E, const std::string& ExtraInfo) {
  // E.g. ExtraInfo "Execute" and message "x" log "Execute:x".
  Log(ExtraInfo.empty() ? std::string(E.what()) : ExtraInfo + ":" + E.what());
}

void TZebGUISessionManager::HandleException(const std::exception& E, const std::string& ExtraInfo) {
  LogError(E, ExtraInfo);
  // Logs locally, then hands the error to the server module when there is one.
  if (FOwner) FOwner->HandleException(nullptr, &E, false, ExtraInfo);
}

}  // namespace zeb
