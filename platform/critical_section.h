#pragma once
// The framework's recursive lock. An interlocked counter of the threads that
// own or wait for the lock, the owner's thread id, a recursion count and a
// semaphore of at most one unit on which contending threads wait.

#include <atomic>
#include <cstdint>
#include <semaphore>
#include <stdexcept>

namespace zeb {

// Raised by Leave() on a thread that does not own the lock. Leaving a lock one
// does not hold would hand the lock to a waiter while the owner is still
// inside, so it is refused and the lock stays as it was.
class ELockError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TZebCriticalSection {
 public:
  TZebCriticalSection() = default;
  TZebCriticalSection(const TZebCriticalSection&) = delete;
  TZebCriticalSection& operator=(const TZebCriticalSection&) = delete;

  void Enter();
  // Throws ELockError when the calling thread is not the owner.
  void Leave();
  // Enters when the lock is free or already held by the calling thread.
  bool TryEnter();

  bool OwnedByCurrentThread() const noexcept;
  // Recursion depth of the owner; only meaningful on the owning thread.
  int32_t RecursionCount() const noexcept { return FRecursionCount; }
  // Owning and waiting threads together (diagnostics).
  int32_t LockCount() const noexcept { return FLockCount.load(); }

 private:
  std::atomic<int32_t> FLockCount{0};
  std::atomic<uint32_t> FOwningThread{0};
  int32_t FRecursionCount = 0;
  std::binary_semaphore FSemaphore{0};
};

// Scope guard: `TZebLock guard(cs);` enters now and leaves at scope end, also
// when the scope is left by an exception.
class TZebLock {
 public:
  explicit TZebLock(TZebCriticalSection& cs) : FSection(cs) { FSection.Enter(); }
  ~TZebLock() { FSection.Leave(); }
  TZebLock(const TZebLock&) = delete;
  TZebLock& operator=(const TZebLock&) = delete;

 private:
  TZebCriticalSection& FSection;
};

}  // namespace zeb
