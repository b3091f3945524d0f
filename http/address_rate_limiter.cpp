/*
 * Keeps a token bucket per client address in a bounded least-recently-used table, under one mutex.
 * Allow drops buckets idle for a minute or more, then refills the address's bucket in proportion
 * to the time elapsed, and takes a token if a whole one is there.
 */
#include "http/address_rate_limiter.h"

#include <algorithm>
#include <chrono>

#include "platform/http_util.h"

namespace zeb {

namespace {
constexpr std::int64_t kMinuteMs = 60000;
}

TZebAddressRateLimiter::TZebAddressRateLimiter(TClock clock, std::size_t capacity)
    : FClock(std::move(clock)), FBuckets(capacity) {
  if (!FClock)
    FClock = [] {
      using namespace std::chrono;
      return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

bool TZebAddressRateLimiter::Allow(const std::string& address, int perMinute) {
  // Returns before any lookup or lock, so no bucket is made.
  if (perMinute <= 0) return true;
  const std::string key = HttpClientAddressKey(address);
  std::lock_guard<std::mutex> guard(FLock);
  const std::int64_t now = FClock();
  // A bucket idle for a minute is full again: the same as no bucket. The
  // least recently used come first, so forgetting stops at the first kept.
  FBuckets.ForgetOldest([now](const TBucket& bucket) { return now - bucket.LastMs >= kMinuteMs; });
  // A new bucket starts full, with perMinute tokens.
  TBucket& bucket = FBuckets.TouchOrAdd(key, TBucket{static_cast<double>(perMinute), now});
  // With perMinute 30, 1000 ms elapsed adds 0.5 tokens. The max guards against a clock that steps
  // back.
  const double refill = static_cast<double>(std::max<std::int64_t>(0, now - bucket.LastMs)) * perMinute / kMinuteMs;
  bucket.Tokens = std::min<double>(perMinute, bucket.Tokens + refill);
  bucket.LastMs = now;
  // A refusal still updates LastMs, which loses nothing because the elapsed time was already added
  // as tokens.
  if (bucket.Tokens < 1.0) return false;
  bucket.Tokens -= 1.0;
  return true;
}

std::size_t TZebAddressRateLimiter::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FBuckets.Size();
}

std::size_t TZebAddressRateLimiter::Evicted() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FBuckets.Evicted();
}

}  // namespace zeb
