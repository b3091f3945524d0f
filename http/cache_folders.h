#pragma once

#include <string>

namespace zeb {

// The session a cache call is made for: its id (the name of its cache folder)
// and its URL path (the prefix of its URLs, e.g. "/" or "/app/"). A null
// session (no calling session) uses the global cache folder itself.
struct TZebCacheSession {
  std::string SessionId;
  std::string UrlPath;
};

// Six letters drawn from "A" to "Z" and the local time as "yymmddhhnnsszzz".
std::string ZebRandomFileName();

// The cache tree of the process: the global cache folder (one folder per
// session and "res" for shared files) and the URLs under which its files are
// served ("cache/" + process cache name + "/").
class TZebCacheFolders {
 public:
  static constexpr const char* NoCacheFolderName = "$z$z$z";
  static constexpr const char* StreamFolderName = "$$$";
  static constexpr const char* ResourceFolderName = "res";

  // globalCachePath: the global cache folder (absolute); processCacheName:
  // the lower-case process name with "." replaced by "_"; extUrlSignature:
  // "/ext-" + version + "/".
  TZebCacheFolders(std::string globalCachePath, std::string processCacheName,
                   std::string extUrlSignature);

  std::string GetGlobalCachePath() const { return FGlobalCachePath; }
  std::string GetGlobalCacheURL(const TZebCacheSession* session) const;
  std::string GetGlobalResourceCacheURL(const TZebCacheSession* session) const;
  std::string GetGlobalResourceCachePath() const;
  std::string GetLocalCacheURL(const TZebCacheSession* session) const;
  std::string GetLocalCachePath(const TZebCacheSession* session) const;
  std::string GetFilesFolderURL(const TZebCacheSession* session) const;
  std::string GetBlankImage(const TZebCacheSession* session) const;

  // A new file name (and its URL) in the shared "res" cache (global) or the
  // session's cache; with noCache inside "$z$z$z", with subFolder inside that
  // folder (folders are created, the session's own folder too). The name is baseName, or a random name when
  // baseName is empty; ext (one leading "." dropped) is appended when given.
  // The file itself is not created. Throws when a folder cannot be created.
  void NewCacheFileUrl(bool global, const std::string& ext, std::string& fileName, bool noCache,
                       std::string& url, const std::string& subFolder, const std::string& baseName,
                       const TZebCacheSession* session) const;
  std::string NewCacheFile(const std::string& ext, const std::string& baseName, std::string& fileName,
                           bool noCache, const std::string& subFolder, const TZebCacheSession* session) const;
  std::string NewGlobalCacheFile(const std::string& ext, const std::string& baseName, std::string& fileName,
                                 bool noCache, const std::string& subFolder) const;

  // A new, empty folder with a random name in the session's cache folder
  // (path with a trailing "/"), with subdir created inside it when given.
  std::string NewCacheFolder(const std::string& subdir, std::string& url,
                             const TZebCacheSession* session) const;

  // The URL of session cache file fileName + "." + ext when it exists, else empty.
  std::string LocalResourceExists(const std::string& fileName, const std::string& ext,
                                  const TZebCacheSession* session) const;

 private:
  std::string SessionUrlPrefix(const TZebCacheSession* session) const;

  std::string FGlobalCachePath;  // with a trailing "/"
  std::string FProcessCacheName;
  std::string FExtUrlSignature;
};

}  // namespace zeb
