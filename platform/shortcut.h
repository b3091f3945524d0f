#pragma once
// Keyboard shortcuts as the desktop stores them: a virtual key code in the low
// byte and the modifier bits scShift, scCtrl and scAlt.

#include <cstdint>
#include <string>

namespace zeb {

using TShortCut = uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// "Ctrl+Shift+S", "F5", "Del"; empty for 0 or a key without a name.
std::string ShortCutToText(TShortCut ShortCut);

}  // namespace zeb
