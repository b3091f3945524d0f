#pragma once
// The list of live sessions and the list of ids that are taken (live, or
// whose cache folder is still being erased).

#include <atomic>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
  // Where a newcomer found no room.
  enum class TRoom {
    Table,     // MaxSessions: any session may give way
    Monitors,  // the monitors' places over MaxSessions: an anonymous monitor
    Address,   // the newcomer's address's share: one of its own sessions
    Network    // the newcomer's network's share: one of its sessions
  };
  // Frees the session that the admission rules (session_admission.h) choose
  // to give way to a newcomer from IP, and logs it; false when none may (a
  // session used in the last minutes never does).
  bool GiveWay(TRoom Room, const std::string& IP);
  // Live sessions of the client, counted by HttpClientAddressKey (an IPv6
  // client by its /64 prefix), sessions being created included.
  int AddressSessionCount(const std::string& IP);
  void Clear();

  // The process tag that new ids begin with (empty: none); set before the
  // first session is created.
  void SetIdTag(const std::string& Tag) { FIdTag = Tag; }
  const std::string& IdTag() const { return FIdTag; }
  // Live sessions of the client's network (HttpClientNetworkKey).
  int NetworkSessionCount(const std::string& IP);
  // A new unique id and a session of that class with it, busy. With
  // MaxPerAddress (MaxPerNetwork) above 0, a client whose address (network)
  // holds that many sessions first gives up one of them that never showed a
  // person's activity; when there is none, EZebLimitError "Can not create
  // more sessions from IP: ..." ("... from network: ...") is thrown (checked
  // and counted in one step, so that concurrent requests cannot pass the
  // limits together).
  TZebGUISession* zebCreateUniqueSession(const std::string& RemoteIP, TZebSessionClassFactory SessionClass,
                                         int MaxPerAddress = 0, int MaxPerNetwork = 0);
  TZebGUISession* zebCreateSession(const std::string& RemoteIP, const std::string& SessionID,
                                   TZebSessionClassFactory SessionClass);
  // Releases an id once its cache folder is gone.
  void RemoveIdFromList(const std::string& Id);
  bool IdTaken(const std::string& Id);

  int Count();
  // Sessions destroyed since the last call (the clean-up thread gives their
  // memory back to the system when there were any).
  int TakeFreedCount() { return FFreedCount.exchange(0); }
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
  // Counts one more (Delta 1) or one less (-1) session of the address and
  // its network; caller holds FLockCS.
  void CountAddress(const std::string& IP, int Delta);
  // Takes a slot of the address and its network when they hold fewer than
  // their Max (0: no limit); else tells which is full.
  bool ReserveAddressSlot(const std::string& IP, int MaxPerAddress, int MaxPerNetwork, TRoom& Full);
  void ReleaseAddressSlot(const std::string& IP);
  // Lists a new session, busy; SlotReserved: its address was counted already.
  TZebGUISession* AddSession(TZebGUISession* Session, bool SlotReserved);
  // Frees the session at Index of the list (caller holds FLockCS, and
  // destroys the returned session after releasing it).
  TZebGUISession* TakeForPurge(int Index, TZebTerminateReason Reason);
  // Destroys sessions already taken out of the list.
  void FreeRemovedSessions(const std::vector<TZebGUISession*>& Sessions);
  void DeleteSession(int Index);

  std::vector<TZebGUISession*> FPurgedSessions;
  TZebGUISessionManager* FOwner;
  // Ids taken (sessions made, folders not yet gone), by their lower-case
  // text: two ids that differ only in case count as one.
  std::unordered_set<std::string> FSessionIds;
  std::string FIdTag;
  std::vector<TZebGUISession*> FSessionsList;
  // The same sessions by exact id, so that a lookup does not walk the list.
  std::unordered_map<std::string, TZebGUISession*> FById;
  // Sessions per client address key and per network key, those being
  // created included.
  std::unordered_map<std::string, int> FPerAddress;
  std::unordered_map<std::string, int> FPerNetwork;
  TZebCriticalSection FIdListCS;
  TZebCriticalSection FLockCS;
  bool FDestroying = false;
  std::atomic<int> FFreedCount{0};
};

}  // namespace zeb
