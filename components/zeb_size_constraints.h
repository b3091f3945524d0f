#pragma once
// Size limits of a control (0 = no limit); bounds are clamped to them.

#include "platform/published_properties.h"

namespace zeb {

class TZebSizeConstraints : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebSizeConstraints)
 public:
  int MaxWidth = 0;
  int MinWidth = 0;
  int MaxHeight = 0;
  int MinHeight = 0;
  // The maximum is applied first, then the minimum.
  int ClampWidth(int Width) const { return Clamp(Width, MinWidth, MaxWidth); }
  int ClampHeight(int Height) const { return Clamp(Height, MinHeight, MaxHeight); }

 private:
  static int Clamp(int Value, int Min, int Max) {
    if (Max > 0 && Value > Max) Value = Max;
    if (Min > 0 && Value < Min) Value = Min;
    return Value;
  }
};

}  // namespace zeb
