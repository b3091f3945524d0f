#include "http/address_rate_limiter.h"

#include <algorithm>
#include <chrono>

#include "platform/http_util.h"

namespace zeb {

namespace {
constexpr std::int64_t kMinuteMs = 60000;
}

TZebAddressRateLimiter::TZebAddressRateLimiter(TClock clock) : FClock(std::move(clock)) {
  if (!FClock)
    FClock = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

bool TZebAddressRateLimiter::Allow(const std::string& address, int perMinute) {
  if (perMinute <= 0) return true;
  const std::string key = HttpClientAddressKey(address);
  std::lock_guard<std::mutex> guard(FLock);
  const std::int64_t now = FClock();
  // A full table is swept at most once a second: a sweep walks all of it.
  if (now - FLastSweepMs >= kMinuteMs || (FBuckets.size() >= MaxAddresses && now - FLastSweepMs >= 1000))
    Sweep(now, perMinute);
  auto it = FBuckets.find(key);
  if (it == FBuckets.end()) {
    // A full table (many addresses at once) does not hold back a new one.
    if (FBuckets.size() >= MaxAddresses) return true;
    it = FBuckets.emplace(key, TBucket{static_cast<double>(perMinute), now}).first;
  }
  TBucket& bucket = it->second;
  const double refill = static_cast<double>(std::max<std::int64_t>(0, now - bucket.LastMs)) * perMinute / kMinuteMs;
  bucket.Tokens = std::min<double>(perMinute, bucket.Tokens + refill);
  bucket.LastMs = now;
  if (bucket.Tokens < 1.0) return false;
  bucket.Tokens -= 1.0;
  return true;
}

void TZebAddressRateLimiter::Sweep(std::int64_t nowMs, int perMinute) {
  FLastSweepMs = nowMs;
  // A bucket idle for a minute is full again: the same as no bucket.
  for (auto it = FBuckets.begin(); it != FBuckets.end();) {
    const double tokens = it->second.Tokens + static_cast<double>(nowMs - it->second.LastMs) * perMinute / kMinuteMs;
    if (tokens >= perMinute)
      it = FBuckets.erase(it);
    else
      ++it;
  }
}

std::size_t TZebAddressRateLimiter::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FBuckets.size();
}

}  // namespace zeb
