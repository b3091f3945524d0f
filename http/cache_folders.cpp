/*
 * Computes the paths and URLs of the process-wide and per-session cache folders, and makes new
 * file and folder names inside them. Global files go under the resource folder of the global cache
 * path, and session files go under a folder named by the session id. URLs start with the session's
 * UrlPath, and session folders are created on demand. Names and sub-folders are checked so that
 * each stays a plain segment below its folder.
 */
#include "http/cache_folders.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace zeb {

namespace fs = std::filesystem;

namespace {

// Ensures the trailing slash that names are appended to.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// A cache name must stay one plain path segment below its folder.
bool IsPlainSegment(const std::string& name) {
  // Rejects control characters, both slash kinds, "." and ".."; bytes of 0x80 and above pass.
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\') return false;
  return true;
}

// The error code is ignored. Success is judged by whether the directory exists afterwards, so a
// folder that already exists is accepted.
void CreateFolder(const std::string& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (!fs::is_directory(path)) throw std::runtime_error("Can not create folder: " + path);
}

// A relative sub-folder path: "/" separated plain segments.
std::string CheckedSubFolder(const std::string& subFolder) {
  // "a\\b//c/" becomes "a/b/c/": backslashes become slashes, empty segments are dropped, and
  // "x/../y" throws. The loop bound start <= size lets the last segment be read.
  std::string clean;
  std::size_t start = 0;
  std::string normalised = subFolder;
  for (char& c : normalised)
    if (c == '\\') c = '/';
  while (start <= normalised.size()) {
    std::size_t end = normalised.find('/', start);
    if (end == std::string::npos) end = normalised.size();
    const std::string segment = normalised.substr(start, end - start);
    if (!segment.empty()) {
      if (!IsPlainSegment(segment)) throw std::runtime_error("Invalid cache folder name: " + subFolder);
      clean += segment + "/";
    }
    start = end + 1;
  }
  return clean;
}

}  // namespace

// Six random uppercase letters, then a two-digit year, month, day, hour, minute and second, then
// milliseconds: 21 characters in all. The generator is per thread, so no thread shares its state.
std::string ZebRandomFileName() {
  thread_local std::mt19937 generator(std::random_device{}());
  std::uniform_int_distribution<int> letter(0, 25);
  std::string name;
  for (int i = 0; i < 6; ++i) name += static_cast<char>('A' + letter(generator));
  timeval now{};
  ::gettimeofday(&now, nullptr);
  std::tm local{};
  const std::time_t seconds = now.tv_sec;
  ::localtime_r(&seconds, &local);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d%03d", local.tm_year % 100, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
  return name + stamp;
}

TZebCacheFolders::TZebCacheFolders(std::string globalCachePath, std::string processCacheName,
                                   std::string extUrlSignature)
    : FGlobalCachePath(WithSlash(std::move(globalCachePath))),
      FProcessCacheName(std::move(processCacheName)),
      FExtUrlSignature(std::move(extUrlSignature)) {}

// With no session the prefix is empty, so the URLs begin with "cache/".
std::string TZebCacheFolders::SessionUrlPrefix(const TZebCacheSession* session) const {
  return session ? session->UrlPath : std::string();
}

std::string TZebCacheFolders::GetGlobalCacheURL(const TZebCacheSession* session) const {
  return SessionUrlPrefix(session) + "cache/" + FProcessCacheName + "/";
}

std::string TZebCacheFolders::GetGlobalResourceCacheURL(const TZebCacheSession* session) const {
  return GetGlobalCacheURL(session) + ResourceFolderName + "/";
}

std::string TZebCacheFolders::GetGlobalResourceCachePath() const {
  return FGlobalCachePath + ResourceFolderName + "/";
}

std::string TZebCacheFolders::GetLocalCacheURL(const TZebCacheSession* session) const {
  // With no session or an empty id this is the global cache URL, not the resource URL.
  if (!session || session->SessionId.empty()) return GetGlobalCacheURL(session);
  return GetGlobalCacheURL(session) + session->SessionId + "/";
}

std::string TZebCacheFolders::GetLocalCachePath(const TZebCacheSession* session) const {
  if (!session || session->SessionId.empty()) return FGlobalCachePath;
  return FGlobalCachePath + session->SessionId + "/";
}

std::string TZebCacheFolders::GetFilesFolderURL(const TZebCacheSession* session) const {
  return SessionUrlPrefix(session) + "files/";
}

// A leading slash is removed from the signature before it follows the prefix.
std::string TZebCacheFolders::GetBlankImage(const TZebCacheSession* session) const {
  std::string signature = FExtUrlSignature;
  if (!signature.empty() && signature[0] == '/') signature.erase(0, 1);
  return SessionUrlPrefix(session) + signature + "build/classic/theme-classic/resources/images/tree/s.gif";
}

void TZebCacheFolders::NewCacheFileUrl(bool global, const std::string& ext, std::string& fileName, bool noCache,
                                       std::string& url, const std::string& subFolder,
                                       const std::string& baseName, const TZebCacheSession* session) const {
  // Only a session folder is created here; the global resource folder is not.
  std::string folder = global ? GetGlobalResourceCachePath() : GetLocalCachePath(session);
  url = global ? GetGlobalResourceCacheURL(session) : GetLocalCacheURL(session);
  // A session's folder is made when the first file is put in it.
  if (!global) CreateFolder(folder);
  // The result is laid out as folder, then the no-cache folder, then the sub-folder, then
  // name.ext.
  if (noCache) {
    folder += std::string(NoCacheFolderName) + "/";
    url += std::string(NoCacheFolderName) + "/";
    CreateFolder(folder);
  }
  const std::string sub = CheckedSubFolder(subFolder);
  if (!sub.empty()) {
    folder += sub;
    url += sub;
    CreateFolder(folder);
  }
  // An empty baseName gets a random name. An ext of ".png" or "png" both give "name.png".
  const std::string name = baseName.empty() ? ZebRandomFileName() : baseName;
  if (!IsPlainSegment(name)) throw std::runtime_error("Invalid cache file name: " + name);
  fileName = folder + name;
  url += name;
  if (!ext.empty()) {
    const std::string extension = ext[0] == '.' ? ext.substr(1) : ext;
    fileName += "." + extension;
    url += "." + extension;
  }
}

std::string TZebCacheFolders::NewCacheFile(const std::string& ext, const std::string& baseName,
                                           std::string& fileName, bool noCache, const std::string& subFolder,
                                           const TZebCacheSession* session) const {
  std::string url;
  NewCacheFileUrl(false, ext, fileName, noCache, url, subFolder, baseName, session);
  return url;
}

std::string TZebCacheFolders::NewGlobalCacheFile(const std::string& ext, const std::string& baseName,
                                                 std::string& fileName, bool noCache,
                                                 const std::string& subFolder) const {
  std::string url;
  NewCacheFileUrl(true, ext, fileName, noCache, url, subFolder, baseName, nullptr);
  return url;
}

std::string TZebCacheFolders::NewCacheFolder(const std::string& subdir, std::string& url,
                                             const TZebCacheSession* session) const {
  const std::string base = GetLocalCachePath(session);
  CreateFolder(base);
  std::string path;
  std::string name;
  // mkdir fails on an existing folder, so two threads never get the same one.
  for (;;) {
    name = ZebRandomFileName();
    path = base + name;
    if (::mkdir(path.c_str(), 0755) == 0) break;
    if (errno != EEXIST) throw std::runtime_error("Can not create folder: " + path);
  }
  path += "/";
  url = GetLocalCacheURL(session) + name + "/";
  // Checked only after the random folder exists, so an invalid subdir throws and leaves that empty
  // folder behind.
  const std::string sub = CheckedSubFolder(subdir);
  if (!sub.empty()) {
    path += sub;
    url += sub;
    CreateFolder(path);
  }
  return path;
}

std::string TZebCacheFolders::LocalResourceExists(const std::string& fileName, const std::string& ext,
                                                  const TZebCacheSession* session) const {
  // An empty name gives "". Otherwise a URL is returned only when a regular file exists. The dot
  // is always added, so an empty ext looks for "name.".
  if (fileName.empty()) return {};
  struct stat st {};
  const std::string name = fileName + "." + ext;
  if (::stat((GetLocalCachePath(session) + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return GetLocalCacheURL(session) + name;
}

}  // namespace zeb
