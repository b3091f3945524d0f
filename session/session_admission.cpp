/*
 * Picks which live session, or which monitor, gives way to a newcomer, working only from plain
 * snapshots of the sessions. Both choosers scan the candidates once, skip those that may not go,
 * and keep the best so far. The lowest TZebGiveWay value wins, because the enum lists the reasons
 * in the order sessions give way, and ties fall to the least recently accessed session.
 * ZebGiveWayText turns the chosen reason into words for a log.
 */
#include "session/session_admission.h"

namespace zeb {

const char* ZebGiveWayText(TZebGiveWay Reason) {
  switch (Reason) {
    case TZebGiveWay::Ending:
      return "being ended";
    case TZebGiveWay::NeverCalledBack:
      return "its page never called back";
    case TZebGiveWay::NoUserEvent:
      return "no user event";
    case TZebGiveWay::IdleUser:
      return "no user event for minutes";
    case TZebGiveWay::AnonymousMonitor:
      return "a monitor without login";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

namespace {

int AddressCount(const std::unordered_map<std::string, int>& Counts, const std::string& Key) {
  const auto It = Counts.find(Key);
  return It == Counts.end() ? 0 : It->second;
}

}  // namespace

TZebAdmissionChoice ZebChooseSessionToGiveWay(const std::vector<TZebAdmissionSession>& Candidates,
                                              int NewcomerSessions,
                                              const std::unordered_map<std::string, int>& AddressSessions,
                                              std::int64_t NowMs, bool IdleUsers, const TZebAdmissionRules& Rules) {
  TZebAdmissionChoice Best;
  int BestCount = 0;
  for (int I = 0; I < static_cast<int>(Candidates.size()); ++I) {
    const TZebAdmissionSession& S = Candidates[I];
    if (S.Busy) continue;
    TZebGiveWay Reason;
    int Count = 0;
    // Ending is tested before Administrator, so an administrator's session that is being ended can
    // still go; any other administrator's session never does.
    if (S.Ending) {
      Reason = TZebGiveWay::Ending;
    } else if (S.Administrator) {
      continue;
    } else if (!S.CalledBack) {
      Reason = TZebGiveWay::NeverCalledBack;
    } else if (S.LastUserEventMs == 0) {
      Reason = TZebGiveWay::NoUserEvent;
    } else if (IdleUsers && NowMs - S.LastUserEventMs >= Rules.RecentUseMs) {
      // Example: the newcomer's address holds 1 session and IdleUserSurplus is 2, so the idle
      // session's address must hold at least 3. An address missing from AddressSessions counts as
      // 0.
      Count = AddressCount(AddressSessions, S.AddressKey);
      if (Count < NewcomerSessions + Rules.IdleUserSurplus) continue;
      Reason = TZebGiveWay::IdleUser;
    } else {
      continue;
    }
    // The earliest reason first; among idle users the address that holds
    // the most; then the least recently used.
    const TZebAdmissionSession* Held = Best.Index < 0 ? nullptr : &Candidates[Best.Index];
    // Count stays 0 for every reason but IdleUser, so for those reasons a tie goes straight to
    // LastAccessMs; an equal LastAccessMs keeps the earlier candidate.
    const bool Better = !Held || Reason < Best.Reason ||
                        (Reason == Best.Reason &&
                         (Count > BestCount || (Count == BestCount && S.LastAccessMs < Held->LastAccessMs)));
    if (Better) {
      Best = TZebAdmissionChoice{I, Reason};
      BestCount = Count;
    }
  }
  return Best;
}

TZebAdmissionChoice ZebChooseMonitorToGiveWay(const std::vector<TZebAdmissionSession>& Candidates) {
  TZebAdmissionChoice Best;
  for (int I = 0; I < static_cast<int>(Candidates.size()); ++I) {
    const TZebAdmissionSession& S = Candidates[I];
    // A monitor with a request in hand never qualifies; an administrator's monitor qualifies only
    // while it is being ended.
    if (S.Busy || !S.Monitor || (S.Administrator && !S.Ending)) continue;
    const TZebGiveWay Reason = S.Ending ? TZebGiveWay::Ending : TZebGiveWay::AnonymousMonitor;
    if (Best.Index < 0 || Reason < Best.Reason ||
        (Reason == Best.Reason && S.LastAccessMs < Candidates[Best.Index].LastAccessMs))
      Best = TZebAdmissionChoice{I, Reason};
  }
  return Best;
}

}  // namespace zeb
