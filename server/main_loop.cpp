/*
 * Runs the main thread's queue of posted tasks and sleeps between them on a condition variable.
 * Posting and waking bump a counter under the lock and notify; the loop waits for a changed
 * counter, a queued task or the end condition, runs one task outside the lock, then checks again
 * whether the server module is gone or terminated.
 */
#include "server/main_loop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/thread_value.h"
#include "server/server_module.h"

namespace zeb {

namespace {

struct TMainLoopState {
  std::mutex Lock;
  std::condition_variable Wake;
  std::deque<std::function<void()>> Tasks;
  uint64_t Wakes = 0;
};

TMainLoopState& State() {
  static TMainLoopState Instance;
  return Instance;
}

TZebGUIServerModule* ProcessServerModule() { return TThreadValue<TZebGUIServerModule>::Global(); }

bool LoopShouldEnd() {
  TZebGUIServerModule* Module = ProcessServerModule();
  return !Module || Module->GetTerminated();
}

}  // namespace

void ZebWakeMainLoop() {
  TMainLoopState& S = State();
  {
    std::lock_guard<std::mutex> Guard(S.Lock);
    ++S.Wakes;
  }
  S.Wake.notify_all();
}

void ZebPostToMainThread(std::function<void()> Task) {
  TMainLoopState& S = State();
  {
    std::lock_guard<std::mutex> Guard(S.Lock);
    S.Tasks.push_back(std::move(Task));
    ++S.Wakes;
  }
  S.Wake.notify_all();
}

void ZebRunMainLoop() {
  TMainLoopState& S = State();
  while (!LoopShouldEnd()) {
    std::function<void()> Task;
    {
      std::unique_lock<std::mutex> Guard(S.Lock);
      const uint64_t Seen = S.Wakes;
      // Sleeps until woken; the flag is read again after every wake.
      S.Wake.wait(Guard, [&] { return S.Wakes != Seen || !S.Tasks.empty() || LoopShouldEnd(); });
      if (!S.Tasks.empty()) {
        Task = std::move(S.Tasks.front());
        S.Tasks.pop_front();
      }
    }
    // Tasks still queued when the loop ends are not run.
    if (!Task) continue;
    try {
      Task();
    } catch (const std::exception& E) {
      if (TZebGUIServerModule* Module = ProcessServerModule())
        Module->HandleException(nullptr, &E, false, "TZebPatchTApp.NodeRun");
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

}  // namespace zeb
