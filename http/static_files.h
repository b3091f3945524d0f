#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zeb {

class TZebHTTPCompression;
class TZebGUIServerStats;
class TZebMimeTable;
class TZebOwnFiles;
class THttpRequestInfo;
class THttpResponseInfo;

// What the file server needs of the server module, fixed after start-up.
// Folders are absolute, "/" separated, with a trailing "/".
struct TZebFileServerSettings {
  std::string UrlPath;           // "" or "/app"
  std::string ServerRoot;        // the active server root
  std::string StartPath;         // folder of the executable
  std::string ExecutableFile;    // the running executable (refused)
  std::string ExtPath;           // Ext JS folder
  std::string ExtJSVersion;      // URL signature "/ext-" + version + "/"
  std::string ZebPath;           // framework client files
  std::string ZebVersion;        // URL signature "/zeb-" + version + "/"
  std::string PackagesPath;      // theme packages
  std::string ThemeVersion;      // URL signature "/zebpackages-" + version + "/"
  std::string CacheRootPath;     // served under "/cache/" when not empty (CacheFolder set)
  std::string TempFolderPath;    // served under "/temp/"
  std::string FilesFolderPath;   // served under "/files/"
  std::string RecordsPath;       // "records/" under the start path (its process tag's folder inside when tagged)
  std::string LogPath;           // the log folder: never served
  bool AllowSessionRecording = false;  // soAllowSessionRecording: "/records/" is served
  bool DontCompressDownloads = true;   // soDontCompressDownloads
  // The server's own files (settings, log, TLS files): never served under
  // any name; shared with the server module, which may add to it later.
  std::shared_ptr<const TZebOwnFiles> OwnFiles;
};

// One URL signature and the folder it selects.
struct TZebUrlSignature {
  std::string Signature;  // lower case, "/" at both ends
  std::string Folder;
};

// The outcome of mapping a document path to a local file.
struct TZebMappedPath {
  std::string LocalPath;   // absolute, clean ("." and ".." resolved)
  std::string Folder;      // the folder the path must stay in
  bool Confined = false;   // false: the path leaves its folder or is malformed
};

// Serves static files: maps URL paths to folders, refuses what must not be
// served, answers 304 for current browser copies, byte ranges for downloads,
// caching headers, and sends the content through the compression helper.
class TZebFileServer {
 public:
  using TLogEvent = std::function<void(const std::string& category, const std::string& message)>;
  static constexpr int ExpiresDays = 30;
  static constexpr double NotModifiedWindowSeconds = 2.0;

  TZebFileServer(TZebFileServerSettings settings, const TZebMimeTable& mimeTable,
                 TZebHTTPCompression& compression, TZebGUIServerStats* stats, TLogEvent log);

  void HandleFileRequest(THttpRequestInfo& request, THttpResponseInfo& response);

  const TZebFileServerSettings& Settings() const { return FSettings; }
  const std::vector<TZebUrlSignature>& Signatures() const { return FSignatures; }
  TZebMappedPath MapDocumentPath(const std::string& document) const;

  // Clock for the Expires header (tests pin it).
  std::function<std::time_t()> Now;

  // Makes a file that is made only when it is first asked for (a session's
  // copy of the page icon); with make false it only tells whether it would.
  using TFileProvider = std::function<bool(const std::string& localPath, bool make)>;
  void SetFileProvider(TFileProvider provider) { FProvider = std::move(provider); }
  // The file is there, or is made when it is asked for.
  bool FileAvailable(const std::string& localPath) const;

 private:
  bool IsRefused(const std::string& localPath, const std::string& mime) const;
  bool IsNeverServed(const std::string& localPath, const std::string& realPath,
                     const std::string& signature) const;
  bool IsExecutable(const struct stat& file) const;
  bool IsOwnFile(const struct stat& file) const;
  // A file with several names (hard links) one of which is never served.
  bool HasPrivateName(const struct stat& file, const std::string& realPath) const;
  // Both, for a file with more than one name: the folder searches are
  // remembered per file until its links change (that changes its ctime) or
  // an own file is added.
  bool IsLinkedSecret(const struct stat& file, const std::string& realPath) const;
  void Log(const THttpRequestInfo& request, const std::string& message) const;

  TZebFileServerSettings FSettings;
  const TZebMimeTable& FMimeTable;
  TZebHTTPCompression& FCompression;
  TZebGUIServerStats* FStats;
  TLogEvent FLog;
  std::vector<TZebUrlSignature> FSignatures;
  std::optional<std::pair<dev_t, ino_t>> FExecutable;  // device and inode of the running executable
  struct TLinkVerdict {
    std::int64_t ChangedNs = 0;  // the file's ctime when judged
    std::uint64_t Generation = 0;
    bool Secret = false;
  };
  static constexpr std::size_t MaxLinkVerdicts = 4096;
  mutable std::mutex FLinkLock;
  mutable std::map<std::pair<dev_t, ino_t>, TLinkVerdict> FLinkVerdicts;
  TFileProvider FProvider;
};

// Removes the UrlPath prefix from a document path: "/app/x.js" -> "/x.js",
// "/app" -> "/"; a path without the prefix is left alone.
std::string AdjustDocumenUrlPath(const std::string& document, const std::string& urlPath);
void AdjustDocumenUrlPath(THttpRequestInfo& request, const std::string& urlPath);

// The file name as the answer pages show it: the listed characters removed.
std::string ZebFileDisplayName(const std::string& localPath);

// The byte range of a "Range" header (first range only). Start/end -1 when
// absent or unreadable; Ranged when the header names a "bytes" range with "-".
struct TZebByteRange {
  bool Ranged = false;
  std::int64_t Start = -1;
  std::int64_t End = -1;
};
TZebByteRange ZebParseRange(const std::string& header, std::int64_t size);

// "ddmmyyhhnnsszzz" of a modification time (local time), as ETag text.
std::string ZebFileTimeTag(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace zeb
