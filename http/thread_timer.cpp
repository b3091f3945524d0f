/*
 * Runs a timer on its own worker thread. Execute loops until FStopping is set, waits on the
 * auto-reset FEvent, and calls Fire, which takes a copy of the handler under FLock and calls it
 * outside the lock. The setters and Trigger only change atomics and signal FEvent; the loop then
 * decides whether a wakeup restarts the wait or fires.
 */
#include "http/thread_timer.h"

#include <algorithm>
#include <stdexcept>

namespace zeb {

TZebThreadTimer::TZebThreadTimer(TThreadStart onThreadStart, TExceptionHandler onException)
    : FOnThreadStart(std::move(onThreadStart)),
      FOnException(std::move(onException)),
      FThread([this] { Execute(); }) {}

TZebThreadTimer::~TZebThreadTimer() {
  FStopping.store(true);
  FEvent.SetEvent();
  if (!FThread.joinable()) return;
  // Joining a thread from itself throws resource_deadlock_would_occur, so the destructor detaches
  // the thread when it runs on the worker.
  if (FThread.get_id() == std::this_thread::get_id())
    FThread.detach();  // freed from its own handler: the loop ends by itself
  else
    FThread.join();
}

void TZebThreadTimer::SetEnabled(bool value) {
  // Setting the value it already holds does nothing. Disabling sends no signal: the wait in
  // progress runs out, and the loop then skips firing because FEnabled is false.
  if (FEnabled.exchange(value) == value) return;
  if (value) FEvent.SetEvent();
}

void TZebThreadTimer::SetInterval(std::uint32_t value) {
  if (FInterval.exchange(value) == value) return;
  FEvent.SetEvent();
}

void TZebThreadTimer::SetOnTimer(TTimerEvent handler) {
  std::lock_guard<std::mutex> guard(FLock);
  FOnTimer = std::move(handler);
}

void TZebThreadTimer::Trigger() {
  FTriggered.store(true);
  FEvent.SetEvent();
}

std::string TZebThreadTimer::LastError() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FLastError;
}

void TZebThreadTimer::Fire() {
  TTimerEvent handler;
  {
    std::lock_guard<std::mutex> guard(FLock);
    // The handler is copied under the lock and called outside it. A handler that calls SetOnTimer
    // therefore does not wait on a lock it already holds, and the copy stays alive while it runs.
    handler = FOnTimer;
  }
  if (!handler) return;
  try {
    handler(*this);
  } catch (const std::exception& error) {
    FEnabled.store(false);
    {
      std::lock_guard<std::mutex> guard(FLock);
      FLastError = error.what();
    }
    if (FOnException) {
      try {
        FOnException(error, "TZebThreadTimer.OnTimer");
      } catch (...) {
        // the reporter failed too: nothing more can be done on this thread
      }
    }
  } catch (...) {
    FEnabled.store(false);
    std::lock_guard<std::mutex> guard(FLock);
    FLastError = "Unknown exception";
  }
}

void TZebThreadTimer::Execute() {
  if (FOnThreadStart) {
    try {
      FOnThreadStart();
    } catch (...) {
    }
  }
  while (!FStopping.load()) {
    if (!FEnabled.load()) {
      FEvent.WaitFor(DisabledWaitMs);
      if (!FEnabled.load()) FTriggered.store(false);  // a trigger only counts while enabled
      continue;
    }
    // An interval of 0 waits 1 ms. A signal without FTriggered came from enabling or from a new
    // interval, so the loop starts a full wait again. A timeout, or a trigger, goes on to Fire.
    const TWaitResult result = FEvent.WaitFor(std::max<std::uint32_t>(1, FInterval.load()));
    if (FStopping.load()) break;
    if (result == wrSignaled && !FTriggered.exchange(false)) continue;  // restart the wait
    if (!FEnabled.load()) continue;
    Fire();
  }
}

}  // namespace zeb
