#include "session/session_list.h"

#include <algorithm>
#include <stdexcept>

#include "http/server_limits.h"
#include "http/server_stats.h"
#include "platform/http_util.h"
#include "server/server_module.h"
#include "session/session_id.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TZebGUISessions::TZebGUISessions(TZebGUISessionManager* Owner) : FOwner(Owner) {
  FSessionsList.reserve(kInitialCapacity);
}

TZebGUISessions::~TZebGUISessions() {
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

bool TZebGUISessions::PurgeShadowSession(const std::string& OfAddress) {
  const std::string Key = OfAddress.empty() ? std::string() : HttpClientAddressKey(OfAddress);
  TZebGUISession* Victim = nullptr;
  {
    TZebLock Guard(FLockCS);
    int Index = -1;
    bool IndexEnded = false;
    for (int I = 0; I < static_cast<int>(FSessionsList.size()); ++I) {
      TZebGUISession* Session = FSessionsList[I];
      // Busy and Revisited change only under this lock (GetSession) once a session is listed.
      if (!Session || Session->FBusy.load() != 0) continue;
      // A session being ended only waits for the purge; one whose page never
      // called back (not a monitor's) is the next best.
      const bool Ended = Session->Terminated() || Session->Frozen();
      if (!Ended && (Session->FRevisited.load() || Session->ServerMonitor())) continue;
      if (!Key.empty() && HttpClientAddressKey(Session->RemoteHost()) != Key) continue;
      if (Index < 0 || (Ended && !IndexEnded) ||
          (Ended == IndexEnded && Session->FAccessLog.load() < FSessionsList[Index]->FAccessLog.load())) {
        Index = I;
        IndexEnded = Ended;
      }
    }
    if (Index < 0) return false;
    Victim = TakeForPurge(Index, IndexEnded ? FSessionsList[Index]->FTerminateReason : trShadowSession);
  }
  FreeRemovedSessions({Victim});
  return true;
}

bool TZebGUISessions::PurgeForFairShare(const std::string& IP) {
  const std::string NewKey = HttpClientAddressKey(IP);
  TZebGUISession* Victim = nullptr;
  std::string Message;
  {
    TZebLock Guard(FLockCS);
    const auto Own = FPerAddress.find(NewKey);
    const int OwnCount = Own == FPerAddress.end() ? 0 : Own->second;
    int Index = -1, IndexCount = 0;
    for (int I = 0; I < static_cast<int>(FSessionsList.size()); ++I) {
      TZebGUISession* Session = FSessionsList[I];
      // Monitors too: sessions like any other here.
      if (!Session || Session->FBusy.load() != 0) continue;
      const auto It = FPerAddress.find(HttpClientAddressKey(Session->RemoteHost()));
      const int Count = It == FPerAddress.end() ? 0 : It->second;
      // Only a clear surplus gives way: two addresses never take turns.
      if (Count < OwnCount + 2) continue;
      if (Index < 0 || Count > IndexCount ||
          (Count == IndexCount && Session->FAccessLog.load() < FSessionsList[Index]->FAccessLog.load())) {
        Index = I;
        IndexCount = Count;
      }
    }
    if (Index < 0) return false;
    Victim = TakeForPurge(Index, trLimitPerIP);
    Message = "Session table full: session <" + Victim->SessionId() + "> of " + Victim->RemoteHost() + " (" +
              std::to_string(IndexCount) + " sessions) ended for a new one from " + IP + " (" +
              std::to_string(OwnCount) + " sessions).";
  }
  FreeRemovedSessions({Victim});
  if (TZebGUIServerModule* Server = FOwner ? FOwner->Server() : nullptr) Server->Logger().AddLog("Sessions", Message);
  return true;
}

int TZebGUISessions::AddressSessionCount(const std::string& IP) {
  TZebLock Guard(FLockCS);
  const auto It = FPerAddress.find(HttpClientAddressKey(IP));
  return It == FPerAddress.end() ? 0 : It->second;
}

void TZebGUISessions::CountAddress(const std::string& Key, int Delta) {
  auto It = FPerAddress.find(Key);
  if (Delta > 0) {
    if (It == FPerAddress.end()) It = FPerAddress.emplace(Key, 0).first;
    It->second += Delta;
  } else if (It != FPerAddress.end() && (It->second += Delta) <= 0) {
    FPerAddress.erase(It);
  }
}

bool TZebGUISessions::ReserveAddressSlot(const std::string& Key, int Max) {
  TZebLock Guard(FLockCS);
  const auto It = FPerAddress.find(Key);
  if (Max > 0 && It != FPerAddress.end() && It->second >= Max) return false;
  CountAddress(Key, 1);
  return true;
}

void TZebGUISessions::ReleaseAddressSlot(const std::string& Key) {
  TZebLock Guard(FLockCS);
  CountAddress(Key, -1);
}

TZebGUISession* TZebGUISessions::TakeForPurge(int Index, TZebTerminateReason Reason) {
  TZebGUISession* Victim = FSessionsList[Index];
  Victim->FTerminateReason = Reason;
  DeleteSession(Index);
  return Victim;
}

void TZebGUISessions::FreeRemovedSessions(const std::vector<TZebGUISession*>& Sessions) {
  for (TZebGUISession* Session : Sessions) {
    try {
      if (FDestroying) Session->FTerminateReason = trServerTerminated;
      Session->FSessionList = nullptr;
      Session->FFreedByManager = true;
      delete Session;
    } catch (const std::exception& E) {
      FOwner->HandleException(E, "RemoveSession");
    }
    FFreedCount.fetch_add(1);
  }
}

void TZebGUISessions::RemoveSession(int Index, bool DoFree) {
  TZebGUISession* Session = FSessionsList[Index];
  if (!Session) return;
  try {
    if (FDestroying) Session->FTerminateReason = trServerTerminated;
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
    auto It = FById.find(Session->SessionId());
    if (It != FById.end() && It->second == Session) FById.erase(It);
    CountAddress(HttpClientAddressKey(Session->RemoteHost()), -1);
  }
  FSessionsList.erase(FSessionsList.begin() + Index);
}

void TZebGUISessions::Clear() {
  {
    TZebLock Guard(FLockCS);
    for (int I = static_cast<int>(FSessionsList.size()) - 1; I >= 0; --I) RemoveSession(I, true);
    FSessionsList.clear();
    FById.clear();
    FPerAddress.clear();
    FSessionsList.shrink_to_fit();
    FSessionsList.reserve(kInitialCapacity);
  }
  TZebLock Guard(FIdListCS);
  FSessionIds.clear();
}

TZebGUISession* TZebGUISessions::zebCreateUniqueSession(const std::string& RemoteIP,
                                                        TZebSessionClassFactory SessionClass, int MaxPerAddress) {
  const std::string Key = HttpClientAddressKey(RemoteIP);
  if (!ReserveAddressSlot(Key, MaxPerAddress) &&
      !(PurgeShadowSession(RemoteIP) && ReserveAddressSlot(Key, MaxPerAddress)))
    throw EZebLimitError("Can not create more sessions from IP: " + RemoteIP + " [Max= " +
                         std::to_string(MaxPerAddress) + ", Current= " + std::to_string(AddressSessionCount(RemoteIP)) +
                         "]");
  std::string Id;
  try {
    {
      TZebLock Guard(FIdListCS);
      do {
        Id = ZebNewSessionIdCandidate(FIdTag);
      } while (!FSessionIds.insert(LowerCase(Id)).second);
    }
    return AddSession(SessionClass(this, RemoteIP, Id), true);
  } catch (...) {
    ReleaseAddressSlot(Key);
    if (!Id.empty()) RemoveIdFromList(Id);
    throw;
  }
}

TZebGUISession* TZebGUISessions::zebCreateSession(const std::string& RemoteIP, const std::string& SessionID,
                                                  TZebSessionClassFactory SessionClass) {
  return AddSession(SessionClass(this, RemoteIP, SessionID), false);
}

TZebGUISession* TZebGUISessions::AddSession(TZebGUISession* Session, bool SlotReserved) {
  Session->FBusy = 1;
  TZebLock Guard(FLockCS);
  FSessionsList.push_back(Session);
  FById[Session->SessionId()] = Session;
  if (!SlotReserved) CountAddress(HttpClientAddressKey(Session->RemoteHost()), 1);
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
