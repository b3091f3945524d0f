/*
 * Takes a snapshot of the live sessions for the monitor. Every session is first marked reader-busy
 * in a single pass over the list. Each one is then read under its own lock, with a wait chosen per
 * session, and its busy mark is released once its row is done. A session whose lock is not taken
 * in time keeps Readable false.
 */
#include "monitor/session_snapshot.h"

#include <exception>

#include "session/session_list.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

constexpr const char* kNotLocked = "Could not lock session";

// Reads one session while holding its lock.
void ReadLocked(TZebGUISession& Session, TZebSessionSnapshot& Row) {
  // A frozen session also counts as terminated.
  Row.Terminated = Session.Terminated() || Session.Frozen();
  Row.LastEvent = Session.LastAjaxEvent();
  Row.LastEventSource = Session.LastEventSource();
  Row.UserString = Session.UserString();
  // Integer division truncates: 1999 ms idle shows as 1 s.
  Row.IdleSecs = Session.IdleMs() / 1000;
  Row.ActiveDays = static_cast<double>(Session.ActiveMs()) / 86400000.0;
  Row.Readable = true;
}

}  // namespace

std::vector<TZebSessionSnapshot> ZebReadSessions(TZebGUISessions& List, const TZebGUISession* Own,
                                                 const TZebSessionReadWaits& Waits,
                                                 const std::function<void(const std::string&)>& OnError) {
  std::vector<TZebGUISession*> Held;
  List.ForEach([&Held](TZebGUISession* Session) {
    Session->AddReaderBusy();
    Held.push_back(Session);
  });
  std::vector<TZebSessionSnapshot> Rows;
  Rows.reserve(Held.size());
  for (TZebGUISession* Session : Held) {
    TZebSessionSnapshot& Row = Rows.emplace_back();
    Row.SessionId = Session->SessionId();
    Row.IPAddress = Session->RemoteHost();
    Row.ServerMonitor = Session->ServerMonitor();
    // By default another monitor gets 500 ms and any other session 10 s; Own gets 0.
    const uint32_t Wait = Session == Own ? 0 : (Row.ServerMonitor ? Waits.MonitorMs : Waits.OtherMs);
    if (Session->TryLockSession(Wait)) {
      try {
        ReadLocked(*Session, Row);
      } catch (const std::exception& E) {
        // A read that throws still releases the lock; the row keeps the fields set before the
        // failure.
        if (OnError) OnError(E.what());
      }
      Session->ReleaseSession();
    } else {
      Row.UserString = kNotLocked;
    }
    Session->ReleaseReaderBusy();
  }
  return Rows;
}

}  // namespace zeb
