#pragma once
// Small string helpers shared by the JavaScript writers. Positions are 0-based;
// "not found" is std::string::npos.

#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"  // SameText, LowerCase, UpperCase

namespace zeb {

// First position at or after Offset whose character is one of Delimiters.
std::size_t FirstDelimiter(std::string_view Delimiters, std::string_view S, std::size_t Offset = 0);
// Position of the last occurrence of Sub that starts at or after Offset (overlapping matches count).
std::size_t RPosEx(std::string_view Sub, std::string_view S, std::size_t Offset = 0);
// Index of the first element of Cases that occurs in S, -1 when none.
int RCaseOf(std::string_view S, const std::vector<std::string>& Cases);

std::string ReplaceAll(std::string_view S, std::string_view From, std::string_view To);
bool StartsWith(std::string_view S, std::string_view Prefix);
bool EndsWith(std::string_view S, std::string_view Suffix);
bool Contains(std::string_view S, std::string_view Sub);
std::string Trim(std::string_view S);
// Upper-case hexadecimal with at least one digit.
std::string IntToHex(unsigned long long Value);

// Case-insensitive ordering of names, as the sorted registries use.
struct TextLess {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const;
};

}  // namespace zeb
