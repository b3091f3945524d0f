#include "http/address_backoff.h"

#include <algorithm>
#include <chrono>

#include "platform/http_util.h"

namespace zeb {

TZebAddressBackoff::TZebAddressBackoff(int FreeFailures, std::int64_t LongestPauseMs, TClock Clock)
    : FFreeFailures(std::max(0, FreeFailures)), FLongestPauseMs(std::max<std::int64_t>(1000, LongestPauseMs)),
      FClock(std::move(Clock)) {
  if (!FClock)
    FClock = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

std::int64_t TZebAddressBackoff::PauseAfter(int Failures) const {
  if (Failures < FFreeFailures) return 0;
  const int Doublings = std::min(Failures - FFreeFailures, 20);
  return std::min<std::int64_t>(std::int64_t{1000} << Doublings, FLongestPauseMs);
}

TZebAddressBackoff::TAttempt TZebAddressBackoff::Begin(const std::string& Address) {
  const std::string Key = HttpClientAddressKey(Address);
  std::lock_guard<std::mutex> Guard(FLock);
  const std::int64_t Now = FClock();
  // A sweep walks the whole table: a full one is swept at most once a second.
  if (Now - FLastSweepMs >= 60000 || (FEntries.size() >= MaxAddresses && Now - FLastSweepMs >= 1000)) Sweep(Now);
  auto It = FEntries.find(Key);
  if (It == FEntries.end()) {
    // A table full of fresh failures (many addresses at once) does not lock out a new one.
    if (FEntries.size() >= MaxAddresses) return TAttempt{true, 0, 1, PauseAfter(1)};
    It = FEntries.emplace(Key, TEntry{}).first;
  }
  TEntry& Entry = It->second;
  Entry.LastMs = Now;
  if (Now < Entry.RetryAfterMs) return TAttempt{false, Entry.RetryAfterMs - Now, Entry.Failures, 0};
  ++Entry.Failures;
  const std::int64_t Pause = PauseAfter(Entry.Failures);
  Entry.RetryAfterMs = Now + Pause;
  return TAttempt{true, 0, Entry.Failures, Pause};
}

void TZebAddressBackoff::Succeeded(const std::string& Address) {
  std::lock_guard<std::mutex> Guard(FLock);
  FEntries.erase(HttpClientAddressKey(Address));
}

std::size_t TZebAddressBackoff::Count() const {
  std::lock_guard<std::mutex> Guard(FLock);
  return FEntries.size();
}

void TZebAddressBackoff::Sweep(std::int64_t NowMs) {
  FLastSweepMs = NowMs;
  for (auto It = FEntries.begin(); It != FEntries.end();) {
    if (NowMs >= It->second.RetryAfterMs && NowMs - It->second.LastMs >= ForgetMs)
      It = FEntries.erase(It);
    else
      ++It;
  }
}

}  // namespace zeb
