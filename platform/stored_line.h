#pragma once
// Helpers for one trimmed line of a stored description in text form, for code
// that edits description text line by line (the reader in stored_reader.h
// builds a tree instead and needs none of them).
//
//   GetPropertyName("Caption = 'a=b'")           == "Caption"
//   GetPropertyValue("Caption = 'a=b'")          == "'a=b'"
//   SetPropertyValue("Width = 100", "250")       == "Width = 250"
//   GetObjectName("object Button1: TZebButton")  == "Button1"
//   GetObjectClass("object Button1: TZebButton") == "TZebButton"
//
// The separator is searched in the whole line, however long.

#include <string>
#include <string_view>

namespace zeb {

// The trimmed text before / after the first Separator; empty for an empty
// line, a line without the separator, and a string continuation line (one
// that starts with "'" or "#").
std::string GetName(std::string_view Line, char Separator);
std::string GetValue(std::string_view Line, char Separator);
// The line up to and including the separator, trimmed, a blank and Value;
// empty when the line has no separator.
std::string SetValue(std::string_view Line, char Separator, std::string_view Value);
// The first blank-separated word (the whole trimmed line without a blank).
std::string GetAttrib(std::string_view Line);

// The same with "=".
std::string GetPropertyName(std::string_view Line);
std::string GetPropertyValue(std::string_view Line);
std::string SetPropertyValue(std::string_view Line, std::string_view Value);

// Object lines ("object", "inherited" or "inline", any case, then
// "Name: Class"): the name without the leading keyword, and the class.
std::string GetObjectName(std::string_view Line);
std::string GetObjectClass(std::string_view Line);
// Whether the first word is "object", "inherited" or "inline" (any case).
bool IsObjectLine(std::string_view Line);

}  // namespace zeb
