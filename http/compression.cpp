/*
 * Compresses replies with zlib under the Compression settings and keeps running byte totals from
 * which the average compression rate is derived. InitCompress turns Accept-Encoding into flags;
 * CompressionHappens and WouldCompressFile decide whether to compress; CompressBytes handles texts
 * and CompressFile handles files, reusing a cache of compressed files checked against size and
 * modification time. Every path ends in AddTraffic, which updates both totals and the average
 * under one mutex.
 */
#include "http/compression.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "http/compression_file_cache.h"
#include "http/compression_shared_stream.h"
#include "http/compression_zlib.h"

namespace zeb {

// Named levels map to fixed zlib levels; zcLevel1 to zcLevel9 map by offset, e.g. zcLevel4 gives 1
// + 3 = 4. Any other value falls back to zlib's default.
int ZebZlibLevel(TZCompressionLevel level) {
  switch (level) {
    case zcNone: return 0;
    case zcFastest: return 1;
    case zcDefault: return Z_DEFAULT_COMPRESSION;
    case zcMax: return 9;
    default: break;
  }
  if (level >= zcLevel1 && level <= zcLevel9) return 1 + (level - zcLevel1);
  return Z_DEFAULT_COMPRESSION;
}

namespace {

// Each byte goes through unsigned char, so negative char values never reach tolower.
std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Only the first four bytes are compared, so "TEXT/html" and "textual" both count, and a MIME type
// shorter than four bytes never does.
bool StartsWithTextIgnoringCase(std::string_view mime) {
  return mime.size() >= 4 && AsciiLowerCase(mime.substr(0, 4)) == "text";
}

}  // namespace

TZebHTTPCompression::TZebHTTPCompression()
    : FFileCache(std::make_unique<TZebCompressedFileCache>(DefaultFileCacheBytes)) {}

TZebHTTPCompression::~TZebHTTPCompression() = default;

// Assign (inherited) copies these settings; the totals stay.
const TPublishedClass& TZebHTTPCompression::StaticPublished() {
  // Built once, on the first call; MinTextSize is published with the range 0 to INT32_MAX.
  static const TPublishedClass Table = TPublishedBuilder<TZebHTTPCompression>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &TZebHTTPCompression::Enabled)
                                           .Enum("Level", &TZebHTTPCompression::Level)
                                           .Set("Options", &TZebHTTPCompression::Options)
                                           .Int("MinTextSize", &TZebHTTPCompression::MinTextSize, 0, INT32_MAX)
                                           .Build();
  return Table;
}

TZebCompressFlags TZebHTTPCompression::InitCompress(std::string_view acceptEncoding) {
  const std::string lower = AsciiLowerCase(acceptEncoding);
  TZebCompressFlags flags;
  // Plain substring search: "gzip" anywhere in the lower-cased header selects gzip, even with q=0;
  // deflate is used only when gzip is absent.
  flags.UseGzip = lower.find("gzip") != std::string::npos;
  flags.Compress = flags.UseGzip || lower.find("deflate") != std::string::npos;
  return flags;
}

bool TZebHTTPCompression::CompressionHappens(const TZebCompressFlags& flags) const {
  return Enabled && flags.Compress && Level != zcNone;
}

std::string TZebHTTPCompression::CompressBytes(const TZebCompressFlags& flags,
                                               std::string_view bytes, std::string& encoding) {
  // Encoding stays empty on the uncompressed path, so the caller sends no Content-Encoding.
  encoding.clear();
  std::string out;
  if (CompressionHappens(flags)) {
    out = ZebCompressBytes(bytes, ZebZlibLevel(Level), flags.UseGzip);
    encoding = flags.UseGzip ? "gzip" : "deflate";
  } else {
    out.assign(bytes);
  }
  // Counted even when nothing was compressed, with equal in and out, which lowers the average
  // rate.
  AddTraffic(bytes.size(), out.size());
  return out;
}

std::unique_ptr<TMemoryStream> TZebHTTPCompression::CompressText(const TZebCompressFlags& flags,
                                                                 std::string_view bytes,
                                                                 std::string& encoding) {
  return std::make_unique<TMemoryStream>(CompressBytes(flags, bytes, encoding));
}

std::unique_ptr<TStream> TZebHTTPCompression::CompressFileStream(const TZebCompressFlags& flags,
                                                                 const std::string& fileName,
                                                                 bool dontCompress,
                                                                 std::string& encoding,
                                                                 std::string_view mime) {
  return CompressFileStream(flags, std::make_unique<TFileStream>(fileName), dontCompress, encoding, mime);
}

std::unique_ptr<TStream> TZebHTTPCompression::CompressFileStream(const TZebCompressFlags& flags,
                                                                 std::unique_ptr<TFileStream> file,
                                                                 bool dontCompress, std::string& encoding,
                                                                 std::string_view mime) {
  encoding.clear();
  if (!WouldCompressFile(flags, dontCompress, mime)) {
    // An uncompressed file counts its size to both totals, and the file stream itself is returned
    // so it can be read piecewise.
    const auto size = static_cast<std::uint64_t>(file->Size());
    AddTraffic(size, size);
    return file;
  }
  // The compressed bytes may also be held by the file cache; the shared stream reads them without
  // copying.
  return std::make_unique<TZebSharedBytesStream>(CompressFile(flags, *file, encoding));
}

bool TZebHTTPCompression::WouldCompressFile(const TZebCompressFlags& flags, bool dontCompress,
                                            std::string_view mime) const {
  if (dontCompress || !CompressionHappens(flags)) return false;
  if (Options.Contains(coTextFilesOnly) && !StartsWithTextIgnoringCase(mime)) return false;
  return true;
}

std::shared_ptr<const std::string> TZebHTTPCompression::CompressFile(
    const TZebCompressFlags& flags, const std::string& fileName, std::string& encoding) {
  encoding.clear();
  TFileStream file(fileName);
  return CompressFile(flags, file, encoding);
}

std::shared_ptr<const std::string> TZebHTTPCompression::CompressFile(const TZebCompressFlags& flags,
                                                                     TFileStream& file, std::string& encoding) {
  encoding.clear();
  const std::string& fileName = file.FileName();
  auto statOf = [&](struct stat& st) {
    if (::fstat(file.Handle(), &st) != 0)
      throw std::runtime_error("Cannot read file \"" + fileName + "\": " + std::strerror(errno));
  };
  struct stat before {};
  statOf(before);
  TZebCompressedFileCache::Key key;
  key.Path = fileName;
  key.Size = static_cast<std::uint64_t>(before.st_size);
  // The modification time in ns is part of the key, so a file rewritten with the same size still
  // misses the cache.
  key.ModifiedNs = static_cast<std::int64_t>(before.st_mtim.tv_sec) * 1000000000 + before.st_mtim.tv_nsec;
  key.Gzip = flags.UseGzip;
  key.ZlibLevel = ZebZlibLevel(Level);
  const std::string chosen = flags.UseGzip ? "gzip" : "deflate";

  // A hit counts the current file size against the cached compressed size, just as a fresh
  // compression would.
  if (auto cached = FFileCache->Find(key)) {
    encoding = chosen;
    AddTraffic(key.Size, cached->size());
    return cached;
  }

  auto out = std::make_shared<std::string>();
  std::uint64_t readTotal = 0;
  {
    TZebZCompressor compressor(key.ZlibLevel, flags.UseGzip, *out);
    std::vector<char> slice(TZebZCompressor::OutputBufferSize);
    // Reads from offset 0 whatever position the stream had; a read error throws before anything is
    // stored or counted.
    file.Seek(0);
    for (;;) {
      const std::size_t got = file.Read(slice.data(), slice.size());  // throws on a read error
      if (got == 0) break;
      readTotal += got;
      compressor.Write(std::string_view(slice.data(), got));
    }
    // Finish flushes the deflate trailer into out; the compressor's scope ends before out is used.
    compressor.Finish();
  }
  // Keep the copy only when the file did not change while it was read.
  struct stat after {};
  statOf(after);
  // Stored only when size and modification time are unchanged after reading and exactly key.Size
  // bytes were read; a file changed mid-read is still returned, but not cached.
  if (after.st_size == before.st_size && after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
      after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && readTotal == key.Size) {
    FFileCache->Store(key, out);
  }
  encoding = chosen;
  AddTraffic(readTotal, out->size());
  return out;
}

void TZebHTTPCompression::AddTraffic(std::uint64_t sizeIn, std::uint64_t sizeOut) {
  std::lock_guard<std::mutex> guard(FLock);
  FTotalIn += sizeIn;
  FTotalOut += sizeOut;
  CalcAvgLocked();
}

void TZebHTTPCompression::AddExtraBytes(std::uint64_t count) { AddTraffic(count, count); }

void TZebHTTPCompression::CalcAvg() {
  std::lock_guard<std::mutex> guard(FLock);
  CalcAvgLocked();
}

void TZebHTTPCompression::CalcAvgLocked() {
  // The average is the fraction saved: in 1000 and out 250 give 1 - 0.25 = 0.75. While nothing has
  // been counted it keeps its last value, 0 at first.
  if (FTotalIn > 0)
    FAverage = 1.0 - static_cast<double>(FTotalOut) / static_cast<double>(FTotalIn);
}

// Reads under the mutex, so a concurrent AddTraffic never exposes an average out of step with the
// totals.
void TZebHTTPCompression::SetAvgCompression(double& value) const {
  std::lock_guard<std::mutex> guard(FLock);
  value = FAverage;
}

double TZebHTTPCompression::AvgCompression() const {
  double value = 0;
  SetAvgCompression(value);
  return value;
}

std::uint64_t TZebHTTPCompression::TotalIn() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FTotalIn;
}

std::uint64_t TZebHTTPCompression::TotalOut() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FTotalOut;
}

void TZebHTTPCompression::SetFileCacheLimit(std::size_t bytes) { FFileCache->SetCapacity(bytes); }

void TZebHTTPCompression::ClearFileCache() { FFileCache->Clear(); }

}  // namespace zeb
