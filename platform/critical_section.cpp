#include "platform/critical_section.h"

#include "platform/interlocked.h"

namespace zeb {

// FLockCount counts every Enter that has not been matched by a Leave, the
// owner's recursive entries included. A thread that finds the count non-zero
// and does not own the lock waits on the semaphore; the owner's last Leave
// releases the semaphore once when anybody else is counted.

void TZebCriticalSection::Enter() {
  const uint32_t me = GetCurrentThreadId();
  if (FLockCount.fetch_add(1, std::memory_order_acquire) != 0) {
    if (FOwningThread.load(std::memory_order_relaxed) == me) {
      ++FRecursionCount;
      return;
    }
    FSemaphore.acquire();
  }
  FOwningThread.store(me, std::memory_order_relaxed);
  FRecursionCount = 1;
}

bool TZebCriticalSection::TryEnter() {
  const uint32_t me = GetCurrentThreadId();
  if (FOwningThread.load(std::memory_order_relaxed) == me) {
    FLockCount.fetch_add(1, std::memory_order_acquire);
    ++FRecursionCount;
    return true;
  }
  int32_t expected = 0;
  if (!FLockCount.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return false;
  FOwningThread.store(me, std::memory_order_relaxed);
  FRecursionCount = 1;
  return true;
}

void TZebCriticalSection::Leave() {
  if (FOwningThread.load(std::memory_order_relaxed) != GetCurrentThreadId())
    throw ELockError("Critical section left by a thread that does not own it");
  if (--FRecursionCount > 0) {
    FLockCount.fetch_sub(1, std::memory_order_release);
    return;
  }
  FOwningThread.store(0, std::memory_order_relaxed);
  if (FLockCount.fetch_sub(1, std::memory_order_release) > 1) FSemaphore.release();
}

bool TZebCriticalSection::OwnedByCurrentThread() const noexcept {
  return FOwningThread.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

}  // namespace zeb
