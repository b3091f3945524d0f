#include "platform/interlocked.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

namespace zeb {

uint32_t GetCurrentThreadId() noexcept {
  // The kernel id is what tools such as top and gdb show; cached per thread.
  thread_local const uint32_t id = static_cast<uint32_t>(::syscall(SYS_gettid));
  return id;
}

uint64_t GetTickCount64() noexcept {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t GetTickCount() noexcept { return static_cast<uint32_t>(GetTickCount64()); }

}  // namespace zeb
