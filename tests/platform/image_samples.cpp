// Encoders for the image decoding tests.

#include "image_samples.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <map>
#include <stdexcept>

#include <jpeglib.h>

namespace zeb::test {

// Little-endian, low byte first: 0x1234 is written as 0x34, 0x12. The string grows with zeros if
// it is too short.
void PutU16(std::string& s, size_t at, unsigned v) {
  if (s.size() < at + 2) s.resize(at + 2);
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& s, size_t at, uint32_t v) {
  // Low half first, which makes the whole 32-bit value little-endian.
  PutU16(s, at, v & 0xFFFF);
  PutU16(s, at + 2, v >> 16);
}

TPixels TestCard(int w, int h, bool alpha) {
  TPixels p{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = p.At(x, y);
      // Red ramps from 0 to 255 across the width. For w = 13, x = 6 gives 6 * 255 / 12 = 127.
      // max(1, w - 1) avoids dividing by zero when the width is 1.
      q[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      q[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      // Blue alternates between 40 and 200 in a checkerboard.
      q[2] = static_cast<uint8_t>((x + y) % 2 ? 200 : 40);
      // The alpha pattern (37x + 11y) % 256 varies between neighbours.
      q[3] = alpha ? static_cast<uint8_t>((x * 37 + y * 11) % 256) : 255;
    }
  return p;
}

std::string EncodePng(const TPixels& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.Width;
  image.height = p.Height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only reports the size needed. The second call writes into a
  // buffer of that size, and the resize trims to the bytes actually written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, p.Rgba.data(), 0, nullptr)) throw std::runtime_error("png size");
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, p.Rgba.data(), 0, nullptr)) throw std::runtime_error("png");
  out.resize(size);
  return out;
}

std::string EncodeJpeg(const TPixels& p, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer itself and reports its size here. It is freed with free
  // after being copied.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = p.Width;
  cinfo.image_height = p.Height;
  cinfo.input_components = 4;
  // The colour space must be set before jpeg_set_defaults, because the defaults depend on it. The
  // alpha byte of each RGBA pixel is dropped.
  cinfo.in_color_space = JCS_EXT_RGBA;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // JSAMPROW is a non-const pointer type, hence the cast.
    JSAMPROW row = const_cast<uint8_t*>(p.At(0, cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

namespace {

int WriteToString(GifFileType* gif, const GifByteType* data, int size) {
  // EGifOpen stores &out as UserData. Returning size reports every byte as written.
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), size);
  return size;
}

// Packs RGB into 24 bits and ignores alpha: (1, 2, 3) becomes 0x010203.
uint32_t Key(const uint8_t* q) { return uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2]; }

}  // namespace

std::string EncodeGif(const TPixels& p, bool interlace) {
  std::map<uint32_t, int> index;
  std::vector<GifColorType> colors;
  // Opaque colours get indexes in first-seen order; fully transparent pixels are left out of the
  // palette.
  for (size_t i = 0; i < p.Rgba.size(); i += 4) {
    if (p.Rgba[i + 3] == 0) continue;
    if (index.emplace(Key(&p.Rgba[i]), static_cast<int>(colors.size())).second)
      colors.push_back(GifColorType{p.Rgba[i], p.Rgba[i + 1], p.Rgba[i + 2]});
  }
  // The transparent index sits just after the opaque colours, as a black entry.
  const int transparent = static_cast<int>(colors.size());
  colors.push_back(GifColorType{0, 0, 0});
  int bits = 1;
  while ((1 << bits) < static_cast<int>(colors.size())) ++bits;
  // The palette is padded to a power of two. For example, 5 colours plus the transparent entry
  // make 6, so bits is 3 and 8 entries are written.
  colors.resize(size_t(1) << bits);
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  ColorMapObject* map = GifMakeMapObject(1 << bits, colors.data());
  // Selects GIF89, which the graphics control extension needs.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, p.Width, p.Height, bits, 0, map);
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = transparent;
  GifByteType ext[4];
  const size_t n = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  EGifPutImageDesc(gif, 0, 0, p.Width, p.Height, interlace, nullptr);
  std::vector<int> rows;
  if (interlace) {
    // Lines are written in the order of the four interlace passes: every 8th row from 0, every 8th
    // from 4, every 4th from 2, then the odd rows.
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < p.Height; y += step[pass]) rows.push_back(y);
  } else {
    for (int y = 0; y < p.Height; ++y) rows.push_back(y);
  }
  std::vector<GifPixelType> line(p.Width);
  for (int y : rows) {
    // Every opaque colour was entered into index above, so the lookup always finds an existing
    // entry.
    for (int x = 0; x < p.Width; ++x) line[x] = static_cast<GifPixelType>(p.At(x, y)[3] == 0 ? transparent : index[Key(p.At(x, y))]);
    EGifPutLine(gif, line.data(), p.Width);
  }
  // Closing flushes the data through WriteToString and frees gif. The colour map is freed
  // separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

namespace {

// Palette of the pixels' colours; index per pixel.
std::vector<uint32_t> BuildPalette(const TPixels& p, std::vector<int>& indexes, size_t max) {
  // Palette entries are packed 0xRRGGBB in first-seen order. One index per pixel is appended to
  // indexes in pixel order.
  std::vector<uint32_t> palette;
  std::map<uint32_t, int> seen;
  for (size_t i = 0; i < p.Rgba.size(); i += 4) {
    auto [it, added] = seen.emplace(Key(&p.Rgba[i]), static_cast<int>(palette.size()));
    if (added) palette.push_back(Key(&p.Rgba[i]));
    indexes.push_back(it->second);
  }
  // Throws when the pixels use more colours than the bit depth can index.
  if (palette.size() > max) throw std::runtime_error("too many colours for the palette");
  return palette;
}

std::string InfoHeader(int w, int h, unsigned bits, uint32_t compression, uint32_t colors, uint32_t size = 40) {
  // The header fields are size, width, height, planes 1, bit count, compression and colours used;
  // all other fields stay zero. Passing a size larger than 40 leaves room for the masks that
  // follow.
  std::string s(size, '\0');
  PutU32(s, 0, size);
  PutU32(s, 4, static_cast<uint32_t>(w));
  PutU32(s, 8, static_cast<uint32_t>(h));
  PutU16(s, 12, 1);
  PutU16(s, 14, bits);
  PutU32(s, 16, compression);
  PutU32(s, 32, colors);
  return s;
}

std::string PaletteBytes(const std::vector<uint32_t>& palette) {
  std::string s;
  for (uint32_t c : palette) {
    // Each entry is stored as blue, green, red and a zero byte.
    s += static_cast<char>(c & 0xFF);
    s += static_cast<char>((c >> 8) & 0xFF);
    s += static_cast<char>((c >> 16) & 0xFF);
    s += '\0';
  }
  return s;
}

}  // namespace

std::string EncodeBmp(const TPixels& p, TBmpKind kind) {
  std::string dib, pixels;
  const int w = p.Width, h = p.Height;
  auto pad = [](std::string& row) {
    while (row.size() % 4) row += '\0';
  };
  std::vector<int> idx;
  switch (kind) {
    case TBmpKind::Rgb24:
    case TBmpKind::TopDown24: {
      const bool down = kind == TBmpKind::TopDown24;
      // A negative height marks a top-down bitmap.
      dib = InfoHeader(w, down ? -h : h, 24, 0, 0);
      for (int r = 0; r < h; ++r) {
        // Bottom-up files store the last picture row first.
        const int y = down ? r : h - 1 - r;
        std::string row;
        for (int x = 0; x < w; ++x) {
          const uint8_t* q = p.At(x, y);
          row += {static_cast<char>(q[2]), static_cast<char>(q[1]), static_cast<char>(q[0])};
        }
        pad(row);
        pixels += row;
      }
      break;
    }
    case TBmpKind::Rgb16: {
      dib = InfoHeader(w, h, 16, 0, 0);
      for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
          const uint8_t* q = p.At(x, y);
          // 5-5-5 layout with the top bit zero: red in bits 10 to 14, green in 5 to 9, blue in 0
          // to 4.
          const unsigned v = (q[0] >> 3) << 10 | (q[1] >> 3) << 5 | (q[2] >> 3);
          row += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        }
        pad(row);
        pixels += row;
      }
      break;
    }
    case TBmpKind::Pal8:
    case TBmpKind::Pal4:
    case TBmpKind::Pal1: {
      const unsigned bits = kind == TBmpKind::Pal8 ? 8 : kind == TBmpKind::Pal4 ? 4 : 1;
      auto palette = BuildPalette(p, idx, size_t(1) << bits);
      dib = InfoHeader(w, h, bits, 0, static_cast<uint32_t>(palette.size())) + PaletteBytes(palette);
      for (int y = h - 1; y >= 0; --y) {
        // The byte count rounds bits up: 13 pixels at 4 bits are 52 bits, so 7 bytes, padded to 8.
        std::string row((w * bits + 7) / 8, '\0');
        for (int x = 0; x < w; ++x) {
          const unsigned bit = x * bits;
          // The leftmost pixel takes the high bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0;
          // at 1 bit, x = 3 shifts by 4.
          row[bit / 8] = static_cast<char>(row[bit / 8] | idx[size_t(y) * w + x] << (8 - bits - bit % 8));
        }
        pad(row);
        pixels += row;
      }
      break;
    }
    case TBmpKind::Rle8: {
      auto palette = BuildPalette(p, idx, 256);
      dib = InfoHeader(w, h, 8, 1, static_cast<uint32_t>(palette.size())) + PaletteBytes(palette);
      for (int y = h - 1; y >= 0; --y) {
        // Each run is a count byte followed by an index, at most 255 pixels long. Each row ends
        // with the pair 0, 0.
        for (int x = 0; x < w;) {  // runs of equal indexes, one encoded run each
          int run = 1;
          const int v = idx[size_t(y) * w + x];
          while (x + run < w && run < 255 && idx[size_t(y) * w + x + run] == v) ++run;
          pixels += {static_cast<char>(run), static_cast<char>(v)};
          x += run;
        }
        pixels += {'\0', '\0'};
      }
      // The pair 0, 1 ends the bitmap.
      pixels += {'\0', '\1'};
      break;
    }
    case TBmpKind::Bitfields32Alpha: {
      // Compression 3 is bitfields. The 56-byte header holds the red, green, blue and alpha masks
      // at 40 to 52, matching the B, G, R, A byte order below. Four-byte pixels need no row
      // padding.
      dib = InfoHeader(w, h, 32, 3, 0, 56);
      PutU32(dib, 40, 0x00FF0000);
      PutU32(dib, 44, 0x0000FF00);
      PutU32(dib, 48, 0x000000FF);
      PutU32(dib, 52, 0xFF000000);
      for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
          const uint8_t* q = p.At(x, y);
          pixels += {static_cast<char>(q[2]), static_cast<char>(q[1]), static_cast<char>(q[0]), static_cast<char>(q[3])};
        }
      break;
    }
  }
  // The 14-byte file header holds "BM", the total size at 2 and the offset of the pixel data at
  // 10.
  std::string file(14, '\0');
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<uint32_t>(14 + dib.size() + pixels.size()));
  PutU32(file, 10, static_cast<uint32_t>(14 + dib.size()));
  return file + dib + pixels;
}

std::string EncodeIconDib(const TPixels& p, bool alpha) {
  const int w = p.Width, h = p.Height;
  // The doubled height counts the colour rows plus the AND mask rows.
  std::string dib = InfoHeader(w, h * 2, alpha ? 32 : 24, 0, 0);
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const uint8_t* q = p.At(x, y);
      row += {static_cast<char>(q[2]), static_cast<char>(q[1]), static_cast<char>(q[0])};
      if (alpha) row += static_cast<char>(q[3]);
    }
    while (row.size() % 4) row += '\0';
    dib += row;
  }
  // Mask rows use 1 bit per pixel, padded to whole 32-bit words: 13 pixels take 4 bytes.
  const size_t maskStride = (w + 31) / 32 * 4;
  for (int y = h - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < w; ++x)
      if (p.At(x, y)[3] == 0) row[x / 8] = static_cast<char>(row[x / 8] | 0x80 >> (x % 8));
    dib += row;
  }
  return dib;
}

std::string EncodeIco(const std::vector<TIconEntry>& entries) {
  // The 6-byte header (reserved 0, type 1 at 2, count at 4) is followed by one 16-byte directory
  // entry per image.
  std::string out(6 + entries.size() * 16, '\0');
  PutU16(out, 2, 1);
  PutU16(out, 4, static_cast<unsigned>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t e = 6 + i * 16;
    // A size of 256 or more is stored as 0 in the one-byte fields.
    out[e] = static_cast<char>(entries[i].Width >= 256 ? 0 : entries[i].Width);
    out[e + 1] = static_cast<char>(entries[i].Height >= 256 ? 0 : entries[i].Height);
    PutU16(out, e + 4, 1);
    PutU16(out, e + 6, entries[i].Bits);
    PutU32(out, e + 8, static_cast<uint32_t>(entries[i].Data.size()));
    // Data is appended in entry order, so the current length is exactly where this entry's data
    // will start.
    PutU32(out, e + 12, static_cast<uint32_t>(out.size()));
    out += entries[i].Data;
  }
  return out;
}

}  // namespace zeb::test
