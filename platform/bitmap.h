#pragma once
// A picture in memory: Width x Height pixels of four bytes each, in the order
// red, green, blue, alpha (0 transparent, 255 opaque), rows from top to
// bottom without padding. It is what pictures are drawn into, decoded into and
// encoded from (PNG, JPEG); it knows nothing of file formats itself.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zeb {

class EZebBitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TZebRGBA {
  uint8_t R = 0, G = 0, B = 0, A = 255;

  // 0xRRGGBB, alpha left out.
  uint32_t RGB() const { return (uint32_t(R) << 16) | (uint32_t(G) << 8) | B; }
  static TZebRGBA FromRGB(uint32_t RGB, uint8_t Alpha = 255) {
    return TZebRGBA{uint8_t(RGB >> 16), uint8_t(RGB >> 8), uint8_t(RGB), Alpha};
  }
  bool operator==(const TZebRGBA&) const = default;
};

class TZebBitmap {
 public:
  // Pictures of more pixels (64 Mi pixels, 256 MiB) or longer sides are
  // refused, whatever asks for them: sizes often come from files.
  static constexpr int64_t kMaxPixels = int64_t(64) * 1024 * 1024;
  static constexpr int kMaxSide = 65535;

  TZebBitmap() = default;
  // Throws EZebBitmapError for a negative size or one beyond the limits.
  TZebBitmap(int Width, int Height, TZebRGBA Fill = TZebRGBA{0, 0, 0, 0});

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  // New size; every pixel becomes Fill.
  void SetSize(int Width, int Height, TZebRGBA Fill = TZebRGBA{0, 0, 0, 0});

  // All pixels, Width * Height * 4 bytes.
  const std::vector<uint8_t>& Data() const { return FData; }
  uint8_t* Scanline(int Y) { return FData.data() + RowOffset(Y); }
  const uint8_t* Scanline(int Y) const { return FData.data() + RowOffset(Y); }
  // Throw EZebBitmapError outside the picture.
  TZebRGBA Pixel(int X, int Y) const;
  void SetPixel(int X, int Y, TZebRGBA Color);

  // True when some pixel is not fully opaque.
  bool HasTransparency() const;
  bool operator==(const TZebBitmap& Other) const = default;

 private:
  std::size_t RowOffset(int Y) const;
  std::size_t PixelOffset(int X, int Y) const;
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FData;
};

}  // namespace zeb
