/*
 * Byte-level string helpers for the JavaScript writers: searching, replacing, affix tests,
 * trimming, hex output and a case-insensitive order. No function keeps state, and only ASCII
 * letters are folded for case.
 */
#include "js/js_string_utils.h"

#include <algorithm>
#include <cctype>

namespace zeb {

namespace {
// Folds only ASCII A to Z; other bytes, including those of UTF-8 sequences, compare by their
// value.
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
}  // namespace

std::size_t FirstDelimiter(std::string_view Delimiters, std::string_view S, std::size_t Offset) {
  if (Offset >= S.size()) return std::string::npos;
  return S.find_first_of(Delimiters, Offset);
}

std::size_t RPosEx(std::string_view Sub, std::string_view S, std::size_t Offset) {
  std::size_t p = S.rfind(Sub);
  // rfind gives the last start in all of S, so if that start lies before Offset, no occurrence
  // lies at or after it.
  if (p == std::string_view::npos || p < Offset) return std::string::npos;
  return p;
}

int RCaseOf(std::string_view S, const std::vector<std::string>& Cases) {
  for (std::size_t i = 0; i < Cases.size(); ++i)
    if (S.find(Cases[i]) != std::string_view::npos) return static_cast<int>(i);
  return -1;
}

std::string ReplaceAll(std::string_view S, std::string_view From, std::string_view To) {
  std::string out;
  // An empty From would match at every position and never advance, so S is returned unchanged.
  if (From.empty()) return std::string(S);
  out.reserve(S.size());
  std::size_t i = 0;
  while (true) {
    std::size_t p = S.find(From, i);
    if (p == std::string_view::npos) break;
    out.append(S.substr(i, p - i));
    out.append(To);
    // The search resumes after the match, so inserted text is never rescanned: replacing "aa" by
    // "b" in "aaa" gives "ba".
    i = p + From.size();
  }
  out.append(S.substr(i));
  return out;
}

bool StartsWith(std::string_view S, std::string_view Prefix) { return S.substr(0, Prefix.size()) == Prefix; }
bool EndsWith(std::string_view S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}
bool Contains(std::string_view S, std::string_view Sub) { return S.find(Sub) != std::string_view::npos; }

std::string Trim(std::string_view S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return std::string(S.substr(b, e - b));
}

std::string IntToHex(unsigned long long Value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    // Digits are prepended, lowest nibble first; the do-while gives "0" for zero, and 255 gives
    // "FF".
    out.insert(out.begin(), digits[Value & 15]);
    Value >>= 4;
  } while (Value);
  return out;
}

bool TextLess::operator()(std::string_view A, std::string_view B) const {
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char x, char y) {
    return Lower(static_cast<unsigned char>(x)) < Lower(static_cast<unsigned char>(y));
  });
}

}  // namespace zeb
