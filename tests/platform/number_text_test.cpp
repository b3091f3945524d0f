// Typed numbers read strictly in the session's notation, and the UTF-8 check.

#include <gtest/gtest.h>

#include "platform/number_text.h"
#include "platform/utf8.h"

namespace zeb {
namespace {

// Each case reads to its value, or is refused with a reason holding Refusal.
template <class T, class Case, std::size_t N, class Reader>
void CheckReadings(const Case (&Cases)[N], Reader Read) {
  for (const Case& C : Cases) {
    // Each reader returns a variant holding either the value or the reason for the refusal.
    const auto R = Read(C.Text, C.Separator);
    if (!C.Refusal) {
      // When a value is expected, a refusal fails the case and prints its reason.
      ASSERT_TRUE(std::holds_alternative<T>(R)) << C.Text << ": " << std::get<std::string>(R);
      EXPECT_EQ(std::get<T>(R), C.Value) << C.Text;
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(R)) << C.Text;
      // Only a part of the reason has to match, so a case can check the fixed wording without the
      // quoted text.
      EXPECT_NE(std::get<std::string>(R).find(C.Refusal), std::string::npos) << C.Text << ": " << std::get<std::string>(R);
    }
  }
}

// Only the given separator counts as a decimal mark: with '.', "3,5" is refused, and with ',',
// "3.5" is. Grouping, spaces inside, hex, infinities and NaN are refused; 1e999 is out of range.
TEST(NumberText, DecimalsReadOnlyInTheSessionsNotation) {
  struct TCase {
    const char* Text;
    char Separator;
    double Value;         // when it reads
    const char* Refusal;  // else a part of the reason
  } Cases[] = {
      {"3.5", '.', 3.5, nullptr},
      {" -0.25 ", '.', -0.25, nullptr},
      {"+12", '.', 12, nullptr},
      {".5", '.', 0.5, nullptr},
      {"5.", '.', 5, nullptr},
      {"1e3", '.', 1000, nullptr},
      {"2.5E-2", '.', 0.025, nullptr},
      {"3,5", ',', 3.5, nullptr},
      {"3,5", '.', 0, "\"3,5\" is not a number (the decimal separator is \".\")"},
      {"3.5", ',', 0, "is not a number (the decimal separator is \",\")"},
      {"1,234.5", '.', 0, "is not a number"},
      {"1 000", '.', 0, "is not a number"},
      {"Infinity", '.', 0, "is not a number"},
      {"inf", '.', 0, "is not a number"},
      {"NaN", '.', 0, "is not a number"},
      {"0x10", '.', 0, "is not a number"},
      {"1e", '.', 0, "is not a number"},
      {"-", '.', 0, "is not a number"},
      {"", '.', 0, "is not a number"},
      {"1e999", '.', 0, "is out of range"},
      {"12abc", '.', 0, "is not a number"},
  };
  CheckReadings<double>(Cases, ReadTypedDecimal);
}

// Any text that would need rounding is refused, even 12.0 and 1e3; INT64_MAX reads, and one more
// is out of range.
TEST(NumberText, WholeNumbersAreNeverRounded) {
  struct TCase {
    const char* Text;
    char Separator;
    int64_t Value;
    const char* Refusal;
  } Cases[] = {
      {"42", '.', 42, nullptr},
      {" -7 ", '.', -7, nullptr},
      {"+9223372036854775807", '.', INT64_MAX, nullptr},
      {"12.5", '.', 0, "\"12.5\" is not a whole number"},
      {"12,5", ',', 0, "\"12,5\" is not a whole number"},
      {"12.0", '.', 0, "is not a whole number"},
      {"1e3", '.', 0, "is not a whole number"},
      {"12,5", '.', 0, "is not a number"},
      {"9223372036854775808", '.', 0, "is out of range"},
      {"abc", '.', 0, "is not a number"},
      {"+", '.', 0, "is not a number"},
  };
  CheckReadings<int64_t>(Cases, ReadTypedInteger);
  // A long text is cut in the reason, on a whole character.
  const std::string Long = std::string(39, 'x') + "\xC3\xA9" + std::string(20, 'y');
  const auto R = ReadTypedInteger(Long, '.');
  EXPECT_EQ(std::get<std::string>(R), "\"" + std::string(39, 'x') + "...\" is not a number (the decimal separator is \".\")");
}

TEST(NumberText, Utf8IsCheckedWhole) {
  for (const char* Good : {"", "plain", "\xC3\xA9t\xC3\xA9", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80"}) EXPECT_TRUE(IsValidUtf8(Good)) << Good;
  // Each bad text breaks UTF-8 somewhere, some only near their end, so the whole text has to be
  // checked.
  for (const char* Bad : {"\xFF", "a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
    EXPECT_FALSE(IsValidUtf8(Bad)) << Bad;
}

}  // namespace
}  // namespace zeb
