#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeb {

class TZebHTTPCompression;
class THttpRequestInfo;
class THttpResponseInfo;

// Number of characters (UTF-8 code points) of a text.
std::size_t ZebCharacterCount(std::string_view text);

// Compresses a session response in place when the request allows it and the
// text is longer than MinTextSize characters: the text becomes the content
// stream, ContentLength its size, ContentEncoding the chosen encoding. A
// response left as it is (short text, or a stream already set) counts its
// text length to both totals. Nothing happens (and nothing is counted) when
// compression is off, coResponseText is not set or the request names neither
// gzip nor deflate. Texts are UTF-8; what is compressed is the text as bytes
// of charSet ("?" for what charSet cannot hold), as the reply names charSet.
// A text left uncompressed is converted when it is written.
void HandleCompression(TZebHTTPCompression& compression, const std::string& charSet,
                       const THttpRequestInfo& request, THttpResponseInfo& response);

}  // namespace zeb
