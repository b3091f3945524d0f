/*
 * Measures and trims UTF-8 text for a terminal line by decoding it one code point at a time with
 * NextUtf8CodePoint and looking each one up in two sorted range tables: zero-width ranges give 0
 * cells, wide ranges give 2, and everything else gives 1. TextCells adds these widths up.
 * TruncateToCells stops before the first code point that would overflow. TerminalSafeText replaces
 * control characters and undecodable bytes with '?'.
 */
#include "platform/terminal_text.h"

#include <algorithm>
#include <iterator>

#include "platform/utf8.h"

namespace zeb {

namespace {

struct TRange {
  uint32_t First, Last;
};

bool InRanges(uint32_t Cp, const TRange* Begin, const TRange* End) {
  // upper_bound finds the first range that starts above Cp, so the range before it is the only one
  // that can hold Cp. For example, 0x0301 lands after {0x0300, 0x036F}, and 0x0301 <= 0x036F gives
  // true. The tables must stay sorted by First and must not overlap.
  const TRange* It = std::upper_bound(Begin, End, Cp, [](uint32_t V, const TRange& R) { return V < R.First; });
  return It != Begin && Cp <= std::prev(It)->Last;
}

// Combining marks and zero-width characters (sorted).
constexpr TRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x202A, 0x202E}, {0x2060, 0x2064}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xE0100, 0xE01EF}};

// East Asian wide and full-width characters, emoji (sorted).
constexpr TRange kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
    {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
    {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
    {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
    {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
    {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F251},
    {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD}};

bool IsControl(uint32_t Cp) { return Cp < 0x20 || (Cp >= 0x7F && Cp <= 0x9F); }

}  // namespace

// Zero-width is checked first, so a code point in both tables would count as 0.
int CodePointCells(uint32_t Cp) {
  if (InRanges(Cp, std::begin(kZeroWidth), std::end(kZeroWidth))) return 0;
  if (InRanges(Cp, std::begin(kWide), std::end(kWide))) return 2;
  return 1;
}

int TextCells(std::string_view Utf8) {
  int Cells = 0;
  // Each step moves Pos past one code point, or past one byte for an undecodable byte, which then
  // counts as U+FFFD's single cell.
  for (std::size_t Pos = 0; Pos < Utf8.size();) Cells += CodePointCells(NextUtf8CodePoint(Utf8, Pos));
  return Cells;
}

std::string TruncateToCells(std::string_view Utf8, int Cells) {
  int Used = 0;
  std::size_t Pos = 0;
  while (Pos < Utf8.size()) {
    std::size_t Next = Pos;
    const int Width = CodePointCells(NextUtf8CodePoint(Utf8, Next));
    // The loop stops at the first code point that does not fit, even if a narrower one comes
    // later. For example, "ab" followed by a wide character with Cells 3 gives "ab", because 2 + 2
    // > 3. Zero-width marks right after the last kept character add nothing, so they are kept.
    if (Used + Width > Cells) break;
    Used += Width;
    Pos = Next;
  }
  return std::string(Utf8.substr(0, Pos));
}

std::string TerminalSafeText(std::string_view Utf8) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (std::size_t Pos = 0; Pos < Utf8.size();) {
    const std::size_t Start = Pos;
    const uint32_t Cp = NextUtf8CodePoint(Utf8, Pos);
    // A U+FFFD that consumed only one byte of 0x80 or above is a decoding failure. A real U+FFFD
    // in the input takes three bytes and is kept.
    const bool Invalid = Cp == 0xFFFD && Pos - Start == 1 && static_cast<unsigned char>(Utf8[Start]) >= 0x80;
    // A C1 control decodes from two bytes, and those two bytes become a single '?'.
    if (IsControl(Cp) || Invalid)
      Out += '?';
    else
      Out.append(Utf8.substr(Start, Pos - Start));
  }
  return Out;
}

}  // namespace zeb
