#pragma once
// Integer settings checked against the ranges their published tables give,
// for the values a program sets in code (values written by name are checked
// as they are written).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/persistent.h"

namespace zeb {

struct TIntegerOutOfRange {
  std::string Path;  // "ServerLimits.MaxSessions", "Bindings[0].Port"
  int64_t Value = 0;
  int64_t Min = 0;
  int64_t Max = 0;
};

// Every published integer of the object, of its groups and of the items of
// its collections (older names and ignored ones aside) whose value lies
// outside its table's range, in table order.
std::vector<TIntegerOutOfRange> FindIntegersOutOfRange(TPersistent& object);

// "ServerLimits.MaxSessions = -5 is out of range (0..1000000)".
std::string DescribeOutOfRange(const TIntegerOutOfRange& entry);

}  // namespace zeb
