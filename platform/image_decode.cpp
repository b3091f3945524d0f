// Format detection, limits and dispatch to the decoders.

#include "platform/image_decode.h"

#include <string>

#include "platform/image_codecs.h"

namespace zeb {

const char* ImageFormatExtension(TImageFormat format) noexcept {
  switch (format) {
    case TImageFormat::BMP: return "bmp";
    case TImageFormat::GIF: return "gif";
    case TImageFormat::JPEG: return "jpg";
    case TImageFormat::PNG: return "png";
    case TImageFormat::ICO: return "ico";
    default: return "";
  }
}

const char* ImageFormatMimeType(TImageFormat format) noexcept {
  switch (format) {
    case TImageFormat::BMP: return "image/bmp";
    case TImageFormat::GIF: return "image/gif";
    case TImageFormat::JPEG: return "image/jpeg";
    case TImageFormat::PNG: return "image/png";
    case TImageFormat::ICO: return "image/x-icon";
    default: return "application/octet-stream";
  }
}

// Checks signatures in a fixed order; a buffer that matches none is Unknown.
TImageFormat DetectImageFormat(std::string_view b) noexcept {
  if (b.starts_with("\x89PNG\r\n\x1a\n")) return TImageFormat::PNG;
  if (b.starts_with("\xFF\xD8\xFF")) return TImageFormat::JPEG;
  if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return TImageFormat::GIF;
  // 18 bytes covers the 14-byte file header and the 4-byte bitmap header size that is read first.
  if (b.size() >= 18 && b.starts_with("BM")) return TImageFormat::BMP;
  // Requires a reserved zero and type 1 in the first four bytes, and a nonzero image count in the
  // next two.
  if (b.size() >= 6 && b.substr(0, 4) == std::string_view("\0\0\1\0", 4) && (b[4] || b[5])) return TImageFormat::ICO;
  return TImageFormat::Unknown;
}

// Scans only the alpha bytes; an image with no pixels counts as opaque.
bool TDecodedImage::HasAlpha() const noexcept {
  for (size_t i = 3; i < Rgba.size(); i += 4)
    if (Rgba[i] != 255) return true;
  return false;
}

namespace image_detail {

void CheckSize(int64_t width, int64_t height, const TImageLimits& limits) {
  if (width <= 0 || height <= 0) throw EImageError("Invalid image size");
  // Both sides are capped first, so the product fits int64 for any int MaxDimension. 10000 x 10000
  // passes the default side cap, but its 100000000 pixels exceed the default 67108864.
  if (width > limits.MaxDimension || height > limits.MaxDimension || width * height > limits.MaxPixels)
    throw EImageError("Image too large: " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
}

}  // namespace image_detail

namespace {

TDecodedImage Run(std::string_view bytes, const TImageLimits& limits, bool headerOnly) {
  using namespace image_detail;
  // The file size is refused before any decoder sees the bytes.
  if (bytes.size() > limits.MaxFileBytes) throw EImageError("Image file too large");
  TDecodedImage image;
  switch (DetectImageFormat(bytes)) {
    case TImageFormat::PNG: image = DecodePng(bytes, limits, headerOnly); break;
    case TImageFormat::JPEG: image = DecodeJpeg(bytes, limits, headerOnly); break;
    case TImageFormat::GIF: image = DecodeGif(bytes, limits, headerOnly); break;
    case TImageFormat::BMP: image = DecodeBmp(bytes, limits, headerOnly); break;
    case TImageFormat::ICO: image = DecodeIco(bytes, limits, headerOnly); break;
    default: throw EImageError("Unknown picture format");
  }
  // Overwrites whatever Format the decoder set, using the same detection that chose the decoder.
  image.Format = DetectImageFormat(bytes);
  return image;
}

}  // namespace

TImageInfo ReadImageInfo(std::string_view bytes, const TImageLimits& limits) {
  // In header-only mode decoders return before allocating pixels, so only headers and size limits
  // are checked.
  TDecodedImage header = Run(bytes, limits, true);
  return TImageInfo{header.Format, header.Width, header.Height};
}

TDecodedImage DecodeImage(std::string_view bytes, const TImageLimits& limits) { return Run(bytes, limits, false); }

}  // namespace zeb
