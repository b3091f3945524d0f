#pragma once
// Points and rectangles in pixels, as bounds, client areas and alignment use
// them. A rectangle holds its edges; Right and Bottom are exclusive, so the
// width is Right - Left.

#include <ostream>

namespace zeb {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  // A rectangle from its position and size.
  static constexpr TRect Bounds(int left, int top, int width, int height) noexcept {
    return TRect{left, top, left + width, top + height};
  }
  constexpr int Width() const noexcept { return Right - Left; }
  constexpr int Height() const noexcept { return Bottom - Top; }
  constexpr bool IsEmpty() const noexcept { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// "(left,top width x height)" for test messages.
inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
  return out << '(' << r.Left << ',' << r.Top << ' ' << r.Width() << 'x' << r.Height() << ')';
}

}  // namespace zeb
