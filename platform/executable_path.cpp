/*
 * Finds the folder holding the running program by reading the /proc/self/exe link, keeping the
 * text up to and including the last '/'.
 */
#include "platform/executable_path.h"

#include <unistd.h>

#include <climits>

namespace zeb {

std::string ExecutableFolder() {
  char Buffer[PATH_MAX];
  // readlink writes no terminating zero; only the returned length is used.
  const ssize_t Length = ::readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
  if (Length <= 0) return "./";
  std::string Path(Buffer, static_cast<size_t>(Length));
  // When no '/' is found, npos + 1 wraps to 0 and the result is empty.
  return Path.substr(0, Path.rfind('/') + 1);
}

}  // namespace zeb
