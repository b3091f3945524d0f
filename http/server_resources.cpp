/*
 * Reads processor, memory and descriptor figures from /proc and from the allocator, and keeps the
 * last values and their peaks for the server statistics. Processor load needs two readings, so a
 * timer thread samples it and keeps the previous times as the baseline. Memory and handle readings
 * are made when asked for, and SamplePeaks limits how often callers pay for them. Loads and 64-bit
 * peaks are kept under FLock; the 32-bit peaks are atomics.
 */
#include "http/server_resources.h"

#include <dirent.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/interlocked.h"

namespace zeb {

std::optional<TZebProcessorTimes> ZebReadProcessorTimes() {
  std::ifstream in("/proc/stat");
  std::string label;
  // Only the first row is read, the "cpu" row that sums all processors.
  if (!(in >> label) || label != "cpu") return std::nullopt;
  // user nice system idle iowait irq softirq steal (guest time is part of user)
  std::uint64_t values[8] = {};
  for (auto& v : values)
    if (!(in >> v)) return std::nullopt;
  TZebProcessorTimes times;
  // Idle includes iowait; Total is the sum of all eight fields read.
  times.Idle = values[3] + values[4];
  for (auto v : values) times.Total += v;
  return times;
}

double ZebProcessorLoad(const TZebProcessorTimes& previous, const TZebProcessorTimes& current) {
  // Example: previous Total 1000 with Idle 600, and current Total 1200 with Idle 650, give 1 -
  // 50/200 = 0.75. A total that did not move, or moved back, gives 0.
  if (current.Total <= previous.Total) return 0;
  const double total = static_cast<double>(current.Total - previous.Total);
  const double idle = current.Idle >= previous.Idle ? static_cast<double>(current.Idle - previous.Idle) : 0;
  double load = 1.0 - idle / total;
  if (load < 0) load = 0;
  if (load > 1) load = 1;
  return load;
}

std::optional<TZebProcessMemory> ZebReadProcessMemory() {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  TZebProcessMemory memory;
  bool found = false;
  std::string line;
  while (std::getline(in, line)) {
    // A line such as "VmRSS: 2048 kB" gives 2048 * 1024 = 2097152 bytes; a line whose field is not
    // a number gives 0.
    auto kilobytes = [&line]() {
      std::istringstream fields(line.substr(line.find(':') + 1));
      std::uint64_t kb = 0;
      fields >> kb;
      return kb * 1024;
    };
    if (line.rfind("VmRSS:", 0) == 0) {
      memory.WorkingSet = kilobytes();
      found = true;
    } else if (line.rfind("VmHWM:", 0) == 0) {
      memory.PeakWorkingSet = kilobytes();
    }
  }
  // Only VmRSS is required; if VmHWM is missing, the peak stays 0.
  if (!found) return std::nullopt;
  return memory;
}

std::uint64_t ZebAllocatorMemoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator stands in for malloc: its heap is not glibc's.
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // The bytes in heap chunks that are in use, plus the bytes in mmapped blocks.
  return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
#endif
}

std::int32_t ZebOpenHandleCount() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 0;
  std::int32_t count = 0;
  // Names starting with '.' are skipped, which drops the "." and ".." entries.
  while (const dirent* entry = ::readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  ::closedir(dir);
  return count > 0 ? count - 1 : 0;  // the descriptor of the listing itself
}

TZebGUIServerResources::TZebGUIServerResources(bool startSampler,
                                               TZebThreadTimer::TThreadStart onThreadStart,
                                               TZebThreadTimer::TExceptionHandler onException) {
  if (!startSampler) return;
  FTimer = std::make_unique<TZebThreadTimer>(std::move(onThreadStart), std::move(onException));
  // The first tick comes after FirstSampleDelayMs; each tick then sets the interval back to
  // SampleIntervalMs.
  FTimer->SetOnTimer([this](TZebThreadTimer& timer) {
    SampleProcessorLoad();
    timer.SetInterval(SampleIntervalMs);
  });
  FTimer->SetInterval(FirstSampleDelayMs);
  FTimer->SetEnabled(true);
}

// Destroys the timer in the body, before any member is destroyed, because its callback uses FLock
// and the load fields.
TZebGUIServerResources::~TZebGUIServerResources() { FTimer.reset(); }

void TZebGUIServerResources::SampleProcessorLoad() { SampleProcessorLoad(ZebReadProcessorTimes()); }

void TZebGUIServerResources::SampleProcessorLoad(const std::optional<TZebProcessorTimes>& times) {
  std::lock_guard<std::mutex> guard(FLock);
  // An unreadable sample reports -1 but keeps the old baseline and peak, so the next good sample
  // measures from the last good one.
  if (!times) {
    FLastLoad = -1;
    return;
  }
  // The first good sample only sets the baseline and reports a load of 0.
  FLastLoad = FPreviousTimes ? ZebProcessorLoad(*FPreviousTimes, *times) : 0;
  FPreviousTimes = times;
  if (FLastLoad > FPeakLoad) FPeakLoad = FLastLoad;
}

double TZebGUIServerResources::GetCPUUsage() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FLastLoad;
}

double TZebGUIServerResources::GetPeakCPUUsage() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FPeakLoad;
}

std::uint64_t TZebGUIServerResources::GetMemoryUsed() {
  // The allocator is read before FLock is taken, so the lock is not held while it is read.
  const std::uint64_t used = ZebAllocatorMemoryInUse();
  std::lock_guard<std::mutex> guard(FLock);
  if (used > FPeakMemory) FPeakMemory = used;
  return used;
}

std::uint64_t TZebGUIServerResources::GetPeakMemory() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FPeakMemory;
}

std::uint64_t TZebGUIServerResources::GetProcessMemoryUsed() {
  const auto memory = ZebReadProcessMemory();
  // When the status cannot be read, the result is 0 and the peak is left as it was.
  if (!memory) return 0;
  std::lock_guard<std::mutex> guard(FLock);
  // The operating system keeps the true peak; ours only fills in when it is missing.
  FPeakProcessMemory = memory->PeakWorkingSet ? memory->PeakWorkingSet
                                              : std::max(FPeakProcessMemory, memory->WorkingSet);
  return memory->WorkingSet;
}

std::uint64_t TZebGUIServerResources::GetPeakProcessMemory() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FPeakProcessMemory;
}

void TZebGUIServerResources::SamplePeaks() {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count() +
                           1;  // never 0, which stands for "never read"
  std::int64_t last = FLastPeakSampleMs.load();
  // Example: last 1000 and now 1050 give 50 ms, which is less than 100, so the call returns
  // without reading.
  if (last != 0 && now - last < PeakSampleIntervalMs) return;
  // Of the threads that loaded the same last value, only one wins the exchange and reads; the rest
  // return at once.
  if (!FLastPeakSampleMs.compare_exchange_strong(last, now)) return;
  GetMemoryUsed();
  GetProcessMemoryUsed();
  GetHandles();
}

std::int32_t TZebGUIServerResources::GetGDIObjects() { return 0; }

std::int32_t TZebGUIServerResources::GetUSERObjects() { return 0; }

std::int32_t TZebGUIServerResources::GetHandles() {
  // The count is taken first, then fed into the atomic peak.
  const std::int32_t handles = ZebOpenHandleCount();
  InterlockedRaisePeak(FPeakHandles, handles);
  return handles;
}

}  // namespace zeb
