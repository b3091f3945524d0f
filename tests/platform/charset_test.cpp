#include <gtest/gtest.h>

#include "platform/charset.h"

namespace zeb {
namespace {

TEST(CharSet, TextIsConvertedOrMarked) {
  struct TCase {
    const char* CharSet;
    std::string Text, Expected;
  };
  const TCase Cases[] = {
      {"ISO-8859-1", "caf\xC3\xA9", "caf\xE9"},
      {"iso-8859-1", "\xE2\x82\xAC 5", "? 5"},                       // no euro sign in Latin-1
      {"windows-1252", "\xE2\x82\xAC 5", "\x80 5"},
      {"ISO-8859-15", "\xE2\x82\xAC", "\xA4"},
      {"US-ASCII", "na\xC3\xAFve \xF0\x9F\x98\x80!", "na?ve ?!"},  // one "?" per character, 4-byte ones too
      {"ISO-8859-1", "a\xC3" "b\xFF" "c\xC3", "a?b?c?"},           // broken UTF-8: cut, stray and final bytes
      {"ISO-8859-1", "", ""},
      {"utf-8", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"UTF8", "\xFF", "\xFF"},                                     // UTF-8 is passed on as it is
      {"", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"no-such-set", "caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(EncodeCharSet(C.Text, C.CharSet), C.Expected) << C.CharSet << " " << C.Text;
  // Long texts grow the output as needed.
  const std::string Long(100000, 'x');
  EXPECT_EQ(EncodeCharSet(Long + "\xC3\xA9", "UTF-16LE").size(), 2 * (Long.size() + 1));
}

TEST(CharSet, BytesAreDecodedOrReplaced) {
  struct TCase {
    const char* CharSet;
    std::string Bytes, Expected;
  };
  const TCase Cases[] = {
      {"ISO-8859-1", "caf\xE9", "caf\xC3\xA9"},
      {"windows-1252", "\x80 5", "\xE2\x82\xAC 5"},
      {"windows-1252", "a\x81" "b\x8D\x8F" "c", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c"},  // undefined bytes
      {"US-ASCII", "\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"UTF-16LE", std::string("a\0b", 3), "a\xEF\xBF\xBD"},  // a unit cut off at the end
      {"ISO-8859-1", "", ""},
      {"utf-8", "\xFF", "\xFF"},  // UTF-8 is passed on as it is
      {"no-such-set", "caf\xE9", "caf\xE9"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(DecodeCharSet(C.Bytes, C.CharSet), C.Expected) << C.CharSet;
  // Long input of bytes that are all undefined grows the output as needed.
  const std::string Bad(50000, '\x81');
  std::string Expected;
  for (std::size_t I = 0; I < Bad.size(); ++I) Expected += "\xEF\xBF\xBD";
  EXPECT_EQ(DecodeCharSet(Bad, "windows-1252"), Expected);
  EXPECT_EQ(DecodeCharSet(std::string(100000, '\xE9'), "ISO-8859-1").size(), 200000u);
}

TEST(CharSet, WhichRepliesAreConverted) {
  EXPECT_TRUE(CharSetSupported("ISO-8859-1"));
  EXPECT_TRUE(CharSetSupported("utf-8"));
  EXPECT_FALSE(CharSetSupported("no-such-set"));
  struct TCase {
    const char* ContentType;
    const char* CharSet;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"text/html", "ISO-8859-1", "ISO-8859-1"},
      {"", "ISO-8859-1", "ISO-8859-1"},
      {"application/javascript", "windows-1252", "windows-1252"},
      {"application/json", "windows-1252", "windows-1252"},
      {"text/html; charset=utf-8", "ISO-8859-1", ""},  // the type names its own
      {"image/png", "ISO-8859-1", ""},
      {"application/octet-stream", "ISO-8859-1", ""},
      {"text/html", "utf-8", ""},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(ReplyTextCharSet(C.ContentType, C.CharSet), C.Expected) << C.ContentType << " " << C.CharSet;
}

}  // namespace
}  // namespace zeb
