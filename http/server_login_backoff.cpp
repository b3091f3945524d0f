/*
 * Counts failed logins across the whole server in a ring of sixty one-second slots, and turns a
 * server-wide back-off on and off. Begin moves the ring to the current second and checks the
 * thresholds. It then either refuses the attempt with a wait, or counts it as a failure in
 * advance. Succeeded later takes one such failure back. All state is shared under FLock, and an
 * empty clock falls back to the steady clock.
 */
#include "http/server_login_backoff.h"

#include <algorithm>
#include <chrono>

namespace zeb {

// ReleaseFailures is clamped to the range 0 to EngageFailures; for example, (30, 50) gives a
// release threshold of 30, so the back-off cannot switch off above the count that switched it on.
TZebServerLoginBackoff::TZebServerLoginBackoff(int EngageFailures, int ReleaseFailures, std::int64_t SpacingMs,
                                               TClock Clock)
    : FEngageFailures(std::max(1, EngageFailures)),
      FReleaseFailures(std::clamp(ReleaseFailures, 0, std::max(1, EngageFailures))),
      FSpacingMs(std::max<std::int64_t>(1, SpacingMs)),
      FClock(std::move(Clock)) {
  if (!FClock)
    FClock = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

void TZebServerLoginBackoff::Advance(std::int64_t NowMs) {
  const std::int64_t Second = NowMs / 1000;
  // At most sixty slots are cleared. Going from second 100 to 103 zeroes the slots of 101, 102 and
  // 103; a gap of a minute or more zeroes every slot.
  if (Second <= FSecond) return;
  // Seconds that passed without an attempt count nothing.
  for (std::int64_t S = FSecond + 1; S <= Second && S - FSecond <= kSeconds; ++S) FFailures[S % kSeconds] = 0;
  FSecond = Second;
}

int TZebServerLoginBackoff::SumLocked() const {
  int Sum = 0;
  for (int Count : FFailures) Sum += Count;
  return Sum;
}

TZebServerLoginBackoff::TAttempt TZebServerLoginBackoff::Begin() {
  std::lock_guard<std::mutex> Guard(FLock);
  const std::int64_t Now = FClock();
  Advance(Now);
  const int Failures = SumLocked();
  TAttempt Attempt;
  if (!FEngaged && Failures >= FEngageFailures) {
    FEngaged = true;
    // Setting the next start to now lets the attempt that switches the back-off on go through; the
    // attempt after it waits FSpacingMs.
    FNextAttemptMs = Now;
    Attempt.StateChange = "Server monitor logins: " + std::to_string(Failures) +
                          " failed in the last minute: server-wide back-off on, one attempt every " +
                          std::to_string((FSpacingMs + 999) / 1000) + " s from any address.";
  } else if (FEngaged && Failures < FReleaseFailures) {
    FEngaged = false;
    Attempt.StateChange = "Server monitor logins: " + std::to_string(Failures) +
                          " failed in the last minute: server-wide back-off off.";
  }
  if (FEngaged) {
    // A refused attempt returns before it is counted, so clients that are kept waiting add no
    // failures.
    if (Now < FNextAttemptMs) {
      Attempt.Allowed = false;
      Attempt.WaitMs = FNextAttemptMs - Now;
      return Attempt;
    }
    FNextAttemptMs = Now + FSpacingMs;
  }
  ++FFailures[FSecond % kSeconds];
  return Attempt;
}

void TZebServerLoginBackoff::Succeeded() {
  std::lock_guard<std::mutex> Guard(FLock);
  Advance(FClock());
  // The attempt was counted in this second or one before it.
  for (int Back = 0; Back < kSeconds; ++Back) {
    // Walks back from the current slot to the newest slot that is not zero. For example, an
    // attempt counted in slot 59 and reported in second 60, whose slot 0 is still empty, takes its
    // failure back from slot 59.
    int& Count = FFailures[(FSecond - Back + kSeconds) % kSeconds];
    if (Count > 0) {
      --Count;
      return;
    }
  }
}

bool TZebServerLoginBackoff::Engaged() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FEngaged;
}

int TZebServerLoginBackoff::RecentFailures() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return SumLocked();
}

}  // namespace zeb
