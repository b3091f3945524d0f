#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeb {

using THttpNameValueList = std::vector<std::pair<std::string, std::string>>;

// One parsed HTTP request as handed to the server's callbacks. Every field is
// client input: sizes are capped by the server, contents are not checked.
class THttpRequestInfo {
public:
  std::string Command;        // method as sent: "GET", "POST", "HEAD", ...
  std::string Document;       // percent-decoded path without the query ("/a b/c.js")
  std::string URI;            // raw request target as sent ("/a%20b/c.js?x=1")
  std::string Version;        // "HTTP/1.1" or "HTTP/1.0"

  // Raw, undecoded parameter text: the query string; for a POST with
  // "application/x-www-form-urlencoded" the body is appended after "&"
  // (or stands alone when there is no query).
  std::string QueryParams;
  // Decoded name/value pairs of QueryParams in order ("+" is a space). A part
  // without "=" gives a name with an empty value.
  THttpNameValueList Params;

  THttpNameValueList RawHeaders;  // header fields in order, as received
  std::string RawHeaderText;      // the request line and header block as received, through the blank line

  std::string RemoteIP;           // "127.0.0.1", "::1"
  uint16_t RemotePort = 0;
  uint16_t LocalPort = 0;
  std::string Host;
  std::string Referer;
  std::string UserAgent;
  std::string ContentType;        // the Content-Type header as sent
  std::string CharSet;            // the charset parameter of Content-Type, unquoted; empty when absent
  std::string AcceptEncoding;
  std::string AuthUsername;       // from "Authorization: Basic ...", when present and well formed
  std::string AuthPassword;
  THttpNameValueList Cookies;     // from every Cookie header: split at ";", trimmed, name=value
  std::string PostBody;           // the request body (any method), at most the server's body cap
  bool Secure = false;            // arrived over TLS
  bool KeepAliveRequested = true; // false when the client asked to close (or HTTP/1.0 without keep-alive)

  // First parameter of that name (case-insensitive); empty when absent.
  std::string Param(std::string_view name) const;
  bool HasParam(std::string_view name) const;
  // First header of that name (case-insensitive); empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // First cookie of that name (case-sensitive, as cookies are); empty when absent.
  std::string Cookie(std::string_view name) const;
};

}  // namespace zeb
