#pragma once
// Per-thread link between running code and its session. Every thread that runs
// code of a session sets these first (the request pipeline at the start of each
// request, worker threads with SetThreadScope) and restores or clears them
// afterwards. Objects find "their" session context through CurrentSessionThread,
// so it never has to be handed around.
//
//   TZebThreadVarRecord saved;
//   SetThreadScope(session, saved);   // act for another session on this thread
//   ...
//   SetThreadScope(saved);            // back to what the thread was doing

namespace zeb {

class TExtThread;
class TZebGUISession;
class TZebGUIApplication;

// The current session context of the calling thread, or nullptr.
TExtThread* CurrentSessionThread();
void SetCurrentSessionThread(TExtThread* Session);

// The current session and its application object (set by the session layer).
TZebGUISession* ZebSession();
void SetZebSession(TZebGUISession* Session);
TZebGUIApplication* ZebApplication();
void SetZebApplication(TZebGUIApplication* Application);

// True while the body of a JS function is being captured (TExtObject::JSFunction).
bool InJSFunction();
void SetInJSFunction(bool Value);

struct TZebThreadVarRecord {
  TZebGUIApplication* ThrdVarGUIApplication = nullptr;
  TZebGUISession* ThrdVarGUISession = nullptr;
  TExtThread* CurrentThread = nullptr;
};

// Makes Session current on the calling thread: session, session context and,
// when Session is given, its application object.
void SetThreadScope(TExtThread* Session);
// Saves the three current values into Saved, then SetThreadScope(Session).
void SetThreadScope(TExtThread* Session, TZebThreadVarRecord& Saved);
// Restores the three values from Saved.
void SetThreadScope(const TZebThreadVarRecord& Saved);

}  // namespace zeb
