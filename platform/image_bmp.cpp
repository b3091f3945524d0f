// Windows bitmaps (BMP files, and the bitmaps inside icons), parsed by hand
// with every offset and length checked against the buffer: 1, 4, 8 bits with
// a palette (also RLE4 / RLE8 compressed), 16, 24 and 32 bits (also with bit
// field masks).

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/image_codecs.h"

namespace zeb::image_detail {

namespace {

[[noreturn]] void Corrupt(const char* why) { throw EImageError(std::string("Corrupt bitmap image: ") + why); }

// Little-endian field reads; each checks that every byte it needs lies inside Bytes and otherwise
// throws through Corrupt, so offsets taken from the file never read past the buffer.
struct TReader {
  std::string_view Bytes;
  uint32_t U32(size_t at) const {
    if (at + 4 > Bytes.size()) Corrupt("truncated header");
    const auto* p = reinterpret_cast<const uint8_t*>(Bytes.data() + at);
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  }
  uint16_t U16(size_t at) const {
    if (at + 2 > Bytes.size()) Corrupt("truncated header");
    const auto* p = reinterpret_cast<const uint8_t*>(Bytes.data() + at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  uint8_t U8(size_t at) const {
    if (at >= Bytes.size()) Corrupt("truncated data");
    return static_cast<uint8_t>(Bytes[at]);
  }
};

// One colour channel given by a bit mask, scaled to 8 bits.
struct TChannel {
  uint32_t Mask = 0;
  // Shift is the position of the mask's lowest set bit, and Max is the mask shifted down by it,
  // the largest value the channel can hold.
  int Shift = 0;
  uint64_t Max = 0;
  explicit TChannel(uint32_t mask = 0) : Mask(mask) {
    if (!mask) return;
    while (!((mask >> Shift) & 1)) ++Shift;
    Max = uint64_t{mask} >> Shift;
  }
  uint8_t Get(uint32_t pixel) const {
    if (!Mask) return 0;
    // Scales 0..Max to 0..255 with rounding; for mask 0x7C00 (Shift 10, Max 31) a value of 16
    // gives (16*255+15)/31 = 132, and 31 gives 255.
    return static_cast<uint8_t>(((uint64_t{pixel & Mask} >> Shift) * 255 + Max / 2) / Max);
  }
};

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

struct TRgba {
  uint8_t R = 0, G = 0, B = 0, A = 255;
};

void Put(TDecodedImage& out, int64_t x, int64_t y, TRgba c) {
  uint8_t* p = &out.Rgba[(size_t(y) * size_t(out.Width) + size_t(x)) * 4];
  p[0] = c.R, p[1] = c.G, p[2] = c.B, p[3] = c.A;
}

// Run-length data, bottom-up; pixels it skips stay transparent.
void DecodeRle(const TReader& r, size_t at, bool four, const std::vector<TRgba>& palette, TDecodedImage& out) {
  // Zeroing makes every pixel the runs never reach fully transparent black.
  std::fill(out.Rgba.begin(), out.Rgba.end(), 0);
  int64_t x = 0, y = 0;  // y counts from the bottom row
  auto draw = [&](unsigned index) {
    // Pixels beyond the right edge or the top are dropped, but x still advances so later pixels on
    // the row stay aligned.
    if (x < out.Width && y < out.Height) {
      if (index >= palette.size()) Corrupt("colour index outside the palette");
      Put(out, x, out.Height - 1 - y, palette[index]);
    }
    ++x;
  };
  for (;;) {
    const uint8_t count = r.U8(at), value = r.U8(at + 1);
    at += 2;
    if (count > 0) {
      // In 4-bit mode a run alternates the high and low nibble of value, starting with the high
      // one.
      for (unsigned i = 0; i < count; ++i) draw(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return;
    } else if (value == 2) {  // move
      x += r.U8(at);
      y += r.U8(at + 1);
      at += 2;
    } else {  // `value` literal pixels, padded to an even byte count
      const size_t bytes = four ? (value + 1) / 2 : value;
      for (unsigned i = 0; i < value; ++i) {
        const uint8_t b = r.U8(at + (four ? i / 2 : i));
        draw(four ? (i % 2 ? b & 0x0F : b >> 4) : b);
      }
      // Literal data is padded to a 2-byte boundary; 5 pixels at 4 bits take 3 bytes, so at
      // advances by 4.
      at += bytes + (bytes & 1);
    }
    if (y >= out.Height) return;  // past the top: the rest cannot show
  }
}

}  // namespace

TDecodedImage DecodeDib(std::string_view dib, const TImageLimits& limits, bool headerOnly, bool iconMask,
                        size_t pixelOffset) {
  const TReader r{dib};
  const uint32_t headerSize = r.U32(0);
  int64_t width, height;
  unsigned bits;
  uint32_t compression = BI_RGB, colorsUsed = 0;
  bool core = false;
  // A 12-byte header has 16-bit unsigned sizes and no compression or palette count; longer
  // headers, up to 124 bytes, have signed 32-bit sizes, where a negative height means rows stored
  // top to bottom.
  if (headerSize == 12) {
    core = true;
    width = r.U16(4);
    height = r.U16(6);
    bits = r.U16(10);
  } else if (headerSize >= 40 && headerSize <= 124 && headerSize <= dib.size()) {
    width = r.I32(4);
    height = r.I32(8);
    bits = r.U16(14);
    compression = r.U32(16);
    colorsUsed = r.U32(32);
  } else {
    Corrupt("unknown header");
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // In an icon the stored height covers the colour rows and the mask rows, so a 32 x 32 icon
  // stores 64; odd or top-down icon heights are refused.
  if (iconMask) {
    if (height % 2 || topDown) Corrupt("invalid icon height");
    height /= 2;
  }
  CheckSize(width, height, limits);
  TDecodedImage out;
  out.Width = static_cast<int>(width);
  out.Height = static_cast<int>(height);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) Corrupt("unsupported bit depth");
  const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  // RLE8 is accepted only at 8 bits, RLE4 only at 4, and bit fields only at 16 or 32. Run-length
  // data is never top-down or inside an icon, and any other compression code is refused.
  if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4) || (rle && (topDown || iconMask)) ||
      ((compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) && bits != 16 && bits != 32) ||
      (compression != BI_RGB && !rle && compression != BI_BITFIELDS && compression != BI_ALPHABITFIELDS))
    Corrupt("unsupported compression");
  if (headerOnly) return out;

  // Masks: inside a long header, or right after a 40-byte one.
  size_t at = headerSize;
  TChannel red, green, blue, alpha;
  if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
    // Headers of 52 bytes or more hold the masks at offset 40; after a shorter header they follow
    // it, and at moves past them by 12 bytes, or 16 with an alpha mask.
    const size_t masksAt = headerSize >= 52 ? 40 : headerSize;
    red = TChannel(r.U32(masksAt));
    green = TChannel(r.U32(masksAt + 4));
    blue = TChannel(r.U32(masksAt + 8));
    if (compression == BI_ALPHABITFIELDS || headerSize >= 56) alpha = TChannel(r.U32(masksAt + 12));
    if (headerSize < 52) at += compression == BI_ALPHABITFIELDS ? 16 : 12;
  } else if (bits == 16) {
    // Without masks, 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8, with the top byte handled as
    // alpha below.
    red = TChannel(0x7C00), green = TChannel(0x03E0), blue = TChannel(0x001F);
  } else if (bits == 32) {
    red = TChannel(0x00FF0000), green = TChannel(0x0000FF00), blue = TChannel(0x000000FF);
  }

  std::vector<TRgba> palette;
  if (bits <= 8) {
    // A count of zero means the full 2^bits entries; entries are 3 bytes (blue, green, red) after
    // a 12-byte header and 4 bytes otherwise.
    const uint32_t entries = colorsUsed ? colorsUsed : 1u << bits;
    if (entries > 256) Corrupt("palette too large");
    const size_t entrySize = core ? 3 : 4;
    for (uint32_t i = 0; i < entries; ++i) {
      const size_t e = at + i * entrySize;
      palette.push_back(TRgba{r.U8(e + 2), r.U8(e + 1), r.U8(e), 255});
    }
    at += entries * entrySize;
  }
  if (pixelOffset) at = pixelOffset;

  out.Rgba.resize(size_t(width) * size_t(height) * 4);
  if (rle) {
    DecodeRle(r, at, compression == BI_RLE4, palette, out);
    return out;
  }
  // Rows are padded to 4 bytes: a width of 5 at 24 bits gives (120+31)/32*4 = 16 bytes.
  const size_t stride = (size_t(width) * bits + 31) / 32 * 4;
  // Checking at first keeps dib.size() - at from wrapping, and the product check keeps every
  // non-RLE pixel read below inside the buffer.
  if (at > dib.size() || stride * size_t(height) > dib.size() - at) Corrupt("truncated pixel data");
  const auto* data = reinterpret_cast<const uint8_t*>(dib.data()) + at;
  bool anyAlpha = false;
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = data + size_t(y) * stride;
    const int64_t outY = topDown ? y : height - 1 - y;
    for (int64_t x = 0; x < width; ++x) {
      TRgba c;
      if (bits <= 8) {
        const size_t bit = size_t(x) * bits;
        // Pixels are packed from the high bit down: at 4 bits, x = 0 takes the high nibble (shift
        // 4) and x = 1 the low one (shift 0).
        const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        if (index >= palette.size()) Corrupt("colour index outside the palette");
        c = palette[index];
      } else if (bits == 24) {
        c = TRgba{row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
      } else {
        const uint32_t px = bits == 16 ? uint32_t{row[x * 2]} | uint32_t{row[x * 2 + 1]} << 8
                                       : uint32_t{row[x * 4]} | uint32_t{row[x * 4 + 1]} << 8 |
                                             uint32_t{row[x * 4 + 2]} << 16 | uint32_t{row[x * 4 + 3]} << 24;
        c = TRgba{red.Get(px), green.Get(px), blue.Get(px), 255};
        if (alpha.Mask) c.A = alpha.Get(px);
        else if (bits == 32) c.A = static_cast<uint8_t>(px >> 24);  // used only when some pixel sets it
        // Whether any 16- or 32-bit pixel has nonzero alpha decides both the opaque fallback and
        // whether the icon mask is applied.
        anyAlpha = anyAlpha || c.A != 0;
      }
      Put(out, x, outY, c);
    }
  }
  // 32-bit pixels whose fourth byte is zero throughout carry no transparency.
  if (bits == 32 && !alpha.Mask && !anyAlpha)
    for (size_t i = 3; i < out.Rgba.size(); i += 4) out.Rgba[i] = 255;

  // A 32-bit icon that carries alpha ignores its 1-bit mask; other icons get alpha 0 wherever a
  // mask bit is set.
  if (iconMask && !(bits == 32 && anyAlpha)) {
    // The 1-bit transparency mask follows the colour rows (bottom-up).
    const size_t maskStride = (size_t(width) + 31) / 32 * 4;
    const size_t maskAt = at + stride * size_t(height);
    if (maskStride * size_t(height) > dib.size() - maskAt) Corrupt("truncated icon mask");
    const auto* mask = reinterpret_cast<const uint8_t*>(dib.data()) + maskAt;
    for (int64_t y = 0; y < height; ++y)
      for (int64_t x = 0; x < width; ++x)
        if ((mask[size_t(y) * maskStride + size_t(x) / 8] >> (7 - x % 8)) & 1)
          out.Rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4 + 3] = 0;
  }
  return out;
}

TDecodedImage DecodeBmp(std::string_view bytes, const TImageLimits& limits, bool headerOnly) {
  const TReader r{bytes};
  const uint32_t offset = r.U32(10);
  // The offset counts from the start of the file and must clear the 14-byte file header plus the
  // smallest, 12-byte, bitmap header.
  if (offset < 14 + 12 || offset > bytes.size()) Corrupt("invalid pixel offset");
  // Drops the file header and makes the offset relative to the bitmap header; it is at least 12
  // here, so it is never DecodeDib's zero.
  return DecodeDib(bytes.substr(14), limits, headerOnly, false, offset - 14);
}

}  // namespace zeb::image_detail
