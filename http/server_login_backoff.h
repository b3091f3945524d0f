#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace zeb {

// Failed logins of the whole server, whatever address they come from: each
// address has its own back-off (TZebAddressBackoff), but many addresses
// guess many times as fast. When EngageFailures attempts failed within the
// last minute, the server-wide back-off is on: from then on one attempt may
// start every SpacingMs, from any address; it goes off once fewer than
// ReleaseFailures failed within a minute. An attempt counts as failed from
// its start until it is reported a success. Each change of state is
// reported once (for the log), never each attempt.
class TZebServerLoginBackoff {
 public:
  using TClock = std::function<std::int64_t()>;  // milliseconds, monotonic

  explicit TZebServerLoginBackoff(int EngageFailures = 30, int ReleaseFailures = 10, std::int64_t SpacingMs = 3000,
                                  TClock Clock = {});

  struct TAttempt {
    bool Allowed = true;
    std::int64_t WaitMs = 0;  // not allowed: until the next attempt may start
    // A change of state with this attempt: the line for the log, else empty.
    std::string StateChange;
  };
  TAttempt Begin();
  // The attempt succeeded: it no longer counts as a failure.
  void Succeeded();
  bool Engaged() const;
  // Failures within the minute before the last attempt.
  int RecentFailures() const;

 private:
  static constexpr int kSeconds = 60;
  void Advance(std::int64_t NowMs);  // caller holds FLock
  int SumLocked() const;

  const int FEngageFailures, FReleaseFailures;
  const std::int64_t FSpacingMs;
  TClock FClock;
  mutable std::mutex FLock;
  // Failures per second of the last minute, a ring indexed by the second.
  std::array<int, kSeconds> FFailures{};
  std::int64_t FSecond = 0;  // the second FFailures was last advanced to
  bool FEngaged = false;
  std::int64_t FNextAttemptMs = 0;
};

}  // namespace zeb
