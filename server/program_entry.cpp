#include "server/program_entry.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/thread_value.h"
#include "server/exit_procedures.h"
#include "server/main_loop.h"
#include "server/registration.h"
#include "server/server_console.h"
#include "server/server_module.h"

namespace zeb {

namespace {

std::atomic<bool> gStopSignalled{false};

// SIGTERM and SIGINT ask for the same orderly shutdown as the window's
// "Shutdown". They are blocked in every thread and taken by one waiting
// thread, so no handler runs in the middle of arbitrary code.
void StartSignalWatcher() {
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGTERM);
  sigaddset(&Signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
  std::thread([Signals] {
    for (;;) {
      int Signal = 0;
      if (sigwait(&Signals, &Signal) != 0) continue;
      gStopSignalled = true;
      if (TZebGUIServerModule* Module = TThreadValue<TZebGUIServerModule>::Global())
        Module->SetTerminated(true);
      else
        ZebWakeMainLoop();
    }
  }).detach();
}

}  // namespace

// Exceptions nobody caught: logged before the run-time ends the process.
static void ZebUnhandledException() {
  if (TZebGUIServerModule* Module = ZebServerInstance())
    Module->HandleException(nullptr, std::current_exception(), false, "TZebGUIServerModule.AppHandleException");
  std::abort();
}

int ZebRunApplication() {
  ZebMarkMainThread();
  StartSignalWatcher();
  std::set_terminate(ZebUnhandledException);
  const TZebClassRef& ModuleClass = RegisteredServerModuleClass();
  TZebGUIServerModule* Module = nullptr;
  if (ModuleClass) Module = dynamic_cast<TZebGUIServerModule*>(ModuleClass.Create(nullptr));
  if (!Module) Module = new TZebGUIServerModule(nullptr);
  try {
    Module->Startup();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "%s\n", E.what());
    delete Module;
    ZebRunExitProcedures(1);
    return 1;
  }
  SetZebGlobalServerInstance(Module);
  if (gStopSignalled) Module->SetTerminated(true);
  ZebAddExitProc("ZebDoneApplication", ZebDoneApplication);
  // Runs before ZebDoneApplication when a halt comes from elsewhere.
  ZebAddExitProc("ZebDoneConsole", [](int) { ZebStopServerConsole(); });
  ZebStartServerConsole(*Module);
  ZebRunMainLoop();
  ZebStopServerConsole();
  const int ExitCode = 0;
  ZebExitGuard(ExitCode);  // terminated: the halt goes on
  ZebRunExitProcedures(ExitCode);
  return ExitCode;
}

}  // namespace zeb
