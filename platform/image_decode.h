#pragma once
// Decoding of the picture formats an image control accepts (PNG, JPEG, GIF,
// BMP, ICO) into 8-bit RGBA pixels, with the format told by the file's first
// bytes rather than its name. Files are treated as hostile: sizes are checked
// against limits before any pixel memory is taken, every read is bounds
// checked, and a truncated or corrupt file raises EImageError; nothing
// crashes and nothing reads past the buffer.

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zeb {

class EImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TImageFormat { Unknown, BMP, GIF, JPEG, PNG, ICO };

// "bmp", "gif", "jpg", "png", "ico"; "" for Unknown.
const char* ImageFormatExtension(TImageFormat format) noexcept;
// "image/png"...; "application/octet-stream" for Unknown.
const char* ImageFormatMimeType(TImageFormat format) noexcept;
// From the magic numbers at the start of the file.
TImageFormat DetectImageFormat(std::string_view bytes) noexcept;

struct TImageLimits {
  int64_t MaxPixels = int64_t{64} * 1024 * 1024;  // width x height
  int MaxDimension = 65535;                        // either side
  size_t MaxFileBytes = size_t{256} * 1024 * 1024;
};

struct TImageInfo {
  TImageFormat Format = TImageFormat::Unknown;
  int Width = 0;
  int Height = 0;
};

struct TDecodedImage {
  TImageFormat Format = TImageFormat::Unknown;
  int Width = 0;
  int Height = 0;
  // Width x Height pixels, rows top to bottom, 4 bytes each: R, G, B, A
  // (straight, not premultiplied alpha).
  std::vector<uint8_t> Rgba;
  // Some pixel is not fully opaque.
  bool HasAlpha() const noexcept;
};

// Format and size from the headers alone (cheap; the file is not validated
// beyond them). Throws EImageError for an unknown or broken header or a size
// beyond the limits.
TImageInfo ReadImageInfo(std::string_view bytes, const TImageLimits& limits = {});

// The whole picture; a GIF gives its first frame on its logical screen, an
// ICO its largest image.
TDecodedImage DecodeImage(std::string_view bytes, const TImageLimits& limits = {});

}  // namespace zeb
