#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zeb {

// A rate per client address: each address has a bucket that holds at most
// `perMinute` tokens and refills at that many a minute; an action takes one.
// So an address may act `perMinute` times at once and then once every
// 60000 / perMinute ms. The table forgets addresses whose bucket is full
// again and never holds more than MaxAddresses of them.
class TZebAddressRateLimiter {
 public:
  using TClock = std::function<std::int64_t()>;  // milliseconds, monotonic
  static constexpr std::size_t MaxAddresses = 65536;

  explicit TZebAddressRateLimiter(TClock clock = {});

  // True, and a token taken, when the address may act now; perMinute <= 0
  // allows everything and records nothing. The address is counted under
  // HttpClientAddressKey (IPv6 by its /64 prefix).
  bool Allow(const std::string& address, int perMinute);
  std::size_t Count() const;

 private:
  struct TBucket {
    double Tokens = 0;
    std::int64_t LastMs = 0;
  };
  void Sweep(std::int64_t nowMs, int perMinute);  // caller holds FLock

  mutable std::mutex FLock;
  TClock FClock;
  std::unordered_map<std::string, TBucket> FBuckets;
  std::int64_t FLastSweepMs = 0;
};

}  // namespace zeb
