/*
 * Runs the real server executable as a child process in a temporary folder of its own, then
 * watches it through the files it leaves there and reads its log as comparable entries. The
 * constructor copies the executable, writes the test's files, forks, and execs the server with
 * standard output and standard error sent to files in that folder. WaitStarted and WaitExit reap
 * the child with waitpid and share FExited, so the destructor kills and reaps only a child that
 * has not yet been reaped. LogEntries and ExpectInOrder check a log against the fixed sequences
 * from StartupLogLines and ShutdownLogLines.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "test_paths.h"

namespace fs = std::filesystem;

namespace zeb::test {

TServerProcess::TServerProcess(const std::vector<std::string>& Arguments,
                               const std::vector<std::pair<std::string, std::string>>& Files)
    : FPort(FreePort()) {
  // A real copy: the server finds its folder through /proc/self/exe.
  fs::copy_file(std::string(ZEB_RUNTIME_DIR) + "/zebserver", Folder() + "zebserver");
  // The files are written before the fork, so the server finds them at start. create_directories
  // lets a name carry subfolders, such as "web/index.html".
  for (const auto& [Name, Content] : Files) {
    fs::create_directories(fs::path(Folder() + Name).parent_path());
    std::ofstream(Folder() + Name, std::ios::binary) << Content;
  }
  std::vector<std::string> Args{Folder() + "zebserver"};
  // A test that names the port itself gets only its own switch.
  bool OwnPort = false;
  for (const std::string& A : Arguments) {
    // "/tag=x" moves the log folder that LogText reads to log/zebserver-x/.
    if (A.rfind("/tag=", 0) == 0) FLogName = "zebserver-" + A.substr(5);
    if (A.rfind("/port=", 0) == 0) {
      OwnPort = true;
      // atoi reads only a leading number: "abc" gives 0 and "80x" gives 80. Port() reports that
      // value, and the failure tests pass such switches on purpose.
      FPort = std::atoi(A.c_str() + 6);
    }
  }
  // The generated port comes first, so a switch in Arguments comes after it on the command line.
  if (!OwnPort) Args.push_back("/port=" + std::to_string(FPort));
  Args.insert(Args.end(), Arguments.begin(), Arguments.end());
  // The parent keeps the child's pid in FPid. If fork fails, FPid stays negative and the
  // destructor does nothing.
  FPid = ::fork();
  if (FPid == 0) {
    ::chdir(Folder().c_str());
    // No terminal: a test run from a shell must not hand the server its tty.
    const int In = ::open("/dev/null", O_RDONLY);
    // These are relative paths, so after the chdir they land in the server's folder, where
    // StdoutText and StderrText read them.
    const int Out = ::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int Err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(In, 0);
    ::dup2(Out, 1);
    ::dup2(Err, 2);
    // Only descriptors above 2 are closed. A descriptor that happened to open as 0, 1 or 2 is
    // already in place, and a failed open (-1) is skipped.
    for (const int Fd : {In, Out, Err})
      if (Fd > 2) ::close(Fd);
    std::vector<char*> Argv;
    // execv needs non-const char pointers. They point into the child's own copy of Args, which
    // stays alive until the exec.
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    // Signals blocked in the test runner must not stay blocked in the server.
    sigset_t None;
    sigemptyset(&None);
    ::sigprocmask(SIG_SETMASK, &None, nullptr);
    ::execv(Argv[0], Argv.data());
    ::_exit(127);
  }
}

// Without the kill and waitpid, a still-running server would outlive the test and keep its port
// and folder.
TServerProcess::~TServerProcess() {
  if (FPid > 0 && !FExited) {
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
}

bool TServerProcess::WaitStarted() {
  const std::string Expected = "HTTP Server Started on Port: " + std::to_string(FPort);
  return WaitFor([&] {
    int Status = 0;
    // WNOHANG makes this a check that does not block. Once the child is reaped, FExited records it
    // so that no later waitpid targets the pid again.
    if (!FExited && ::waitpid(FPid, &Status, WNOHANG) == FPid) FExited = true;
    // An exit also ends the wait early. The "&& !FExited" then turns that case into false,
    // matching the header's "false on exit".
    return FExited || LogText().find(Expected) != std::string::npos;
  }) && !FExited;
}

int TServerProcess::WaitExit(std::chrono::milliseconds Timeout) {
  int Status = 0;
  // Status is filled only by the successful waitpid, so it is read only when Done is true.
  const bool Done = WaitFor([&] { return ::waitpid(FPid, &Status, WNOHANG) == FPid; }, Timeout);
  // On a time-out FExited stays false, so the destructor still kills the child.
  if (!Done) return -1;
  FExited = true;
  // A normal exit returns its code. Anything else, such as death by SIGKILL, returns -2.
  if (WIFEXITED(Status)) return WEXITSTATUS(Status);
  return -2;
}

void TServerProcess::Signal(int SignalNumber) { ::kill(FPid, SignalNumber); }

std::vector<std::string> LogEntries(const std::string& Text) {
  std::vector<std::string> Entries;
  std::istringstream Lines(Text);
  std::string Line;
  // zebserver: 0000ABCD: hh:nn:ss [Category]:Message
  // The category may hold brackets itself ("HandleFileRequest[127.0.0.1]").
  const std::regex Format(R"(^zebserver: [0-9A-F]{8}: \d\d:\d\d:\d\d \[(.*?)\]:(.*)$)");
  // Every input line yields exactly one entry, so a stray line appears as a MALFORMED entry rather
  // than vanishing.
  while (std::getline(Lines, Line)) {
    std::smatch Match;
    if (std::regex_match(Line, Match, Format))
      Entries.push_back("[" + Match[1].str() + "]" + Match[2].str());
    else
      Entries.push_back("MALFORMED: " + Line);
  }
  return Entries;
}

// Each expected line is matched at its first equal entry after the previous match. For Entries A,
// X, B and Expected A, B, At reaches 2. A duplicated expected line needs two equal entries.
void ExpectInOrder(const std::vector<std::string>& Entries, const std::vector<std::string>& Expected) {
  size_t At = 0;
  for (const std::string& Entry : Entries)
    if (At < Expected.size() && Entry == Expected[At]) ++At;
  // The message names only the first expected line that was not found.
  EXPECT_EQ(At, Expected.size()) << "missing from the log: " << (At < Expected.size() ? Expected[At] : "");
}

std::vector<std::string> StartupLogLines(const std::string& Folder, int Port) {
  const std::string PortText = std::to_string(Port);
  // Folder is inserted verbatim, so the expected Start Path must be spelled exactly as the server
  // logs it.
  return {"[]>--------------------------------------------------------------<",
          "[TZebServerModule]Server First Init.",
          "[TZebServerModule]Start Path = " + Folder,
          "[TZebServerModule]Starting HTTP Server on Port: " + PortText + "...",
          "[TZebServerModule]HTTP Server Started on Port: " + PortText};
}

const std::vector<std::string>& ShutdownLogLines() {
  // The static vector is built once and returned by reference, so callers must not expect a fresh
  // copy.
  static const std::vector<std::string> Lines = {
      "[TZebServerModule]Shutting Down Server.",   "[TZebServerModule]Stopping HTTP Server.",
      "[TZebServerModule]HTTP Server Stopped.",    "[TZebServerModule]Server Shutdown Completed.",
      "[]<-------------------------------------------------------------->", "[Terminated]Exit Code: 0"};
  return Lines;
}

}  // namespace zeb::test
