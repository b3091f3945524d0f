#include "http/static_files_path.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zeb {

bool ZebIsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length;
    std::uint32_t code;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    static const std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < minimum[length]) return false;                 // overlong
    if (code > 0x10FFFF) return false;
    if (code >= 0xD800 && code <= 0xDFFF) return false;       // surrogates
    i += length;
  }
  return true;
}

std::optional<std::string> ZebConfinePath(const std::string& folder, std::string_view relative) {
  for (unsigned char c : relative)
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  if (!ZebIsValidUtf8(relative)) return std::nullopt;
  std::vector<std::string_view> segments;
  std::size_t start = 0;
  while (start <= relative.size()) {
    std::size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view segment = relative.substr(start, end - start);
    if (segment == "..") {
      if (segments.empty()) return std::nullopt;  // would climb out of the folder
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string result = folder;
  if (result.empty() || result.back() != '/') result += '/';
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) result += '/';
    result.append(segments[i]);
  }
  return result;
}

bool ZebPathIsWithin(const std::string& path, const std::string& folder) {
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (path == base) return true;
  if (base == "/") return !path.empty() && path[0] == '/';
  return path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/';
}

std::optional<std::string> ZebRealPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return std::nullopt;
  return std::string(buffer);
}

int ZebOpenBeneath(const std::string& folder, std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string_view::npos) {
    errno = ENOENT;
    return -1;
  }
  const int folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return -1;
  const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const std::string name(relative);
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  int fd = static_cast<int>(::syscall(SYS_openat2, folderFd, name.c_str(), &how, sizeof how));
  // EXDEV: an absolute link, or one that leaves the folder. ENOSYS, EPERM: no
  // openat2 here. Then the name is resolved without opening the file (O_PATH),
  // the inode it reached must lie in the folder, and only that inode is opened.
  if (fd < 0 && (errno == EXDEV || errno == ENOSYS || errno == EPERM)) {
    const int pathFd = ::openat(folderFd, name.c_str(), O_PATH | O_CLOEXEC);
    const auto reached = pathFd >= 0 ? ZebDescriptorPath(pathFd) : std::nullopt;
    const auto realFolder = ZebRealPath(folder);
    if (reached && realFolder && ZebPathIsWithin(*reached, *realFolder))
      fd = ::open(("/proc/self/fd/" + std::to_string(pathFd)).c_str(), flags);
    else if (pathFd >= 0)
      errno = EXDEV;
    const int error = errno;
    if (pathFd >= 0) ::close(pathFd);
    errno = error;
  }
  const int error = errno;
  ::close(folderFd);
  errno = error;
  return fd;
}

std::optional<std::string> ZebDescriptorPath(int fd) {
  char buffer[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(length));
}

bool ZebIsPrivateFileName(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start && path[start] == '.') return true;
    start = end + 1;
  }
  const std::string_view name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  std::string lower;
  for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const char* key : {"id_rsa", "id_dsa", "id_ecdsa", "id_ed25519"})
    if (lower == key) return true;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension;
  for (char c : name.substr(dot)) extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  for (const char* refused : {".pem", ".key", ".crt", ".p12", ".pfx", ".p8", ".jks", ".keystore", ".ini", ".conf",
                               ".zfm"})
    if (extension == refused) return true;
  return false;
}

}  // namespace zeb
