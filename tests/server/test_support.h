#pragma once
// The real server executable in a folder of its own, for the process tests
// (the HTTP client and other shared helpers are in support/).

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/http_test_client.h"

namespace zeb::test {

// The real server executable, copied into a temp folder and run there.
class TServerProcess {
 public:
  // Files (name, content) are written into the folder before the start. The
  // server gets /port= with a free port unless Arguments name one (Port()
  // is then that one's number).
  explicit TServerProcess(const std::vector<std::string>& Arguments = {},
                          const std::vector<std::pair<std::string, std::string>>& Files = {});
  ~TServerProcess();  // kills the process when it still runs
  int Port() const { return FPort; }
  const std::string& Folder() const { return FFolder.Path(); }
  // The log folder: log/zebserver/, or log/zebserver-<tag>/ when run with /tag=<tag>.
  std::string LogText() const { return ReadLogs(Folder() + "log/" + FLogName + "/"); }
  // What the server wrote to its standard output (a file, not a terminal;
  // standard input is /dev/null).
  std::string StdoutText() const { return ReadFile(Folder() + "stdout.txt"); }
  std::string StderrText() const { return ReadFile(Folder() + "stderr.txt"); }
  // Waits until the log shows the listener started; false on time-out or exit.
  bool WaitStarted();
  // Waits for the exit; returns the exit code, or -1 (time-out), -2 (killed by a signal).
  int WaitExit(std::chrono::milliseconds Timeout = std::chrono::seconds(20));
  void Signal(int Signal);

 private:
  TTempFolder FFolder;
  int FPort;
  std::string FLogName = "zebserver";
  pid_t FPid = -1;
  bool FExited = false;
};

// Messages of a server log in order, each as "[Category]Message"; a line not
// in the log's format becomes "MALFORMED: " + the line.
std::vector<std::string> LogEntries(const std::string& Text);
// Expected appear in Entries in this order (others may stand between them).
void ExpectInOrder(const std::vector<std::string>& Entries, const std::vector<std::string>& Expected);
// The start-up lines of the template application run in Folder on Port, and
// the lines of an orderly shutdown.
std::vector<std::string> StartupLogLines(const std::string& Folder, int Port);
const std::vector<std::string>& ShutdownLogLines();

}  // namespace zeb::test

