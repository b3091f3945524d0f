/*
 * Pins down the HTTP helpers with table-driven cases: percent decoding and encoding, query-string
 * splitting, raw parameter lookup, date formatting and parsing, the response head and body built
 * for the wire, and mapping TLS method names to a minimum version. The raw-lookup cases also read
 * the same text through a parsed THttpRequestInfo, so both readers must agree on which parameter a
 * name picks. Each row is streamed into its failure message so a failing row can be told apart.
 */
#include <gtest/gtest.h>

#include "platform/http_request_info.h"
#include "platform/http_response_writer.h"
#include "platform/http_util.h"
#include "platform/tls_options.h"

namespace zeb {
namespace {

TEST(HttpPercentDecode, HandlesPlusAndBrokenEscapes) {
  // Plus says whether '+' decodes to a space, as in form data; otherwise it stays literal, as the
  // two "a+b" rows show.
  struct TCase {
    const char* In;
    bool Plus;
    const char* Out;
  } cases[] = {
      {"a%20b", false, "a b"},   {"a+b", false, "a+b"},    {"a+b", true, "a b"},  {"%41%4a%4A", true, "AJJ"},
      {"100%", true, "100%"},    {"%zz%4", true, "%zz%4"}, {"%C3%A9", true, "\xC3\xA9"},
  };
  // A '%' without two hex digits after it, as in "100%" or "%zz%4", is kept as it is rather than
  // rejected.
  for (const auto& c : cases) EXPECT_EQ(HttpPercentDecode(c.In, c.Plus), c.Out) << c.In;
  // Checked outside the table because a const char* Out would end at the decoded NUL byte, while
  // std::string(1, '\0') keeps it.
  EXPECT_EQ(HttpPercentDecode("%00", false), std::string(1, '\0'));
  // Encoding keeps '~' but escapes '/' and space, with upper-case hex digits, and each byte of a
  // multi-byte sequence is escaped on its own.
  EXPECT_EQ(HttpPercentEncode("a b/\xC3\xA9~"), "a%20b%2F%C3%A9~");
}

TEST(HttpParseParams, KeepsOrderAndEmptyValues) {
  THttpNameValueList params;
  // Empty pieces between '&' are dropped, a name without '=' gets an empty value, only the first
  // '=' splits (so d's value is "1=2"), repeated names stay in order, and an empty name is kept.
  HttpParseParams("&a=1&&b=&c&a=2&=x&d=1=2", params);
  THttpNameValueList expected{{"a", "1"}, {"b", ""}, {"c", ""}, {"a", "2"}, {"", "x"}, {"d", "1=2"}};
  EXPECT_EQ(params, expected);
}

TEST(HttpRawParam, FirstExactNameUndecoded) {
  const struct {
    const char* text;
    const char* name;
    const char* value;
  } cases[] = {
      {"Obj=O1A&Evt=click", "Evt", "click"}, {"_seq_=1f&_seq_=20", "_seq_", "1f"}, {"xObj=1&Obj=2", "Obj", "2"},
      {"Obj&Obj=", "Obj", ""},               {"a=%41+b", "a", "%41+b"},            {"", "a", ""},
      {"a=1", "", ""},
  };
  // The whole name must match ("xObj" is not "Obj"), the first match wins, and its value comes
  // back still encoded; an absent name, a name with no '=' and an empty name asked for all give an
  // empty string.
  for (const auto& c : cases) EXPECT_EQ(HttpRawParam(c.text, c.name), c.value) << c.text << " / " << c.name;
}

// Every reader of a request matches parameter names one way: decoded and
// ignoring ASCII case (the first match wins), as THttpRequestInfo::Param does.
TEST(HttpRawParam, NamesMatchedAsEveryOtherReaderMatchesThem) {
  const struct {
    const char* text;
    const char* name;
    const char* value;
  } cases[] = {
      {"EVT=click", "Evt", "click"},       {"_SEQ_=1f", "_seq_", "1f"},      {"%45vt=x%20y", "Evt", "x%20y"},
      {"a+b=1", "a b", "1"},               {"evt=1&Evt=2", "Evt", "1"},      {"%5FS%5FID=abc", "_S_ID", "abc"},
      {"Ev%74x=1&Evt=2", "Evt", "2"},      {"%zz=1", "%zz", "1"},
  };
  // For "Ev%74x=1&Evt=2" the first name decodes to "Evtx", so the second pair wins with "2"; "%zz"
  // is a broken escape that stays literal and so matches itself.
  for (const auto& c : cases) {
    EXPECT_EQ(HttpRawParam(c.text, c.name), c.value) << c.text << " / " << c.name;
    THttpRequestInfo request;
    HttpParseParams(c.text, request.Params);
    // Decoding the raw value with plus as space must give exactly what Param returns for the same
    // name.
    EXPECT_EQ(request.Param(c.name), HttpPercentDecode(c.value, true)) << c.text;
  }
}

TEST(HttpDate, FormatsAndParsesTheThreeForms) {
  // Every form below must name this same instant; the dash form's two-digit year 94 is read as
  // 1994.
  EXPECT_EQ(HttpFormatDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
  for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"})
    EXPECT_EQ(HttpParseDate(text), std::optional<std::time_t>(784111777)) << text;
  // A day of 32 or an hour of 25 fails rather than being rolled over into a later date.
  for (const char* text : {"", "yesterday", "Sun, 32 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 25:00:00 GMT"})
    EXPECT_FALSE(HttpParseDate(text).has_value()) << text;
}

TEST(HttpResponseWire, HeadAnswerCarriesTheLengthButNoBody) {
  THttpResponseInfo response;
  response.ContentText = "12345";
  THttpResponseWireOptions options;
  options.HeadRequest = true;
  // For a HEAD request the head still reports the length the body would have, 5 here, but
  // BodyLength is 0 and no body bytes are produced.
  THttpResponseWire wire = HttpBuildResponseWire(response, options);
  EXPECT_NE(wire.Head.find("Content-Length: 5\r\n"), std::string::npos);
  EXPECT_EQ(wire.BodyLength, 0);
  EXPECT_TRUE(wire.Body.empty());
}

TEST(HttpResponseWire, CharSetIsAppendedOnce) {
  struct TCase {
    const char* Type;
    const char* CharSet;
    const char* Expected;
  } cases[] = {
      {"text/html", "utf-8", "Content-Type: text/html; charset=utf-8\r\n"},
      {"text/html; charset=ISO-8859-1", "utf-8", "Content-Type: text/html; charset=ISO-8859-1\r\n"},
      {"", "", "Content-Type: text/html\r\n"},
      {"application/json", "", "Content-Type: application/json\r\n"},
  };
  for (const auto& c : cases) {
    THttpResponseInfo response;
    response.ContentText = "x";
    response.ContentType = c.Type;
    response.CharSet = c.CharSet;
    // A type that already names a charset keeps it and CharSet is not added; an empty type becomes
    // text/html and an empty CharSet adds nothing. {} gives default wire options.
    EXPECT_NE(HttpBuildResponseWire(response, {}).Head.find(c.Expected), std::string::npos) << c.Type;
  }
}

// Text goes out as bytes of the character set the header names.
TEST(HttpResponseWire, TextIsSentInTheCharSetItIsNamedIn) {
  struct TCase {
    const char* Type;
    const char* CharSet;
    std::string Body;
  } cases[] = {
      {"text/html", "ISO-8859-1", "caf\xE9 ?"},
      {"", "windows-1252", "caf\xE9 \x80"},
      {"text/html; charset=utf-8", "ISO-8859-1", "caf\xC3\xA9 \xE2\x82\xAC"},  // named by the type itself
      {"image/x-icon", "ISO-8859-1", "caf\xC3\xA9 \xE2\x82\xAC"},            // not text
      {"text/html", "utf-8", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  // The same UTF-8 ContentText is used in each row; Content-Length must count the converted bytes,
  // e.g. 6 for "caf\xE9 ?" against 9 for the UTF-8 text. A character ISO-8859-1 lacks becomes '?',
  // while windows-1252 has a byte for it.
  for (const auto& c : cases) {
    THttpResponseInfo response;
    response.ContentText = "caf\xC3\xA9 \xE2\x82\xAC";
    response.ContentType = c.Type;
    response.CharSet = c.CharSet;
    const THttpResponseWire wire = HttpBuildResponseWire(response, {});
    EXPECT_EQ(wire.Body, c.Body) << c.Type << " " << c.CharSet;
    EXPECT_NE(wire.Head.find("Content-Length: " + std::to_string(c.Body.size()) + "\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

TEST(TlsMinVersion, OldMethodsAreRaisedToTls12) {
  // Every name below 1.3, including empty and unknown names, gives a TLS 1.2 floor; 1.3 is
  // recognised in several spellings.
  for (const char* name : {"sslvSSLv23", "sslvTLSv1", "sslvTLSv1_1", "sslvTLSv1_2", "", "bogus"})
    EXPECT_EQ(TlsMinVersionFromMethod(name), TTlsMinVersion::Tls1_2) << name;
  for (const char* name : {"sslvTLSv1_3", "TLSv1.3", "tls13"})
    EXPECT_EQ(TlsMinVersionFromMethod(name), TTlsMinVersion::Tls1_3) << name;
}

}  // namespace
}  // namespace zeb
