#pragma once
// Small picture files made in the test with the same libraries (and, for
// BMP and ICO, by hand), from RGBA pixels.

#include <cstdint>
#include <string>
#include <vector>

namespace zeb::test {

struct TPixels {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;
  uint8_t* At(int x, int y) { return &Rgba[(size_t(y) * Width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &Rgba[(size_t(y) * Width + x) * 4]; }
};

// A w x h test card: every pixel a different colour, alpha 255 unless `alpha`.
TPixels TestCard(int w, int h, bool alpha = false);

std::string EncodePng(const TPixels& p);
std::string EncodeJpeg(const TPixels& p, int quality = 100);
// Palette of the card's colours (at most 255); fully transparent pixels take
// the transparent index.
std::string EncodeGif(const TPixels& p, bool interlace = false);

enum class TBmpKind { Rgb24, Pal8, Pal4, Pal1, Rle8, Bitfields32Alpha, Rgb16, TopDown24 };
// Pal* kinds map colours to a palette built from the pixels (at most 2^bits).
std::string EncodeBmp(const TPixels& p, TBmpKind kind);
// The bitmap of an icon entry (no file header): 32-bit BGRA when `alpha`,
// else 24-bit with the AND mask from alpha == 0.
std::string EncodeIconDib(const TPixels& p, bool alpha);
// An ICO file of the given entries (each PNG or DIB data with its size).
struct TIconEntry {
  int Width, Height, Bits;
  std::string Data;
};
std::string EncodeIco(const std::vector<TIconEntry>& entries);

void PutU16(std::string& s, size_t at, unsigned v);
void PutU32(std::string& s, size_t at, uint32_t v);

}  // namespace zeb::test
