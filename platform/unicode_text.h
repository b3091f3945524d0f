#pragma once
// Unicode-aware text operations on UTF-8 strings, through ICU: full case
// mapping (independent of the process locale) and canonical decomposition.
// Bytes that are not UTF-8 come back as U+FFFD.

#include <string>
#include <string_view>

namespace zeb {

std::string UnicodeUpperCase(std::string_view Text);
std::string UnicodeLowerCase(std::string_view Text);
// Normalisation form D (canonical decomposition), so that "é" and "e" + U+0301 compare equal.
std::string UnicodeNormalizeNFD(std::string_view Text);

}  // namespace zeb
