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
  // Frees a session that is not busy and is being ended already, else the
  // least recently used one that no request has found since its creation
  // (its page never called back; not a server monitor); false when there is
  // none. With an address, only a session of that client
  // (HttpClientAddressKey) qualifies.
  bool PurgeShadowSession(const std::string& OfAddress = "");
  // A full table and a new visitor from IP: when another address holds at
  // least two sessions more than IP does, the least recently used of its
  // sessions (not busy; a monitor too) is freed, so that no address keeps
  // the whole table from the others. False when nothing was freed.
  bool PurgeForFairShare(const std::string& IP);
  // Live sessions of the client, counted by HttpClientAddressKey (an IPv6
  // client by its /64 prefix), sessions being created included.
  int AddressSessionCount(const std::string& IP);
  void Clear();

  // The process tag that new ids begin with (empty: none); set before the
  // first session is created.
  void SetIdTag(const std::string& Tag) { FIdTag = Tag; }
  const std::string& IdTag() const { return FIdTag; }
  // A new unique id and a session of that class with it, busy. With
  // MaxPerAddress above 0, a client that holds that many sessions first
  // gives up its least recently used session whose page never called back;
  // when it has none, EZebLimitError "Can not create more sessions from IP:
  // ..." is thrown (checked and counted in one step, so that concurrent
  // requests cannot pass the limit together).
  TZebGUISession* zebCreateUniqueSession(const std::string& RemoteIP, TZebSessionClassFactory SessionClass,
                                         int MaxPerAddress = 0);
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
  // Counts one more (Delta 1) or one less (-1) session of the address; caller holds FLockCS.
  void CountAddress(const std::string& Key, int Delta);
  // Takes a slot of the address when it holds fewer than Max (0: no limit).
  bool ReserveAddressSlot(const std::string& Key, int Max);
  void ReleaseAddressSlot(const std::string& Key);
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
  // Sessions per client address key, those being created included.
  std::unordered_map<std::string, int> FPerAddress;
  TZebCriticalSection FIdListCS;
  TZebCriticalSection FLockCS;
  bool FDestroying = false;
  std::atomic<int> FFreedCount{0};
};

}  // namespace zeb
