/*
 * Serializes a THttpResponseInfo into a status line, headers and a choice of body for the
 * connection to send. HttpBuildResponseWire first clamps the status code. It then picks the body
 * source: the stream, the re-encoded text, the default page, or a length for HEAD. Headers follow
 * in a fixed order, and every value passes through AppendValue so control characters cannot split
 * a line. For bodyless codes and HEAD the body is dropped only at the end, after its length has
 * fed Content-Length and Content-Range.
 */
#include "platform/http_response_writer.h"

#include <ctime>

#include "platform/charset.h"
#include "platform/http_util.h"

namespace zeb {

namespace {

std::string SanitizeName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  // Disallowed characters are removed, not replaced. A name left with none is skipped by the
  // caller.
  for (unsigned char c : name)
    if (HttpIsTokenChar(c)) out.push_back(static_cast<char>(c));
  return out;
}

// Appends the value, turning control characters into blanks on the way.
void AppendValue(std::string& out, const std::string& value) {
  // Only the newly appended part is scanned, so text already in out stays untouched.
  size_t start = out.size();
  out.append(value);
  for (size_t i = start; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    // Tab stays, as header values may hold it. Every other C0 control and DEL becomes a blank, so
    // a value holding CR LF cannot start a new header line.
    if ((c < 0x20 && c != '\t') || c == 0x7F) out[i] = ' ';
  }
}

void AppendHeader(std::string& out, const char* name, const std::string& value) {
  out.append(name);
  out.append(": ");
  AppendValue(out, value);
  out.append("\r\n");
}

bool ContainsNoCase(const std::string& text, const char* needle) {
  size_t n = std::char_traits<char>::length(needle);
  // A case-insensitive substring search. The caller uses it to avoid a second charset parameter,
  // so "text/html; Charset=utf-8" is left as it is.
  if (text.size() < n) return false;
  for (size_t i = 0; i + n <= text.size(); ++i)
    if (HttpEqualsNoCase(std::string_view(text).substr(i, n), needle)) return true;
  return false;
}

bool IsFramingHeader(const std::string& name) {
  return HttpEqualsNoCase(name, "Content-Length") || HttpEqualsNoCase(name, "Transfer-Encoding") ||
         HttpEqualsNoCase(name, "Connection");
}

// Formatting a date costs more than a request of the hot path is worth;
// the text changes once a second.
const std::string& CachedNow() {
  // The cache is kept per thread, so connection threads need no lock. Because the current time is
  // never 0, the first call on a thread always formats.
  thread_local std::time_t cachedSecond = 0;
  thread_local std::string cachedText;
  std::time_t now = std::time(nullptr);
  if (now != cachedSecond) {
    cachedSecond = now;
    cachedText = HttpFormatDate(now);
  }
  return cachedText;
}

}  // namespace

std::string HttpDefaultBody(int code, const std::string& phrase) {
  std::string body = "<HTML><BODY><B>";
  body += std::to_string(code);
  body += ' ';
  body += phrase;
  body += "</B></BODY></HTML>";
  return body;
}

THttpResponseWire HttpBuildResponseWire(THttpResponseInfo& response, const THttpResponseWireOptions& options) {
  THttpResponseWire wire;
  // A code that is not three digits would make the status line unreadable.
  if (response.ResponseNo < 100 || response.ResponseNo > 999) {
    // The custom phrase is cleared too, so code 1000 with text "OK" goes out as 500 with the
    // standard phrase.
    response.ResponseNo = 500;
    response.ResponseText.clear();
  }
  const int code = response.ResponseNo;
  // These codes never get a body, Content-Type or Content-Length, whatever the response holds.
  const bool bodyless = (code >= 100 && code < 200) || code == 204 || code == 304;
  std::string phrase = response.ResponseText.empty() ? std::string(HttpStatusPhrase(code)) : response.ResponseText;

  // Which body, and how long.
  bool useDefaultBody = false;
  if (response.ContentStream) {
    wire.BodyFromStream = true;
    // Rewinding sends the stream whole even when the handler left it at its end. Its Size fixes
    // Content-Length, and the connection's writer throws if the stream yields fewer bytes.
    response.ContentStream->Seek(0);
    wire.BodyLength = response.ContentStream->Size();
  } else if (!response.ContentText.empty()) {
    // The text goes out in the character set the header will name.
    const std::string textCharSet = ReplyTextCharSet(response.ContentType, response.CharSet);
    // The text is re-encoded into the charset that ReplyTextCharSet picks from ContentType and
    // CharSet; with none picked it goes out unchanged.
    if (!textCharSet.empty()) response.ContentText = EncodeCharSet(response.ContentText, textCharSet);
    wire.Body = std::move(response.ContentText);
    response.ContentText.clear();
    wire.BodyLength = static_cast<int64_t>(wire.Body.size());
  } else if (!bodyless && !options.HeadRequest && !response.NoDefaultBody) {
    useDefaultBody = true;
    // The page uses the final phrase, so a custom ResponseText shows in it too.
    wire.Body = HttpDefaultBody(code, phrase);
    wire.BodyLength = static_cast<int64_t>(wire.Body.size());
  } else if (options.HeadRequest && response.ContentLength >= 0) {
    // Only a HEAD with no other body source trusts ContentLength; otherwise the length comes from
    // the body a GET would have carried.
    wire.BodyLength = response.ContentLength;
  }

  std::string& h = wire.Head;
  h.reserve(256 + response.CustomHeaders.size() * 48);
  h.append("HTTP/1.1 ");
  h.append(std::to_string(code));
  h.push_back(' ');
  AppendValue(h, phrase);
  h.append("\r\n");

  h.append("Date: ");
  // A set Date is formatted on every call; 0 uses the per-second cache.
  h.append(response.Date ? HttpFormatDate(response.Date) : CachedNow());
  h.append("\r\n");
  // Falls back to the options' default name, and then to the empty ServerSoftware, which sends no
  // header.
  const std::string& server = !response.ServerSoftware.empty() ? response.ServerSoftware
                              : options.DefaultServerSoftware ? *options.DefaultServerSoftware
                                                              : response.ServerSoftware;
  if (!server.empty()) AppendHeader(h, "Server", server);

  // HTTP/1.1 keeps a connection alive by default, so keep-alive is announced only to HTTP/1.0
  // clients.
  if (!options.KeepAlive)
    h.append("Connection: close\r\n");
  else if (options.Http10Client)
    h.append("Connection: keep-alive\r\n");

  if (!bodyless) {
    std::string contentType = response.ContentType;
    // text/html is filled in only when bytes are counted or the default page is used. A HEAD whose
    // length is 0 gets no Content-Type.
    if (contentType.empty() && (wire.BodyLength > 0 || useDefaultBody)) contentType = "text/html";
    if (!contentType.empty()) {
      if (!response.CharSet.empty() && !ContainsNoCase(contentType, "charset=")) {
        contentType += "; charset=";
        contentType += response.CharSet;
      }
      AppendHeader(h, "Content-Type", contentType);
    }
    h.append("Content-Length: ");
    // For HEAD this is the length the GET body would have, though no body follows.
    h.append(std::to_string(wire.BodyLength));
    h.append("\r\n");
  }
  if (!response.ContentEncoding.empty()) AppendHeader(h, "Content-Encoding", response.ContentEncoding);
  if (!response.ContentDisposition.empty()) AppendHeader(h, "Content-Disposition", response.ContentDisposition);
  if (response.ContentRangeStart >= 0) {
    std::string range = response.ContentRangeUnits.empty() ? std::string("bytes") : response.ContentRangeUnits;
    range += ' ';
    range += std::to_string(response.ContentRangeStart);
    range += '-';
    range += std::to_string(response.ContentRangeEnd >= 0 ? response.ContentRangeEnd
                                                          : response.ContentRangeStart + wire.BodyLength - 1);
    range += '/';
    range += response.ContentRangeInstanceLength >= 0 ? std::to_string(response.ContentRangeInstanceLength)
                                                      : std::string("*");
    AppendHeader(h, "Content-Range", range);
  }
  if (!response.AcceptRanges.empty()) AppendHeader(h, "Accept-Ranges", response.AcceptRanges);
  if (response.LastModified) AppendHeader(h, "Last-Modified", HttpFormatDate(response.LastModified));
  if (!response.ETag.empty()) AppendHeader(h, "ETag", response.ETag);
  if (response.Expires) AppendHeader(h, "Expires", HttpFormatDate(response.Expires));
  if (!response.CacheControl.empty()) AppendHeader(h, "Cache-Control", response.CacheControl);
  if (!response.Pragma.empty()) AppendHeader(h, "Pragma", response.Pragma);
  if (!response.Location.empty()) AppendHeader(h, "Location", response.Location);
  for (const auto& cookie : response.Cookies) AppendHeader(h, "Set-Cookie", cookie);
  for (const auto& [name, value] : response.CustomHeaders) {
    std::string cleanName = SanitizeName(name);
    // Only the three framing names are dropped, so a custom Server or Date header goes out beside
    // the built-in one.
    if (cleanName.empty() || IsFramingHeader(cleanName)) continue;
    h.append(cleanName);
    h.append(": ");
    AppendValue(h, value);
    h.append("\r\n");
  }
  h.append("\r\n");

  // Nothing follows the head here, even a stream or text the handler set. The stream itself stays
  // in the response.
  if (bodyless || options.HeadRequest) {
    wire.Body.clear();
    wire.BodyFromStream = false;
    wire.BodyLength = 0;
  }
  return wire;
}

}  // namespace zeb
