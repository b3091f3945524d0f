#pragma once
// Text in other character sets. Our strings are UTF-8; replies may have to go
// out in the character set a setting names ("ISO-8859-1", "windows-1252").

#include <string>
#include <string_view>

namespace zeb {

// True for an empty name, "utf-8" and "utf8" (any case): no conversion needed.
bool IsUtf8CharSet(std::string_view CharSet);
// True when text can be converted to the named set (glibc's iconv knows it).
bool CharSetSupported(const std::string& CharSet);

// True for content types whose bodies are text (text/*, JavaScript, JSON,
// XML) and for an empty type (sent as text/html).
bool IsTextContentType(std::string_view ContentType);
// The character set a reply's UTF-8 text must be converted to before it is
// sent, or empty for none: CharSet for a text type whose Content-Type names no
// charset of its own (the writer then appends CharSet), when CharSet is not UTF-8.
std::string ReplyTextCharSet(std::string_view ContentType, const std::string& CharSet);

// The UTF-8 Text as bytes of CharSet. A character the set cannot hold, and a
// byte that is not part of valid UTF-8, becomes "?". Text comes back unchanged
// for UTF-8 and for a set iconv does not know.
std::string EncodeCharSet(std::string_view Text, const std::string& CharSet);
// Bytes of CharSet as UTF-8 text; a byte sequence the set does not define
// becomes U+FFFD. Bytes come back unchanged for UTF-8 and for a set iconv does
// not know.
std::string DecodeCharSet(std::string_view Bytes, const std::string& CharSet);

}  // namespace zeb
