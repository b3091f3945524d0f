/*
 * Runs a session's event handlers on a dedicated thread. Request threads queue events with
 * PushEvent under FThrdLock and signal FEvent. The Execute loop wakes, runs one ProcessEvent round
 * and hands itself back to the owner through ReleaseWorker. ProcessEvent pops one event and runs
 * the session's handler with the session's thread scope set; with an empty queue it wakes the
 * session and sleeps. EZebAbort unwinds a handler once the worker is inactive, terminated or has
 * no attached session.
 */
#include "session/session_worker.h"

#include <stdexcept>

#include "js/ext_object.h"
#include "js/thread_scope.h"
#include "platform/component_ref.h"
#include "platform/interlocked.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "session/session_manager.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TZebSessionWorkerThread::TZebSessionWorkerThread(TZebGUISessionManager* Owner) : FOwner(Owner) {
  // The thread starts in the constructor body, after every member is initialised, so Execute never
  // sees a half-built object.
  FThread = std::thread([this] { Execute(); });
}

TZebSessionWorkerThread::~TZebSessionWorkerThread() {
  // Both flags are set before the event is signalled, so the woken loop breaks and a sleeping
  // ProcessEvent skips its wait.
  FTerminated = true;
  FActive = false;
  FEvent.SetEvent();
  if (FThread.joinable()) FThread.join();
  // Owner bookkeeping and queue disposal come after the join, when Execute can no longer pop
  // events or call ReleaseWorker.
  FOwner->FTotalThreads.fetch_sub(1);
  FOwner->FPoolEvent.SetEvent();
  DisposeSessionQueue();
}

void TZebSessionWorkerThread::PushEvent(TExtObject* Obj, const std::string& Event) {
  {
    std::lock_guard<std::mutex> Guard(FThrdLock);
    // The lock only guards the deque; the event is signalled after it is released, so the woken
    // worker can take the lock at once.
    FEventQ.push_back(TZebSessionEvent{Event, Obj});
  }
  FEvent.SetEvent();
}

// Returns false on an empty queue and leaves Event untouched; the events come out in the order
// they were pushed.
bool TZebSessionWorkerThread::PopEvent(TZebSessionEvent& Event) {
  std::lock_guard<std::mutex> Guard(FThrdLock);
  if (FEventQ.empty()) return false;
  Event = std::move(FEventQ.front());
  FEventQ.pop_front();
  return true;
}

void TZebSessionWorkerThread::DisposeSessionQueue() {
  std::lock_guard<std::mutex> Guard(FThrdLock);
  FEventQ.clear();
}

bool TZebSessionWorkerThread::CheckThread(bool Silent) const {
  // FMyThreadID stays 0 until Execute stores the worker's id, so before that every caller fails
  // the check.
  if (GetCurrentThreadId() == FMyThreadID.load()) return true;
  if (Silent) return false;
  throw std::runtime_error(
      "TZebSessionWorkerThread: Can not call this method from a different thread.\r"
      "Synchronous operations must be performed in zebGUI event handlers.");
}

bool TZebSessionWorkerThread::ProcessEvent() {
  // Handlers may call this again while they wait (a nested round), so FProcessBusy counts the
  // nesting depth and can exceed 1.
  CheckThread(false);
  if (FTerminated || !FActive) throw EZebAbort();
  TZebGUISession* Session = FAttachedSession;
  if (!Session) throw EZebAbort();
  TZebSessionEvent Event;
  if (PopEvent(Event)) {
    TZebThreadVarRecord Saved;
    SetThreadScope(Session, Saved);
    FProcessBusy.fetch_add(1);
    try {
      // The form of the event's component stays until its handler returns,
      // also when a nested event closes it while the handler waits.
      TZebFormHold Hold(Event.FObject ? ZebOwnerFormOf(Event.FObject->FAttachedComponent) : nullptr,
                        FProcessBusy.load());
      // The handler that waits is served again when the nested event is done.
      TComponentRef<> Current;
      Current.Set(Session->CurrentComponent());
      Session->TExtThread::ObjectHandler(Event.FObject, Event.FEvent);
      Session->SetCurrentComponent(Current.Get());
    } catch (const EZebAbort&) {
      FProcessBusy.fetch_sub(1);
      SetThreadScope(Saved);
      throw;
    } catch (const std::exception& E) {
      // Any other exception is reported to the session, and the event still counts as processed
      // (true).
      Session->OnError("", &E);
    }
    FProcessBusy.fetch_sub(1);
    SetThreadScope(Saved);
    return true;
  }
  // Nothing to run: the request thread sends what was written so far, and
  // this thread waits for the browser's next event (or a detach).
  Session->WakeupSession();
  // No wait once the worker is deactivated or stopped, so a detach that came before this point
  // cannot leave the thread asleep.
  if (FActive && !FTerminated) FEvent.WaitFor();
  return false;
}

void TZebSessionWorkerThread::PauseAfterFailedRound(TZebEvent& Event, uint32_t Ms) {
  // A signal that arrives during the rest is consumed by WaitFor, so it is set again. Example: an
  // event pushed after 200 ms ends the rest, and the loop's next wait returns at once.
  if (Event.WaitFor(Ms) == wrSignaled) Event.SetEvent();
}

void TZebSessionWorkerThread::Execute() {
  // The id is stored first, so CheckThread in ProcessEvent passes on this thread.
  FMyThreadID = GetCurrentThreadId();
  SetZebServerInstance(FOwner->Server());
  while (true) {
    FEvent.WaitFor();
    if (FTerminated) break;
    FThrdBusy.fetch_add(1);
    bool Failed = false;
    try {
      ProcessEvent();
    } catch (const EZebAbort&) {
      // Detached or stopped: the handler unwound silently.
    } catch (const std::exception& E) {
      Failed = true;
      if (TZebGUISession* Session = FAttachedSession)
        Session->AddException(nullptr, &E, "Unhandled Exception: TZebSessionWorkerThread.Execute()");
      else if (TZebGUIServerModule* Server = FOwner->Server())
        Server->HandleException(nullptr, &E, false, "Fatal Exception: TZebSessionWorkerThread.Execute()");
    }
    // After each round the worker goes back to the owner, except while it is being destroyed.
    if (!FTerminated) FOwner->ReleaseWorker(this);
    FThrdBusy.fetch_sub(1);
    // Only failed rounds rest, and never during shutdown, so the destructor's join is not delayed.
    if (Failed && !FTerminated) PauseAfterFailedRound(FEvent);
  }
  FDone = true;
}

}  // namespace zeb
