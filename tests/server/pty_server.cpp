/*
 * Runs the server executable on a pseudo-terminal as the foreground job of a forked shell process,
 * and records what the terminal shows. The constructor prepares the arguments and environment
 * before forking. forkpty makes the shell lead the terminal's session, and RunShell forks the
 * server, reports its pid over a pipe and waits for it. A reader thread appends master-side bytes
 * to FOutput under FOutputLock until the destructor raises FStopReading. WaitExit reaps the shell,
 * whose exit status carries the server's.
 */
#include "pty_server.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_paths.h"

namespace fs = std::filesystem;

extern char** environ;

namespace zeb::test {

namespace {

// The "shell": leads the session of the terminal (forkpty made it so), starts
// the server as the foreground job and ends with the job's status.
[[noreturn]] void RunShell(const std::vector<std::string>& Args, const std::vector<std::string>& Env, int PidPipe) {
  // The job makes its own process group and takes the terminal's foreground. SIGTTOU is ignored
  // meanwhile because tcsetpgrp from a group not yet in the foreground would otherwise stop it.
  const pid_t Job = ::fork();
  if (Job == 0) {
    ::close(PidPipe);
    ::signal(SIGTTOU, SIG_IGN);
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::signal(SIGTTOU, SIG_DFL);
    sigset_t None;
    sigemptyset(&None);
    ::sigprocmask(SIG_SETMASK, &None, nullptr);
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    std::vector<char*> Envp;
    for (const std::string& E : Env) Envp.push_back(const_cast<char*>(E.c_str()));
    Envp.push_back(nullptr);
    ::execve(Argv[0], Argv.data(), Envp.data());
    ::_exit(127);
  }
  ::setpgid(Job, Job);
  // The shell also calls setpgid, so the group exists whichever process runs first. The pid is
  // written only afterwards, so the pid the constructor reads already names a group leader.
  [[maybe_unused]] const ssize_t Written = ::write(PidPipe, &Job, sizeof Job);
  ::close(PidPipe);
  // The shell exits with the job's code, or with 128 plus the signal, e.g. 137 after SIGKILL (9).
  // waitpid is retried until it succeeds.
  int Status = 0;
  while (::waitpid(Job, &Status, 0) < 0) {
  }
  ::_exit(WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status));
}

}  // namespace

TPtyServer::TPtyServer(const std::vector<std::string>& Arguments, int Columns) : FPort(FreePort()) {
  fs::copy_file(std::string(ZEB_RUNTIME_DIR) + "/zebserver", Folder() + "zebserver");
  std::vector<std::string> Args{Folder() + "zebserver"};
  Args.insert(Args.end(), Arguments.begin(), Arguments.end());
  Args.push_back("/port=" + std::to_string(FPort));
  // The environment is made here: after the fork only plain system calls.
  std::vector<std::string> Env{"TERM=xterm", "LC_ALL=C"};
  // Inherited variables are kept, except the two set above and those naming a display or a
  // terminal size.
  for (char** E = environ; *E; ++E) {
    const std::string Entry = *E;
    const std::string Name = Entry.substr(0, Entry.find('='));
    if (Name != "TERM" && Name != "LC_ALL" && Name != "DISPLAY" && Name != "WAYLAND_DISPLAY" && Name != "COLUMNS" &&
        Name != "LINES")
      Env.push_back(Entry);
  }
  int PidPipe[2];
  // On failure the object keeps FMaster and both pids at -1 and starts no reader.
  if (::pipe(PidPipe) != 0) return;
  winsize Size{};
  Size.ws_row = 24;
  Size.ws_col = static_cast<unsigned short>(Columns);
  FShellPid = ::forkpty(&FMaster, nullptr, nullptr, &Size);
  if (FShellPid == 0) {
    ::close(PidPipe[0]);
    if (::chdir(Folder().c_str()) != 0) ::_exit(126);
    RunShell(Args, Env, PidPipe[1]);
  }
  ::close(PidPipe[1]);
  // The read blocks until the shell writes the job's pid. If the shell ends first, no write end
  // stays open, and the short read leaves FServerPid at -1.
  if (FShellPid > 0 && ::read(PidPipe[0], &FServerPid, sizeof FServerPid) != sizeof FServerPid) FServerPid = -1;
  ::close(PidPipe[0]);
  if (FMaster >= 0) FReader = std::thread([this] { ReadLoop(); });
}

// Unless WaitExit already reaped the shell, the server is killed and the shell, whose own waitpid
// then returns, is reaped before the reader stops.
TPtyServer::~TPtyServer() {
  if (!FExited) {
    if (FServerPid > 0) ::kill(FServerPid, SIGKILL);
    if (FShellPid > 0) ::waitpid(FShellPid, nullptr, 0);
  }
  {
    std::lock_guard<std::mutex> Guard(FOutputLock);
    FStopReading = true;
  }
  if (FReader.joinable()) FReader.join();
  if (FMaster >= 0) ::close(FMaster);
}

// Polls in 50 ms steps, so FStopReading is seen within about one step. Bytes are appended under
// the same lock that Output reads them with.
void TPtyServer::ReadLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> Guard(FOutputLock);
      if (FStopReading) return;
    }
    pollfd In{FMaster, POLLIN, 0};
    if (::poll(&In, 1, 50) <= 0) continue;
    char Buffer[4096];
    const ssize_t Got = ::read(FMaster, Buffer, sizeof Buffer);
    if (Got <= 0) {
      // EIO once no process holds the terminal any more.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    std::lock_guard<std::mutex> Guard(FOutputLock);
    FOutput.append(Buffer, static_cast<size_t>(Got));
  }
}

std::string TPtyServer::Output() const {
  std::lock_guard<std::mutex> Guard(FOutputLock);
  return FOutput;
}

bool TPtyServer::WaitStarted() {
  const std::string Expected = "HTTP Server Started on Port: " + std::to_string(FPort);
  return FServerPid > 0 && WaitFor([&] { return LogText().find(Expected) != std::string::npos; });
}

void TPtyServer::Type(const std::string& Keys) {
  [[maybe_unused]] const ssize_t Written = ::write(FMaster, Keys.data(), Keys.size());
}

termios TPtyServer::Settings() const {
  // On Linux the master side reports the settings of the terminal itself.
  termios Settings{};
  ::tcgetattr(FMaster, &Settings);
  return Settings;
}

// The state letter sits two characters after the last ')', since the command name in parentheses
// may itself hold ')' or spaces. Returns '?' when the file cannot be read.
char TPtyServer::State() const {
  std::ifstream Stat("/proc/" + std::to_string(FServerPid) + "/stat");
  std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
  const size_t Close = Text.rfind(')');
  return Close != std::string::npos && Close + 2 < Text.size() ? Text[Close + 2] : '?';
}

void TPtyServer::Signal(int SignalNumber) const { ::kill(FServerPid, SignalNumber); }

int TPtyServer::WaitExit(std::chrono::milliseconds Timeout) {
  int Status = 0;
  // The shell's status mirrors the job's, so -2 appears only if the shell itself ended by a
  // signal.
  if (!WaitFor([&] { return ::waitpid(FShellPid, &Status, WNOHANG) == FShellPid; }, Timeout)) return -1;
  FExited = true;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : -2;
}

std::vector<std::string> ScreenPieces(const std::string& Output) {
  std::vector<std::string> Pieces;
  std::string Piece;
  for (size_t I = 0; I < Output.size(); ++I) {
    const char C = Output[I];
    if (C == '\x1b' && I + 1 < Output.size() && Output[I + 1] == '[') {
      I += 2;
      while (I < Output.size() && !(Output[I] >= 0x40 && Output[I] <= 0x7E)) ++I;
      continue;
    }
    if (C == '\r' || C == '\n') {
      if (!Piece.empty()) Pieces.push_back(Piece);
      Piece.clear();
      continue;
    }
    Piece += C;
  }
  if (!Piece.empty()) Pieces.push_back(Piece);
  return Pieces;
}

}  // namespace zeb::test
