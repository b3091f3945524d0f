#include "session/session_list.h"

#include <algorithm>
#include <stdexcept>

#include "http/server_stats.h"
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

bool TZebGUISessions::PurgeShadowSession() {
  TZebGUISession* Victim = nullptr;
  {
    TZebLock Guard(FLockCS);
    int Index = -1;
    for (int I = 0; I < static_cast<int>(FSessionsList.size()); ++I) {
      TZebGUISession* Session = FSessionsList[I];
      // Busy and Revisited change only under this lock (GetSession) once a session is listed.
      if (!Session || Session->FBusy.load() != 0 || Session->FRevisited.load() || Session->ServerMonitor()) continue;
      if (Index < 0 || Session->FAccessLog.load() < FSessionsList[Index]->FAccessLog.load()) Index = I;
    }
    if (Index < 0) return false;
    Victim = FSessionsList[Index];
    Victim->FTerminateReason = trShadowSession;
    DeleteSession(Index);
  }
  FreeRemovedSessions({Victim});
  return true;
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
  }
  FSessionsList.erase(FSessionsList.begin() + Index);
}

void TZebGUISessions::Clear() {
  {
    TZebLock Guard(FLockCS);
    for (int I = static_cast<int>(FSessionsList.size()) - 1; I >= 0; --I) RemoveSession(I, true);
    FSessionsList.clear();
    FById.clear();
    FSessionsList.shrink_to_fit();
    FSessionsList.reserve(kInitialCapacity);
  }
  TZebLock Guard(FIdListCS);
  FSessionIdList.Clear();
}

TZebGUISession* TZebGUISessions::zebCreateUniqueSession(const std::string& RemoteIP,
                                                        TZebSessionClassFactory SessionClass) {
  std::string Id;
  {
    TZebLock Guard(FIdListCS);
    do {
      Id = ZebNewSessionIdCandidate(FIdTag);
    } while (FSessionIdList.IndexOf(Id) >= 0);
    FSessionIdList.Add(Id);
  }
  try {
    return zebCreateSession(RemoteIP, Id, SessionClass);
  } catch (...) {
    RemoveIdFromList(Id);
    throw;
  }
}

TZebGUISession* TZebGUISessions::zebCreateSession(const std::string& RemoteIP, const std::string& SessionID,
                                                  TZebSessionClassFactory SessionClass) {
  TZebGUISession* Session = SessionClass(this, RemoteIP, SessionID);
  Session->FBusy = 1;
  TZebLock Guard(FLockCS);
  FSessionsList.push_back(Session);
  FById[Session->SessionId()] = Session;
  return Session;
}

void TZebGUISessions::RemoveIdFromList(const std::string& Id) {
  TZebLock Guard(FIdListCS);
  const int Index = FSessionIdList.IndexOf(Id);
  if (Index >= 0) FSessionIdList.Delete(Index);
}

bool TZebGUISessions::IdTaken(const std::string& Id) {
  TZebLock Guard(FIdListCS);
  return FSessionIdList.IndexOf(Id) >= 0;
}

int TZebGUISessions::Count() {
  TZebLock Guard(FLockCS);
  return static_cast<int>(FSessionsList.size());
}

}  // namespace zeb
