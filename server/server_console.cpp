#include "server/server_console.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <mutex>

#include "http/server_stats.h"
#include "platform/desktop_open.h"
#include "platform/terminal.h"
#include "server/main_loop.h"
#include "server/path_translation.h"
#include "server/server_module.h"

namespace zeb {

namespace {

using TClock = std::chrono::steady_clock;

// The pause key exists only when "/d" is the first argument.
bool PauseAllowed() {
  const std::vector<std::string> Arguments = ProcessArguments();
  return !Arguments.empty() && Arguments.front() == "/d";
}

}  // namespace

TZebServerConsole::TZebServerConsole(TZebGUIServerModule& Module) : FModule(Module) {
  if (!IsTerminal(STDOUT_FILENO)) return;
  FCaption = ZebServerCaption(Module.Title);
  FPort = Module.Port;
  FCanPause = PauseAllowed();
  FKeys = std::make_shared<TTerminalKeys>(STDIN_FILENO);
  FLine = std::make_unique<TStatusLine>(STDOUT_FILENO);
  FThread = std::thread([this] { Run(); });
}

TZebServerConsole::~TZebServerConsole() { Stop(); }

void TZebServerConsole::Stop() {
  if (!FThread.joinable()) return;
  FStopping = true;
  FKeys->Wake();
  FThread.join();
  FLine->Clear();
  FKeys->Restore();
}

TZebConsoleReadings TZebServerConsole::Readings() {
  TZebConsoleReadings R;
  R.Caption = FCaption;
  R.Port = FPort;
  R.UptimeSeconds = static_cast<int64_t>(std::time(nullptr) - FModule.GetStartTime());
  R.Sessions = FModule.Stats().ActiveSessions();
  R.RequestsPerSecond = FRate;
  R.Paused = !FModule.ServesRequests();
  R.KeysOn = FKeys->Enabled();
  R.CanPause = FCanPause;
  return R;
}

void TZebServerConsole::Run() {
  // The console is a convenience: whatever fails in it leaves the server
  // running, with the terminal as it was.
  try {
    Loop();
  } catch (...) {
    FKeys->Restore();
  }
}

void TZebServerConsole::Loop() {
  const bool KeysWanted = IsTerminal(STDIN_FILENO);
  uint64_t LastCount = FModule.Stats().RequestsRouted();
  TClock::time_point LastSample = TClock::now();
  TClock::time_point NextTick = LastSample;
  while (!FStopping) {
    const TClock::time_point Now = TClock::now();
    if (Now >= NextTick) {
      const double Elapsed = std::chrono::duration<double>(Now - LastSample).count();
      if (Elapsed >= 0.5) {
        const uint64_t Count = FModule.Stats().RequestsRouted();
        FRate = static_cast<double>(Count - LastCount) / Elapsed;
        LastCount = Count;
        LastSample = Now;
      }
      NextTick = Now + std::chrono::seconds(1);
    }
    // A job sent to the background neither draws nor reads; it picks up
    // again once it is back in the foreground.
    const bool Foreground = IsForegroundTerminal(STDOUT_FILENO);
    if (KeysWanted && Foreground && !FKeys->Enabled()) FKeys->Enable();
    if (Foreground) FLine->Draw(ZebConsoleStatusText(Readings(), FLine->Cells()));
    const std::string Keys =
        FKeys->Wait(std::chrono::duration_cast<std::chrono::milliseconds>(NextTick - TClock::now()));
    for (const TZebConsoleCommand Command : ZebConsoleCommands(Keys, FCanPause)) Execute(Command);
  }
}

void TZebServerConsole::Execute(TZebConsoleCommand Command) {
  switch (Command) {
    case TZebConsoleCommand::Monitor: {
      const std::string Url = ZebMonitorURL(FPort);
      const bool Opened = OpenInDesktop(Url);
      FLine->PrintAbove("Server monitor: " + Url + (Opened ? " (opening it in the browser)" : ""));
      break;
    }
    case TZebConsoleCommand::Pause: {
      // The listener is started and stopped on the main thread, where the
      // shutdown runs too, so the two never overlap.
      TZebGUIServerModule* Module = &FModule;
      std::shared_ptr<TTerminalKeys> Keys = FKeys;
      ZebPostToMainThread([Module, Keys] {
        Module->SetActive(!Module->GetActive());
        Keys->Wake();  // show the new state at once
      });
      break;
    }
    case TZebConsoleCommand::Quit:
      FLine->PrintAbove("Shutting down...");
      FModule.SetTerminated(true);
      break;
    case TZebConsoleCommand::Help: FLine->PrintAbove(ZebConsoleKeyHelp(FCanPause)); break;
  }
}

// --- the process's console ----------------------------------------------------------

namespace {

std::mutex gConsoleLock;
std::unique_ptr<TZebServerConsole> gConsole;

}  // namespace

void ZebStartServerConsole(TZebGUIServerModule& Module) {
  std::lock_guard<std::mutex> Guard(gConsoleLock);
  try {
    if (!gConsole) gConsole = std::make_unique<TZebServerConsole>(Module);
  } catch (const std::exception&) {
    // No console (no thread to be had): the server runs without one.
  }
}

void ZebStopServerConsole() {
  std::unique_ptr<TZebServerConsole> Console;
  {
    std::lock_guard<std::mutex> Guard(gConsoleLock);
    Console = std::move(gConsole);
  }
  Console.reset();
}

}  // namespace zeb
