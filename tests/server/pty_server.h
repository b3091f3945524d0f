#pragma once
// The real server executable on a pseudo-terminal, started the way an
// interactive shell starts a foreground job: a small "shell" process leads
// the terminal's session and puts the server into a process group of its
// own, in the terminal's foreground. The terminal's settings and output are
// read from the master side; keys are typed into it.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_client.h"

namespace zeb::test {

class TPtyServer {
 public:
  // Arguments go first on the command line, then "/port=N". The child sees
  // TERM=xterm, LC_ALL=C and no display.
  explicit TPtyServer(const std::vector<std::string>& Arguments, int Columns = 160);
  ~TPtyServer();  // kills what still runs
  TPtyServer(const TPtyServer&) = delete;
  TPtyServer& operator=(const TPtyServer&) = delete;

  int Port() const { return FPort; }
  pid_t ServerPid() const { return FServerPid; }
  const std::string& Folder() const { return FFolder.Path(); }
  std::string LogText() const { return ReadLogs(Folder() + "log/zebserver/"); }

  // Everything the terminal showed so far (raw bytes, escapes included).
  std::string Output() const;
  // Waits until the output satisfies Predicate.
  template <class F>
  bool WaitOutput(F Predicate, std::chrono::milliseconds Timeout = std::chrono::seconds(15)) const {
    return WaitFor([&] { return Predicate(Output()); }, Timeout);
  }
  bool WaitStarted();
  void Type(const std::string& Keys);
  termios Settings() const;
  // The server's state letter from /proc (R, S, T for stopped, ...).
  char State() const;
  void Signal(int SignalNumber) const;
  // The server's exit code, 128 + signal when a signal ended it, -1 on time-out.
  int WaitExit(std::chrono::milliseconds Timeout = std::chrono::seconds(20));

 private:
  void ReadLoop();

  TTempFolder FFolder;
  int FPort;
  int FMaster = -1;
  pid_t FShellPid = -1;
  pid_t FServerPid = -1;
  bool FExited = false;
  mutable std::mutex FOutputLock;
  std::string FOutput;
  bool FStopReading = false;
  std::thread FReader;
};

// The status lines drawn so far: the output cut at carriage returns and line
// breaks, escape sequences removed, empty pieces dropped.
std::vector<std::string> ScreenPieces(const std::string& Output);

}  // namespace zeb::test
