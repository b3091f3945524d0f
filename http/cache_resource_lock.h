#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zeb {

class TZebCriticalSection;

// The global file list: names of shared cache files that some thread is
// creating right now, so that two threads never write the same file.
class TZebGlobalFileList {
 public:
  // A global file last modified this long ago is final and never rewritten.
  static constexpr std::int64_t SettledAgeMs = 5 * 60 * 1000;
  static constexpr std::uint32_t PollMs = 50;
  // A creator that never unlocks (it crashed) holds others at most this long.
  static constexpr std::int64_t MaxWaitMs = 60000;

  explicit TZebGlobalFileList(TZebCriticalSection& globalListLock);

  // True when the caller must create the file now (and then call
  // ResourceUnlock). Not global: true with ignoreLocal, else when the file
  // does not exist. Global: false at once for a settled file; otherwise waits
  // while another thread is creating it; true (and the name is listed) when
  // the file does not exist.
  bool ResourceLock(const std::string& fileName, bool global, bool ignoreLocal);
  void ResourceUnlock(const std::string& fileName, bool global);

  bool IsListed(const std::string& fileName) const;

 private:
  TZebCriticalSection& FLock;
  std::vector<std::string> FNames;
};

}  // namespace zeb
