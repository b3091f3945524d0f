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

// Frees the process-wide server module (orderly shutdown).
void ZebDoneApplication(int ExitCode);
// Writes the "Terminated" line through a log writer of its own, into the log
// the server module last kept (its folder, module name and process tag), or
// beside the executable when no module kept one.
void ZebTerminate(int ExitCode);
// Called by a server module as it goes: where ZebTerminate writes.
void ZebKeepTerminateLog(const TZebLogger& Logger);

}  // namespace zeb
