#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/stream.h"

namespace zeb {

// The response a callback fills in. How it goes on the wire:
// - status line "HTTP/1.1 " + ResponseNo + " " + ResponseText, or the standard
//   phrase of the code when ResponseText is empty;
// - body: ContentStream when set (sent whole from its beginning, in 64 KiB
//   pieces, never loaded whole), else ContentText (UTF-8 text, converted to
//   CharSet when the writer appends CharSet to the Content-Type), else
//   the default body "<HTML><BODY><B>" + code + " " + phrase + "</B></BODY></HTML>"
//   (not for HEAD, 1xx, 204 and 304, which never carry a body; nor when
//   NoDefaultBody is set);
// - Content-Length is always the size of the body actually sent (ContentLength
//   is only used for a HEAD answer that has no body to measure);
// - Content-Type: ContentType, with "; charset=" + CharSet appended when CharSet
//   is set and ContentType has no charset yet; a non-empty body without a
//   ContentType is sent as "text/html";
// - a ResponseNo outside 100..999 is sent as 500;
// - every other field gives its header only when set (see below);
// - CR, LF and other control characters in the phrase and in every header name
//   or value are replaced by blanks, so no text can split a line; header names
//   keep only token characters;
// - CustomHeaders named Content-Length, Transfer-Encoding or Connection are
//   dropped (the server owns the framing).
class THttpResponseInfo {
public:
  int ResponseNo = 200;
  std::string ResponseText;            // reason phrase; empty = standard phrase
  std::string ContentText;
  std::unique_ptr<TStream> ContentStream;
  std::string ContentType;             // "Content-Type"
  std::string CharSet;                 // appended to Content-Type as "; charset=..."
  int64_t ContentLength = -1;          // -1 = unset; see above
  std::string ContentEncoding;         // "Content-Encoding", e.g. "gzip"
  std::string ContentDisposition;      // "Content-Disposition", e.g. "attachment"
  std::vector<std::pair<std::string, std::string>> CustomHeaders;  // sent in order
  std::vector<std::string> Cookies;    // each one "Set-Cookie" value
  bool CloseConnection = false;        // send "Connection: close" and close after sending
  bool NoDefaultBody = false;          // an empty body instead of the default page
  std::time_t LastModified = 0;        // "Last-Modified" (HTTP date), 0 = unset
  std::time_t Expires = 0;             // "Expires" (HTTP date), 0 = unset
  std::time_t Date = 0;                // "Date", 0 = now
  std::string ETag;                    // "ETag", sent as is (include the quotes)
  std::string CacheControl;            // "Cache-Control"
  std::string Pragma;                  // "Pragma"
  std::string AcceptRanges;            // "Accept-Ranges", e.g. "bytes"
  std::string Location;                // "Location"
  // "Content-Range: <units> <start>-<end>/<instance length>" when start >= 0;
  // an instance length < 0 is sent as "*". Send the range's bytes as the
  // content (a TRangeStream over the file does that without copying).
  std::string ContentRangeUnits = "bytes";
  int64_t ContentRangeStart = -1;
  int64_t ContentRangeEnd = -1;
  int64_t ContentRangeInstanceLength = -1;
  std::string ServerSoftware;          // "Server"; empty = the server's own name

  void AddHeader(std::string name, std::string value) {
    CustomHeaders.emplace_back(std::move(name), std::move(value));
  }
  bool HasContent() const { return ContentStream != nullptr || !ContentText.empty(); }
};

}  // namespace zeb
