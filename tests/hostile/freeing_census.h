#pragma once
// Which events the freeing forms wire to a handler, and which of those the
// driver made run: "TZebDBGrid.OnColumnSort" and so on, for all sessions of
// the process. The driver prints the count and the ones that never ran, so
// that a change that leaves an event out of reach shows.

#include <cstdint>
#include <string>
#include <vector>

namespace zeb::hostile {

// A handler of ClassName's Event was set.
void NoteWired(const std::string& ClassName, const char* Event);
// A handler of ClassName's Event ran.
void NoteHandlerRan(const std::string& ClassName, const char* Event);

struct TCensus {
  std::size_t Wired = 0, Ran = 0;
  uint64_t Runs = 0;
  std::vector<std::string> NeverRan;  // "Class.Event", sorted
};
TCensus TakeCensus();

}  // namespace zeb::hostile
