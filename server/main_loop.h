#pragma once
// The main thread's loop: sleeps until woken (SetTerminated, a posted task),
// runs posted tasks, and ends when the server module is terminated.

#include <functional>

namespace zeb {

// Runs on the calling (main) thread until the process-wide server module is
// gone or terminated; then pauses 500 ms and returns.
void ZebRunMainLoop();
// Wakes the loop so that it looks at the terminated flag again.
void ZebWakeMainLoop();
// Runs Task on the main loop's thread; an exception in it is logged with the
// source "TZebPatchTApp.NodeRun" and the loop goes on.
void ZebPostToMainThread(std::function<void()> Task);

}  // namespace zeb
