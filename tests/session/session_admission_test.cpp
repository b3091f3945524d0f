// The admission rules on synthetic sessions: which session gives way to a
// newcomer in a full table, a full share or full monitor places, and the
// network keys the shares count by.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/http_util.h"
#include "session/session_admission.h"

namespace zeb {
namespace {

// Checks the admission choosers directly, with no server. Each case builds a list of
// TZebAdmissionSession values with Make and counts them per address key with CountPerAddress. It
// passes both to ZebChooseSessionToGiveWay, or the list alone to ZebChooseMonitorToGiveWay, and
// compares the index and reason that come back. All times are milliseconds around the fixed kNow
// of 100 minutes, so "a minute ago" is 5,940,000 and "ten minutes ago" is 5,400,000. The last test
// checks the address and network keys that HttpClientAddressKey and HttpClientNetworkKey derive
// from client addresses.
constexpr std::int64_t kNow = 100 * 60 * 1000;
constexpr std::int64_t kMinute = 60 * 1000;

// A session in a few words: address, then what it showed.
enum TShown { Busy, Ending, Fresh, CalledBack, UsedNow, UsedLongAgo, AdminMonitor, AnonMonitor };

// Every kind but Fresh counts as having called back, Busy and Ending included. LastUserEventMs is
// set one minute before kNow for UsedNow and AnonMonitor, ten minutes before for UsedLongAgo, and
// left at its default otherwise. Both monitor kinds set Monitor, and only AdminMonitor sets
// Administrator.
TZebAdmissionSession Make(const std::string& Address, TShown Shown, std::int64_t LastAccessMs) {
  TZebAdmissionSession S;
  S.AddressKey = HttpClientAddressKey(Address);
  S.LastAccessMs = LastAccessMs;
  S.CalledBack = Shown != Fresh;
  S.Busy = Shown == Busy;
  S.Ending = Shown == Ending;
  if (Shown == UsedNow || Shown == AnonMonitor) S.LastUserEventMs = kNow - kMinute;
  if (Shown == UsedLongAgo) S.LastUserEventMs = kNow - 10 * kMinute;
  S.Monitor = Shown == AdminMonitor || Shown == AnonMonitor;
  S.Administrator = Shown == AdminMonitor;
  return S;
}

// Produces the per-address totals the chooser weighs, keyed by the same AddressKey that Make
// stores, so the two IPv6 hosts of one /64 in the last case add up under one key.
std::unordered_map<std::string, int> CountPerAddress(const std::vector<TZebAdmissionSession>& Sessions) {
  std::unordered_map<std::string, int> Counts;
  for (const auto& S : Sessions) ++Counts[S.AddressKey];
  return Counts;
}

struct TCase {
  const char* Name;
  std::vector<TZebAdmissionSession> Sessions;
  // The number of sessions the newcomer's address already holds; an address's count is weighed
  // against it for the idle-user surplus.
  int NewcomerSessions;
  // Whether idle users may be chosen at all; the share case sets it false and expects a refusal.
  bool IdleUsers;
  int Expected;  // index, -1: the newcomer is refused
  TZebGiveWay Reason;
};

TEST(SessionAdmission, SessionsWithoutAPersonsActivityGiveWayFirstAndRecentWorkNever) {
  const std::vector<TCase> Cases = {
      {"a page that never called back before one without user events",
       {Make("192.0.2.1", CalledBack, 1), Make("192.0.2.2", Fresh, 5), Make("192.0.2.3", UsedNow, 0)}, 0, true, 1,
       TZebGiveWay::NeverCalledBack},
      {"being ended before anything",
       {Make("192.0.2.2", Fresh, 1), Make("192.0.2.4", Ending, 9)}, 0, true, 1, TZebGiveWay::Ending},
      {"the least recently used of a kind",
       {Make("192.0.2.1", CalledBack, 7), Make("192.0.2.2", CalledBack, 3), Make("192.0.2.3", CalledBack, 5)}, 0,
       true, 1, TZebGiveWay::NoUserEvent},
      {"an office behind one address, used a minute ago: the newcomer is refused",
       {Make("198.51.100.7", UsedNow, 1), Make("198.51.100.7", UsedNow, 2), Make("198.51.100.7", UsedNow, 3),
        Make("198.51.100.7", UsedNow, 4), Make("198.51.100.7", UsedNow, 5)},
       0, true, -1, TZebGiveWay::Ending},
      {"a busy session never",
       {Make("192.0.2.1", Busy, 1), Make("192.0.2.2", UsedNow, 1)}, 0, true, -1, TZebGiveWay::Ending},
      {"an administrator's monitor never, an anonymous idle one like any page",
       {Make("127.0.0.1", AdminMonitor, 1), Make("192.0.2.9", CalledBack, 5)}, 0, true, 1,
       TZebGiveWay::NoUserEvent},
      {"an idle user of an address that holds two more than the newcomer's",
       {Make("198.51.100.7", UsedLongAgo, 2), Make("198.51.100.7", UsedLongAgo, 1), Make("192.0.2.5", UsedLongAgo, 0),
        Make("192.0.2.6", UsedNow, 0)},
       0, true, 1, TZebGiveWay::IdleUser},
      {"idle users of addresses without a clear surplus stay",
       {Make("198.51.100.7", UsedLongAgo, 2), Make("198.51.100.7", UsedLongAgo, 1), Make("192.0.2.5", UsedLongAgo, 0)},
       1, true, -1, TZebGiveWay::Ending},
      {"a share (not the table) never ends an idle user",
       {Make("198.51.100.7", UsedLongAgo, 2), Make("198.51.100.7", UsedLongAgo, 1), Make("198.51.100.7", UsedNow, 0)},
       0, false, -1, TZebGiveWay::Ending},
      {"an IPv6 host counts by its /64",
       {Make("2001:db8:0:1::1", UsedLongAgo, 2), Make("2001:db8:0:1::2", UsedLongAgo, 1)}, 0, true, 1,
       TZebGiveWay::IdleUser},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TZebAdmissionChoice Choice =
        ZebChooseSessionToGiveWay(C.Sessions, C.NewcomerSessions, CountPerAddress(C.Sessions), kNow, C.IdleUsers);
    EXPECT_EQ(Choice.Index, C.Expected);
    // The reason is compared only when a session is chosen; in the refusing rows it is not looked
    // at.
    if (C.Expected >= 0) {
      EXPECT_EQ(Choice.Reason, C.Reason);
    }
  }
}

// Index 0 is an administrator's monitor and index 3 is no monitor, so only the anonymous monitors
// 1 and 2 can be chosen. Each change below removes one candidate until none is left.
TEST(SessionAdmission, AnAnonymousMonitorGivesWayToANewMonitorAnAdministratorsNever) {
  std::vector<TZebAdmissionSession> Monitors = {Make("127.0.0.1", AdminMonitor, 1), Make("192.0.2.1", AnonMonitor, 9),
                                                Make("192.0.2.2", AnonMonitor, 4), Make("192.0.2.3", UsedNow, 0)};
  TZebAdmissionChoice Choice = ZebChooseMonitorToGiveWay(Monitors);
  EXPECT_EQ(Choice.Index, 2);  // the least recently used anonymous monitor, however recently used
  EXPECT_EQ(Choice.Reason, TZebGiveWay::AnonymousMonitor);
  Monitors[2].Busy = true;
  // With index 2 busy, the remaining anonymous monitor 1 is chosen, although its LastAccessMs of 9
  // is the newest.
  EXPECT_EQ(ZebChooseMonitorToGiveWay(Monitors).Index, 1);
  Monitors[1].Administrator = true;  // logged in meanwhile
  EXPECT_EQ(ZebChooseMonitorToGiveWay(Monitors).Index, -1);
}

TEST(SessionAdmission, NetworkKeys) {
  const std::pair<const char*, const char*> Cases[] = {
      {"192.0.2.77", "192.0.2.0/24"},
      {"::ffff:192.0.2.77", "192.0.2.0/24"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1::/48"},
      {"2001:db8:1:ff00::1", "2001:db8:1::/48"},
      {"::1", "::/48"},
      {"not an address", "not an address"},
  };
  // IPv4 and IPv4-mapped addresses reduce to their /24 and IPv6 to its /48; text that is no
  // address comes back unchanged.
  for (const auto& [Address, Key] : Cases) EXPECT_EQ(HttpClientNetworkKey(Address), Key) << Address;
  // 256 /64s of one residential /56 are one network.
  EXPECT_EQ(HttpClientNetworkKey("2001:db8:5:ab00::1"), HttpClientNetworkKey("2001:db8:5:abff::1"));
  // The address key keeps the /64, so the same two hosts stay apart under it.
  EXPECT_NE(HttpClientAddressKey("2001:db8:5:ab00::1"), HttpClientAddressKey("2001:db8:5:abff::1"));
}

}  // namespace
}  // namespace zeb
