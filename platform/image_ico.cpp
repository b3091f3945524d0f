// Icon files: a directory of images, each a PNG or a bitmap with a
// transparency mask; the largest (then deepest) image is the picture.

#include <string>

#include "platform/image_codecs.h"

namespace zeb::image_detail {

TDecodedImage DecodeIco(std::string_view bytes, const TImageLimits& limits, bool headerOnly) {
  auto u8 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  auto u16 = [&](size_t at) { return static_cast<unsigned>(u8(at) | u8(at + 1) << 8); };
  auto u32 = [&](size_t at) { return uint32_t{u16(at)} | uint32_t{u16(at + 2)} << 16; };
  // The directory is a 6-byte header with the image count at offset 4, then 16 bytes per entry;
  // these size checks keep the unchecked lambda reads inside the buffer.
  if (bytes.size() < 6) throw EImageError("Corrupt icon image: truncated header");
  const unsigned count = u16(4);
  if (count == 0 || 6 + size_t(count) * 16 > bytes.size()) throw EImageError("Corrupt icon image: truncated directory");
  size_t best = 0;
  int64_t bestArea = -1;
  unsigned bestBits = 0;
  for (unsigned i = 0; i < count; ++i) {
    const size_t e = 6 + size_t(i) * 16;
    // A width or height byte of 0 stands for 256.
    const int64_t w = u8(e) ? u8(e) : 256, h = u8(e + 1) ? u8(e + 1) : 256;
    const unsigned bits = u16(e + 6);
    // Strict comparisons keep the earlier entry on a full tie, and starting from -1 selects the
    // first entry. For example, 48x48 at 8 bits (2304) beats 32x32 at 32 bits (1024).
    if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) {
      best = e;
      bestArea = w * h;
      bestBits = bits;
    }
  }
  const uint32_t size = u32(best + 8), offset = u32(best + 12);
  // Checked by subtraction so offset plus size cannot wrap.
  if (offset > bytes.size() || size > bytes.size() - offset || size < 12)
    throw EImageError("Corrupt icon image: entry outside the file");
  const std::string_view entry = bytes.substr(offset, size);
  if (DetectImageFormat(entry) == TImageFormat::PNG) return DecodePng(entry, limits, headerOnly);
  return DecodeDib(entry, limits, headerOnly, true);
}

}  // namespace zeb::image_detail
