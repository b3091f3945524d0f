/*
 * Decides which thread creates a shared cache file. ResourceLock checks the file on disk and a
 * list of names being created, guarded by the caller's critical section, and lists the name when
 * the caller must create it; ResourceUnlock removes it afterwards. Session (non-global) files
 * never touch the list.
 */
#include "http/cache_resource_lock.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/critical_section.h"

namespace zeb {

namespace {

// Age is wall-clock now minus the file's modification time, in ms: a file modified 2.5 s ago gives
// 2500; a modification time in the future gives a negative age.
bool CachedFileExists(const std::string& fileName, std::int64_t* ageMs = nullptr) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return false;
  if (ageMs) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    *ageMs = (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1000 +
             (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
  }
  return true;
}

}  // namespace

TZebGlobalFileList::TZebGlobalFileList(TZebCriticalSection& globalListLock) : FLock(globalListLock) {}

bool TZebGlobalFileList::ResourceLock(const std::string& fileName, bool global, bool ignoreLocal) {
  if (!global) return ignoreLocal || !CachedFileExists(fileName);
  std::int64_t age = 0;
  if (CachedFileExists(fileName, &age) && age > SettledAgeMs) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(MaxWaitMs);
  // Polls every PollMs until no thread lists the name; past MaxWaitMs it goes on anyway, still
  // holding the lock, so a creator that never unlocks cannot block others forever.
  for (;;) {
    FLock.Enter();
    const bool busy = std::find(FNames.begin(), FNames.end(), fileName) != FNames.end();
    if (!busy || std::chrono::steady_clock::now() >= deadline) break;  // keep the lock
    FLock.Leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(PollMs));
  }
  bool create = false;
  try {
    // Checked again under the lock: when the thread waited for has just written the file, this one
    // returns false instead of writing it a second time.
    if (!CachedFileExists(fileName)) {
      if (std::find(FNames.begin(), FNames.end(), fileName) == FNames.end()) FNames.push_back(fileName);
      create = true;
    }
  } catch (...) {
    FLock.Leave();
    throw;
  }
  FLock.Leave();
  return create;
}

void TZebGlobalFileList::ResourceUnlock(const std::string& fileName, bool global) {
  if (!global) return;
  TZebLock guard(FLock);
  FNames.erase(std::remove(FNames.begin(), FNames.end(), fileName), FNames.end());
}

bool TZebGlobalFileList::IsListed(const std::string& fileName) const {
  TZebLock guard(FLock);
  return std::find(FNames.begin(), FNames.end(), fileName) != FNames.end();
}

}  // namespace zeb
