/*
 * Counts failed attempts per client address in a bounded least-recently-used table, under one
 * mutex. Begin first forgets stale entries, then refuses the address while its pause lasts.
 * Otherwise it counts the attempt as a failure in advance and sets the next pause. Succeeded
 * erases the address's entry, so its count starts again from zero. The clock can be injected.
 */
#include "http/address_backoff.h"

#include <algorithm>
#include <chrono>

#include "platform/http_util.h"

namespace zeb {

// Negative FreeFailures become 0, and LongestPauseMs is raised to at least 1000. With no clock
// given, steady_clock milliseconds are used.
TZebAddressBackoff::TZebAddressBackoff(int FreeFailures, std::int64_t LongestPauseMs, TClock Clock,
                                       std::size_t Capacity)
    : FFreeFailures(std::max(0, FreeFailures)), FLongestPauseMs(std::max<std::int64_t>(1000, LongestPauseMs)),
      FClock(std::move(Clock)), FEntries(Capacity) {
  if (!FClock)
    FClock = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

// With FreeFailures 3, failure counts 1 and 2 give 0, and counts 3, 4 and 5 give 1000, 2000 and
// 4000. From count 9 on, the result is capped at 60000, since 1000 << 6 would be 64000. The cap of
// 20 doublings keeps the shift in range.
std::int64_t TZebAddressBackoff::PauseAfter(int Failures) const {
  if (Failures < FFreeFailures) return 0;
  const int Doublings = std::min(Failures - FFreeFailures, 20);
  return std::min<std::int64_t>(std::int64_t{1000} << Doublings, FLongestPauseMs);
}

TZebAddressBackoff::TAttempt TZebAddressBackoff::Begin(const std::string& Address) {
  const std::string Key = HttpClientAddressKey(Address);
  std::lock_guard<std::mutex> Guard(FLock);
  const std::int64_t Now = FClock();
  // The least recently tried come first: forgetting stops at the first one kept.
  FEntries.ForgetOldest(
      [Now](const TEntry& Entry) { return Now >= Entry.RetryAfterMs && Now - Entry.LastMs >= ForgetMs; });
  TEntry& Entry = FEntries.TouchOrAdd(Key, TEntry{});
  Entry.LastMs = Now;
  // A refused attempt adds no failure, but it refreshes LastMs, so the entry stays alive.
  if (Now < Entry.RetryAfterMs) return TAttempt{false, Entry.RetryAfterMs - Now, Entry.Failures, 0};
  // Counted before the outcome is known, so simultaneous attempts each see a higher count.
  ++Entry.Failures;
  const std::int64_t Pause = PauseAfter(Entry.Failures);
  Entry.RetryAfterMs = Now + Pause;
  return TAttempt{true, 0, Entry.Failures, Pause};
}

void TZebAddressBackoff::Succeeded(const std::string& Address) {
  std::lock_guard<std::mutex> Guard(FLock);
  FEntries.Erase(HttpClientAddressKey(Address));
}

std::size_t TZebAddressBackoff::Count() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FEntries.Size();
}

std::size_t TZebAddressBackoff::Evicted() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FEntries.Evicted();
}

}  // namespace zeb
