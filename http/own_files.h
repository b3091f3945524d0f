#pragma once
// The server's own files, which are never served whatever name a request
// uses for them: its settings, its log, its TLS key and certificates, the
// executable. They are told apart by device and inode, so that a symbolic
// or hard link, or a renamed path, does not make one of them content.
//
//   Module.OwnFiles().AddFile(SettingsFile);   // a file
//   Module.OwnFiles().AddFolder(LogFolder);    // every file below a folder
//
// Registration may happen at any time (before or while serving).

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <vector>

namespace zeb {

class TZebOwnFiles {
 public:
  // Entries a folder walk looks at, at most (deeper or further ones are not seen).
  static constexpr std::size_t MaxFolderEntries = 20000;

  void AddFile(const std::string& Path);
  void AddFolder(const std::string& Path);
  std::vector<std::string> Files() const;
  std::vector<std::string> Folders() const;
  // Counts the additions (a cache of answers starts afresh when it changes).
  std::uint64_t Generation() const { return FGeneration.load(); }

  // True when the opened file (its fstat) is one of the own files. The paths
  // are looked up each time (a renewed certificate is a new file); the
  // folders are searched only for a file with more than one name (a file
  // inside them by its own path is refused by path already).
  bool Holds(const struct stat& File) const;

 private:
  mutable std::shared_mutex FLock;
  std::vector<std::string> FFiles;
  std::vector<std::string> FFolders;
  std::atomic<std::uint64_t> FGeneration{0};
};

// Another name of the file (device and inode of File) in one of Folders
// (not below them), or empty: the names a hard link shares. At most
// MaxEntries entries per folder are looked at.
std::vector<std::string> ZebOtherNames(const struct stat& File, const std::vector<std::string>& Folders,
                                       std::size_t MaxEntries = TZebOwnFiles::MaxFolderEntries);

// True when the file's content begins like a PEM private key
// ("-----BEGIN ... PRIVATE KEY-----"), whatever it is called.
bool ZebLooksLikePrivateKey(int Fd);

}  // namespace zeb
