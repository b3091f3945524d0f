#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "platform/terminal_text.h"

namespace zeb {

namespace {

// What a signal handler needs to put the terminal back: plain data and
// sig_atomic_t flags, touched in handlers only through async-signal-safe calls.
struct TTerminalRescue {
  int KeyFd = -1;
  termios Cooked{};
  termios Keys{};
  volatile sig_atomic_t KeysOn = 0;      // key mode applied to KeyFd
  volatile sig_atomic_t KeysWanted = 0;  // key mode was asked for (stop and continue)
  volatile sig_atomic_t StatusFd = -1;   // a status line is shown on this fd
};
TTerminalRescue gRescue;

// Signals whose default action ends the process (or dumps core). SIGTERM and
// SIGINT are not among them: the program takes those for its orderly shutdown,
// which restores the terminal the ordinary way.
constexpr int kFatalSignals[] = {SIGHUP,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV,
                                 SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGSYS};
struct sigaction gPrevious[NSIG];

void WriteAll(int Fd, const char* Data, size_t Size) {
  while (Size > 0) {
    const ssize_t Done = ::write(Fd, Data, Size);
    if (Done < 0 && errno == EINTR) continue;
    if (Done <= 0) return;  // a closed or hung-up terminal: nothing more to show
    Data += Done;
    Size -= static_cast<size_t>(Done);
  }
}

// Async-signal-safe: the terminal's own settings, and the status line closed
// with a line break so that whatever comes next starts on a line of its own.
void RescueTerminal() {
  if (gRescue.KeysOn) {
    ::tcsetattr(gRescue.KeyFd, TCSANOW, &gRescue.Cooked);
    gRescue.KeysOn = 0;
  }
  const int StatusFd = gRescue.StatusFd;
  if (StatusFd >= 0) {
    gRescue.StatusFd = -1;
    // A background job that wrote would be stopped (TOSTOP).
    if (::tcgetpgrp(StatusFd) == ::getpgrp()) WriteAll(StatusFd, "\r\n", 2);
  }
}

void OnFatalSignal(int Signal) {
  const int SavedErrno = errno;
  RescueTerminal();
  // The previous disposition takes the signal once this handler returns.
  ::sigaction(Signal, &gPrevious[Signal], nullptr);
  ::raise(Signal);
  errno = SavedErrno;
}

void OnStopSignal(int) {
  const int SavedErrno = errno;
  RescueTerminal();
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  struct sigaction Ours {};
  ::sigaction(SIGTSTP, &Default, &Ours);
  sigset_t Stop;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &Stop, nullptr);
  ::raise(SIGTSTP);  // the process stops here until continued
  ::sigaction(SIGTSTP, &Ours, nullptr);
  if (gRescue.KeysWanted && ::tcgetpgrp(gRescue.KeyFd) == ::getpgrp() &&
      ::tcsetattr(gRescue.KeyFd, TCSANOW, &gRescue.Keys) == 0)
    gRescue.KeysOn = 1;
  errno = SavedErrno;
}

void RescueAtExit() { RescueTerminal(); }

// Once per process, before the terminal is first changed.
void InstallRescue() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    std::atexit(RescueAtExit);
    for (const int Signal : kFatalSignals) {
      struct sigaction Previous {};
      if (::sigaction(Signal, nullptr, &Previous) != 0) continue;
      // An ignored signal stays ignored; a handler of someone else's stays.
      if (Previous.sa_handler != SIG_DFL || (Previous.sa_flags & SA_SIGINFO)) continue;
      gPrevious[Signal] = Previous;
      struct sigaction Ours {};
      Ours.sa_handler = OnFatalSignal;
      sigemptyset(&Ours.sa_mask);
      ::sigaction(Signal, &Ours, nullptr);
    }
    struct sigaction Previous {};
    if (::sigaction(SIGTSTP, nullptr, &Previous) == 0 && Previous.sa_handler == SIG_DFL &&
        !(Previous.sa_flags & SA_SIGINFO)) {
      struct sigaction Ours {};
      Ours.sa_handler = OnStopSignal;
      sigemptyset(&Ours.sa_mask);
      Ours.sa_flags = SA_RESTART;
      ::sigaction(SIGTSTP, &Ours, nullptr);
    }
  });
}

}  // namespace

bool IsTerminal(int Fd) { return ::isatty(Fd) == 1; }

bool IsForegroundTerminal(int Fd) {
  if (!IsTerminal(Fd)) return false;
  const pid_t Foreground = ::tcgetpgrp(Fd);
  return Foreground >= 0 && Foreground == ::getpgrp();
}

int TerminalColumns(int Fd) {
  winsize Size{};
  if (::ioctl(Fd, TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) return Size.ws_col;
  if (const char* Columns = std::getenv("COLUMNS")) {
    const int Value = std::atoi(Columns);
    if (Value > 0 && Value < 10000) return Value;
  }
  return 80;
}

// --- keys ----------------------------------------------------------------------

TTerminalKeys::TTerminalKeys(int Fd) : FFd(Fd) {
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    FWakeRead = Pipe[0];
    FWakeWrite = Pipe[1];
  }
}

TTerminalKeys::~TTerminalKeys() {
  Restore();
  if (FWakeRead >= 0) ::close(FWakeRead);
  if (FWakeWrite >= 0) ::close(FWakeWrite);
}

bool TTerminalKeys::Enable() {
  if (gRescue.KeysOn) return true;
  if (!IsForegroundTerminal(FFd)) return false;
  termios Cooked{};
  if (::tcgetattr(FFd, &Cooked) != 0) return false;
  termios Keys = Cooked;
  Keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  Keys.c_cc[VMIN] = 1;
  Keys.c_cc[VTIME] = 0;
  InstallRescue();
  // Blocked while the rescue data changes, so a handler never sees half of it.
  sigset_t All, Old;
  sigfillset(&All);
  ::pthread_sigmask(SIG_BLOCK, &All, &Old);
  gRescue.KeyFd = FFd;
  gRescue.Cooked = Cooked;
  gRescue.Keys = Keys;
  gRescue.KeysWanted = 1;
  const bool Applied = ::tcsetattr(FFd, TCSANOW, &Keys) == 0;
  gRescue.KeysOn = Applied ? 1 : 0;
  ::pthread_sigmask(SIG_SETMASK, &Old, nullptr);
  return Applied;
}

void TTerminalKeys::Restore() {
  sigset_t All, Old;
  sigfillset(&All);
  ::pthread_sigmask(SIG_BLOCK, &All, &Old);
  gRescue.KeysWanted = 0;
  if (gRescue.KeysOn && gRescue.KeyFd == FFd) {
    ::tcsetattr(FFd, TCSANOW, &gRescue.Cooked);
    gRescue.KeysOn = 0;
  }
  ::pthread_sigmask(SIG_SETMASK, &Old, nullptr);
}

bool TTerminalKeys::Enabled() const { return gRescue.KeysOn && gRescue.KeyFd == FFd; }

std::string TTerminalKeys::Wait(std::chrono::milliseconds Timeout) {
  pollfd Fds[2] = {{FWakeRead, POLLIN, 0}, {FFd, POLLIN, 0}};
  const nfds_t Count = Enabled() ? 2 : 1;
  const int Ms = static_cast<int>(std::max<int64_t>(0, Timeout.count()));
  if (::poll(Fds, Count, Ms) <= 0) return "";
  if (Fds[0].revents & POLLIN) {
    char Drain[64];
    while (::read(FWakeRead, Drain, sizeof Drain) > 0) {
    }
    return "";
  }
  if (Count == 2 && (Fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
    char Buffer[64];
    const ssize_t Got = ::read(FFd, Buffer, sizeof Buffer);
    if (Got > 0) return std::string(Buffer, static_cast<size_t>(Got));
    // End of input or a hung-up terminal: no more keys will come.
    Restore();
  }
  return "";
}

void TTerminalKeys::Wake() {
  if (FWakeWrite < 0) return;
  const char Byte = 1;
  [[maybe_unused]] const ssize_t Ignored = ::write(FWakeWrite, &Byte, 1);
}

// --- status line ---------------------------------------------------------------------

TStatusLine::TStatusLine(int Fd) : FFd(Fd) {
  const char* Term = std::getenv("TERM");
  FCanClearLine = Term && *Term && std::strcmp(Term, "dumb") != 0;
}

TStatusLine::~TStatusLine() { Clear(); }

// One cell short of the width: writing the last column makes some terminals
// wrap at once, and the next carriage return would then land on a new line.
int TStatusLine::Cells() const { return std::max(1, TerminalColumns(FFd) - 1); }

std::string TStatusLine::Fit(const std::string& Text) const {
  const int Width = Cells();
  std::string Line = TruncateToCells(TerminalSafeText(Text), Width);
  if (FCanClearLine) return "\r" + Line + "\x1b[K";
  const int Used = TextCells(Line);
  return "\r" + Line + std::string(static_cast<size_t>(Width - Used), ' ') + "\r" + Line;
}

void TStatusLine::Write(const std::string& Bytes) { WriteAll(FFd, Bytes.data(), Bytes.size()); }

void TStatusLine::Draw(const std::string& Text) {
  if (!FShown) InstallRescue();
  FText = Text;
  Write(Fit(Text));
  FShown = true;
  gRescue.StatusFd = FFd;
}

void TStatusLine::PrintAbove(const std::string& Line) {
  std::string Bytes = FShown ? Fit("") : std::string("\r");
  Bytes += TerminalSafeText(Line) + "\r\n";
  Write(Bytes);
  if (FShown) Write(Fit(FText));
}

void TStatusLine::Clear() {
  if (!FShown) return;
  gRescue.StatusFd = -1;
  if (IsForegroundTerminal(FFd) || !IsTerminal(FFd)) Write(Fit(""));
  FShown = false;
}

}  // namespace zeb
