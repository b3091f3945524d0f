#include "http/own_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

namespace zeb {

namespace {

std::string WithSlash(std::string Path) {
  if (!Path.empty() && Path.back() != '/') Path += '/';
  return Path;
}

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

// Walks Folder and its sub-folders (not through links) for a file that is File.
bool FolderHolds(const std::string& Folder, const struct stat& File, std::size_t& Budget, int Depth) {
  DIR* Dir = ::opendir(Folder.c_str());
  if (!Dir) return false;
  bool Found = false;
  while (!Found && Budget > 0) {
    const dirent* Entry = ::readdir(Dir);
    if (!Entry) break;
    --Budget;
    if (std::strcmp(Entry->d_name, ".") == 0 || std::strcmp(Entry->d_name, "..") == 0) continue;
    // Most entries are told apart by the directory entry alone.
    if (Entry->d_type != DT_DIR && Entry->d_type != DT_UNKNOWN && Entry->d_ino != File.st_ino) continue;
    const std::string Path = Folder + Entry->d_name;
    struct stat St {};
    if (::lstat(Path.c_str(), &St) != 0) continue;
    if (S_ISDIR(St.st_mode)) {
      if (Depth > 0) Found = FolderHolds(WithSlash(Path), File, Budget, Depth - 1);
    } else if (S_ISREG(St.st_mode) && SameFile(St, File)) {
      Found = true;
    }
  }
  ::closedir(Dir);
  return Found;
}

}  // namespace

void TZebOwnFiles::AddFile(const std::string& Path) {
  if (Path.empty()) return;
  std::unique_lock<std::shared_mutex> Guard(FLock);
  if (std::find(FFiles.begin(), FFiles.end(), Path) == FFiles.end()) FFiles.push_back(Path);
  ++FGeneration;
}

void TZebOwnFiles::AddFolder(const std::string& Path) {
  if (Path.empty()) return;
  const std::string Folder = WithSlash(Path);
  std::unique_lock<std::shared_mutex> Guard(FLock);
  if (std::find(FFolders.begin(), FFolders.end(), Folder) == FFolders.end()) FFolders.push_back(Folder);
  ++FGeneration;
}

std::vector<std::string> TZebOwnFiles::Files() const {
  std::shared_lock<std::shared_mutex> Guard(FLock);
  return FFiles;
}

std::vector<std::string> TZebOwnFiles::Folders() const {
  std::shared_lock<std::shared_mutex> Guard(FLock);
  return FFolders;
}

bool TZebOwnFiles::Holds(const struct stat& File) const {
  std::shared_lock<std::shared_mutex> Guard(FLock);
  for (const std::string& Path : FFiles) {
    struct stat St {};
    if (::stat(Path.c_str(), &St) == 0 && SameFile(St, File)) return true;
  }
  if (File.st_nlink <= 1) return false;
  for (const std::string& Folder : FFolders) {
    std::size_t Budget = MaxFolderEntries;
    if (FolderHolds(Folder, File, Budget, 4)) return true;
  }
  return false;
}

std::vector<std::string> ZebOtherNames(const struct stat& File, const std::vector<std::string>& Folders,
                                       std::size_t MaxEntries) {
  std::vector<std::string> Names;
  for (const std::string& Path : Folders) {
    const std::string Folder = WithSlash(Path);
    DIR* Dir = ::opendir(Folder.c_str());
    if (!Dir) continue;
    std::size_t Budget = MaxEntries;
    while (Budget-- > 0) {
      const dirent* Entry = ::readdir(Dir);
      if (!Entry) break;
      if (Entry->d_ino != File.st_ino) continue;  // cheap: no stat for the others
      struct stat St {};
      const std::string Name = Folder + Entry->d_name;
      if (::lstat(Name.c_str(), &St) == 0 && S_ISREG(St.st_mode) && SameFile(St, File)) Names.push_back(Name);
    }
    ::closedir(Dir);
  }
  return Names;
}

bool ZebLooksLikePrivateKey(int Fd) {
  char Head[128];
  const ssize_t Got = ::pread(Fd, Head, sizeof Head, 0);
  if (Got <= 0) return false;
  std::string_view Text(Head, static_cast<std::size_t>(Got));
  // A byte-order mark or blank lines may come first.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Text.remove_prefix(3);
  while (!Text.empty() && (Text.front() == '\r' || Text.front() == '\n' || Text.front() == ' ')) Text.remove_prefix(1);
  if (Text.substr(0, 11) != "-----BEGIN ") return false;
  const std::string_view Line = Text.substr(0, Text.find('\n'));
  return Line.find("PRIVATE KEY-----") != std::string_view::npos;
}

}  // namespace zeb
