#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "http/bounded_address_table.h"

namespace zeb {

// A rate per client address: each address has a bucket that holds at most
// `perMinute` tokens and refills at that many a minute; an action takes one.
// So an address may act `perMinute` times at once and then once every
// 60000 / perMinute ms. The table forgets addresses whose bucket is full
// again and never holds more than its capacity: a new address in a full
// table makes it forget the address that acted longest ago (whose bucket is
// the fullest), so that every address is recorded and none is waved through.
class TZebAddressRateLimiter {
 public:
  using TClock = std::function<std::int64_t()>;  // milliseconds, monotonic
  static constexpr std::size_t MaxAddresses = 65536;

  explicit TZebAddressRateLimiter(TClock clock = {}, std::size_t capacity = MaxAddresses);

  // True, and a token taken, when the address may act now; perMinute <= 0
  // allows everything and records nothing. The address is counted under
  // HttpClientAddressKey (IPv6 by its /64 prefix).
  bool Allow(const std::string& address, int perMinute);
  std::size_t Count() const;
  // Addresses forgotten to make room for others.
  std::size_t Evicted() const;

 private:
  struct TBucket {
    double Tokens = 0;
    std::int64_t LastMs = 0;
  };

  mutable std::mutex FLock;
  TClock FClock;
  TZebBoundedAddressTable<TBucket> FBuckets;
};

}  // namespace zeb
