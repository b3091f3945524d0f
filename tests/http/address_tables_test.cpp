// The tables that clients grow by the addresses they come from: full, they
// forget their oldest entry and still record (and so hold back) a new one.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "http/address_backoff.h"
#include "http/address_rate_limiter.h"
#include "http/bounded_address_table.h"
#include "http/flood_list.h"
#include "platform/critical_section.h"

namespace zeb {
namespace {

// The n-th of many distinct client addresses (10.0.0.0/8).
std::string ManyAddress(std::size_t N) {
  return "10." + std::to_string((N >> 16) & 255) + "." + std::to_string((N >> 8) & 255) + "." +
         std::to_string(N & 255);
}

// A table filled with Count other addresses, then asked about a newcomer.
struct TFullTableCase {
  const char* Name;
  std::size_t Capacity;
  // Fills the table with one address (its first action).
  std::function<void(const std::string&)> Fill;
  // True when the newcomer is held back at its k-th action (k = 1, 2, ...).
  std::function<bool(const std::string&, int)> HeldBackAt;
  int FirstHeldAction;  // the action at which the newcomer must be held back
  std::function<std::size_t()> Count;
};

TEST(AddressTables, AFullTableForgetsItsOldestAndStillHoldsANewcomerBack) {
  std::int64_t Now = 1000000;
  const auto Clock = [&Now] { return Now; };
  TZebAddressRateLimiter Rate(Clock);
  TZebAddressBackoff Backoff(3, 60000, Clock);
  TZebCriticalSection Lock;
  TZebFloodList Flood(Lock, Clock);
  const TFullTableCase Cases[] = {
      {"rate limiter (one new session a minute)", TZebAddressRateLimiter::MaxAddresses,
       [&](const std::string& A) { Rate.Allow(A, 1); },
       [&](const std::string& A, int) { return !Rate.Allow(A, 1); }, 2, [&] { return Rate.Count(); }},
      {"login back-off (three free failures)", TZebAddressBackoff::MaxAddresses,
       [&](const std::string& A) { Backoff.Begin(A); },
       [&](const std::string& A, int) { return !Backoff.Begin(A).Allowed; }, 4, [&] { return Backoff.Count(); }},
      {"flood list (one session per 5 s)", TZebFloodList::MaxRecords,
       [&](const std::string& A) { Flood.CheckFloodRecord("NEW_" + A, 5000); },
       [&](const std::string& A, int) { return Flood.CheckFloodRecord("NEW_" + A, 5000); }, 2,
       [&] { return Flood.Count(); }},
  };
  for (const TFullTableCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (std::size_t I = 0; I < Case.Capacity; ++I) Case.Fill(ManyAddress(I));
    ASSERT_EQ(Case.Count(), Case.Capacity);
    // The newcomer is recorded like the others: its own actions count.
    for (int K = 1; K < Case.FirstHeldAction; ++K) EXPECT_FALSE(Case.HeldBackAt("192.0.2.1", K)) << "action " << K;
    EXPECT_TRUE(Case.HeldBackAt("192.0.2.1", Case.FirstHeldAction));
    EXPECT_EQ(Case.Count(), Case.Capacity);
    // Room was made by forgetting the address that acted longest ago; the
    // others are still held back.
    EXPECT_FALSE(Case.HeldBackAt(ManyAddress(0), Case.FirstHeldAction)) << "the oldest is forgotten";
    if (Case.FirstHeldAction == 2) {
      EXPECT_TRUE(Case.HeldBackAt(ManyAddress(Case.Capacity - 1), 2));
    }
  }
}

TEST(AddressTables, BoundedTableKeepsTheMostRecentlyTouched) {
  TZebBoundedAddressTable<int> Table(3);
  Table.TouchOrAdd("a", 1);
  Table.TouchOrAdd("b", 2);
  Table.TouchOrAdd("c", 3);
  ASSERT_NE(Table.Touch("a"), nullptr);  // "b" is now the oldest
  Table.TouchOrAdd("d", 4);
  EXPECT_EQ(Table.Size(), 3u);
  EXPECT_EQ(Table.Evicted(), 1u);
  EXPECT_EQ(Table.Touch("b"), nullptr);
  std::string Order;
  Table.ForEachOldestFirst([&Order](const std::string& Key, int) { Order += Key; });
  EXPECT_EQ(Order, "cad");
  // Forgetting from the old end stops at the first entry kept.
  Table.ForgetOldest([](int Value) { return Value != 1; });
  Order.clear();
  Table.ForEachOldestFirst([&Order](const std::string& Key, int) { Order += Key; });
  EXPECT_EQ(Order, "ad");
}

}  // namespace
}  // namespace zeb
