#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "http/bounded_address_table.h"

namespace zeb {

// Failed attempts (of a login, say) per client address, counted under
// HttpClientAddressKey (an IPv6 client by its /64 prefix). The first
// FreeFailures failures cost nothing; from then on each failure makes the
// next attempt of that address wait a pause that doubles from one second up
// to LongestPauseMs. An attempt counts as failed from its start until it is
// reported a success, so that attempts made at the same moment (from many
// sessions of one address) cannot all pass together. Addresses whose last
// attempt lies ForgetMs back are forgotten; at most Capacity are kept, and a
// new address in a full table makes the table forget the one whose last
// attempt is the oldest (it is recorded like any other: a full table never
// lets attempts through unrecorded).
class TZebAddressBackoff {
 public:
  using TClock = std::function<std::int64_t()>;  // milliseconds, monotonic
  static constexpr std::size_t MaxAddresses = 65536;
  static constexpr std::int64_t ForgetMs = 15 * 60 * 1000;

  explicit TZebAddressBackoff(int FreeFailures = 3, std::int64_t LongestPauseMs = 60000, TClock Clock = {},
                              std::size_t Capacity = MaxAddresses);

  struct TAttempt {
    bool Allowed = true;
    std::int64_t WaitMs = 0;  // not allowed: how long the pause still lasts
    int Failures = 0;         // failures of the address, this attempt included when allowed
    std::int64_t NextWaitMs = 0;  // allowed: the pause that follows when this attempt fails
  };
  // Starts an attempt of the address.
  TAttempt Begin(const std::string& Address);
  // The attempt succeeded: the address starts afresh.
  void Succeeded(const std::string& Address);
  std::size_t Count() const;
  // Addresses forgotten to make room for others.
  std::size_t Evicted() const;

 private:
  struct TEntry {
    int Failures = 0;
    std::int64_t RetryAfterMs = 0;
    std::int64_t LastMs = 0;
  };
  std::int64_t PauseAfter(int Failures) const;

  const int FFreeFailures;
  const std::int64_t FLongestPauseMs;
  TClock FClock;
  mutable std::mutex FLock;
  TZebBoundedAddressTable<TEntry> FEntries;
};

}  // namespace zeb
