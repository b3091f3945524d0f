/*
 * Keeps the live sessions in a vector, mirrored by an exact-id map and by per-address and
 * per-network counters, all changed together under FLockCS, plus a set of taken ids under
 * FIdListCS that keeps an id until RemoveIdFromList. Creation reserves a counter slot first (after
 * making a session give way if a share is full), then claims a fresh id, then lists the session
 * busy; a failure undoes the slot and the id. Removals from the vector go through DeleteSession,
 * which keeps the map and counters in step. Purges and GiveWay destroy sessions only after the
 * list lock is released, while Clear destroys them under it.
 */
#include "session/session_list.h"

#include <algorithm>
#include <stdexcept>

#include "http/server_limits.h"
#include "http/server_stats.h"
#include "platform/http_util.h"
#include "server/server_module.h"
#include "session/session_admission.h"
#include "session/session_id.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TZebGUISessions::TZebGUISessions(TZebGUISessionManager* Owner) : FOwner(Owner) {
  FSessionsList.reserve(kInitialCapacity);
}

TZebGUISessions::~TZebGUISessions() {
  // FDestroying is set first so that RemoveSession, called by Clear, marks every session as ending
  // with trServerTerminated.
  FDestroying = true;
  Clear();
}

TZebGUISession* TZebGUISessions::GetSession(const std::string& SessionID, const std::string& RemoteIP,
                                            bool& IPMismatched) {
  IPMismatched = false;
  TZebLock Guard(FLockCS);
  auto It = FById.find(SessionID);
  if (It == FById.end()) return nullptr;
  TZebGUISession* Session = It->second;
  if (!Session) throw std::runtime_error("ASession = nil");
  if (RemoteIP.empty() || SameText(RemoteIP, Session->RemoteHost())) {
    // The busy count taken here keeps PurgeStaleSessions from taking the session until the count
    // is back to zero; FRevisited records that the page called back, which GiveWay hands to the
    // admission rules.
    Session->FBusy.fetch_add(1);
    Session->FRevisited = true;
    Session->RefreshAccessLog();
    return Session;
  }
  IPMismatched = true;
  return nullptr;
}

bool TZebGUISessions::QuerySession(const std::string& SessionID) {
  if (SessionID.empty()) return false;
  TZebLock Guard(FLockCS);
  return FById.count(SessionID) != 0;
}

void TZebGUISessions::PurgeSessionByIP(const std::string& IP) {
  // An empty or all-space IP returns at once, since find_first_not_of finds no position; monitor
  // sessions are never ended here.
  if (IP.find_first_not_of(' ') == std::string::npos) return;
  TZebLock Guard(FLockCS);
  for (TZebGUISession* Session : FSessionsList)
    if (Session && !Session->ServerMonitor() && SameText(Session->RemoteHost(), IP))
      Session->TerminateAfterSecs(0, trLimitPerIP);
}

void TZebGUISessions::PurgeSessionById(const std::string& Id, TZebTerminateReason Reason) {
  if (Id.find_first_not_of(' ') == std::string::npos) return;
  TZebLock Guard(FLockCS);
  for (TZebGUISession* Session : FSessionsList)
    if (Session && SameText(Session->SessionId(), Id)) Session->TerminateAfterSecs(0, Reason);
}

void TZebGUISessions::PurgeStaleSessions(bool PurgeAll) {
  // Stale sessions leave the list under the lock and are destroyed after it,
  // so that lookups never wait for a session's destruction.
  std::vector<TZebGUISession*> Stale;
  {
    TZebLock Guard(FLockCS);
    const int64_t Now = TZebGUISession::SteadyNowMs();
    for (int I = static_cast<int>(FSessionsList.size()) - 1; I >= 0; --I) {
      TZebGUISession* Session = FSessionsList[I];
      if (!Session) {
        DeleteSession(I);
        continue;
      }
      if (Session->FBusy.load() != 0) continue;
      if (PurgeAll || Session->IsStale(Now)) {
        Stale.push_back(Session);
        DeleteSession(I);
      }
    }
  }
  FreeRemovedSessions(Stale);
}

namespace {

// The network share does not apply to the server's own machine: one host,
// whatever its loopback address (its addresses' shares do).
std::string NetworkKeyOf(const std::string& IP) {
  if (IP == "::1" || IP.rfind("127.", 0) == 0 || IP.rfind("::ffff:127.", 0) == 0) return "";
  return HttpClientNetworkKey(IP);
}

const char* RoomText(TZebGUISessions::TRoom Room) {
  switch (Room) {
    case TZebGUISessions::TRoom::Table:
      return "session table full";
    case TZebGUISessions::TRoom::Monitors:
      return "monitor places full";
    case TZebGUISessions::TRoom::Address:
      return "its address's share full";
    case TZebGUISessions::TRoom::Network:
      return "its network's share full";
  }
  return "";
}

}  // namespace

bool TZebGUISessions::GiveWay(TRoom Room, const std::string& IP) {
  const std::string AddressKey = HttpClientAddressKey(IP);
  const std::string NetworkKey = Room == TRoom::Network ? NetworkKeyOf(IP) : std::string();
  TZebGUISession* Victim = nullptr;
  std::string Message;
  {
    TZebLock Guard(FLockCS);
    // Busy and Revisited change only under this lock (GetSession) once a session is listed.
    std::vector<TZebAdmissionSession> Candidates;
    // Indexes[k] is the list position of Candidates[k], so the chooser's index maps back to the
    // session.
    std::vector<int> Indexes;
    Candidates.reserve(FSessionsList.size());
    for (int I = 0; I < static_cast<int>(FSessionsList.size()); ++I) {
      TZebGUISession* Session = FSessionsList[I];
      if (!Session) continue;
      const std::string Key = HttpClientAddressKey(Session->RemoteHost());
      if (Room == TRoom::Address && Key != AddressKey) continue;
      if (Room == TRoom::Network && NetworkKeyOf(Session->RemoteHost()) != NetworkKey) continue;
      TZebAdmissionSession View;
      View.AddressKey = Key;
      View.Busy = Session->FBusy.load() != 0;
      View.Ending = Session->Terminated() || Session->Frozen();
      View.CalledBack = Session->FRevisited.load();
      View.LastUserEventMs = Session->FLastUserEventMs.load();
      View.LastAccessMs = Session->FAccessLog.load();
      View.Monitor = Session->ServerMonitor();
      View.Administrator = View.Monitor && Session->FMonitorTrusted.load();
      Candidates.push_back(std::move(View));
      Indexes.push_back(I);
    }
    const auto Own = FPerAddress.find(AddressKey);
    const int OwnCount = Own == FPerAddress.end() ? 0 : Own->second;
    const TZebAdmissionChoice Choice =
        Room == TRoom::Monitors
            ? ZebChooseMonitorToGiveWay(Candidates)
            : ZebChooseSessionToGiveWay(Candidates, OwnCount, FPerAddress, TZebGUISession::SteadyNowMs(),
                                        Room == TRoom::Table);
    // No candidate may give way: nothing is removed, and zebCreateUniqueSession then throws its
    // limit error.
    if (Choice.Index < 0) return false;
    TZebGUISession* Chosen = FSessionsList[Indexes[Choice.Index]];
    // A session already ending keeps its own reason; one that never called back ends as a shadow
    // session; any other choice ends with trLimitPerIP.
    const TZebTerminateReason Reason =
        Choice.Reason == TZebGiveWay::Ending
            ? Chosen->FTerminateReason
            : (Choice.Reason == TZebGiveWay::NeverCalledBack ? trShadowSession : trLimitPerIP);
    // A page that never called back giving way to its own address's next
    // one is routine (a reload): not worth a line.
    if (!(Room == TRoom::Address && Choice.Reason <= TZebGiveWay::NeverCalledBack))
      Message = "Session <" + Chosen->SessionId() + "> of " + Chosen->RemoteHost() + " (" +
                ZebGiveWayText(Choice.Reason) + ") ended for a new session from " + IP + ": " + RoomText(Room) + ".";
    // TakeForPurge unlists the victim and lowers its counters under the lock, so the retried
    // reservation in zebCreateUniqueSession sees the freed slot.
    Victim = TakeForPurge(Indexes[Choice.Index], Reason);
  }
  // Destruction and logging happen after the lock is released, so lookups wait on neither.
  FreeRemovedSessions({Victim});
  if (!Message.empty())
    if (TZebGUIServerModule* Server = FOwner ? FOwner->Server() : nullptr) Server->Logger().AddLog("Sessions", Message);
  return true;
}

int TZebGUISessions::AddressSessionCount(const std::string& IP) {
  TZebLock Guard(FLockCS);
  const auto It = FPerAddress.find(HttpClientAddressKey(IP));
  return It == FPerAddress.end() ? 0 : It->second;
}

int TZebGUISessions::NetworkSessionCount(const std::string& IP) {
  TZebLock Guard(FLockCS);
  const auto It = FPerNetwork.find(NetworkKeyOf(IP));
  return It == FPerNetwork.end() ? 0 : It->second;
}

namespace {

// Keeps only positive counts: a rise creates the entry, a fall to zero or below erases it, and a
// fall on an absent key does nothing; e.g. 1 with Delta -1 becomes 0 and the key is removed.
void CountKey(std::unordered_map<std::string, int>& Counts, const std::string& Key, int Delta) {
  auto It = Counts.find(Key);
  if (Delta > 0) {
    if (It == Counts.end()) It = Counts.emplace(Key, 0).first;
    It->second += Delta;
  } else if (It != Counts.end() && (It->second += Delta) <= 0) {
    Counts.erase(It);
  }
}

int CountOf(const std::unordered_map<std::string, int>& Counts, const std::string& Key) {
  const auto It = Counts.find(Key);
  return It == Counts.end() ? 0 : It->second;
}

}  // namespace

void TZebGUISessions::CountAddress(const std::string& IP, int Delta) {
  CountKey(FPerAddress, HttpClientAddressKey(IP), Delta);
  if (const std::string Network = NetworkKeyOf(IP); !Network.empty()) CountKey(FPerNetwork, Network, Delta);
}

bool TZebGUISessions::ReserveAddressSlot(const std::string& IP, int MaxPerAddress, int MaxPerNetwork, TRoom& Full) {
  TZebLock Guard(FLockCS);
  // The address is checked before the network, so Full names the address when both are full; a Max
  // of 0 skips its check.
  if (MaxPerAddress > 0 && CountOf(FPerAddress, HttpClientAddressKey(IP)) >= MaxPerAddress) {
    Full = TRoom::Address;
    return false;
  }
  if (MaxPerNetwork > 0 && CountOf(FPerNetwork, NetworkKeyOf(IP)) >= MaxPerNetwork) {
    Full = TRoom::Network;
    return false;
  }
  CountAddress(IP, 1);
  return true;
}

void TZebGUISessions::ReleaseAddressSlot(const std::string& IP) {
  TZebLock Guard(FLockCS);
  CountAddress(IP, -1);
}

TZebGUISession* TZebGUISessions::TakeForPurge(int Index, TZebTerminateReason Reason) {
  TZebGUISession* Victim = FSessionsList[Index];
  // The reason is set before unlisting so that it is in place when the session is destroyed later.
  Victim->FTerminateReason = Reason;
  DeleteSession(Index);
  return Victim;
}

void TZebGUISessions::FreeRemovedSessions(const std::vector<TZebGUISession*>& Sessions) {
  for (TZebGUISession* Session : Sessions) {
    try {
      // Each session is unhooked from the list (FSessionList null, FFreedByManager set) before
      // delete; an exception is logged and the remaining sessions are still freed.
      if (FDestroying) Session->FTerminateReason = trServerTerminated;
      Session->FSessionList = nullptr;
      Session->FFreedByManager = true;
      delete Session;
    } catch (const std::exception& E) {
      FOwner->HandleException(E, "RemoveSession");
    }
    // Counted even when deletion threw; the purge loop trims the allocator whenever this count is
    // above zero.
    FFreedCount.fetch_add(1);
  }
}

void TZebGUISessions::RemoveSession(int Index, bool DoFree) {
  TZebGUISession* Session = FSessionsList[Index];
  if (!Session) return;
  try {
    if (FDestroying) Session->FTerminateReason = trServerTerminated;
    // DoFree deletes at once; otherwise the session goes into FPurgedSessions once, a duplicate
    // being ignored, and the garbage statistic rises.
    if (DoFree) {
      Session->FSessionList = nullptr;
      Session->FFreedByManager = true;
      delete Session;
    } else if (std::find(FPurgedSessions.begin(), FPurgedSessions.end(), Session) == FPurgedSessions.end()) {
      FPurgedSessions.push_back(Session);
      if (TZebGUIServerModule* Server = FOwner->Server()) Server->Stats().AddStat(stSessionsInGarbage, 1);
    }
  } catch (const std::exception& E) {
    FOwner->HandleException(E, "RemoveSession");
  }
}

void TZebGUISessions::DeleteSession(int Index) {
  TZebGUISession* Session = FSessionsList[Index];
  if (Session) {
    // The map entry is removed only when it points to this very session, since AddSession lets a
    // later session with the same id replace it.
    auto It = FById.find(Session->SessionId());
    if (It != FById.end() && It->second == Session) FById.erase(It);
    CountAddress(Session->RemoteHost(), -1);
  }
  // Erasing shifts every later entry down one, so callers that loop by index go from the end.
  FSessionsList.erase(FSessionsList.begin() + Index);
}

void TZebGUISessions::Clear() {
  {
    TZebLock Guard(FLockCS);
    // Sessions are deleted under the lock, unlike in the purges; RemoveSession does not unlist
    // them, so the vector, map and counters are cleared afterwards.
    for (int I = static_cast<int>(FSessionsList.size()) - 1; I >= 0; --I) RemoveSession(I, true);
    FSessionsList.clear();
    FById.clear();
    FPerAddress.clear();
    FPerNetwork.clear();
    FSessionsList.shrink_to_fit();
    FSessionsList.reserve(kInitialCapacity);
  }
  // The id lock is taken only after the list lock is released; the two are never held together
  // here.
  TZebLock Guard(FIdListCS);
  FSessionIds.clear();
}

TZebGUISession* TZebGUISessions::zebCreateUniqueSession(const std::string& RemoteIP,
                                                        TZebSessionClassFactory SessionClass, int MaxPerAddress,
                                                        int MaxPerNetwork) {
  TRoom Full = TRoom::Address;
  // A full share first gives up one of its own sessions that never showed a
  // person's activity (a reload leaves the old page behind).
  if (!ReserveAddressSlot(RemoteIP, MaxPerAddress, MaxPerNetwork, Full) &&
      !(GiveWay(Full, RemoteIP) && ReserveAddressSlot(RemoteIP, MaxPerAddress, MaxPerNetwork, Full))) {
    if (Full == TRoom::Network)
      throw EZebLimitError("Can not create more sessions from network: " + HttpClientNetworkKey(RemoteIP) +
                           " [Max= " + std::to_string(MaxPerNetwork) +
                           ", Current= " + std::to_string(NetworkSessionCount(RemoteIP)) + "]");
    throw EZebLimitError("Can not create more sessions from IP: " + RemoteIP + " [Max= " +
                         std::to_string(MaxPerAddress) + ", Current= " + std::to_string(AddressSessionCount(RemoteIP)) +
                         "]");
  }
  std::string Id;
  try {
    {
      TZebLock Guard(FIdListCS);
      // Candidates are drawn until one is new to the taken-id set in lower case, so the id is
      // claimed before the session exists.
      do {
        Id = ZebNewSessionIdCandidate(FIdTag);
      } while (!FSessionIds.insert(LowerCase(Id)).second);
    }
    // SlotReserved true keeps AddSession from counting the address a second time.
    return AddSession(SessionClass(this, RemoteIP, Id), true);
  } catch (...) {
    // A failing factory or listing returns the slot, and frees the id if one was claimed.
    ReleaseAddressSlot(RemoteIP);
    if (!Id.empty()) RemoveIdFromList(Id);
    throw;
  }
}

TZebGUISession* TZebGUISessions::zebCreateSession(const std::string& RemoteIP, const std::string& SessionID,
                                                  TZebSessionClassFactory SessionClass) {
  // The caller's id is used as given: no limit is checked and the id is not added to the taken-id
  // set, while AddSession counts the address.
  return AddSession(SessionClass(this, RemoteIP, SessionID), false);
}

TZebGUISession* TZebGUISessions::AddSession(TZebGUISession* Session, bool SlotReserved) {
  // Busy is set before the session is listed, so a purge running between listing and first use
  // cannot take it.
  Session->FBusy = 1;
  TZebLock Guard(FLockCS);
  FSessionsList.push_back(Session);
  FById[Session->SessionId()] = Session;
  if (!SlotReserved) CountAddress(Session->RemoteHost(), 1);
  return Session;
}

void TZebGUISessions::RemoveIdFromList(const std::string& Id) {
  TZebLock Guard(FIdListCS);
  FSessionIds.erase(LowerCase(Id));
}

bool TZebGUISessions::IdTaken(const std::string& Id) {
  TZebLock Guard(FIdListCS);
  return FSessionIds.count(LowerCase(Id)) != 0;
}

int TZebGUISessions::Count() {
  TZebLock Guard(FLockCS);
  return static_cast<int>(FSessionsList.size());
}

}  // namespace zeb
