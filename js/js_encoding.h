#pragma once
// Encoders that turn server values into JavaScript text. Every server string
// that reaches the browser goes through StrToJS.
//
// Control characters with a meaning for the encoders:
//   character 1 (C1)  becomes a single backslash, so code can write an escape
//                     such as \d in a regular expression;
//   character 2 (C2)  after the first "%" marks a browser-side placeholder (%0..%9);
//   character 3       as the first character marks a regular expression literal;
//   character 4       (IdentDelim) is deleted.

#include <string>
#include <string_view>

namespace zeb {

inline constexpr char C1 = '\x01';
inline constexpr char C2 = '\x02';

// Escaped text without surrounding quotes. With ANewLineOnly, backslashes and
// angle brackets are left alone (the text is already JavaScript).
std::string ConvertSpecialChars(std::string_view S, bool ANewLineOnly = false);
// Text for a single-quoted JS string: ConvertSpecialChars with "'" escaped too.
std::string ConvertSpecialCharsSQ(std::string_view S);
// A JS string literal, a regular expression literal or a concatenation with a placeholder.
std::string StrToJS(std::string_view S);
// Text for HTML content and quoted attribute values: & < > " ' as entities.
std::string HtmlEncode(std::string_view S);
// S with every special character deleted.
std::string RemoveSpecialChars(std::string_view S);
// CR LF, then CR, then LF replaced by "<br>".
std::string NewLine2BR(std::string_view S);
// General number format, 15 significant digits, "." as decimal separator.
std::string FloatToStrx(double Value);
// Currency (four fixed decimals) as decimal text with ".".
std::string CurrencyToStrx(long long ScaledBy10000);
// JS text of an enumeration value given by its name: cssPX -> "px", cssPerc -> "%".
std::string EnumToJSString(std::string_view ValueName);
// Turns a command with %0..%9 placeholders into function parameters and body.
void JSBuildFunction(std::string_view Command, std::string& Params, std::string& Body, bool AddReturn);
// "function(" + Params + "){" + Body + "}" with the value of the last statement returned.
std::string JSWriteFunction(std::string_view Command);
// A piece of a JS string literal; "%" marks a browser-side expression.
std::string SurroundAjaxParam(std::string_view Param);
// Replaces every invalid UTF-8 sequence by U+FFFD (maximal subparts, as browsers decode).
std::string SanitizeUtf8(std::string_view S);
// True when Body (without slashes) and Flags form a regular expression literal a
// browser accepts; used to decide whether a regular expression text is emitted as such.
bool IsSafeRegExpLiteral(std::string_view Body, std::string_view Flags);

}  // namespace zeb
