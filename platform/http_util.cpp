/*
 * Implements the HTTP text helpers declared in http_util.h: case-insensitive comparison, token and
 * method checks, trimming, percent coding, parameter and cookie splitting, status phrases, header
 * cleaning, date formatting and parsing, and the client address keys. The functions keep no state
 * between calls and share only constant name tables and small private helpers. Parameter
 * splitting, raw lookup and name matching all decode with HttpPercentDecode and compare with
 * HttpEqualsNoCase, so a name matches the same way everywhere. Address keys parse with inet_pton
 * and rebuild text with inet_ntop, returning the input unchanged when either fails.
 */
#include "platform/http_util.h"

#include <arpa/inet.h>

#include <cstring>

namespace zeb {

namespace {

// Returns 0 to 15 for a hex digit of either case, and -1 otherwise; HttpPercentDecode relies on -1
// to keep a malformed "%" literally.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Folds only ASCII A to Z, so the result does not depend on the locale and bytes of 0x80 and above
// stay as they are.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

int MonthIndex(std::string_view name) {
  for (int i = 0; i < 12; ++i)
    if (HttpEqualsNoCase(name, kMonths[i])) return i;
  return -1;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so a leap day falls at a year's end. Trace for 1970-01-01: y=1969,
  // era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
  y -= m <= 2;
  // Rounds the era down for negative years, which plain integer division would round toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: January (m=1) becomes month 10, giving (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

// Different lengths never match; only ASCII letters are folded.
bool HttpEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool HttpIsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // OR-ing 0x20 lowers an upper-case letter; neighbours such as '@' or '[' land outside a to z and
  // stay rejected.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool HttpIsKnownMethod(std::string_view method) {
  // Exact, case-sensitive match, so "get" is not a known method.
  for (std::string_view known : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
    if (method == known) return true;
  return false;
}

// Strips only blanks and tabs, not CR or LF; an all-blank text gives an empty string.
std::string HttpTrim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string HttpPercentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Needs two more characters after the "%": a trailing "%4" or "%zz" is copied as is. Decoded
    // bytes are not decoded again, so "%2541" yields "%41".
    if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string HttpPercentEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // Each byte outside the unreserved set becomes three characters in upper-case hex, e.g. a
    // blank becomes "%20"; multibyte UTF-8 is encoded byte by byte.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

void HttpParseParams(std::string_view text, THttpNameValueList& params) {
  size_t pos = 0;
  // The loop ends once pos passes the end. Empty parts are skipped: "a=1&&b" gives ("a","1") and
  // ("b",""), so "b" and "b=" cannot be told apart.
  while (pos <= text.size()) {
    size_t amp = text.find('&', pos);
    if (amp == std::string_view::npos) amp = text.size();
    std::string_view part = text.substr(pos, amp - pos);
    if (!part.empty()) {
      // Splits at the first "=", so "a=1=2" gives the value "1=2".
      size_t eq = part.find('=');
      if (eq == std::string_view::npos)
        params.emplace_back(HttpPercentDecode(part, true), std::string());
      else
        params.emplace_back(HttpPercentDecode(part.substr(0, eq), true),
                            HttpPercentDecode(part.substr(eq + 1), true));
    }
    pos = amp + 1;
  }
}

bool HttpParamNameIs(std::string_view rawName, std::string_view name) {
  // Skips the decoding allocation when the name holds nothing to decode.
  if (rawName.find_first_of("%+") == std::string_view::npos) return HttpEqualsNoCase(rawName, name);
  return HttpEqualsNoCase(HttpPercentDecode(rawName, true), name);
}

std::string HttpRawParam(std::string_view text, std::string_view name) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view part = text.substr(start, end - start);
    const std::size_t eq = part.find('=');
    // Unlike HttpParseParams, a part without "=" never matches here.
    if (eq != std::string_view::npos && HttpParamNameIs(part.substr(0, eq), name))
      return std::string(part.substr(eq + 1));
    start = end + 1;
  }
  // A missing parameter and an empty value both give an empty string.
  return "";
}

void HttpParseCookies(std::string_view header, THttpNameValueList& cookies) {
  size_t pos = 0;
  while (pos <= header.size()) {
    size_t semi = header.find(';', pos);
    if (semi == std::string_view::npos) semi = header.size();
    // Name and value are trimmed but not unquoted or percent-decoded; parts without "=" become a
    // name with an empty value.
    std::string part = HttpTrim(header.substr(pos, semi - pos));
    if (!part.empty()) {
      size_t eq = part.find('=');
      if (eq == std::string::npos)
        cookies.emplace_back(part, std::string());
      else
        cookies.emplace_back(HttpTrim(std::string_view(part).substr(0, eq)),
                             HttpTrim(std::string_view(part).substr(eq + 1)));
    }
    pos = semi + 1;
  }
}

const char* HttpStatusPhrase(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

std::string HttpSanitizeHeaderValue(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    unsigned char u = static_cast<unsigned char>(c);
    // CR and LF turn into blanks, so the value stays on one header line; the length is kept and
    // bytes of 0x80 and above are left alone.
    if ((u < 0x20 && u != '\t') || u == 0x7F) c = ' ';
  }
  return out;
}

std::string HttpFormatDate(std::time_t time) {
  std::tm tm{};
  // Formats in UTC whatever the local time zone.
  gmtime_r(&time, &tm);
  char buffer[40];
  // The modulo keeps the table indexes in range; a four-digit year gives 29 characters, well
  // inside the buffer.
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[tm.tm_wday % 7],
                tm.tm_mday, kMonths[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return buffer;
}

std::optional<std::time_t> HttpParseDate(std::string_view text) {
  std::string s = HttpTrim(text);
  // Normalise separators so that the three forms read as blank-separated fields.
  for (char& c : s)
    if (c == ',' || c == '-') c = ' ';
  char f[6][16] = {};
  // Each field takes at most 15 characters, leaving room for the terminator in its 16-byte slot.
  int n = std::sscanf(s.c_str(), "%15s %15s %15s %15s %15s %15s", f[0], f[1], f[2], f[3], f[4], f[5]);
  int day = -1, month = -1, year = -1, hh = -1, mm = -1, ss = -1;
  auto readTime = [&](const char* t) { return std::sscanf(t, "%d:%d:%d", &hh, &mm, &ss) == 3; };
  // The field that holds a month name decides the form: third field for IMF-fixdate and RFC 850,
  // second for asctime.
  if (n >= 5 && MonthIndex(f[2]) >= 0) {
    // "Sun 06 Nov 1994 08:49:37 GMT" or "Sunday 06 Nov 94 08:49:37 GMT"
    day = std::atoi(f[1]);
    month = MonthIndex(f[2]);
    year = std::atoi(f[3]);
    // Two-digit years pivot at 70: "94" becomes 1994, "05" becomes 2005.
    if (std::strlen(f[3]) == 2) year += year < 70 ? 2000 : 1900;
    if (!readTime(f[4])) return std::nullopt;
  } else if (n >= 5 && MonthIndex(f[1]) >= 0) {
    // asctime: "Sun Nov  6 08:49:37 1994"
    month = MonthIndex(f[1]);
    day = std::atoi(f[2]);
    if (!readTime(f[3])) return std::nullopt;
    year = std::atoi(f[4]);
  } else {
    return std::nullopt;
  }
  // Day is checked only against 1 to 31, not the month's length; a second of 60 is allowed, and
  // years before 1970 are refused.
  if (day < 1 || day > 31 || year < 1970 || year > 9999 || hh < 0 || hh > 23 || mm < 0 || mm > 59 ||
      ss < 0 || ss > 60)
    return std::nullopt;
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month + 1), static_cast<unsigned>(day));
  // The time of day adds its seconds, e.g. 08:49:37 adds 28800+2940+37 = 31777.
  return static_cast<std::time_t>(days * 86400 + hh * 3600 + mm * 60 + ss);
}

std::string HttpClientAddressKey(const std::string& address) {
  unsigned char bytes[16];
  // Text without a colon (IPv4, or no address) and unreadable IPv6 come back unchanged.
  if (address.find(':') == std::string::npos || ::inet_pton(AF_INET6, address.c_str(), bytes) != 1) return address;
  static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  char text[INET6_ADDRSTRLEN];
  if (std::memcmp(bytes, kMapped, sizeof kMapped) == 0)
    return ::inet_ntop(AF_INET, bytes + 12, text, sizeof text) ? std::string(text) : address;
  // Clearing the low 64 bits gives "2001:db8::1" and "2001:db8::2" the same key, "2001:db8::/64".
  std::memset(bytes + 8, 0, 8);
  return ::inet_ntop(AF_INET6, bytes, text, sizeof text) ? std::string(text) + "/64" : address;
}

std::string HttpClientNetworkKey(const std::string& address) {
  unsigned char bytes[16];
  char text[INET6_ADDRSTRLEN];
  if (address.find(':') == std::string::npos) {
    if (::inet_pton(AF_INET, address.c_str(), bytes) != 1) return address;
    bytes[3] = 0;
    return ::inet_ntop(AF_INET, bytes, text, sizeof text) ? std::string(text) + "/24" : address;
  }
  if (::inet_pton(AF_INET6, address.c_str(), bytes) != 1) return address;
  static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(bytes, kMapped, sizeof kMapped) == 0) {
    // Byte 15 is the last IPv4 octet inside a mapped address.
    bytes[15] = 0;
    return ::inet_ntop(AF_INET, bytes + 12, text, sizeof text) ? std::string(text) + "/24" : address;
  }
  // Keeps the first six bytes, the 48-bit prefix, and clears the remaining ten.
  std::memset(bytes + 6, 0, 10);
  return ::inet_ntop(AF_INET6, bytes, text, sizeof text) ? std::string(text) + "/48" : address;
}

}  // namespace zeb
