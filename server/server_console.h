#pragma once
// The server's console on a terminal: what the desktop server window offers,
// for a server started from a shell. While standard output is a terminal in
// the foreground, one status line (caption, port, uptime, sessions, requests
// per second) is redrawn every second, and while standard input is that
// terminal single keys act: m shows (and, on a desktop, opens) the server
// monitor's URL, p pauses and resumes the listener (only with "/d" as the
// first argument), q shuts the server down in order, h lists the keys.
// When standard output is not a terminal (a service, a container, CI) nothing
// is drawn, no key is read and nothing changes.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "server/console_status.h"

namespace zeb {

class TZebGUIServerModule;
class TTerminalKeys;
class TStatusLine;

class TZebServerConsole {
 public:
  // Starts the console thread when standard output is a terminal.
  explicit TZebServerConsole(TZebGUIServerModule& Module);
  ~TZebServerConsole();  // Stop()
  TZebServerConsole(const TZebServerConsole&) = delete;
  TZebServerConsole& operator=(const TZebServerConsole&) = delete;

  bool Running() const { return FThread.joinable(); }
  // Ends the thread, removes the status line and gives the keyboard back to
  // the terminal's own settings.
  void Stop();

 private:
  void Run();
  void Loop();
  TZebConsoleReadings Readings();
  void Execute(TZebConsoleCommand Command);

  TZebGUIServerModule& FModule;
  std::string FCaption;
  int FPort = 0;
  bool FCanPause = false;
  std::shared_ptr<TTerminalKeys> FKeys;  // shared with tasks posted to the main thread
  std::unique_ptr<TStatusLine> FLine;
  std::atomic<bool> FStopping{false};
  double FRate = 0;
  std::thread FThread;
};

// The process's console (program entry): started after the server module is
// up, stopped when the main loop ends and by the exit procedures; both safe
// to call more than once.
void ZebStartServerConsole(TZebGUIServerModule& Module);
void ZebStopServerConsole();

}  // namespace zeb
