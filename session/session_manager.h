#pragma once
// The server module's session manager: the session list, the purge loop
// (every 5000 ms), the pool of worker threads for synchronous operations and
// the cache eraser.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/critical_section.h"
#include "platform/sync_event.h"
#include "session/cache_eraser.h"
#include "session/reply_cache.h"
#include "session/session_list.h"

namespace zeb {

class TZebGUIServerModule;
class TZebGUISession;
class TZebSessionWorkerThread;

class TZebGUISessionManager {
 public:
  static constexpr uint32_t kPurgeIntervalMs = 5000;

  TZebGUISessionManager(TZebGUIServerModule* Owner, int SessionTimeout);
  // Stops the eraser and the purge loop, frees every session and the workers,
  // with the manager's log lines.
  ~TZebGUISessionManager();

  void Start();
  TZebGUISessions& Sessions() { return *FSessions; }
  TZebGUICacheEraser& CacheEraser() { return *FCacheEraser; }
  // The memory that the sessions' replies kept for a resend share.
  const std::shared_ptr<TZebReplyBudget>& ReplyBudget() const { return FReplyBudget; }
  TZebGUIServerModule* Server() const { return FOwner; }
  bool Terminated() const { return FTerminated.load(); }

  // Worker pool.
  TZebSessionWorkerThread* GetSessionWorker(TZebGUISession* Session);
  void ReleaseWorker(TZebSessionWorkerThread* Thread);
  void DetachSessionWorker(TZebGUISession* Session, bool WaitThread);
  void DestroyWorkerThreads();
  uint32_t TotalThreads() const { return FTotalThreads.load(); }
  uint32_t RunningThreads() const { return FRunningThreads.load(); }
  uint32_t PooledThreads() const { return FPooledThreads.load(); }

  void AddPurgedFile(const std::string& Name);
  void AddPurgedFolder(const std::string& Name);
  void AddPurgedSessionFolder(const std::string& SessionId);
  void AssignThreadStats();

  void Log(const std::string& S, const std::string& Module = "TZebGUISessionManager");
  void LogError(const std::exception& E, const std::string& ExtraInfo);
  void HandleException(const std::exception& E, const std::string& ExtraInfo);

 private:
  friend class TZebSessionWorkerThread;
  void Execute();
  TZebSessionWorkerThread* NewWorker();

  std::unique_ptr<TZebGUISessions> FSessions;
  std::unique_ptr<TZebGUICacheEraser> FCacheEraser;
  std::shared_ptr<TZebReplyBudget> FReplyBudget;
  std::atomic<bool> FDone{true};
  std::atomic<bool> FTerminated{false};
  TZebEvent FPoolEvent{false, false};
  TZebEvent FWaitEvent{false, false};
  TZebGUIServerModule* FOwner;
  int FSessionTimeout;
  int32_t FPoolSize = 0;
  std::atomic<uint32_t> FPooledThreads{0};
  std::atomic<uint32_t> FTotalThreads{0};
  std::atomic<uint32_t> FRunningThreads{0};
  TZebCriticalSection FSMLock;
  std::vector<TZebSessionWorkerThread*> FSessionThreadPool;
  // Every worker ever made and not yet freed (pooled or attached).
  std::vector<TZebSessionWorkerThread*> FAllThreads;
  std::thread FThread;
};

}  // namespace zeb
