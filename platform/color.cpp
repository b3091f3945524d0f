/*
 * Converts colours between identifier names, a text form and an RGB value. Name lookups walk one
 * table in order, matching names case-insensitively. A colour with no name is written as '$'
 * followed by eight hex digits. StringToColor reads that form back, and also accepts '0x' hex and
 * decimal. ColorToRGB passes plain colours through without their top byte, and maps colours whose
 * top byte is 0xFF through a fixed table by their low byte.
 */
#include "platform/color.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <utility>

#include "platform/string_list.h"

namespace zeb {

namespace {

// Searched linearly in both directions; when two names share one value, ColorToIdent returns the
// one listed first.
const std::pair<const char*, TColor> kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clNone", clNone},
    {"clDefault", clDefault},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clInfoText", clInfoText},
    {"clInfoBk", clInfoBk},
    {"clHotLight", clHotLight},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuBar", clMenuBar},
};

}  // namespace

std::optional<TColor> IdentToColor(std::string_view name) {
  for (const auto& [n, c] : kColorNames)
    if (SameText(n, name)) return c;
  return std::nullopt;
}

std::optional<std::string> ColorToIdent(TColor color) {
  for (const auto& [n, c] : kColorNames)
    if (c == color) return std::string(n);
  return std::nullopt;
}

std::string ColorToString(TColor color) {
  if (auto name = ColorToIdent(color)) return *name;
  char buf[16];
  // The full 32-bit value is written as eight uppercase hex digits, so 0x00123456 gives
  // "$00123456". Sixteen bytes hold the '$', the digits and the terminator.
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<unsigned>(color));
  return buf;
}

uint32_t ColorToRGB(TColor color) {
  // Default system colours of a desktop, as 0x00BBGGRR, by index.
  static const uint32_t kSystemColors[] = {
      0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
      0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xE1FFFF, 0xB5B5B5, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xD77800, 0xF0F0F0};
  const auto value = static_cast<uint32_t>(color);
  // A top byte of 0xFF marks an index into the table above: 0xFF000005 yields entry 5, and an
  // index past the table's end yields 0.
  if ((value & 0xFF000000u) == 0xFF000000u) {
    const uint32_t index = value & 0xFFu;
    return index < std::size(kSystemColors) ? kSystemColors[index] : 0;
  }
  // Otherwise the low 24 bits come back unchanged and the top byte is dropped.
  return value & 0x00FFFFFFu;
}

std::optional<TColor> StringToColor(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only spaces are trimmed, not tabs or other whitespace.
  if (text.empty()) return std::nullopt;
  // Names are tried first, so text that matches a name never reaches the number parsers.
  if (auto named = IdentToColor(text)) return named;
  // A "0x" prefix needs at least one character after it. A bare "0x" falls through to the decimal
  // parse, which stops at the 'x' and fails.
  if (text.front() == '$' || (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
    text.remove_prefix(text.front() == '$' ? 1 : 2);
    // At most eight hex digits are allowed, so the value fits in 32 bits. from_chars into an
    // unsigned value rejects a sign, and the end check rejects trailing characters.
    if (text.empty() || text.size() > 8) return std::nullopt;
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return static_cast<TColor>(v);
  }
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  // Both the signed and unsigned 32-bit ranges are accepted: "-1" wraps through the uint32 cast to
  // 0xFFFFFFFF, the same value that "4294967295" gives.
  if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) return std::nullopt;
  return static_cast<TColor>(static_cast<uint32_t>(v));
}

}  // namespace zeb
