#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "http/bounded_address_table.h"

namespace zeb {

class TZebCriticalSection;

// A client seen recently: id (at most 80 characters), when it was last seen
// (milliseconds of the list's clock) and how long it is remembered.
struct TZebFloodRecord {
  static constexpr std::size_t MaxIdLength = 80;
  std::string Id;
  std::int64_t LastSeenMs = 0;
  std::int64_t TimeoutMs = 0;
};

// The flood list of the server module: who opened something less than a
// time-out ago. Changed under the server lock. At most Capacity ids are
// kept: a new id in a full list makes it forget the id seen longest ago.
class TZebFloodList {
 public:
  using TClock = std::function<std::int64_t()>;  // milliseconds, monotonic

  // Without a clock the steady clock is used (tests pass their own).
  static constexpr std::size_t MaxRecords = 65536;

  explicit TZebFloodList(TZebCriticalSection& serverLock, TClock clock = {}, std::size_t capacity = MaxRecords);

  // True when the id was seen less than its time-out ago (a flood); such a
  // record is renewed. A first call records the id (when timeoutMs > 0) and
  // answers false; timeoutMs 0 forgets the id. Expired records of ids seen
  // before this one's are dropped on the way. An empty (or blank) id answers false and records nothing.
  bool CheckFloodRecord(std::string_view id, std::int64_t timeoutMs);

  std::size_t Count() const;
  // The records, the one seen longest ago first.
  std::vector<TZebFloodRecord> Records() const;

  // The id as it is stored: cut to MaxIdLength characters (UTF-8 aware).
  static std::string StoredId(std::string_view id);

 private:
  TZebCriticalSection& FServerLock;
  TClock FClock;
  TZebBoundedAddressTable<TZebFloodRecord> FRecords;
};

}  // namespace zeb
