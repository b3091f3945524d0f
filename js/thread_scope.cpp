/*
 * Keeps per-thread pointers to the current session context, the session and the application, plus
 * the JS-function flag; each thread sees only its own values. The two-argument SetThreadScope
 * saves the three scope values before switching, and the record overload puts them back.
 */
#include "js/thread_scope.h"

#include "js/ext_session.h"

namespace zeb {

namespace {
thread_local TExtThread* tCurrentThread = nullptr;
thread_local TZebGUISession* tSession = nullptr;
thread_local TZebGUIApplication* tApplication = nullptr;
thread_local bool tInJSFunction = false;
}  // namespace

TExtThread* CurrentSessionThread() { return tCurrentThread; }
void SetCurrentSessionThread(TExtThread* Session) { tCurrentThread = Session; }
TZebGUISession* ZebSession() { return tSession; }
void SetZebSession(TZebGUISession* Session) { tSession = Session; }
TZebGUIApplication* ZebApplication() { return tApplication; }
void SetZebApplication(TZebGUIApplication* Application) { tApplication = Application; }
bool InJSFunction() { return tInJSFunction; }
void SetInJSFunction(bool Value) { tInJSFunction = Value; }

void SetThreadScope(TExtThread* Session) {
  // The session is derived from Session itself; a null Session clears the session and the context
  // but leaves the application as it was.
  tSession = Session ? Session->AsZebGUISession() : nullptr;
  tCurrentThread = Session;
  if (Session) tApplication = Session->GetZebApplication();
}

void SetThreadScope(TExtThread* Session, TZebThreadVarRecord& Saved) {
  Saved.ThrdVarGUIApplication = tApplication;
  Saved.ThrdVarGUISession = tSession;
  Saved.CurrentThread = tCurrentThread;
  SetThreadScope(Session);
}

void SetThreadScope(const TZebThreadVarRecord& Saved) {
  tApplication = Saved.ThrdVarGUIApplication;
  tSession = Saved.ThrdVarGUISession;
  tCurrentThread = Saved.CurrentThread;
}

}  // namespace zeb
