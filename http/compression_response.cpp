/*
 * Decides whether a session's text response is compressed, and if so converts it to the reply's
 * character set, compresses it and moves it into the response stream.
 */
#include "http/compression_response.h"

#include "http/compression.h"
#include "platform/charset.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"

namespace zeb {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "héllo" is 6 bytes but 5
// characters.
std::size_t ZebCharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;  // continuation bytes belong to the character before
  return count;
}

void HandleCompression(TZebHTTPCompression& compression, const std::string& charSet,
                       const THttpRequestInfo& request, THttpResponseInfo& response) {
  const TZebCompressFlags flags = TZebHTTPCompression::InitCompress(request.AcceptEncoding);
  if (!flags.Compress || !compression.Enabled || !compression.Options.Contains(coResponseText))
    return;
  const std::size_t characters = ZebCharacterCount(response.ContentText);
  // A negative MinTextSize is treated as 0, so any non-empty text qualifies.
  const std::size_t minimum = compression.MinTextSize > 0 ? static_cast<std::size_t>(compression.MinTextSize) : 0;
  if (!response.ContentStream && characters > minimum) {
    // Compressed bytes are bytes of the reply's character set.
    const std::string textCharSet = ReplyTextCharSet(response.ContentType, charSet);
    std::string text =
        textCharSet.empty() ? std::move(response.ContentText) : EncodeCharSet(response.ContentText, textCharSet);
    response.ContentText.clear();
    std::string encoding;
    response.ContentStream = compression.CompressText(flags, text, encoding);
    response.ContentLength = response.ContentStream->Size();
    response.ContentEncoding = encoding;
    return;
  }
  // Uncompressed replies add their character count, not their byte count, to both totals.
  compression.AddExtraBytes(characters);
}

}  // namespace zeb
