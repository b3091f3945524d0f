#include "http/static_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "http/compression.h"
#include "http/own_files.h"
#include "http/server_stats.h"
#include "http/static_files_path.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"
#include "platform/stream.h"
#include "server/mime_table.h"

namespace zeb {

namespace {

// Text files above this size are sent as they are: compressing them would
// hold the whole file in memory for one reply.
constexpr std::int64_t MaxCompressedFileSize = 16 * 1024 * 1024;

std::string AsciiLower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = NameOf(path);
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : AsciiLower(name.substr(dot));
}

// "libx.so", "libx.so.1", "libx.so.1.2.3" (but not "x.so.js").
bool IsSharedLibraryName(const std::string& name) {
  std::string rest = AsciiLower(name);
  for (;;) {
    const auto dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string tail = rest.substr(dot + 1);
    if (tail == "so") return true;
    if (tail.empty() || !std::all_of(tail.begin(), tail.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    rest.erase(dot);
  }
}

void ReplaceAll(std::string& text, const std::string& what) {
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos)) text.erase(pos, what.size());
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string ZebFileTimeTag(std::int64_t seconds, std::int64_t nanoseconds) {
  std::tm local{};
  const std::time_t t = static_cast<std::time_t>(seconds);
  ::localtime_r(&t, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d%03d", local.tm_mday, local.tm_mon + 1,
                local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(nanoseconds / 1000000));
  return text;
}

namespace {

void AnswerPage(THttpResponseInfo& response, int status, const std::string& text) {
  response.ResponseNo = status;
  response.ContentStream.reset();
  response.ContentType = "text/html; charset=utf-8";
  response.ContentText = "<html>" + text + "</html>";
}

}  // namespace

std::string AdjustDocumenUrlPath(const std::string& document, const std::string& urlPath) {
  if (urlPath.empty()) return document;
  std::string path = document;
  const bool appended = path.empty() || path.back() != '/';
  if (appended) path += '/';
  const std::string prefix = urlPath + "/";
  if (path.compare(0, prefix.size(), prefix) != 0) return document;
  path.erase(0, urlPath.size());
  if (appended && path != "/") path.pop_back();
  return path;
}

void AdjustDocumenUrlPath(THttpRequestInfo& request, const std::string& urlPath) {
  request.Document = AdjustDocumenUrlPath(request.Document, urlPath);
}

std::string ZebFileDisplayName(const std::string& localPath) {
  // Only the file's own name: the answer must not disclose the server's folders.
  std::string name = NameOf(localPath);
  for (const char* what : {"\\", "<", ">", "\x04", "/*", "*/", "\"", "\x01", "\r\n", "\r", "\n", "/"})
    ReplaceAll(name, what);
  return name;
}

TZebByteRange ZebParseRange(const std::string& header, std::int64_t size) {
  TZebByteRange range;
  const auto equals = header.find('=');
  if (equals == std::string::npos) return range;
  if (AsciiLower(HttpTrim(std::string_view(header).substr(0, equals))) != "bytes") return range;
  std::string spec = header.substr(equals + 1);
  const auto comma = spec.find(',');  // several ranges: the first one is served
  if (comma != std::string::npos) spec.erase(comma);
  const auto dash = spec.find('-');
  if (dash == std::string::npos) return range;
  auto number = [](std::string text) -> std::int64_t {
    text = HttpTrim(text);
    if (text.empty() || text.size() > 18) return -1;
    for (char c : text)
      if (c < '0' || c > '9') return -1;
    return std::stoll(text);
  };
  range.Ranged = true;
  range.Start = number(spec.substr(0, dash));
  range.End = number(spec.substr(dash + 1));
  if (range.Start >= 0 && (range.End < 0 || range.End >= size)) range.End = size - 1;
  if (range.Start >= 0 && range.End >= 0 && range.End < range.Start && range.Start < size) {
    range = TZebByteRange{};  // last byte before the first: not a range at all
  }
  return range;
}

TZebFileServer::TZebFileServer(TZebFileServerSettings settings, const TZebMimeTable& mimeTable,
                               TZebHTTPCompression& compression, TZebGUIServerStats* stats, TLogEvent log)
    : Now([] { return std::time(nullptr); }),
      FSettings(std::move(settings)),
      FMimeTable(mimeTable),
      FCompression(compression),
      FStats(stats),
      FLog(std::move(log)) {
  auto add = [this](std::string signature, const std::string& folder) {
    if (folder.empty()) return;
    FSignatures.push_back({AsciiLower(std::move(signature)), WithSlash(folder)});
  };
  if (FSettings.AllowSessionRecording) add("/records/", FSettings.RecordsPath);
  add("/zebpackages-" + FSettings.ThemeVersion + "/", FSettings.PackagesPath);
  add("/zeb-" + FSettings.ZebVersion + "/", FSettings.ZebPath);
  add("/ext-" + FSettings.ExtJSVersion + "/", FSettings.ExtPath);
  add("/cache/", FSettings.CacheRootPath);
  add("/temp/", FSettings.TempFolderPath);
  add("/files/", FSettings.FilesFolderPath);
  FSettings.ServerRoot = WithSlash(FSettings.ServerRoot);
  FSettings.StartPath = WithSlash(FSettings.StartPath);
  std::string executable = FSettings.ExecutableFile;
  if (executable.empty()) executable = "/proc/self/exe";
  struct stat st {};
  if (::stat(executable.c_str(), &st) == 0) FExecutable = {st.st_dev, st.st_ino};
}

bool TZebFileServer::IsExecutable(const struct stat& file) const {
  return FExecutable && file.st_dev == FExecutable->first && file.st_ino == FExecutable->second;
}

bool TZebFileServer::IsOwnFile(const struct stat& file) const {
  return FSettings.OwnFiles && FSettings.OwnFiles->Holds(file);
}

bool TZebFileServer::IsLinkedSecret(const struct stat& file, const std::string& realPath) const {
  if (file.st_nlink <= 1) return IsOwnFile(file);
  const std::pair<dev_t, ino_t> key{file.st_dev, file.st_ino};
  const std::int64_t changed = static_cast<std::int64_t>(file.st_ctim.tv_sec) * 1000000000 + file.st_ctim.tv_nsec;
  const std::uint64_t generation = FSettings.OwnFiles ? FSettings.OwnFiles->Generation() : 0;
  {
    std::lock_guard<std::mutex> guard(FLinkLock);
    const auto it = FLinkVerdicts.find(key);
    if (it != FLinkVerdicts.end() && it->second.ChangedNs == changed && it->second.Generation == generation)
      return it->second.Secret;
  }
  const bool secret = IsOwnFile(file) || HasPrivateName(file, realPath);
  std::lock_guard<std::mutex> guard(FLinkLock);
  if (FLinkVerdicts.size() >= MaxLinkVerdicts) FLinkVerdicts.clear();
  FLinkVerdicts[key] = TLinkVerdict{changed, generation, secret};
  return secret;
}

bool TZebFileServer::HasPrivateName(const struct stat& file, const std::string& realPath) const {
  if (file.st_nlink <= 1) return false;
  // Where a secret's other name usually lies: beside it, beside the
  // executable, in the server root.
  const std::vector<std::string> folders{FolderOf(realPath), FSettings.StartPath, FSettings.ServerRoot};
  for (const std::string& name : ZebOtherNames(file, folders))
    if (ZebIsPrivateFileName(NameOf(name))) return true;
  return false;
}

TZebMappedPath TZebFileServer::MapDocumentPath(const std::string& document) const {
  std::string path = document;
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  const std::string lower = AsciiLower(path);
  TZebMappedPath mapped;
  std::string relative = path;
  mapped.Folder = FSettings.ServerRoot;
  for (const auto& signature : FSignatures) {
    if (lower.compare(0, signature.Signature.size(), signature.Signature) == 0) {
      mapped.Folder = signature.Folder;
      relative = path.substr(signature.Signature.size());
      break;
    }
  }
  if (auto confined = ZebConfinePath(mapped.Folder, relative)) {
    mapped.LocalPath = *confined;
    mapped.Confined = true;
  } else {
    // Only for the log line and the answer: the path as asked.
    mapped.LocalPath = mapped.Folder + relative;
  }
  return mapped;
}

bool TZebFileServer::FileAvailable(const std::string& localPath) const {
  struct stat st {};
  if (::stat(localPath.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return FProvider && FProvider(localPath, false);
}

bool TZebFileServer::IsRefused(const std::string& localPath, const std::string& mime) const {
  const std::string extension = ExtensionOf(localPath);
  const bool inStartPath = AsciiLower(FolderOf(localPath)) == AsciiLower(FSettings.StartPath);
  if (inStartPath && (extension == ".dll" || extension == ".exe" || mime.find("application") != std::string::npos))
    return true;
  if (extension == ".dll" || extension == ".exe") return true;
  if (IsSharedLibraryName(NameOf(localPath))) return true;
  return mime == "application/octet-stream";
}

bool TZebFileServer::IsNeverServed(const std::string& localPath, const std::string& realPath,
                                   const std::string& folder) const {
  auto within = [&](const std::string& guarded) {
    if (guarded.empty()) return false;
    const std::string real = ZebRealPath(guarded).value_or(guarded);
    return ZebPathIsWithin(realPath, real) || ZebPathIsWithin(localPath, WithSlash(guarded));
  };
  if (within(FSettings.LogPath)) return true;
  // Recordings only through their own signature, and only when enabled.
  const bool recordsSignature =
      FSettings.AllowSessionRecording && WithSlash(FSettings.RecordsPath) == folder;
  if (!recordsSignature && within(FSettings.RecordsPath)) return true;
  // The whole records tree too: beside a tagged process's folder lie those
  // of the other processes.
  if (!recordsSignature && !FSettings.StartPath.empty() && within(FSettings.StartPath + "records/")) return true;
  return false;
}

void TZebFileServer::Log(const THttpRequestInfo& request, const std::string& message) const {
  if (FLog) FLog("HandleFileRequest[" + request.RemoteIP + "]", message);
}

void TZebFileServer::HandleFileRequest(THttpRequestInfo& request, THttpResponseInfo& response) {
  AdjustDocumenUrlPath(request, FSettings.UrlPath);
  if (FStats) FStats->AddReceivedBytes(request.RawHeaderText.size());

  const TZebMappedPath mapped = MapDocumentPath(request.Document);
  const std::string& localPath = mapped.LocalPath;
  const std::string displayName = ZebFileDisplayName(localPath);
  auto notFound = [&] {
    AnswerPage(response, 404, "File " + displayName + " not found.");
    Log(request, "File not found: " + localPath);
  };
  if (!mapped.Confined) return notFound();

  const std::string mime = FMimeTable.GetFileMIMEType(localPath);
  auto refuse = [&] {
    AnswerPage(response, 401, "Access denied: " + displayName + ".");
    Log(request, "Access denied: " + localPath + ".");
  };
  if (IsRefused(localPath, mime)) return refuse();
  const std::string relative = localPath.substr(mapped.Folder.size());
  // The file is opened once, without leaving its folder, and every check
  // below looks at that same descriptor: a link swapped in meanwhile cannot
  // change what is served.
  int fd = ZebOpenBeneath(mapped.Folder, relative);
  if (fd < 0 && FProvider && FProvider(localPath, true)) fd = ZebOpenBeneath(mapped.Folder, relative);
  if (fd < 0) return notFound();
  const auto realPath = ZebDescriptorPath(fd);
  std::unique_ptr<TFileStream> file;
  try {
    // Owns the descriptor from here on; a folder, FIFO or device is refused.
    file = std::make_unique<TFileStream>(fd, realPath.value_or(localPath));
  } catch (const EStreamError&) {
    return notFound();
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return notFound();
  const auto realFolder = ZebRealPath(mapped.Folder);
  if (!realPath || !realFolder || !ZebPathIsWithin(*realPath, *realFolder)) return notFound();
  if (IsNeverServed(localPath, *realPath, mapped.Folder)) return notFound();
  // Keys, certificates, configuration and dot-files, by the name asked for
  // and by the name the file really has.
  if (ZebIsPrivateFileName(relative) ||
      ZebIsPrivateFileName(realPath->substr(std::min(realPath->size(), WithSlash(*realFolder).size()))) ||
      IsExecutable(st) || IsSharedLibraryName(NameOf(*realPath)) || IsLinkedSecret(st, *realPath) ||
      ZebLooksLikePrivateKey(fd))
    return refuse();
  const bool streamFile = EndsWith(FolderOf(localPath), "/$$$/");
  const std::int64_t modifiedSeconds = st.st_mtim.tv_sec;
  const std::int64_t modifiedNanos = st.st_mtim.tv_nsec;

  // Is the browser's copy current?
  if (mime != "text/cache-manifest" && !streamFile) {
    const std::string since = request.Header("If-Modified-Since");
    if (!since.empty()) {
      if (auto date = HttpParseDate(since)) {
        const double fileTime = static_cast<double>(modifiedSeconds) + modifiedNanos / 1e9;
        if (std::fabs(static_cast<double>(*date) - fileTime) < NotModifiedWindowSeconds) {
          response.ResponseNo = 304;
          return;
        }
      }
    }
  }

  const std::string rangeHeader = request.Header("Range");
  const bool hasRange = request.HasHeader("Range");
  // A valid range is served from the file itself (never compressed, never
  // read whole); so are text files too large to compress in memory.
  const TZebByteRange preview = hasRange ? ZebParseRange(rangeHeader, st.st_size) : TZebByteRange{};
  const bool dontCompress = (streamFile && FSettings.DontCompressDownloads) ||
                            (preview.Ranged && preview.Start >= 0) || st.st_size > MaxCompressedFileSize;
  const TZebCompressFlags flags = TZebHTTPCompression::InitCompress(request.AcceptEncoding);
  std::string encoding;
  std::unique_ptr<TStream> content = FCompression.CompressFileStream(flags, std::move(file), dontCompress, encoding, mime);
  response.ContentEncoding = encoding;
  const std::int64_t size = content->Size();

  TZebByteRange range = hasRange ? ZebParseRange(rangeHeader, size) : TZebByteRange{};
  bool noCache = streamFile || localPath.find("/$z$z$z/") != std::string::npos;
  response.LastModified = static_cast<std::time_t>(modifiedSeconds);
  if (streamFile || range.Ranged) {
    response.ETag = "\"" + ZebFileTimeTag(modifiedSeconds, modifiedNanos) + "\"";
    response.ContentDisposition = "attachment";
    response.AcceptRanges = "bytes";
    response.ContentRangeUnits = "bytes";
    if (range.Start >= 0) {
      if (range.Start >= size) {
        response.ResponseNo = 416;
        response.ContentEncoding.clear();
        response.ContentStream.reset();
        response.ContentText.clear();
        response.NoDefaultBody = true;
        response.AddHeader("Content-Range", "bytes */" + std::to_string(size));
        Log(request, "Range not satisfiable: " + rangeHeader + " for " + localPath);
        return;
      }
      const std::int64_t length = range.End - range.Start + 1;
      response.ContentRangeStart = range.Start;
      response.ContentRangeEnd = range.End;
      response.ContentRangeInstanceLength = size;
      response.ResponseNo = 206;
      content = std::make_unique<TRangeStream>(std::move(content), range.Start, length);
    }
  } else if (mime == "text/cache-manifest") {
    noCache = true;
  }

  if (noCache) {
    response.Expires = 0;
    response.CacheControl = "max-age=0, no-cache, no-store, must-revalidate, proxy-revalidate";
    response.Pragma = "no-cache";
  } else {
    response.Expires = Now() + static_cast<std::time_t>(ExpiresDays) * 24 * 60 * 60;
  }

  std::string contentType = mime;
  if (AsciiLower(mime.substr(0, 4)) == "text") contentType += "; charset=utf-8";
  response.ContentType = contentType;
  response.ContentLength = content->Size();
  response.ContentStream = std::move(content);
  if (FStats) FStats->AddSentBytes(static_cast<std::uint64_t>(response.ContentLength));
}

}  // namespace zeb
