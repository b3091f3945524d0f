#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/enum_set.h"
#include "platform/persistent.h"
#include "platform/published_properties.h"
#include "platform/stream.h"

namespace zeb {

enum TZCompressionLevel {
  zcNone,
  zcFastest,
  zcDefault,
  zcMax,
  zcLevel1,
  zcLevel2,
  zcLevel3,
  zcLevel4,
  zcLevel5,
  zcLevel6,
  zcLevel7,
  zcLevel8,
  zcLevel9
};

// The zlib level of a compression level (zcDefault is zlib's own default, -1).
int ZebZlibLevel(TZCompressionLevel level);

ZEB_ENUM_NAMES(TZCompressionLevel, "zcNone", "zcFastest", "zcDefault", "zcMax", "zcLevel1", "zcLevel2",
               "zcLevel3", "zcLevel4", "zcLevel5", "zcLevel6", "zcLevel7", "zcLevel8", "zcLevel9")

enum TZebCompressionOption { coResponseText, coTextFilesOnly };
ZEB_ENUM_NAMES(TZebCompressionOption, "coResponseText", "coTextFilesOnly")

using TZebCompressionOptions = TSet<TZebCompressionOption>;

// What a request's Accept-Encoding allows.
struct TZebCompressFlags {
  bool UseGzip = false;   // the header names gzip
  bool Compress = false;  // the header names gzip or deflate
};

class TZebCompressedFileCache;

// The server module's Compression group and the compression helper: settings,
// zlib compression of texts and files, and the running totals from which the
// compression rate is computed. One instance serves all connection threads;
// only the totals and the average are shared state.
class TZebHTTPCompression : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebHTTPCompression)

 public:
  static constexpr int DefaultMinTextSize = 512;
  // Memory cap of the compressed-file cache (see CompressFile).
  static constexpr std::size_t DefaultFileCacheBytes = 64u * 1024 * 1024;

  TZebHTTPCompression();
  ~TZebHTTPCompression() override;
  TZebHTTPCompression(const TZebHTTPCompression&) = delete;
  TZebHTTPCompression& operator=(const TZebHTTPCompression&) = delete;

  // Settings (published as Compression.Enabled, .Level, .Options, .MinTextSize).
  bool Enabled = true;
  TZCompressionLevel Level = zcMax;
  TZebCompressionOptions Options{coResponseText, coTextFilesOnly};
  int MinTextSize = DefaultMinTextSize;

  static TZebCompressFlags InitCompress(std::string_view acceptEncoding);

  // True when a reply may be compressed under these flags and settings.
  bool CompressionHappens(const TZebCompressFlags& flags) const;

  // The bytes, compressed when compression happens; encoding := "gzip",
  // "deflate" or empty. Adds to the totals.
  std::string CompressBytes(const TZebCompressFlags& flags, std::string_view bytes,
                            std::string& encoding);
  // The same as a new memory stream owned by the caller.
  std::unique_ptr<TMemoryStream> CompressText(const TZebCompressFlags& flags,
                                              std::string_view bytes, std::string& encoding);

  // A new stream with the file: the file itself (read piecewise) when it is
  // not compressed (dontCompress, compression off, or coTextFilesOnly and a
  // MIME type that does not start with "text"), else the compressed bytes.
  // Counts (size, size) or (size, compressed size). Throws when the file
  // cannot be opened or read.
  std::unique_ptr<TStream> CompressFileStream(const TZebCompressFlags& flags,
                                              const std::string& fileName, bool dontCompress,
                                              std::string& encoding, std::string_view mime);
  // The same for a file already open: the stream itself or its compressed bytes.
  std::unique_ptr<TStream> CompressFileStream(const TZebCompressFlags& flags, std::unique_ptr<TFileStream> file,
                                              bool dontCompress, std::string& encoding, std::string_view mime);

  // Whether a file of this MIME type would be compressed (no totals).
  bool WouldCompressFile(const TZebCompressFlags& flags, bool dontCompress,
                         std::string_view mime) const;

  // The compressed bytes of a whole file, read in slices through the
  // compressor. Results are kept in a memory-capped cache keyed by path, size,
  // modification time, encoding and level, so a static file is compressed
  // once. Adds (file size, compressed size) to the totals. Throws when the
  // file cannot be read.
  std::shared_ptr<const std::string> CompressFile(const TZebCompressFlags& flags,
                                                  const std::string& fileName,
                                                  std::string& encoding);
  // The same for an open file (read from its start; its name keys the cache).
  std::shared_ptr<const std::string> CompressFile(const TZebCompressFlags& flags, TFileStream& file,
                                                  std::string& encoding);

  void AddTraffic(std::uint64_t sizeIn, std::uint64_t sizeOut);
  void AddExtraBytes(std::uint64_t count);
  // Recomputes the average from the totals (each addition does it too).
  void CalcAvg();
  void SetAvgCompression(double& value) const;
  double AvgCompression() const;
  std::uint64_t TotalIn() const;
  std::uint64_t TotalOut() const;

  void SetFileCacheLimit(std::size_t bytes);
  void ClearFileCache();

 private:
  void CalcAvgLocked();  // caller holds FLock

  mutable std::mutex FLock;
  std::uint64_t FTotalIn = 0;
  std::uint64_t FTotalOut = 0;
  double FAverage = 0;
  std::unique_ptr<TZebCompressedFileCache> FFileCache;
};

}  // namespace zeb
