#pragma once
// The list of live sessions and the list of ids that are taken (live, or
// whose cache folder is still being erased).

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/critical_section.h"
#include "platform/string_list.h"
#include "session/session_types.h"

namespace zeb {

class TZebGUISession;
class TZebGUISessionManager;

// Constructs a session of some class: (owner list, client IP, id).
using TZebSessionClassFactory = TZebGUISession* (*)(class TZebGUISessions* Owner, const std::string& RemoteIP,
                                                    const std::string& SessionId);

class TZebGUISessions {
 public:
  static constexpr int kInitialCapacity = 128;

  explicit TZebGUISessions(TZebGUISessionManager* Owner);
  ~TZebGUISessions();

  void Lock() { FLockCS.Enter(); }
  void Unlock() { FLockCS.Leave(); }

  // The session with exactly this id, busy; IPMismatched when it belongs to
  // another address (RemoteIP empty: any address).
  TZebGUISession* GetSession(const std::string& SessionID, const std::string& RemoteIP, bool& IPMismatched);
  bool QuerySession(const std::string& SessionID);
  void PurgeSessionByIP(const std::string& IP);
  // Ends the sessions with this id (the reason goes to the log).
  void PurgeSessionById(const std::string& Id, TZebTerminateReason Reason = trLimitPerPC);
  // Removes stale sessions (all non-busy ones with PurgeAll).
  void PurgeStaleSessions(bool PurgeAll);
  // Frees the least recently used session that no request has found since
  // its creation (its page never called back) and that is not busy and not a
  // server monitor; false when there is none.
  bool PurgeShadowSession();
  void Clear();

  // The process tag that new ids begin with (empty: none); set before the
  // first session is created.
  void SetIdTag(const std::string& Tag) { FIdTag = Tag; }
  const std::string& IdTag() const { return FIdTag; }
  // A new unique id and a session of that class with it, busy.
  TZebGUISession* zebCreateUniqueSession(const std::string& RemoteIP, TZebSessionClassFactory SessionClass);
  TZebGUISession* zebCreateSession(const std::string& RemoteIP, const std::string& SessionID,
                                   TZebSessionClassFactory SessionClass);
  // Releases an id once its cache folder is gone.
  void RemoveIdFromList(const std::string& Id);
  bool IdTaken(const std::string& Id);

  int Count();
  // Calls Action on every session under the list lock.
  template <class F>
  void ForEach(F Action) {
    TZebLock Guard(FLockCS);
    for (TZebGUISession* Session : FSessionsList)
      if (Session) Action(Session);
  }
  TZebGUISessionManager* Owner() const { return FOwner; }
  bool Destroying() const { return FDestroying; }

 private:
  void RemoveSession(int Index, bool DoFree);
  // Destroys sessions already taken out of the list.
  void FreeRemovedSessions(const std::vector<TZebGUISession*>& Sessions);
  void DeleteSession(int Index);

  std::vector<TZebGUISession*> FPurgedSessions;
  TZebGUISessionManager* FOwner;
  TStringList FSessionIdList;
  std::string FIdTag;
  std::vector<TZebGUISession*> FSessionsList;
  // The same sessions by exact id, so that a lookup does not walk the list.
  std::unordered_map<std::string, TZebGUISession*> FById;
  TZebCriticalSection FIdListCS;
  TZebCriticalSection FLockCS;
  bool FDestroying = false;
};

}  // namespace zeb
