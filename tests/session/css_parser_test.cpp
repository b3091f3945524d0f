#include "session/css_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeb {
namespace {

struct LookupCase {
  const char* Css;
  const char* Selector;
  const char* Property;
  const char* Exact;  // GetExactValue
  const char* Any;    // GetValue
};

class CssLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CssLookupTest, ExactAndListLookups) {
  const LookupCase& c = GetParam();
  TseCSSParser parser;
  parser.Parse(c.Css);
  EXPECT_EQ(parser.GetExactValue(c.Selector, c.Property), c.Exact) << c.Css;
  EXPECT_EQ(parser.GetValue(c.Selector, c.Property), c.Any) << c.Css;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, CssLookupTest,
    ::testing::Values(
        LookupCase{".a{x:1;}", ".a", "x", "1", "1"},
        LookupCase{"  .a  {  x  :  1px  ;  }  ", ".a", "x", "1px", "1px"},
        // Selectors and properties ignore case.
        LookupCase{".Zebgui_Theme{Window-Header-Height:30px;}", ".zebgui_theme", "window-header-height", "30px", "30px"},
        // The last of two equal rules decides the exact value, also when it lacks the property.
        LookupCase{".t{x:1;y:2;} .t{x:3;}", ".t", "x", "3", "1"},
        LookupCase{".t{x:1;y:2;} .t{x:3;}", ".t", "y", "", "2"},
        // Only the first rule counts for GetValue, even when it lacks the property.
        LookupCase{".t{y:1;} .t{x:2;}", ".t", "x", "2", ""},
        // A final declaration without ";" is ignored.
        LookupCase{".a{x:1;y:2}", ".a", "y", "", ""},
        LookupCase{".a{x:1}", ".a", "x", "", ""},
        // Comments inside and around rules.
        LookupCase{"/* .a{x:9;} */.a{/* x:8; */x:1;/**/}", ".a", "x", "1", "1"},
        LookupCase{".a{x:/* a */1;}", ".a", "x", "1", "1"},
        // "/*/" does not close its own comment.
        LookupCase{"/*/ .a{x:9;} */.a{x:1;}", ".a", "x", "1", "1"},
        // An unclosed comment stays as text; the rule before it is intact.
        LookupCase{".a{x:1;} /* .b{y:2;}", ".a", "x", "1", "1"},
        LookupCase{".a{x:1;} /* .b{y:2;}", ".b", "y", "", ""},
        // Comma-separated selector lists: only GetValue looks into them.
        LookupCase{".a, .b ,.c{x:1;}", ".b", "x", "", "1"},
        LookupCase{".a, .b ,.c{x:1;}", ".C", "x", "", "1"},
        LookupCase{".a, .b{x:1;}", ".a, .b", "x", "1", "1"},
        LookupCase{".ab{x:1;}", ".a", "x", "", ""},
        // Values keep inner colons; line breaks inside a rule are removed.
        LookupCase{".a{background:url(http://h/x.png) no-repeat;}", ".a", "background", "url(http://h/x.png) no-repeat",
                   "url(http://h/x.png) no-repeat"},
        LookupCase{".a{\r\n  x:\r\n 1\r\n;\r\n}", ".a", "x", "1", "1"},
        // A declaration without ":" is skipped; the next one still counts.
        LookupCase{".a{junk; x:2;}", ".a", "x", "2", "2"},
        // The first of two equal properties in one rule.
        LookupCase{".a{x:1;x:2;}", ".a", "x", "1", "1"},
        // A rule without "{" is dropped, and so is an empty selector.
        LookupCase{"junk} .a{x:1;}", ".a", "x", "1", "1"},
        LookupCase{"{x:1;} .a{y:2;}", "", "x", "", ""},
        // Text after the last "}" is no rule.
        LookupCase{".a{x:1;} .b{y:2;", ".b", "y", "", ""},
        LookupCase{"", ".a", "x", "", ""}));

TEST(CssParserTest, ElementsKeepSelectorRawTextAndDeclarations) {
  TseCSSParser parser;
  parser.Parse("/* head */\n.a {\n  x : 1 ;\n  y: two words;\n}\n\n} \n{z:1;}\n .b{}");
  ASSERT_EQ(parser.Count(), 2);
  const TseCSSElement& a = parser.Elements(0);
  EXPECT_EQ(a.Name(), ".a");
  EXPECT_EQ(a.Text(), ".a {  x : 1 ;  y: two words;}");
  ASSERT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Attributes(0).Name(), "x");
  EXPECT_EQ(a.Attributes(0).Value(), "1");
  EXPECT_EQ(a.Attributes(1).Value(), "two words");
  EXPECT_EQ(parser.Elements(1).Name(), ".b");
  EXPECT_EQ(parser.Elements(1).Count(), 0);
  EXPECT_THROW(parser.Elements(2), std::out_of_range);

  parser.Parse(".c{x:1;}");  // parsing again replaces the rules
  ASSERT_EQ(parser.Count(), 1);
  EXPECT_EQ(parser.Elements(0).Name(), ".c");
}

TEST(CssParserTest, RemoveComments) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a/*x*/b", "ab"},
      {"/**/", ""},
      {"a/*x*/b/*y*/c", "abc"},
      {"a/*/b*/c", "ac"},
      {"a/*x", "a/*x"},
      {"a/*x*/b/*y", "ab/*y"},
      {"a*/b", "a*/b"},
      {"/*a/*b*/c*/", "c*/"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TseCSSParser::RemoveComments(in), out) << in;
}

// Hostile or broken texts of a few megabytes. Each shape would take hours
// with a rescan of the rest of the text per step; here each is one pass.
TEST(CssParserTest, LargeBrokenInputsAreReadInOnePass) {
  const size_t n = 2'000'000;
  TseCSSParser parser;

  parser.Parse(".a{" + std::string(n, ';') + "x:1;}");
  EXPECT_EQ(parser.GetExactValue(".a", "x"), "1");

  parser.Parse(".a{" + std::string(n, ':') + "}");
  EXPECT_EQ(parser.Count(), 1);

  std::string openComments;
  for (size_t i = 0; i < n / 2; ++i) openComments += "/*";
  parser.Parse(".a{x:1;}" + openComments);
  EXPECT_EQ(parser.GetExactValue(".a", "x"), "1");

  parser.Parse(std::string(n, '}'));
  EXPECT_EQ(parser.Count(), 0);

  parser.Parse(std::string(n, '{'));
  EXPECT_EQ(parser.Count(), 0);

  std::string manyRules;
  for (int i = 0; i < 100'000; ++i) manyRules += ".zebgui_theme{window-header-height:" + std::to_string(i) + "px;}";
  parser.Parse(manyRules);
  EXPECT_EQ(parser.Count(), 100'000);
  EXPECT_EQ(parser.GetExactValue(".zebgui_theme", "window-header-height"), "99999px");

  std::string decls = ".a{";
  for (int i = 0; i < 200'000; ++i) decls += "p" + std::to_string(i) + ":v;";
  parser.Parse(decls + "}");
  EXPECT_EQ(parser.GetValue(".a", "p199999"), "v");
}

TEST(CssParserTest, BinaryBytesDoNotUpsetTheParser) {
  std::string css = ".a{x:1;}";
  css += std::string("\0\xff\xfe}{;:}", 9);
  css += ".b{y:\xc3\xa9;}";
  TseCSSParser parser;
  parser.Parse(css);
  EXPECT_EQ(parser.GetExactValue(".a", "x"), "1");
  EXPECT_EQ(parser.GetExactValue(".b", "y"), "\xc3\xa9");
}

}  // namespace
}  // namespace zeb
