#pragma once
// An event object in the manner of the Win32 events: manual reset (stays
// signalled until reset) or auto reset (one waiter is released and the event
// resets itself).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zeb {

inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout };

class TZebEvent {
 public:
  explicit TZebEvent(bool manualReset = false, bool initialState = false)
      : FManualReset(manualReset), FSignaled(initialState) {}
  TZebEvent(const TZebEvent&) = delete;
  TZebEvent& operator=(const TZebEvent&) = delete;

  void SetEvent() {
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FSignaled = true;
    }
    if (FManualReset)
      FCondition.notify_all();
    else
      FCondition.notify_one();
  }

  void ResetEvent() {
    std::lock_guard<std::mutex> lock(FMutex);
    FSignaled = false;
  }

  // Waits until signalled or `milliseconds` passed (INFINITE waits for ever).
  TWaitResult WaitFor(uint32_t milliseconds = INFINITE) {
    std::unique_lock<std::mutex> lock(FMutex);
    if (milliseconds == INFINITE) {
      FCondition.wait(lock, [this] { return FSignaled; });
    } else if (!FCondition.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return FSignaled; })) {
      return wrTimeout;
    }
    if (!FManualReset) FSignaled = false;
    return wrSignaled;
  }

  bool IsSignaled() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FSignaled;
  }
  bool ManualReset() const noexcept { return FManualReset; }

 private:
  const bool FManualReset;
  bool FSignaled;
  mutable std::mutex FMutex;
  std::condition_variable FCondition;
};

}  // namespace zeb
