#pragma once
// Which live session gives way when a newcomer finds no room (the table, its
// address's share or its network's share is full). A person's work is never
// ended for a stranger: sessions that never showed a person's activity go
// first (being ended already, then a page that never called back, then one
// that never sent a user event), then, from an address that holds clearly
// more sessions than the newcomer's, one whose last user event lies
// RecentUseMs back. A session used more recently, a busy one and an
// administrator's monitor never give way; the newcomer is refused instead.
// Kept free of the session classes, so that the rules are tested with
// synthetic addresses.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zeb {

// What the rules know of a live session.
struct TZebAdmissionSession {
  std::string AddressKey;  // HttpClientAddressKey
  bool Busy = false;        // a request holds it
  bool Ending = false;      // terminated or frozen: only waits for the purge
  bool CalledBack = false;  // a request found it after its page
  std::int64_t LastUserEventMs = 0;  // 0: none yet
  std::int64_t LastAccessMs = 0;
  bool Monitor = false;
  // A monitor from the server's own machine, or one whose user logged in.
  bool Administrator = false;
};

// Why a session gave way (the order in which they do).
enum class TZebGiveWay { Ending, NeverCalledBack, NoUserEvent, IdleUser, AnonymousMonitor };
const char* ZebGiveWayText(TZebGiveWay Reason);

struct TZebAdmissionRules {
  // A session with a user event this recent is never ended for a newcomer.
  std::int64_t RecentUseMs = 5 * 60 * 1000;
  // Sessions more than the newcomer's address holds that let an idle user's
  // session give way (so that two addresses never take turns).
  int IdleUserSurplus = 2;
};

struct TZebAdmissionChoice {
  int Index = -1;  // in the candidates; -1: none may give way
  TZebGiveWay Reason = TZebGiveWay::Ending;
};

// Among Candidates, the session that gives way to a newcomer whose address
// holds NewcomerSessions; AddressSessions counts every live session per
// address key. Without IdleUsers only sessions that never showed a person's
// activity qualify.
TZebAdmissionChoice ZebChooseSessionToGiveWay(const std::vector<TZebAdmissionSession>& Candidates,
                                              int NewcomerSessions,
                                              const std::unordered_map<std::string, int>& AddressSessions,
                                              std::int64_t NowMs, bool IdleUsers,
                                              const TZebAdmissionRules& Rules = {});

// Among Candidates, the monitor that gives way to a new monitor when the
// monitors' places are full: one being ended, else the least recently used
// anonymous one (not an administrator's), however recently used.
TZebAdmissionChoice ZebChooseMonitorToGiveWay(const std::vector<TZebAdmissionSession>& Candidates);

}  // namespace zeb
