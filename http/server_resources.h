#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "http/thread_timer.h"

namespace zeb {

// Cumulative processor times of the whole system (clock ticks): idle time
// and busy-or-idle time (what the kernel and user times add up to).
struct TZebProcessorTimes {
  std::uint64_t Idle = 0;
  std::uint64_t Total = 0;
};

// The system's processor times from /proc/stat; nullopt when unreadable.
std::optional<TZebProcessorTimes> ZebReadProcessorTimes();
// 1 - idle delta / total delta, within [0, 1]; 0 when no time has passed.
double ZebProcessorLoad(const TZebProcessorTimes& previous, const TZebProcessorTimes& current);

// Process memory from /proc/self/status: resident set and its peak, in bytes.
struct TZebProcessMemory {
  std::uint64_t WorkingSet = 0;
  std::uint64_t PeakWorkingSet = 0;
};
std::optional<TZebProcessMemory> ZebReadProcessMemory();
// Bytes the allocator has handed out and not got back (mallinfo2).
std::uint64_t ZebAllocatorMemoryInUse();
// Open file descriptors of the process (/proc/self/fd).
std::int32_t ZebOpenHandleCount();

// The resource sampler of the server module: processor load sampled by a
// timer thread (first after 5 s, then every second), memory and handle
// readings with their peaks. There are no window-system objects on this
// platform: GDI and USER objects read 0.
class TZebGUIServerResources {
 public:
  static constexpr std::uint32_t FirstSampleDelayMs = 5000;
  static constexpr std::uint32_t SampleIntervalMs = 1000;

  // With startSampler false no timer thread is made (tests, tools).
  explicit TZebGUIServerResources(bool startSampler = true,
                                  TZebThreadTimer::TThreadStart onThreadStart = {},
                                  TZebThreadTimer::TExceptionHandler onException = {});
  ~TZebGUIServerResources();

  // One processor sample: stores the load (-1 when the times cannot be read,
  // 0 on the first sample) as the last load and raises the peak.
  void SampleProcessorLoad();
  // Same with given times (nullopt = unreadable); for the sampler and tests.
  void SampleProcessorLoad(const std::optional<TZebProcessorTimes>& times);

  double GetCPUUsage() const;
  double GetPeakCPUUsage() const;
  std::uint64_t GetMemoryUsed();
  std::uint64_t GetPeakMemory() const;
  std::uint64_t GetProcessMemoryUsed();
  std::uint64_t GetPeakProcessMemory() const;
  std::int32_t GetGDIObjects();
  std::int32_t GetUSERObjects();
  std::int32_t GetHandles();
  std::int32_t GetPeakGDIObjects() const { return FPeakGDIObjects.load(); }
  std::int32_t GetPeakUSERObjects() const { return FPeakUSERObjects.load(); }
  std::int32_t GetPeakHandles() const { return FPeakHandles.load(); }
  // Reads memory and handles for their peaks, at most once per
  // PeakSampleIntervalMs (the first call always reads): the allocator's
  // totals walk its whole heap under its locks and the process's status and
  // descriptor table cost a pass through /proc each, too much for every new
  // session. Calls in between, and calls while another thread reads, return at once.
  static constexpr std::int64_t PeakSampleIntervalMs = 100;
  void SamplePeaks();

  TZebThreadTimer* Timer() { return FTimer.get(); }

 private:
  mutable std::mutex FLock;  // loads and 64-bit peaks
  double FLastLoad = 0;
  double FPeakLoad = 0;
  std::optional<TZebProcessorTimes> FPreviousTimes;
  std::uint64_t FPeakMemory = 0;
  std::uint64_t FPeakProcessMemory = 0;
  std::atomic<std::int32_t> FPeakGDIObjects{0};
  std::atomic<std::int32_t> FPeakUSERObjects{0};
  std::atomic<std::int32_t> FPeakHandles{0};
  // When SamplePeaks last read (steady clock, ms; 0: never).
  std::atomic<std::int64_t> FLastPeakSampleMs{0};
  std::unique_ptr<TZebThreadTimer> FTimer;  // last: its thread uses the members above
};

}  // namespace zeb
