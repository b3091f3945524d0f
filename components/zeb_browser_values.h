#pragma once
// Numbers a browser reports (sizes, positions, key codes) are taken only when
// they are plain numbers within range; anything else is ignored, as if the
// browser had not sent it.

#include <string>

namespace zeb {

class TZebStrings;

// The largest width or height, and the largest distance of a position from
// 0, that a browser may report.
inline constexpr int kZebMaxBrowserSize = 100000;

// Value := the parameter Name when it is a number (no more than 12
// characters, "." as decimal separator, cut towards zero) within Min..Max.
bool ZebParamInt(TZebStrings& Params, const std::string& Name, int Min, int Max, int& Value);
// A reported size: both "w" and "h" (or the given names) within 0..kZebMaxBrowserSize.
bool ZebBrowserSize(TZebStrings& Params, int& Width, int& Height, const char* WName = "w", const char* HName = "h");
// A reported position: both "x" and "y" (or the given names) within ±kZebMaxBrowserSize.
bool ZebBrowserPosition(TZebStrings& Params, int& X, int& Y, const char* XName = "x", const char* YName = "y");

}  // namespace zeb
