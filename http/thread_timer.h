#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sync_event.h"

namespace zeb {

// A timer that runs its handler on a worker thread of its own. While disabled
// the thread sleeps on an auto-reset event (waking at least every 30 s);
// while enabled it waits Interval ms (at least 1) and then calls OnTimer.
// Enabling or changing the interval restarts the wait; Trigger() makes the
// handler run at once. An exception in the handler disables the timer, is
// kept as LastError() and handed to the exception handler with the source
// "TZebThreadTimer.OnTimer".
class TZebThreadTimer {
 public:
  using TTimerEvent = std::function<void(TZebThreadTimer& sender)>;
  // Called first on the worker thread (e.g. to make a server module current).
  using TThreadStart = std::function<void()>;
  using TExceptionHandler = std::function<void(const std::exception& error, const std::string& source)>;

  static constexpr std::uint32_t DefaultInterval = 1000;
  static constexpr std::uint32_t DisabledWaitMs = 30000;

  explicit TZebThreadTimer(TThreadStart onThreadStart = {}, TExceptionHandler onException = {});
  // Stops the thread and waits until it has left its loop.
  ~TZebThreadTimer();
  TZebThreadTimer(const TZebThreadTimer&) = delete;
  TZebThreadTimer& operator=(const TZebThreadTimer&) = delete;

  bool Enabled() const { return FEnabled.load(); }
  void SetEnabled(bool value);
  std::uint32_t Interval() const { return FInterval.load(); }
  void SetInterval(std::uint32_t value);
  void SetOnTimer(TTimerEvent handler);
  void Trigger();
  std::string LastError() const;

 private:
  void Execute();
  void Fire();

  TThreadStart FOnThreadStart;
  TExceptionHandler FOnException;
  std::atomic<bool> FEnabled{false};
  std::atomic<std::uint32_t> FInterval{DefaultInterval};
  std::atomic<bool> FStopping{false};
  std::atomic<bool> FTriggered{false};
  TZebEvent FEvent{false, false};
  mutable std::mutex FLock;  // guards the handler and the last error
  TTimerEvent FOnTimer;
  std::string FLastError;
  std::thread FThread;  // last: starts after every other member exists
};

}  // namespace zeb
