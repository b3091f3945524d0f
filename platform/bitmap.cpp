/*
 * Owns a tightly packed RGBA buffer and checks every size and coordinate before touching it.
 * SetSize validates against the limits, fills a new buffer and only then swaps it in, so a throw
 * leaves the old picture intact. Pixel, SetPixel and Scanline go through the offset helpers, which
 * throw EZebBitmapError out of range.
 */
#include "platform/bitmap.h"

namespace zeb {

TZebBitmap::TZebBitmap(int Width, int Height, TZebRGBA Fill) { SetSize(Width, Height, Fill); }

void TZebBitmap::SetSize(int Width, int Height, TZebRGBA Fill) {
  // The product is taken in 64 bits: 65535 x 65535 passes the side checks but overflows int and
  // exceeds kMaxPixels.
  if (Width < 0 || Height < 0 || Width > kMaxSide || Height > kMaxSide ||
      int64_t(Width) * Height > kMaxPixels)
    throw EZebBitmapError("Invalid picture size " + std::to_string(Width) + " x " + std::to_string(Height));
  std::vector<uint8_t> Data(std::size_t(Width) * std::size_t(Height) * 4);
  for (std::size_t I = 0; I < Data.size(); I += 4) {
    Data[I] = Fill.R;
    Data[I + 1] = Fill.G;
    Data[I + 2] = Fill.B;
    Data[I + 3] = Fill.A;
  }
  FData.swap(Data);
  FWidth = Width;
  FHeight = Height;
}

std::size_t TZebBitmap::RowOffset(int Y) const {
  if (Y < 0 || Y >= FHeight) throw EZebBitmapError("Row " + std::to_string(Y) + " is outside the picture");
  // Rows are Width*4 bytes; row 2 of a 10-wide picture starts at byte 80.
  return std::size_t(Y) * std::size_t(FWidth) * 4;
}

std::size_t TZebBitmap::PixelOffset(int X, int Y) const {
  if (X < 0 || X >= FWidth || Y < 0 || Y >= FHeight)
    throw EZebBitmapError("Pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") is outside the picture");
  return (std::size_t(Y) * std::size_t(FWidth) + std::size_t(X)) * 4;
}

TZebRGBA TZebBitmap::Pixel(int X, int Y) const {
  const uint8_t* P = FData.data() + PixelOffset(X, Y);
  return TZebRGBA{P[0], P[1], P[2], P[3]};
}

void TZebBitmap::SetPixel(int X, int Y, TZebRGBA Color) {
  uint8_t* P = FData.data() + PixelOffset(X, Y);
  P[0] = Color.R;
  P[1] = Color.G;
  P[2] = Color.B;
  P[3] = Color.A;
}

bool TZebBitmap::HasTransparency() const {
  // Starts at byte 3, the first alpha byte, and steps one pixel; an empty picture returns false.
  for (std::size_t I = 3; I < FData.size(); I += 4)
    if (FData[I] != 255) return true;
  return false;
}

}  // namespace zeb
