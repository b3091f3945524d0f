/*
 * Launches the desktop's URL opener for a link, without blocking the caller. DesktopOpenerPath
 * finds xdg-open on PATH when a display variable is set. OpenInDesktop spawns it with its standard
 * streams on /dev/null, an empty signal mask, default dispositions for the terminal and
 * termination signals, and a process group of its own. A detached thread then waits for the child.
 */
#include "platform/desktop_open.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

// The parent's environment, passed unchanged to the opener (which needs DISPLAY and the like).
extern char** environ;

namespace zeb {

std::string DesktopOpenerPath() {
  const auto Set = [](const char* Name) {
    const char* Value = std::getenv(Name);
    return Value && *Value;
  };
  // Without a graphical session there is nothing to open a browser in, so no opener is reported.
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return "";
  const char* Path = std::getenv("PATH");
  std::istringstream Folders(Path ? Path : "");
  std::string Folder;
  while (std::getline(Folders, Folder, ':')) {
    // An empty PATH entry is skipped, so the working directory is never searched.
    if (Folder.empty()) continue;
    const std::string Candidate = Folder + "/xdg-open";
    if (::access(Candidate.c_str(), X_OK) == 0) return Candidate;
  }
  return "";
}

bool OpenInDesktop(const std::string& Url) {
  try {
    const std::string Opener = DesktopOpenerPath();
    if (Opener.empty()) return false;
    posix_spawn_file_actions_t Files;
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_init(&Files);
    posix_spawnattr_init(&Attributes);
    // Input reads and output writes /dev/null, so the opener cannot touch the server's terminal or
    // logs.
    for (int Fd = 0; Fd <= 2; ++Fd)
      posix_spawn_file_actions_addopen(&Files, Fd, "/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // The browser must not inherit the server's blocked signals, nor share
    // its process group (Ctrl-C on the server would end it too).
    sigset_t None, Defaults;
    sigemptyset(&None);
    sigemptyset(&Defaults);
    for (const int Signal : {SIGTERM, SIGINT, SIGTSTP, SIGHUP, SIGQUIT, SIGPIPE}) sigaddset(&Defaults, Signal);
    posix_spawnattr_setsigmask(&Attributes, &None);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);
    // Group 0 makes the child the leader of a new group named by its own pid.
    posix_spawnattr_setpgroup(&Attributes, 0);
    // The attributes set above take effect only with these flags.
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<std::string> Arguments{Opener, Url};
    std::vector<char*> Argv;
    // argv needs mutable char pointers. Arguments owns the strings and outlives the spawn call.
    for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    pid_t Child = -1;
    const int Result = posix_spawn(&Child, Opener.c_str(), &Files, &Attributes, Argv.data(), environ);
    // The attribute objects are released whether or not the spawn succeeded.
    posix_spawn_file_actions_destroy(&Files);
    posix_spawnattr_destroy(&Attributes);
    if (Result != 0) return false;
    // Waiting reaps the child, so it does not linger as a zombie; detached, the thread never holds
    // up the caller.
    std::thread([Child] { ::waitpid(Child, nullptr, 0); }).detach();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace zeb
