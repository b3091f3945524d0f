#pragma once
// The program entry: creates the registered server module, runs the main loop
// until the module is terminated (window, remote command, SIGTERM, SIGINT),
// then halts through the exit procedures.

namespace zeb {

// Returns the process exit code.
int ZebRunApplication();

}  // namespace zeb
