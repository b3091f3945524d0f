#pragma once
// The CSS text of a colour and the test whether a colour is sent at all.

#include <string>

#include "platform/color.h"

namespace zeb {

// "none" for -1, "rgba(0,0,0,0)" for clNone, else "#RRGGBB" (system colours resolved).
std::string zebColor2Web(TColor Color);
// False for -1 and clBtnFace. With the default -1: true unless the colour is
// clWindowText or black. Otherwise true when the colour differs from the
// default both as a value and as RGB.
bool ZebRenderColor(TColor Color, TColor DefaultColor);

}  // namespace zeb
