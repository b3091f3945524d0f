/*
 * Controls how the server process ends. Exit procedures sit in a process-wide list guarded by a
 * mutex. ZebRunExitProcedures takes the whole list and runs it newest first, so a second run finds
 * the list empty. While a global server module exists, ZebGuardProcessExit and ZebExitGuard turn
 * an unexpected exit into a logged event. The first marks the module terminated, lets only the
 * main thread run the shutdown and parks every other thread, while the second throws EZebAbort
 * instead of exiting. ZebKeepTerminateLog saves a logger's settings, so ZebTerminate can still
 * write its last entry with them after the module is gone.
 */
#include "server/exit_procedures.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/thread_value.h"
#include "server/exceptions.h"
#include "server/logger.h"
#include "server/path_translation.h"
#include "server/server_module.h"
#include "server/session_layer.h"

namespace zeb {

namespace {

struct TExitList {
  std::mutex Lock;
  std::vector<std::pair<std::string, TZebExitProc>> Procs;
};

TExitList& Exits() {
  static TExitList Instance;
  return Instance;
}

// The log settings of the last server module that went.
struct TTerminateLog {
  std::mutex Lock;
  bool Kept = false;
  bool Enabled = true;
  std::string RootPath, Path, ModuleName, ModuleFolderSuffix, FileNamePrefix;
  bool ModuleNameInPath = true;
};

TTerminateLog& TerminateLog() {
  static TTerminateLog Instance;
  return Instance;
}

// A default id means ZebMarkMainThread was never called, and ZebGuardProcessExit then lets every
// exit through.
std::atomic<std::thread::id> gMainThread{};

// A thread whose code asked for the end of the process waits for it: what
// called exit must not go on.
[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

void ZebMarkMainThread() { gMainThread = std::this_thread::get_id(); }

int ZebGuardProcessExit(int ExitCode) {
  TZebGUIServerModule* Module = TThreadValue<TZebGUIServerModule>::Global();
  const std::thread::id Main = gMainThread.load();
  // Without a server module, or outside the program's main loop, nothing is
  // in the way of the exit.
  if (!Module || Main == std::thread::id()) return ExitCode;
  const bool OnMain = Main == std::this_thread::get_id();
  // Once termination has begun, only the main thread returns. Any other thread waits forever, so
  // the code that asked for the exit cannot run on.
  if (Module->GetTerminated()) {
    // The orderly end is under way; the main thread finishes it.
    if (OnMain) return ExitCode;
    WaitForTheEnd();
  }
  try {
    Module->Logger().AddLog(
        "Exit", "Unexpected attempt to terminate server application with Exit Code: " + std::to_string(ExitCode));
  } catch (...) {
  }
  // This is set before the shutdown starts, so a repeated call from any thread takes the branch
  // above instead of logging again.
  Module->SetTerminated(true);
  if (!OnMain) WaitForTheEnd();
  // On the main thread (a handler the main loop runs): the orderly shutdown now.
  ZebRunExitProcedures(0);
  return 0;
}

void ZebAddExitProc(const std::string& Name, TZebExitProc Proc) {
  std::lock_guard<std::mutex> Guard(Exits().Lock);
  Exits().Procs.emplace_back(Name, std::move(Proc));
}

// Names are compared exactly, and a procedure whose name is already listed is dropped even if its
// code differs.
void ZebAddExitProcOnce(const std::string& Name, TZebExitProc Proc) {
  std::lock_guard<std::mutex> Guard(Exits().Lock);
  for (const auto& Entry : Exits().Procs)
    if (Entry.first == Name) return;
  Exits().Procs.emplace_back(Name, std::move(Proc));
}

void ZebRunExitProcedures(int ExitCode) {
  std::vector<std::pair<std::string, TZebExitProc>> Procs;
  {
    std::lock_guard<std::mutex> Guard(Exits().Lock);
    // The list is swapped out under the lock, and the procedures are called outside it, so a
    // procedure can add exit procedures without deadlock. Those additions wait for a later run.
    Procs.swap(Exits().Procs);
  }
  // Reverse order: the procedure added last runs first.
  for (auto Entry = Procs.rbegin(); Entry != Procs.rend(); ++Entry) {
    try {
      Entry->second(ExitCode);
    } catch (...) {
      // One failing procedure never keeps the others from running.
    }
  }
}

void ZebExitGuard(int ExitCode) {
  TZebGUIServerModule* Module = TThreadValue<TZebGUIServerModule>::Global();
  // Once termination has begun, the guard returns, and ZebHalt goes on to run the procedures and
  // exit.
  if (!Module || Module->GetTerminated()) return;
  try {
    const std::string Text =
        "Unexpected attempt to terminate server application with Exit Code: " + std::to_string(ExitCode);
    if (IZebSessionLayer* Sessions = Module->SessionLayer()) Sessions->AlertCurrentSession(Text);
    Module->Logger().AddLog("Exit", Text);
  } catch (...) {
  }
  // This throws even when the alert or the log entry failed, so ZebHalt never reaches its exit
  // while the module is live.
  throw EZebAbort();
}

void ZebHalt(int ExitCode) {
  ZebExitGuard(ExitCode);
  ZebRunExitProcedures(ExitCode);
  std::exit(ExitCode);
}

void ZebDoneApplication(int ExitCode) {
  (void)ExitCode;
  TZebGUIServerModule* Module = TThreadValue<TZebGUIServerModule>::Global();
  delete Module;
}

void ZebKeepTerminateLog(const TZebLogger& Logger) {
  // An empty root path means the logger was never set up, and any earlier kept settings are left
  // as they are.
  if (Logger.GetRootPath().empty()) return;  // never set up
  TTerminateLog& Kept = TerminateLog();
  std::lock_guard<std::mutex> Guard(Kept.Lock);
  Kept.Kept = true;
  Kept.Enabled = Logger.GetEnabled();
  Kept.RootPath = Logger.GetRootPath();
  Kept.Path = Logger.GetPath();
  Kept.ModuleName = Logger.GetModuleName();
  Kept.ModuleNameInPath = Logger.GetModuleNameInPath();
  Kept.ModuleFolderSuffix = Logger.GetModuleFolderSuffix();
  Kept.FileNamePrefix = Logger.GetFileNamePrefix();
}

void ZebTerminate(int ExitCode) {
  TZebLogger Logger;
  {
    TTerminateLog& Kept = TerminateLog();
    std::lock_guard<std::mutex> Guard(Kept.Lock);
    if (Kept.Kept) {
      Logger.SetEnabled(Kept.Enabled);
      Logger.SetRootPath(Kept.RootPath);
      Logger.SetPath(Kept.Path);
      Logger.SetModuleName(Kept.ModuleName);
      Logger.SetModuleNameInPath(Kept.ModuleNameInPath);
      Logger.SetModuleFolderSuffix(Kept.ModuleFolderSuffix);
      Logger.SetFileNamePrefix(Kept.FileNamePrefix);
    } else {
      // Without kept settings, the logger gets the executable's folder, the path "log/" and the
      // executable's file name as module name.
      Logger.SetRootPath(ExecutableFolder());
      Logger.SetPath("log/");
      Logger.SetModuleName(ExecutableFileName());
      Logger.SetModuleNameInPath(true);
    }
  }
  Logger.AddLog("Terminated", "Exit Code: " + std::to_string(ExitCode));
}

}  // namespace zeb
