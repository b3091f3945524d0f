#pragma once
// The program entry: creates the registered server module, shows the console
// when standard output is a terminal, runs the main loop until the module is
// terminated (console, remote command, SIGTERM, SIGINT), then halts through
// the exit procedures.

namespace zeb {

// Returns the process exit code.
int ZebRunApplication();

}  // namespace zeb
