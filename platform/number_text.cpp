// Strict reading of typed numbers.

#include "platform/number_text.h"

#include <charconv>
#include <cmath>

namespace zeb {

namespace {

// Only spaces and tabs count as blanks.
std::string_view TrimBlanks(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Quoted for a message, cut when long (the text is the user's own).
std::string Quoted(std::string_view t) {
  // Cuts at 40 bytes, then steps back over UTF-8 continuation bytes (10xxxxxx) so that no
  // character is split; "..." marks a cut.
  std::size_t cut = t.size() > 40 ? 40 : t.size();
  while (cut < t.size() && cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
  return "\"" + std::string(t.substr(0, cut)) + (cut < t.size() ? "...\"" : "\"");
}

// The text in the C notation ("-12.5e3") when it has the form of a number
// with `separator` as the decimal separator; empty otherwise.
std::string Normalized(std::string_view t, char separator) {
  std::string out;
  std::size_t i = 0;
  // A "+" is dropped and a "-" kept: with "," as separator, "-3,5e2" gives "-3.5e2".
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') out += '-';
    ++i;
  }
  // Digits are counted on both sides of the separator, so ",5" reads as ".5", while "+" or ","
  // alone gives empty.
  int digits = 0;
  while (i < t.size() && IsDigit(t[i])) out += t[i++], ++digits;
  if (i < t.size() && t[i] == separator) {
    out += '.';
    ++i;
    while (i < t.size() && IsDigit(t[i])) out += t[i++], ++digits;
  }
  if (digits == 0) return {};
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out += t[i++];
    int exponent = 0;
    while (i < t.size() && IsDigit(t[i])) out += t[i++], ++exponent;
    // An exponent mark needs digits: "1e" and "1e+" are refused.
    if (exponent == 0) return {};
  }
  // Anything left over refuses the text. With "." as separator, "3,5" stops at "," and gives
  // empty.
  return i == t.size() ? out : std::string();
}

std::string NotANumber(std::string_view t, char separator) {
  return Quoted(t) + " is not a number (the decimal separator is \"" + std::string(1, separator) + "\")";
}

}  // namespace

TTypedInteger ReadTypedInteger(std::string_view text, char decimalSeparator) {
  const std::string_view t = TrimBlanks(text);
  // Plain means an optional sign followed by at least one digit, and nothing else; "+" alone and
  // "-+5" are not plain.
  const std::size_t digitsFrom = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  bool plain = digitsFrom < t.size();
  for (std::size_t j = digitsFrom; j < t.size(); ++j) plain = plain && IsDigit(t[j]);
  if (!plain) {
    // A text that reads as a decimal, such as "12,5" with ",", is named "not a whole number"
    // rather than "not a number".
    if (!Normalized(t, decimalSeparator).empty()) return Quoted(t) + " is not a whole number";
    return NotANumber(t, decimalSeparator);
  }
  const std::size_t from = t[0] == '+' ? 1 : 0;  // from_chars reads "-" but not "+"
  int64_t value = 0;
  const auto r = std::from_chars(t.data() + from, t.data() + t.size(), value);
  // from_chars fails past int64_t, e.g. for "9223372036854775808".
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return Quoted(t) + " is out of range";
  return value;
}

TTypedDecimal ReadTypedDecimal(std::string_view text, char decimalSeparator) {
  const std::string_view t = TrimBlanks(text);
  const std::string c = Normalized(t, decimalSeparator);
  if (c.empty()) return NotANumber(t, decimalSeparator);
  double value = 0;
  const auto r = std::from_chars(c.data(), c.data() + c.size(), value);
  // from_chars reports 1e999 as out of range; isfinite also refuses any infinite result.
  if (r.ec != std::errc() || r.ptr != c.data() + c.size() || !std::isfinite(value)) return Quoted(t) + " is out of range";
  return value;
}

}  // namespace zeb
