/*
 * Turns server strings into JavaScript source text. ConvertSpecialChars is the core. It returns
 * text with no special byte unchanged; otherwise it repairs UTF-8 with SanitizeUtf8, drops
 * IdentDelim, and escapes quotes, line breaks, comment pairs and marker bytes, turning C1 into a
 * backslash where C1MayEscape allows it. StrToJS builds on it to emit a string literal, a regular
 * expression literal checked by IsSafeRegExpLiteral (through RegExpBodyEnd and ParseEscape), or a
 * concatenation around a %n placeholder. The remaining functions format numbers, currency, HTML
 * text, enum names and small function wrappers.
 */
#include "js/js_encoding.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "js/js_markers.h"
#include "js/js_string_utils.h"

namespace zeb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// True when count characters starting at from exist and are all hexadecimal; a run that would pass
// the end is rejected, so callers need no length check of their own.
bool IsHexRun(std::string_view s, std::size_t from, std::size_t count) {
  if (from + count > s.size()) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (!IsHex(s[i])) return false;
  return true;
}

bool IsUtf8Valid(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;  // fast path only for pure ASCII
  return true;
}

}  // namespace

std::string SanitizeUtf8(std::string_view S) {
  // Text of pure ASCII cannot hold an invalid sequence, so it is copied without decoding; any byte
  // from 0x80 up sends the whole text through the decoder below.
  if (IsUtf8Valid(S)) return std::string(S);
  // The decoding algorithm of the browsers: an invalid sequence is replaced by one
  // U+FFFD per maximal subpart, and the offending byte is looked at again.
  const char* replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(S.size() + 8);
  // needed is the number of continuation bytes the current lead byte asks for, seen is how many
  // have arrived, lower and upper bound only the next continuation byte, and start is where the
  // sequence began.
  unsigned cp = 0, needed = 0, seen = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  std::size_t start = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(S[i]);
    if (needed == 0) {
      start = i;
      if (b < 0x80) {
        out += static_cast<char>(b);
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
        cp = b & 0x1F;
      } else if (b >= 0xE0 && b <= 0xEF) {
        // E0 must be followed by A0..BF, since lower bytes would be overlong forms, and ED by
        // 80..9F, since higher ones encode surrogates; F0 and F4 below narrow the same way to
        // 90..BF and 80..8F, keeping code points in range.
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
        cp = b & 0x0F;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
        cp = b & 0x07;
      } else {
        // C0, C1, F5..FF and a continuation byte without a lead each become one U+FFFD.
        out += replacement;
      }
      continue;
    }
    // Example: with E2 82 41, the decoder accepts 82; 41 is then out of range, so one U+FFFD
    // stands for E2 82 and 41 is copied on the next pass, giving U+FFFD followed by "A".
    if (b < lower || b > upper) {
      cp = needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out += replacement;
      --i;  // look at this byte again
      continue;
    }
    // The narrowed range applies only to the first continuation byte.
    lower = 0x80;
    upper = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    if (++seen == needed) {
      // A complete sequence is copied byte for byte from its lead, so valid text passes unchanged.
      out.append(S.substr(start, i - start + 1));
      cp = needed = seen = 0;
    }
  }
  // A sequence cut off by the end of the text becomes one U+FFFD.
  if (needed != 0) out += replacement;
  return out;
}

namespace {

// Whether a C1 at position i of s may become a backslash: only when it starts an
// escape that cannot end the literal or swallow an escape written by the encoder.
bool C1MayEscape(std::string_view s, std::size_t i) {
  std::size_t j = i + 1;
  if (j >= s.size()) return false;
  char c = s[j];
  // At the end of the text, or before a control or non-ASCII byte, the C1 gets no escape, and
  // ConvertSpecialChars then drops it.
  if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
  switch (c) {
    case '\\': case '"': case '<': case '>': case '%':
      return false;
    case '/':
      return !(j + 1 < s.size() && s[j + 1] == '*');
    case '*':
      return !(j + 1 < s.size() && s[j + 1] == '/' && !(j + 2 < s.size() && s[j + 2] == '*'));
    case 'x':
      return IsHexRun(s, j + 1, 2);
    case 'u':
      return IsHexRun(s, j + 1, 4);
    default:
      // Digits are refused, since a backslash before them forms an octal-style escape; any other
      // printable character is accepted.
      return !IsDigit(c);
  }
}

}  // namespace

// The apostrophe is replaced after the other escapes, as \x27, so it cannot close a single-quoted
// literal.
std::string ConvertSpecialCharsSQ(std::string_view S) { return ReplaceAll(ConvertSpecialChars(S), "'", "\\x27"); }

std::string HtmlEncode(std::string_view S) {
  std::string out;
  out.reserve(S.size() + 16);
  for (char c : S) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// Bytes that the encoder changes or looks at: within the literal (Loop), and
// also before it (Any: bytes that need UTF-8 checking and IdentDelim, which is
// dropped). Everything else is copied as it stands.
struct TSpecialBytes {
  // Both tables are indexed by byte value and filled at compile time through the constexpr
  // constructor.
  bool Loop[256] = {};
  bool Any[256] = {};
  constexpr TSpecialBytes() {
    for (unsigned char c : {'\\', '<', '>', '"', '/', '*', '$', '\r', '\n', '\0'}) Loop[c] = true;
    for (char c : {C1, JSDelim, CommandDelim, '\xE2'}) Loop[static_cast<unsigned char>(c)] = true;
    // Any is a superset of Loop. It adds every non-ASCII byte, which sends the text through
    // SanitizeUtf8, and IdentDelim, which is removed before the loop, so Loop never needs it.
    for (int c = 0; c < 256; ++c) Any[c] = Loop[c] || c >= 0x80;
    Any[static_cast<unsigned char>(IdentDelim)] = true;
  }
};
constexpr TSpecialBytes kSpecial;

}  // namespace

std::string ConvertSpecialChars(std::string_view S, bool ANewLineOnly) {
  // Most texts (captions, names, numbers) have nothing to escape.
  std::size_t k = 0;
  while (k < S.size() && !kSpecial.Any[static_cast<unsigned char>(S[k])]) ++k;
  // Only text with at least one byte in Any is copied, repaired and escaped; "Total 12", for
  // example, is returned unchanged.
  if (k == S.size()) return std::string(S);

  // Repair comes first, so every later step and the browser see only valid UTF-8.
  std::string clean = SanitizeUtf8(S);
  if (clean.find(IdentDelim) != std::string::npos) {
    std::string kept;
    kept.reserve(clean.size());
    for (char c : clean)
      if (c != IdentDelim) kept += c;
    clean = std::move(kept);
  }
  const std::string& s = clean;
  const std::size_t n = s.size();
  // "/*" pairs are escaped before any "*/" pair.
  auto slashStar = [&s, n](std::size_t i) { return i + 1 < n && s[i] == '/' && s[i + 1] == '*'; };

  std::string out;
  out.reserve(n + n / 8 + 8);
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[i];
    // Runs of bytes outside Loop are copied with one append.
    if (!kSpecial.Loop[static_cast<unsigned char>(c)]) {
      std::size_t j = i + 1;
      while (j < n && !kSpecial.Loop[static_cast<unsigned char>(s[j])]) ++j;
      out.append(s, i, j - i);
      i = j - 1;
      continue;
    }
    if (slashStar(i)) {
      out += "\\/\\*";
      ++i;
      // "/*/": the slash after the escaped star still closes a comment.
      if (i + 1 < n && s[i + 1] == '/' && !slashStar(i + 1)) {
        out += "\\/";
        ++i;
      }
      continue;
    }
    if (c == '*' && i + 1 < n && s[i + 1] == '/' && !slashStar(i + 1)) {
      out += "\\*\\/";
      ++i;
      continue;
    }
    switch (c) {
      case '\\':
        // With ANewLineOnly the text is already JavaScript, so backslashes and angle brackets pass
        // through; quotes, line breaks, comment pairs and marker bytes are still escaped.
        out += ANewLineOnly ? "\\" : "\\\\";
        break;
      case '<':
        // \x3C and \x3E keep raw "<" and ">" out of the text, so a sequence such as "</script>"
        // cannot appear in it.
        out += ANewLineOnly ? "<" : "\\x3C";
        break;
      case '>':
        out += ANewLineOnly ? ">" : "\\x3E";
        break;
      case '"':
        out += "\\\"";
        break;
      case C1:
        // Two C1 in a row stand for one literal backslash, written as "\\". A single C1 becomes a
        // backslash only where C1MayEscape allows it and is dropped otherwise: C1 "d" gives "\d",
        // but C1 followed by a quote gives just "\"".
        if (i + 1 < n && s[i + 1] == C1) {
          out += "\\\\";
          ++i;
        } else if (C1MayEscape(s, i)) {
          out += '\\';
        }
        break;
      case '\r':
        // CR LF and a lone CR both become a single "\n".
        out += "\\n";
        if (i + 1 < n && s[i + 1] == '\n') ++i;
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\x00";
        break;
      // The marker bytes of js_markers.h are written as hex escapes, like NUL above, so none of
      // them appears raw in the output.
      case JSDelim:
        out += "\\x03";
        break;
      case CommandDelim:
        out += "\\x05";
        break;
      case '$':
        // "-$7" opens a return mark that finishing would replace by an expression.
        out += (i > 0 && s[i - 1] == '-' && i + 1 < n && s[i + 1] == '7') ? "\\x24" : "$";
        break;
      case '\xE2':
        // E2 80 A8 and E2 80 A9 encode U+2028 and U+2029, which older JavaScript engines treat as
        // line breaks inside a string literal; any other sequence with the lead byte E2 is copied.
        if (i + 2 < n && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) {
          out += s[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
          i += 2;
          break;
        }
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// End of a regular expression body that starts at From: the first "/" that is
// neither escaped nor inside a character class; npos when there is none.
std::size_t RegExpBodyEnd(std::string_view T, std::size_t From) {
  bool inClass = false;
  for (std::size_t i = From; i < T.size(); ++i) {
    char c = T[i];
    // A backslash skips the next character, so "\/" and "\]" never end anything; in "a[/]b/g",
    // searching from 0 gives 5.
    if (c == '\\') {
      ++i;
    } else if (inClass) {
      if (c == ']') inClass = false;
    } else if (c == '[') {
      inClass = true;
    } else if (c == '/') {
      return i;
    }
  }
  return std::string_view::npos;
}

// These are the characters that may follow a backslash as an identity escape when the u flag is
// set.
bool IsSyntaxChar(char c) {
  return std::string_view("^$\\.*+?()[]{}|/").find(c) != std::string_view::npos;
}

// Length of a UTF-8 sequence starting with lead byte b (input is already valid UTF-8).
std::size_t Utf8Length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

// Parses an escape at T[i] == '\\'; returns the position after it or npos when the
// escape is not accepted. CodeOut is the single character it stands for, or -1 for
// a class escape or assertion, -2 for anything that must not be a range end.
std::size_t ParseEscape(std::string_view T, std::size_t i, bool unicode, bool inClass, long& CodeOut,
                        bool& Assertion) {
  Assertion = false;
  if (i + 1 >= T.size()) return std::string_view::npos;
  char n = T[i + 1];
  // A non-ASCII character after the backslash is refused with the u flag; otherwise its whole
  // UTF-8 sequence is skipped, and it may not end a range.
  if (static_cast<unsigned char>(n) >= 0x80) {
    if (unicode) return std::string_view::npos;
    CodeOut = -2;
    return i + 1 + Utf8Length(static_cast<unsigned char>(n));
  }
  switch (n) {
    case 'x':
      if (!IsHexRun(T, i + 2, 2)) return std::string_view::npos;
      // Example: "\x41" gives 65 and the position four bytes on.
      CodeOut = std::strtol(std::string(T.substr(i + 2, 2)).c_str(), nullptr, 16);
      return i + 4;
    case 'u':
      if (!IsHexRun(T, i + 2, 4)) return std::string_view::npos;
      CodeOut = std::strtol(std::string(T.substr(i + 2, 4)).c_str(), nullptr, 16);
      if (CodeOut >= 0xD800 && CodeOut <= 0xDFFF) CodeOut = -2;
      return i + 6;
    case 'c':
      if (i + 2 >= T.size() || !((T[i + 2] >= 'a' && T[i + 2] <= 'z') || (T[i + 2] >= 'A' && T[i + 2] <= 'Z')))
        return std::string_view::npos;
      // A control escape takes the letter modulo 32: "\cJ" is 74 % 32 = 10.
      CodeOut = T[i + 2] % 32;
      return i + 3;
    case 'd': case 'D': case 'w': case 'W': case 's': case 'S':
      CodeOut = -1;
      return i + 2;
    case 'b': case 'B':
      // Inside a class, \b is backspace (8) and \B is refused; outside a class both are
      // assertions, which cannot be quantified.
      if (inClass) {
        if (n == 'B') return std::string_view::npos;
        CodeOut = 8;
        return i + 2;
      }
      Assertion = true;
      CodeOut = -1;
      return i + 2;
    case 'f': CodeOut = 12; return i + 2;
    case 'n': CodeOut = 10; return i + 2;
    case 'r': CodeOut = 13; return i + 2;
    case 't': CodeOut = 9; return i + 2;
    case 'v': CodeOut = 11; return i + 2;
    case '0':
      // "\0" followed by a digit would be an octal escape, so it is refused.
      if (i + 2 < T.size() && IsDigit(T[i + 2])) return std::string_view::npos;
      CodeOut = 0;
      return i + 2;
    case 'k': case 'p': case 'P':
      // \k, \p and \P are plain letters without the u flag and are refused with it.
      if (unicode) return std::string_view::npos;
      CodeOut = n;
      return i + 2;
    default:
      break;
  }
  if (IsDigit(n)) {
    // Back references stay out: their meaning depends on the groups.
    return std::string_view::npos;
  }
  // With the u flag, only syntax characters, and "-" inside a class, may be escaped as themselves;
  // without it, any other character is taken literally.
  if (unicode && !IsSyntaxChar(n) && !(inClass && n == '-')) return std::string_view::npos;
  CodeOut = static_cast<unsigned char>(n);
  return i + 2;
}

}  // namespace

bool IsSafeRegExpLiteral(std::string_view Body, std::string_view Flags) {
  if (Body.empty()) return false;  // "//" would start a line comment
  std::string seen;
  // Flags come only from "dgimsuy", each at most once; "gg" or "x" makes the literal unsafe.
  for (char f : Flags) {
    if (std::string_view("dgimsuy").find(f) == std::string_view::npos) return false;
    if (seen.find(f) != std::string::npos) return false;
    seen += f;
  }
  const bool unicode = seen.find('u') != std::string::npos;
  // The vector holds one entry per open group, true for lookaround, so a ")" knows whether what it
  // closes may be quantified. canQuantify says whether the last item can take *, +, ? or {n}.
  std::vector<bool> groupIsAssertion;
  bool canQuantify = false;
  std::size_t i = 0;
  while (i < Body.size()) {
    char c = Body[i];
    unsigned char uc = static_cast<unsigned char>(c);
    // A control character or an unescaped "/" would break the literal itself.
    if (uc < 0x20 || c == '/') return false;
    if (c == '\\') {
      long code = 0;
      bool assertion = false;
      std::size_t next = ParseEscape(Body, i, unicode, false, code, assertion);
      if (next == std::string_view::npos) return false;
      canQuantify = !assertion;
      i = next;
    } else if (c == '[') {
      std::size_t j = i + 1;
      if (j < Body.size() && Body[j] == '^') ++j;
      // previous holds the code of the last class atom, or -1 or -2 from ParseEscape, and it is
      // reset after each range, so ranges never chain.
      long previous = -3;  // -3: nothing yet
      bool pendingRange = false;
      bool closed = false;
      while (j < Body.size()) {
        char k = Body[j];
        if (static_cast<unsigned char>(k) < 0x20) return false;
        if (k == ']') {
          closed = true;
          ++j;
          break;
        }
        long code = 0;
        if (k == '\\') {
          bool assertion = false;
          std::size_t next = ParseEscape(Body, j, unicode, true, code, assertion);
          if (next == std::string_view::npos) return false;
          j = next;
        } else if (static_cast<unsigned char>(k) >= 0x80) {
          code = -2;
          j += Utf8Length(static_cast<unsigned char>(k));
        } else if (k == '-' && previous != -3 && !pendingRange && j + 1 < Body.size() && Body[j + 1] != ']') {
          pendingRange = true;
          ++j;
          continue;
        } else {
          code = static_cast<unsigned char>(k);
          ++j;
        }
        if (pendingRange) {
          // Two known codes must ascend, so "[z-a]" (122 > 97) is refused. A class escape such as
          // \d at either end passes only without the u flag.
          if (previous < 0 || code < 0) {
            if (unicode || previous == -2 || code == -2) return false;
          } else if (previous > code) {
            return false;
          }
          pendingRange = false;
          previous = -3;
        } else {
          previous = code;
        }
      }
      if (!closed) return false;
      canQuantify = true;
      i = j;
    } else if (c == '(') {
      bool assertion = false;
      std::size_t j = i + 1;
      // After "(?", only "(?:", the lookaheads "(?=" and "(?!", and the lookbehinds "(?<=" and
      // "(?<!" are accepted; named groups and anything else make the literal unsafe.
      if (j < Body.size() && Body[j] == '?') {
        std::string_view rest = Body.substr(j + 1);
        if (StartsWith(rest, ":")) {
          j += 2;
        } else if (StartsWith(rest, "=") || StartsWith(rest, "!")) {
          j += 2;
          assertion = true;
        } else if (StartsWith(rest, "<=") || StartsWith(rest, "<!")) {
          j += 3;
          assertion = true;
        } else {
          return false;
        }
      }
      groupIsAssertion.push_back(assertion);
      canQuantify = false;
      i = j;
    } else if (c == ')') {
      if (groupIsAssertion.empty()) return false;
      bool assertion = groupIsAssertion.back();
      groupIsAssertion.pop_back();
      // A closed group can be quantified; a closed lookaround cannot.
      canQuantify = !assertion;
      ++i;
    } else if (c == '|' || c == '^' || c == '$') {
      canQuantify = false;
      ++i;
    } else if (c == '*' || c == '+' || c == '?') {
      if (!canQuantify) return false;
      ++i;
      // A trailing "?" makes the quantifier lazy. A second quantifier right after it is refused
      // because canQuantify is now false.
      if (i < Body.size() && Body[i] == '?') ++i;
      canQuantify = false;
    } else if (c == '{') {
      std::size_t j = i + 1;
      std::size_t d1 = j;
      while (j < Body.size() && IsDigit(Body[j])) ++j;
      bool quantifier = false;
      long low = 0, high = -1;
      // Each number has at most eight digits, so strtol cannot overflow. "a{2,5}" gives low 2 and
      // high 5, "a{3,}" gives high -1 for no bound, and "a{5,2}" is refused.
      if (j > d1 && j - d1 < 9) {
        low = std::strtol(std::string(Body.substr(d1, j - d1)).c_str(), nullptr, 10);
        if (j < Body.size() && Body[j] == '}') {
          quantifier = true;
          high = low;
        } else if (j < Body.size() && Body[j] == ',') {
          std::size_t d2 = ++j;
          while (j < Body.size() && IsDigit(Body[j])) ++j;
          if (j < Body.size() && Body[j] == '}' && j - d2 < 9) {
            quantifier = true;
            high = j > d2 ? std::strtol(std::string(Body.substr(d2, j - d2)).c_str(), nullptr, 10) : -1;
          }
        }
      }
      if (quantifier) {
        if (!canQuantify || (high >= 0 && high < low)) return false;
        i = j + 1;
        if (i < Body.size() && Body[i] == '?') ++i;
        canQuantify = false;
      } else {
        // A "{" that starts no quantifier is a literal brace, accepted only without the u flag,
        // like a lone "}" or "]" below.
        if (unicode) return false;
        canQuantify = true;
        ++i;
      }
    } else if (c == '}' || c == ']') {
      if (unicode) return false;
      canQuantify = true;
      ++i;
    } else {
      canQuantify = true;
      // Any other character is one atom, and a multibyte character is stepped over whole.
      i += Utf8Length(uc);
    }
  }
  // Every "(" must have been closed.
  return groupIsAssertion.empty();
}

namespace {

bool IsPropertyPath(std::string_view s) {
  // Empty, or ".name" repeated: a placeholder may be followed by member access only.
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '.') return false;
    ++i;
    std::size_t start = i;
    // A segment starts with a letter, "_" or "$", and digits may follow; ".value.length" passes,
    // while ".1a" and ".." do not.
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z') || s[i] == '_' ||
                            s[i] == '$' || (i > start && IsDigit(s[i]))))
      ++i;
    if (i == start) return false;
  }
  return true;
}

// Nothing is escaped here, because callers pass text that ConvertSpecialChars has already escaped.
std::string Quoted(std::string_view T) {
  std::string out;
  out.reserve(T.size() + 2);
  out += '"';
  out += T;
  out += '"';
  return out;
}

}  // namespace

std::string StrToJS(std::string_view S) {
  std::size_t first = 0;
  while (first < S.size() && S[first] == IdentDelim) ++first;
  if (first < S.size() && S[first] == JSDelim) {
    std::string T = ConvertSpecialChars(S.substr(first + 1));
    // With its own slashes, the text must end its body at an unescaped "/" and carry valid flags
    // after it. Example: JSDelim, "/", C1, "d+/g" escapes to "/\d+/g", with body "\d+" and flags
    // "g", and is returned as is.
    if (!T.empty() && T[0] == '/') {
      std::size_t end = RegExpBodyEnd(T, 1);
      if (end != std::string::npos &&
          IsSafeRegExpLiteral(std::string_view(T).substr(1, end - 1), std::string_view(T).substr(end + 1)))
        return T;
    } else if (RegExpBodyEnd(T, 0) == std::string::npos && IsSafeRegExpLiteral(T, "")) {
      return "/" + T + "/";
    }
    // Not a regular expression a browser would accept: keep it as text.
    return Quoted(T);
  }

  std::string T = ConvertSpecialChars(S);
  std::size_t p = T.find('%');
  // Only the first "%" is considered, and only when C2 follows it directly; C2 is then removed, so
  // the placeholder reads "%n".
  if (p == std::string::npos || p + 1 >= T.size() || T[p + 1] != C2) return Quoted(T);
  T.erase(p + 1, 1);
  // Any ";" in the text, or a missing digit after the "%", keeps everything as one string.
  if (T.find(';') != std::string::npos || T.size() <= 1 || p + 1 >= T.size() || !IsDigit(T[p + 1]))
    return Quoted(T);
  std::size_t E = FirstDelimiter(" \"'[]{}><=!*-+/,", T, p + 2);
  if (E == std::string::npos) E = T.size();
  // The placeholder becomes code: only a member access may follow it.
  if (!IsPropertyPath(std::string_view(T).substr(p + 2, E - p - 2))) return Quoted(T);
  std::string out;
  out.reserve(T.size() + 6);
  // Example: T = "Hi %0.value!" with E at the "!" gives "Hi "+%0.value+"!", with the placeholder
  // unquoted between two string pieces. When "%" comes first, or nothing follows E, that side's
  // string piece is left out.
  if (p != 0) {
    out += '"';
    out.append(T, 0, p);
    out += "\"+";
  }
  out.append(T, p, E - p);
  if (E != T.size()) {
    out += "+\"";
    out.append(T, E, std::string::npos);
    out += '"';
  }
  return out;
}

std::string RemoveSpecialChars(std::string_view S) {
  std::string T(S);
  for (std::string_view what : {"\\", "<", ">", "\x04", "/*", "*/", "\"", "\x01", "\r\n", "\r", "\n"})
    T = ReplaceAll(T, what, "");
  return T;
}

std::string NewLine2BR(std::string_view S) {
  // CR LF is replaced before a lone CR or LF, so it gives one "<br>", not two.
  std::string T = ReplaceAll(S, "\r\n", "<br>");
  T = ReplaceAll(T, "\r", "<br>");
  return ReplaceAll(T, "\n", "<br>");
}

std::string FloatToStrx(double Value) {
  if (std::isnan(Value)) return "NaN";
  if (std::isinf(Value)) return Value < 0 ? "-Infinity" : "Infinity";
  // Both zeros give "0", with no sign or exponent.
  if (Value == 0) return "0";
  char buffer[64];
  // The scientific form with 14 decimals gives 15 significant digits; 1234.5 becomes
  // "1.23450000000000e+03".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific, 14);
  std::string_view text(buffer, result.ptr - buffer);
  bool negative = text[0] == '-';
  if (negative) text.remove_prefix(1);
  std::size_t ePos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, ePos))
    if (c != '.') digits += c;
  int exponent = std::atoi(std::string(text.substr(ePos + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  // The exponent form is used for exponents of 15 and up or magnitudes below 0.00001, with a
  // capital E and no plus sign or padding: 1e20 gives "1E20" and 1.5e-6 gives "1.5E-6".
  if (exponent >= 15 || std::fabs(Value) < 0.00001) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
  }
  if (exponent >= 0) {
    std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
    // The point goes after exponent+1 digits, padded with zeros when there are fewer: 1234.5 gives
    // "1234.5", and 100 (digits "1", exponent 2) gives "100".
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, intDigits);
      out += '.';
      out += digits.substr(intDigits);
    }
  } else {
    // A negative exponent puts -exponent-1 zeros after "0.": 0.00012 (digits "12", exponent -4)
    // gives "0.00012".
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::string CurrencyToStrx(long long ScaledBy10000) {
  bool negative = ScaledBy10000 < 0;
  // Negating in unsigned arithmetic also covers the most negative long long, which has no positive
  // counterpart.
  unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(ScaledBy10000)
                                  : static_cast<unsigned long long>(ScaledBy10000);
  std::string out = negative ? "-" : "";
  out += std::to_string(v / 10000);
  unsigned long long fraction = v % 10000;
  if (fraction) {
    std::string f = std::to_string(fraction);
    // The fraction is padded to four digits before its trailing zeros go: 500 becomes "0500" and
    // then "05", so 10500 gives "1.05". A zero fraction writes no point.
    f.insert(0, 4 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    out += '.';
    out += f;
  }
  return out;
}

std::string EnumToJSString(std::string_view ValueName) {
  std::size_t p = 0;
  while (p < ValueName.size() && !(ValueName[p] >= 'A' && ValueName[p] <= 'Z')) ++p;
  if (p == ValueName.size()) return "";
  std::string rest = LowerCase(ValueName.substr(p, 100));
  return rest == "perc" ? "%" : rest;
}

void JSBuildFunction(std::string_view Command, std::string& Params, std::string& Body, bool AddReturn) {
  Params.clear();
  Body.assign(Command);
  int highest = -1;
  for (std::size_t i = 0; i < Body.size(); ++i) {
    // Each "%d" becomes "Pd" by overwriting the "%", and the digit is then skipped. Only one digit
    // is read, so "%12" gives "P12" and counts as 1.
    if (Body[i] == '%' && i + 1 < Body.size() && IsDigit(Body[i + 1])) {
      Body[i] = 'P';
      highest = std::max(highest, Body[i + 1] - '0');
      ++i;
    }
  }
  // The parameters run from P0 to the highest digit seen, unused ones included: "f(%2)" gives
  // "P0,P1,P2".
  for (int d = 0; d <= highest; ++d) {
    if (d) Params += ',';
    Params += 'P';
    Params += static_cast<char>('0' + d);
  }
  if (AddReturn) {
    // The last ";" before the final character separates the last statement. "a();b()" becomes
    // "a();return b()", while "a();" ignores its trailing ";" and becomes "return a();".
    std::size_t q = Body.empty() ? std::string::npos : std::string_view(Body).substr(0, Body.size() - 1).rfind(';');
    if (q == std::string::npos)
      Body.insert(0, "return ");
    else
      Body.insert(q + 1, "return ");
  }
}

std::string JSWriteFunction(std::string_view Command) {
  std::string params, body;
  JSBuildFunction(Command, params, body, true);
  // Example: "alert(%0)" gives "function(P0){return alert(P0)}".
  return "function(" + params + "){" + body + "}";
}

std::string SurroundAjaxParam(std::string_view Param) {
  std::size_t p = Param.find('%');
  // The plain case lands inside a JS string literal, so it is escaped like one.
  if (p == std::string_view::npos || p + 1 == Param.size()) return ConvertSpecialChars(Param);
  // With "%" and a digit, the whole Param is code: the literal is closed, Param is concatenated
  // unescaped, and the literal is reopened. With "%" and another character, only the text after
  // "%" is used, so "x%abc" gives "+abc+" between the quotes.
  if (IsDigit(Param[p + 1])) return "\"+" + std::string(Param) + "+\"";
  return "\"+" + std::string(Param.substr(p + 1)) + "+\"";
}

}  // namespace zeb
