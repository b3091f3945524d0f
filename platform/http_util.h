#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_request_info.h"

namespace zeb {

// Percent-decoding; with plusIsSpace "+" becomes a blank (query and form
// text). A "%" not followed by two hex digits is kept as is.
std::string HttpPercentDecode(std::string_view text, bool plusIsSpace);
// Percent-encodes everything except unreserved characters (RFC 3986).
std::string HttpPercentEncode(std::string_view text);
// Splits "a=1&b=x+y" at "&" into decoded pairs, appended to params in order.
void HttpParseParams(std::string_view text, THttpNameValueList& params);
// Request parameter names are matched one way everywhere: the name as sent,
// percent-decoded ("+" a blank), equal to `name` ignoring ASCII case. The
// first match wins.
bool HttpParamNameIs(std::string_view rawName, std::string_view name);
// The raw (undecoded) value of the first "name=value" part of an "&"-separated
// parameter text whose name matches `name` (HttpParamNameIs); empty when
// there is none.
std::string HttpRawParam(std::string_view text, std::string_view name);
// Splits a Cookie header value at ";" into trimmed name/value pairs.
void HttpParseCookies(std::string_view header, THttpNameValueList& cookies);
// Standard reason phrase of a status code ("OK", "Not Found"); "Unknown" for others.
const char* HttpStatusPhrase(int code);
// Replaces CR, LF and other control characters (except tab) by blanks.
std::string HttpSanitizeHeaderValue(std::string_view value);
// RFC 7231 date: "Sun, 06 Nov 1994 08:49:37 GMT".
std::string HttpFormatDate(std::time_t time);
// Parses the three HTTP date forms (IMF-fixdate, RFC 850, asctime); nullopt when unreadable.
std::optional<std::time_t> HttpParseDate(std::string_view text);
bool HttpEqualsNoCase(std::string_view a, std::string_view b);
// A character of an HTTP token (method and header names, RFC 9110 tchar).
bool HttpIsTokenChar(unsigned char c);
// A method HTTP defines (RFC 9110, and PATCH); case-sensitive, as methods are.
bool HttpIsKnownMethod(std::string_view method);
// Request methods are short: a longer name is refused before the rest of
// its request line is read.
constexpr size_t kHttpMaxMethodLength = 32;
std::string HttpTrim(std::string_view text);
// The key under which per-address limits count a client: the address itself,
// an IPv6 address by its /64 prefix (one host usually owns a whole prefix),
// an IPv4-mapped IPv6 address as IPv4. Text that is no address stays as is.
std::string HttpClientAddressKey(const std::string& address);
// The key of the client's network, for shares that one network may hold: an
// IPv4 address by its /24 ("192.0.2.0/24"), an IPv6 address by its /48
// ("2001:db8:1::/48"), an IPv4-mapped IPv6 address as IPv4. Text that is no
// address stays as is.
std::string HttpClientNetworkKey(const std::string& address);

}  // namespace zeb
