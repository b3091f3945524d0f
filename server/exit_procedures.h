#pragma once
// Exit procedures and the exit guard around the framework's halt routine.
//
// ZebHalt is the halt that application code calls. While the server module
// runs (not terminated) the guard refuses it: it logs "Unexpected attempt to
// terminate server application with Exit Code: N" under "Exit", shows the text
// to the calling session's browser, and raises the silent abort. Once the
// server is terminated, the exit procedures run last-added first and the
// process ends with the exit code.

#include <functional>
#include <string>

namespace zeb {

class TZebLogger;

using TZebExitProc = std::function<void(int ExitCode)>;

void ZebAddExitProc(const std::string& Name, TZebExitProc Proc);
// Adds it only when no procedure of that name is in the list yet.
void ZebAddExitProcOnce(const std::string& Name, TZebExitProc Proc);
// Runs the exit procedures (last added first) and empties the list.
void ZebRunExitProcedures(int ExitCode);

// The guard alone: throws EZebAbort (after logging) when the server still
// runs; returns when the halt may go on.
void ZebExitGuard(int ExitCode);
// Guard, exit procedures, then the end of the process.
[[noreturn]] void ZebHalt(int ExitCode);

// std::exit called while the server module runs. The C++ run-time cannot
// refuse it, so the attempt ends the server in order instead of at once:
// the guard's "Exit" line is logged, the server is terminated as by any
// other request to stop (the main loop runs the orderly shutdown, whose
// exit code is 0), and the calling thread waits for the process to end;
// on the main thread the shutdown runs at once. std::exit from other places
// (no server module, the main thread after the shutdown) goes on as usual.
// Every program that links the server library has its calls of exit
// routed here (the linker's --wrap=exit). Returns the exit code the
// process ends with.
int ZebGuardProcessExit(int ExitCode);
// The thread that runs the main loop (ZebRunApplication marks it).
void ZebMarkMainThread();

// Frees the process-wide server module (orderly shutdown).
void ZebDoneApplication(int ExitCode);
// Writes the "Terminated" line through a log writer of its own, into the log
// the server module last kept (its folder, module name and process tag), or
// beside the executable when no module kept one.
void ZebTerminate(int ExitCode);
// Called by a server module as it goes: where ZebTerminate writes.
void ZebKeepTerminateLog(const TZebLogger& Logger);

}  // namespace zeb
