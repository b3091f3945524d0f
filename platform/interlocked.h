#pragma once
// Interlocked counters, thread ids and tick counts for code that was written
// against the Win32 names. Thin wrappers over std::atomic.

#include <atomic>
#include <cstdint>

namespace zeb {

// Each returns the new value (as the Win32 functions of the same name do).
inline int32_t InterlockedIncrement(std::atomic<int32_t>& value) noexcept { return value.fetch_add(1) + 1; }
inline int64_t InterlockedIncrement(std::atomic<int64_t>& value) noexcept { return value.fetch_add(1) + 1; }
inline int32_t InterlockedDecrement(std::atomic<int32_t>& value) noexcept { return value.fetch_sub(1) - 1; }
inline int64_t InterlockedDecrement(std::atomic<int64_t>& value) noexcept { return value.fetch_sub(1) - 1; }
inline int32_t InterlockedAdd(std::atomic<int32_t>& value, int32_t delta) noexcept { return value.fetch_add(delta) + delta; }
inline int64_t InterlockedAdd(std::atomic<int64_t>& value, int64_t delta) noexcept { return value.fetch_add(delta) + delta; }

// Returns the previous value.
inline int32_t InterlockedExchange(std::atomic<int32_t>& value, int32_t newValue) noexcept { return value.exchange(newValue); }
inline int64_t InterlockedExchange(std::atomic<int64_t>& value, int64_t newValue) noexcept { return value.exchange(newValue); }

// Stores `newValue` when the current value equals `comparand`; returns the value seen before.
inline int32_t InterlockedCompareExchange(std::atomic<int32_t>& value, int32_t newValue, int32_t comparand) noexcept {
  value.compare_exchange_strong(comparand, newValue);
  return comparand;
}
inline int64_t InterlockedCompareExchange(std::atomic<int64_t>& value, int64_t newValue, int64_t comparand) noexcept {
  value.compare_exchange_strong(comparand, newValue);
  return comparand;
}

// Raises `peak` to `candidate` when the candidate is higher (peak counters of
// the statistics). Returns true when the peak was raised.
template <class Int>
inline bool InterlockedRaisePeak(std::atomic<Int>& peak, Int candidate) noexcept {
  Int seen = peak.load(std::memory_order_relaxed);
  while (candidate > seen) {
    if (peak.compare_exchange_weak(seen, candidate)) return true;
  }
  return false;
}

// Kernel thread id of the calling thread: stable for the thread's life,
// distinct between live threads, never 0.
uint32_t GetCurrentThreadId() noexcept;

// Milliseconds from a monotonic clock; wraps like the 32-bit Win32 counter.
uint32_t GetTickCount() noexcept;
// The same clock without the wrap.
uint64_t GetTickCount64() noexcept;

// Milliseconds from `start` to `now` on the wrapping 32-bit counter.
inline uint32_t TicksSince(uint32_t start, uint32_t now) noexcept { return now - start; }

}  // namespace zeb
