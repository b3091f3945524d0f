/*
 * Turns a TColor into CSS text and decides whether a colour is sent at all.
 */
#include "components/zeb_web_color.h"

#include <cstdio>

namespace zeb {

std::string zebColor2Web(TColor Color) {
  if (Color == -1) return "none";
  if (Color == clNone) return "rgba(0,0,0,0)";
  const uint32_t RGB = ColorToRGB(Color);
  char Text[16];
  std::snprintf(Text, sizeof Text, "#%02X%02X%02X", GetRValue(RGB), GetGValue(RGB), GetBValue(RGB));
  return Text;
}

bool ZebRenderColor(TColor Color, TColor DefaultColor) {
  if (Color == -1 || Color == clBtnFace) return false;
  // With no default, a colour that resolves to black is left out, just as clWindowText is.
  if (DefaultColor == -1) return Color != clWindowText && ColorToRGB(Color) != 0;
  // Both comparisons must differ, so a colour resolving to the default's RGB is not sent.
  return Color != DefaultColor && ColorToRGB(Color) != ColorToRGB(DefaultColor);
}

}  // namespace zeb
