/*
 * Keeps one process-wide tally, guarded by a mutex, of each wired "Class.Event" and how often its
 * handler ran; TakeCensus reads it in the map's key order.
 */
#include "hostile/freeing_census.h"

#include <map>
#include <mutex>

namespace zeb::hostile {

namespace {

std::mutex gLock;
// "Class.Event" -> handler runs (0: wired, never ran).
std::map<std::string, uint64_t> gRuns;

}  // namespace

void NoteWired(const std::string& ClassName, const char* Event) {
  std::lock_guard<std::mutex> Guard(gLock);
  // try_emplace leaves an existing count alone, so wiring the same event again never resets its
  // runs.
  gRuns.try_emplace(ClassName + "." + Event, 0);
}

void NoteHandlerRan(const std::string& ClassName, const char* Event) {
  std::lock_guard<std::mutex> Guard(gLock);
  ++gRuns[ClassName + "." + Event];
}

TCensus TakeCensus() {
  std::lock_guard<std::mutex> Guard(gLock);
  TCensus C;
  C.Wired = gRuns.size();
  for (const auto& [Name, Runs] : gRuns) {
    C.Runs += Runs;
    if (Runs > 0)
      ++C.Ran;
    else
      C.NeverRan.push_back(Name);
  }
  return C;
}

}  // namespace zeb::hostile
