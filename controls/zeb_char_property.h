#pragma once
// Single-character properties (PasswordChar, CharEOL) as stored descriptions
// write them: a text of one character, empty for none.

#include <string>

#include "platform/utf8.h"

namespace zeb {

inline std::string ZebCharText(char32_t Value) { return Value ? Utf8Of(static_cast<uint32_t>(Value)) : std::string(); }

// The first character of a text; 0 for an empty text.
inline char32_t ZebFirstChar(const std::string& Text) {
  if (Text.empty()) return 0;
  std::size_t Pos = 0;
  return static_cast<char32_t>(NextUtf8CodePoint(Text, Pos));
}

}  // namespace zeb
