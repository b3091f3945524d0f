// Value encoders: exact input and output texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "js/js_encoding.h"
#include "js/js_string_utils.h"

namespace zeb {
namespace {

// One row of a table-driven test. name labels the case in gtest output, input goes to the encoder,
// and expected is the exact text it must return.
struct TextCase {
  const char* name;
  std::string input;
  std::string expected;
};

// gtest finds PrintTo by argument-dependent lookup in this namespace. A failing parameterised case
// is therefore reported by its short name, not by a byte dump of the whole struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ConvertSpecialCharsTable : public ::testing::TestWithParam<TextCase> {};

// Each row of the Rules table below runs as its own test. The one-argument call checks the default
// mode of ConvertSpecialChars, where every rule applies.
TEST_P(ConvertSpecialCharsTable, Escapes) {
  EXPECT_EQ(ConvertSpecialChars(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ConvertSpecialCharsTable,
    ::testing::Values(TextCase{"plain", "abc 123", "abc 123"},
                      TextCase{"backslash_doubled", "a\\b", "a\\\\b"},
                      TextCase{"angle_brackets", "<b>", "\\x3Cb\\x3E"},
                      TextCase{"ident_delim_deleted", std::string("x\x04y"), "xy"},
                      TextCase{"comment_open", "/*", "\\/\\*"},
                      TextCase{"comment_close", "*/", "\\*\\/"},
                      TextCase{"star_slash_star", "*/*", "*\\/\\*"},
                      TextCase{"quote", "say \"hi\"", "say \\\"hi\\\""},
                      TextCase{"c1_backslash", std::string("\x01") + "d", "\\d"},
                      TextCase{"crlf", "a\r\nb", "a\\nb"},
                      TextCase{"cr", "a\rb", "a\\nb"},
                      TextCase{"lf", "a\nb", "a\\nb"},
                      TextCase{"u2028", "a\xE2\x80\xA8z", "a\\u2028z"},
                      TextCase{"u2029", "a\xE2\x80\xA9z", "a\\u2029z"},
                      TextCase{"other_unicode_kept", "\xE2\x82\xAC \xC3\xA9", "\xE2\x82\xAC \xC3\xA9"},
                      // Mended: the escaped star of "/*" followed by "/" no longer yields "\\*/".
                      TextCase{"slash_star_slash", "/*/", "\\/\\*\\/"},
                      // Mended: C1 before a quote would turn \" into \\" and end the literal.
                      TextCase{"c1_before_quote_dropped", std::string("\x01\""), "\\\""},
                      TextCase{"c1_at_end_dropped", std::string("a\x01"), "a"},
                      TextCase{"c1_before_backslash_dropped", std::string("\x01\\"), "\\\\"},
                      TextCase{"c1_pair_is_backslash", std::string("\x01\x01"), "\\\\"},
                      TextCase{"c1_bad_hex_dropped", std::string("\x01xZ"), "xZ"},
                      TextCase{"c1_good_hex_kept", std::string("\x01x41"), "\\x41"},
                      // Mended: response marker characters are escaped, not passed through.
                      TextCase{"js_delim_escaped", std::string("a\x03" "b"), "a\\x03b"},
                      TextCase{"command_delim_escaped", std::string("a\x05" "b"), "a\\x05b"},
                      // Mended: text cannot hold a return mark.
                      TextCase{"return_mark_escaped", "a-$717b", "a-\\x24717b"},
                      TextCase{"dollar_kept", "$5 -$ 7", "$5 -$ 7"},
                      TextCase{"nul_escaped", std::string("a\0b", 3), "a\\x00b"},
                      // Mended: invalid UTF-8 becomes U+FFFD, one per maximal subpart.
                      TextCase{"invalid_byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
                      TextCase{"truncated_sequence", "\xE2\x82", "\xEF\xBF\xBD"},
                      TextCase{"encoded_surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

// Passing true selects the new-line-only mode. Backslashes and angle brackets pass through
// unchanged, but quotes, line breaks and both comment delimiters are still escaped.
TEST(ConvertSpecialChars, NewLineOnlyLeavesBackslashesAndAngleBrackets) {
  EXPECT_EQ(ConvertSpecialChars("a\\b<c>\"\r\n", true), "a\\b<c>\\\"\\n");
  EXPECT_EQ(ConvertSpecialChars("/*x*/", true), "\\/\\*x\\*\\/");
}

class StrToJSTable : public ::testing::TestWithParam<TextCase> {};

// StrToJS wraps ordinary text in double quotes after the same escaping that ConvertSpecialChars
// applies. The marker bytes at the start of some inputs choose other output forms, shown in the
// rows below.
TEST_P(StrToJSTable, Encodes) { EXPECT_EQ(StrToJS(GetParam().input), GetParam().expected); }

// A leading \x03 makes the rest a regular-expression literal. Bare text gets slashes (\x03ab gives
// /ab/), and text already in /…/flags form is kept. An empty or malformed expression falls back to
// a quoted string. %\x02 followed by a digit splices the placeholder into the literal by
// concatenation, and a lone placeholder yields bare %0. If no digit follows, only the \x02 is
// lost. If the text holds a semicolon, or anything other than member access follows the
// placeholder, the whole input stays quoted text.
INSTANTIATE_TEST_SUITE_P(
    Rules, StrToJSTable,
    ::testing::Values(
        TextCase{"empty", "", "\"\""},
        TextCase{"plain", "Hello", "\"Hello\""},
        TextCase{"script_end", "</script>", "\"\\x3C/script\\x3E\""},
        TextCase{"comment_open", "/*", "\"\\/\\*\""},
        TextCase{"two_lines", "one\r\ntwo", "\"one\\ntwo\""},
        TextCase{"regexp_wrapped", std::string("\x03") + "ab", "/ab/"},
        TextCase{"regexp_with_flags", std::string("\x03") + "/ab/i", "/ab/i"},
        TextCase{"regexp_c1_escape", std::string("\x03^\x01") + "d+$", "/^\\d+$/"},
        TextCase{"regexp_class", std::string("\x03[0-9a-f]{2}"), "/[0-9a-f]{2}/"},
        TextCase{"placeholder_inside_text", std::string("Total: %\x02") + "0 items", "\"Total: \"+%0+\" items\""},
        TextCase{"placeholder_alone", std::string("%\x02") + "0", "%0"},
        TextCase{"placeholder_at_end", std::string("Sum %\x02") + "1", "\"Sum \"+%1"},
        TextCase{"placeholder_member", std::string("x %\x02") + "0.length", "\"x \"+%0.length"},
        TextCase{"percent_plain", "100%", "\"100%\""},
        TextCase{"c2_without_digit_lost", std::string("50%\x02") + "x", "\"50%x\""},
        TextCase{"placeholder_with_semicolon", std::string("a;%\x02") + "0", "\"a;%0\""},
        // Mended: an empty or malformed regular expression is sent as text.
        TextCase{"regexp_empty", std::string("\x03"), "\"\""},
        TextCase{"regexp_unbalanced", std::string("\x03("), "\"(\""},
        TextCase{"regexp_slash_breakout", std::string("\x03") + "a/+alert(1)+/", "\"a/+alert(1)+/\""},
        TextCase{"regexp_bad_flags", std::string("\x03") + "/a/;x", "\"/a/;x\""},
        TextCase{"regexp_nothing_to_repeat", std::string("\x03") + "+a", "\"+a\""},
        TextCase{"regexp_range_out_of_order", std::string("\x03[z-a]"), "\"[z-a]\""},
        // Mended: only a member access may follow a placeholder.
        TextCase{"placeholder_call_refused", std::string("%\x02") + "0(alert(1))", "\"%0(alert(1))\""},
        TextCase{"placeholder_operator_refused", std::string("x%\x02") + "0&&alert(1)", "\"x%0&&alert(1)\""},
        // Mended: C1 can no longer end the literal.
        TextCase{"c1_quote_injection", std::string("\x01\"+alert(1)+\""), "\"\\\"+alert(1)+\\\"\""},
        TextCase{"u2028", "\xE2\x80\xA8", "\"\\u2028\""}));

// FloatToStrx keeps at most 15 significant digits, so 0.1+0.2 prints 0.3 and 1/3 prints fifteen
// threes. Exponent form uses a capital E with no plus sign or padding. It takes over once the
// value needs more than 15 integer digits (1E15) or falls below 1E-5 (1E-6). Trailing zeros are
// dropped in both forms.
TEST(FloatToStrx, GeneralFormatWithPoint) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0.5, "0.5"},
                        {1E20, "1E20"},
                        {2.5, "2.5"},
                        {100, "100"},
                        {-1.25, "-1.25"},
                        {0, "0"},
                        {1E15, "1E15"},
                        {123456789012345.0, "123456789012345"},
                        {0.1 + 0.2, "0.3"},
                        {1.0 / 3, "0.333333333333333"},
                        {0.00001, "0.00001"},
                        {0.000001, "1E-6"},
                        {1.5e-7, "1.5E-7"},
                        {-2.5E30, "-2.5E30"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStrx(c.value), c.text) << c.value;
  // Mended: values JavaScript spells differently.
  EXPECT_EQ(FloatToStrx(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FloatToStrx(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(FloatToStrx(-std::numeric_limits<double>::infinity()), "-Infinity");
}

// The argument is a scaled integer with four implied decimals. 125000 is 12.5000, which is trimmed
// to "12.5". 10000 loses its point entirely, and -1 is -0.0001.
TEST(CurrencyToStrx, FourDecimalsTrimmed) {
  EXPECT_EQ(CurrencyToStrx(125000), "12.5");
  EXPECT_EQ(CurrencyToStrx(10000), "1");
  EXPECT_EQ(CurrencyToStrx(-1), "-0.0001");
}

// The lower-case prefix is dropped and the remainder is lower-cased, so cssPX gives px and brIE
// gives ie. cssPerc maps to the percent sign. A name with no capital letter gives empty text.
TEST(EnumToJSString, LowerCaseAfterPrefix) {
  EXPECT_EQ(EnumToJSString("cssPX"), "px");
  EXPECT_EQ(EnumToJSString("cssPerc"), "%");
  EXPECT_EQ(EnumToJSString("brIE"), "ie");
  EXPECT_EQ(EnumToJSString("lowercase"), "");
}

// Each %n placeholder becomes the parameter Pn. Every parameter up to the highest index is
// declared even if unused, so a(%2) declares P0,P1,P2. A percent with no digit after it stays as
// it is. Only the last statement gets the return, and an empty command still yields "return " with
// nothing after it.
TEST(JSBuildFunction, PlaceholdersBecomeParameters) {
  struct Case {
    const char* command;
    const char* function;
  };
  const Case cases[] = {
      {"O5.setValue(%0);", "function(P0){return O5.setValue(P0);}"},
      {"a(%2);", "function(P0,P1,P2){return a(P2);}"},
      {"x.width='100%';", "function(){return x.width='100%';}"},
      {"a();b(%0);", "function(P0){a();return b(P0);}"},
      {"f(%1,%0)", "function(P0,P1){return f(P1,P0)}"},
      {"", "function(){return }"},
  };
  for (const auto& c : cases) EXPECT_EQ(JSWriteFunction(c.command), c.function) << c.command;
  std::string params, body;
  // With false as the last argument the body comes back without a return. The parameter list still
  // runs from P0 to the highest placeholder index.
  JSBuildFunction("a(%3);", params, body, false);
  EXPECT_EQ(params, "P0,P1,P2,P3");
  EXPECT_EQ(body, "a(P3);");
}

TEST(SurroundAjaxParam, ExpressionsAndText) {
  EXPECT_EQ(SurroundAjaxParam("abc"), "abc");
  EXPECT_EQ(SurroundAjaxParam("%1"), "\"+%1+\"");
  EXPECT_EQ(SurroundAjaxParam("%_gv_(O1)"), "\"+_gv_(O1)+\"");
  EXPECT_EQ(SurroundAjaxParam("50%"), "50%");
  // Mended: plain text sits inside a JS literal and is escaped like one.
  EXPECT_EQ(SurroundAjaxParam("a\"b\n"), "a\\\"b\\n");
}

// RemoveSpecialChars deletes the characters the escaper would rewrite instead of escaping them.
// NewLine2BR turns each CRLF, lone CR and lone LF into one <br>.
TEST(StringHelpers, RemoveAndReplace) {
  EXPECT_EQ(RemoveSpecialChars("a<b>\\\"c\r\nd/*e*/\x01\x04"), "abcde");
  EXPECT_EQ(NewLine2BR("a\r\nb\rc\nd"), "a<br>b<br>c<br>d");
  // FirstDelimiter returns the index of the first of any listed character at or after the start
  // offset: from 3, the comma at 4 is found. It returns npos when none of the characters occurs.
  EXPECT_EQ(FirstDelimiter(",;", "ab;c,d", 0), 2u);
  EXPECT_EQ(FirstDelimiter(",;", "ab;c,d", 3), 4u);
  EXPECT_EQ(FirstDelimiter(",;", "abc", 0), std::string::npos);
  // For "aa" in "aaaa" the last match starts at 2. With offset 3 no match is found, so the result
  // is npos.
  EXPECT_EQ(RPosEx("aa", "aaaa", 0), 2u);
  EXPECT_EQ(RPosEx("aa", "aaaa", 3), std::string::npos);
  // Both Chrome (index 2) and Safari (index 3) occur in the text, and the call returns 2. When no
  // listed word occurs the result is -1.
  EXPECT_EQ(RCaseOf("Mozilla Chrome Safari", {"MSIE", "Firefox", "Chrome", "Safari"}), 2);
  EXPECT_EQ(RCaseOf("curl", {"MSIE"}), -1);
  // Hex digits are upper case with no padding, and zero is a single digit.
  EXPECT_EQ(IntToHex(26), "1A");
  EXPECT_EQ(IntToHex(0), "0");
}

// The accepted bodies include lookbehind, a non-capturing lazy group, a character class with an
// escaped dash, and the empty negated class [^]. The refused ones are an empty body, unbalanced
// groups or classes, a quantifier with nothing to repeat, a doubled quantifier, reversed ranges in
// braces or a class, a trailing backslash, a backreference, and the (?P<name>) group form.
TEST(IsSafeRegExpLiteral, AcceptsCommonAndRefusesBroken) {
  for (const char* body : {"^\\d+$", "[A-Za-z_]\\w*", "(?:ab|cd)+?", "a{2,3}", "\\x3C", "[\\-.]", "(?<=a)b", "[^]"})
    EXPECT_TRUE(IsSafeRegExpLiteral(body, "")) << body;
  EXPECT_TRUE(IsSafeRegExpLiteral("ab", "gi"));
  for (const char* body : {"", "(", ")", "[a", "*a", "a**", "a{3,1}", "\\", "a\\1", "(?P<x>a)", "[z-a]"})
    EXPECT_FALSE(IsSafeRegExpLiteral(body, "")) << body;
  // Flags are checked as well: a repeated flag or a letter outside the known set refuses the whole
  // literal.
  EXPECT_FALSE(IsSafeRegExpLiteral("a", "gg"));
  EXPECT_FALSE(IsSafeRegExpLiteral("a", "x"));
  // In unicode mode JavaScript rejects identity escapes such as \", so this body is refused with
  // the u flag even though it passes without one.
  EXPECT_FALSE(IsSafeRegExpLiteral("\\\"", "u"));
}

}  // namespace
}  // namespace zeb
