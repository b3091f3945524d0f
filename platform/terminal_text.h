#pragma once
// Text for a terminal line: how many cells a UTF-8 string takes, cutting it
// to a number of cells, and keeping control characters out of it. Widths come
// from a small table of our own, not from the C library's wcwidth, so they do
// not change with the locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace zeb {

// Cells one code point takes: 0 (combining marks, zero-width characters),
// 2 (East Asian wide and full-width characters, most emoji) or 1.
int CodePointCells(uint32_t Cp);
// Cells of a whole UTF-8 text; an invalid byte counts as one cell.
int TextCells(std::string_view Utf8);
// The longest prefix that fits in Cells cells, cut only between characters
// (a wide character that would straddle the edge is left out).
std::string TruncateToCells(std::string_view Utf8, int Cells);
// Control characters (C0, DEL, C1), invalid bytes and line breaks become "?",
// so that the text cannot move the cursor or send terminal commands.
std::string TerminalSafeText(std::string_view Utf8);

}  // namespace zeb
