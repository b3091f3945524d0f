#pragma once
// A worker thread on which the event handlers of a session run when the
// session allows synchronous operations: a handler may then wait for the
// browser (a modal dialog) while the request that started it returns.
//
// Hand-over: the request thread pushes the event and sleeps on the session's
// event; the worker runs the handler and wakes the request thread when the
// handler has finished or waits for the browser (ProcessEvent with an empty
// queue). At any moment only one of the two runs code of the session.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sync_event.h"

namespace zeb {

class TExtObject;
class TZebGUISession;
class TZebGUISessionManager;

struct TZebSessionEvent {
  std::string FEvent;
  TExtObject* FObject = nullptr;
};

class TZebSessionWorkerThread {
 public:
  explicit TZebSessionWorkerThread(TZebGUISessionManager* Owner);
  // Terminates the thread, wakes it and waits until it has left its loop.
  ~TZebSessionWorkerThread();

  void PushEvent(TExtObject* Obj, const std::string& Event);
  bool PopEvent(TZebSessionEvent& Event);
  // Runs the oldest queued event (true) or, with none, wakes the request
  // thread and sleeps until the next event or a detach (false).
  bool ProcessEvent();
  // Raises when called from a thread other than the worker's own.
  bool CheckThread(bool Silent) const;
  int32_t BusyLevel() const { return FProcessBusy.load(); }
  void WakeupThread() { FEvent.SetEvent(); }
  void SleepThread() { FEvent.WaitFor(); }
  void DisposeSessionQueue();
  uint32_t ThreadId() const { return FMyThreadID.load(); }

  // After a round that failed the thread rests before the next one, so that
  // a fault that repeats cannot keep a core busy: it waits on its event for up
  // to Ms; a new event or the stop ends the rest early, and that signal stays
  // set for the loop's own wait.
  static constexpr uint32_t kFailedRoundPauseMs = 1000;
  static void PauseAfterFailedRound(TZebEvent& Event, uint32_t Ms = kFailedRoundPauseMs);

 private:
  friend class TZebGUISessionManager;
  void Execute();

  TZebGUISession* FAttachedSession = nullptr;
  TZebEvent FEvent{false, false};
  bool FLocked = false;
  std::atomic<bool> FActive{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDone{false};
  TZebGUISessionManager* FOwner;
  std::mutex FThrdLock;
  std::atomic<int32_t> FThrdBusy{0};
  std::atomic<int32_t> FProcessBusy{0};
  std::deque<TZebSessionEvent> FEventQ;
  std::atomic<uint32_t> FMyThreadID{0};
  std::thread FThread;
};

}  // namespace zeb
