#include "test_support.h"

#include <arpa/inet.h>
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
#include <sstream>

namespace fs = std::filesystem;

namespace zeb::test {

TServerProcess::TServerProcess(const std::vector<std::string>& Arguments) : FPort(FreePort()) {
  // A real copy: the server finds its folder through /proc/self/exe.
  fs::copy_file(std::string(ZEB_RUNTIME_DIR) + "/zebserver", Folder() + "zebserver");
  std::vector<std::string> Args{Folder() + "zebserver", "/port=" + std::to_string(FPort)};
  Args.insert(Args.end(), Arguments.begin(), Arguments.end());
  for (const std::string& A : Arguments)
    if (A.rfind("/tag=", 0) == 0) FLogName = "zebserver-" + A.substr(5);
  FPid = ::fork();
  if (FPid == 0) {
    ::chdir(Folder().c_str());
    std::vector<char*> Argv;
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
    if (!FExited && ::waitpid(FPid, &Status, WNOHANG) == FPid) FExited = true;
    return FExited || LogText().find(Expected) != std::string::npos;
  }) && !FExited;
}

int TServerProcess::WaitExit(std::chrono::milliseconds Timeout) {
  int Status = 0;
  const bool Done = WaitFor([&] { return ::waitpid(FPid, &Status, WNOHANG) == FPid; }, Timeout);
  if (!Done) return -1;
  FExited = true;
  if (WIFEXITED(Status)) return WEXITSTATUS(Status);
  return -2;
}

void TServerProcess::Signal(int SignalNumber) { ::kill(FPid, SignalNumber); }

}  // namespace zeb::test
