// Dates and times as text in the desktop notation: formatting and reading.

#include <gtest/gtest.h>

#include "platform/date_format.h"

namespace zeb {
namespace {

TEST(DateFormat, FormatsInTheDesktopNotation) {
  // The 9 milliseconds make "zzz" show zero padding to three digits ("009"). The hour 13 exercises
  // the 12-hour forms, where it reads as 1 with a pm marker.
  const TDateTime V = EncodeDateTime(2024, 2, 29, 13, 45, 7, 9);
  // Dots swaps both separators. The expected results show that '/' and ':' in a format take the
  // settings' separators, while quoted "/" and ":" stay literal.
  TFormatSettings Dots;
  Dots.DateSeparator = '.';
  Dots.TimeSeparator = '.';
  struct TCase {
    const char* Format;
    const TFormatSettings* Settings;
    const char* Expected;
  };
  // Default settings; the expected strings show their separators are '/' and ':'.
  const TFormatSettings Plain;
  const std::vector<TCase> Cases = {
      {"dd/mm/yyyy hh:nn:ss", &Plain, "29/02/2024 13:45:07"},
      {"d/m/yy", &Plain, "29/2/24"},
      {"dddd, mmmm d", &Plain, "Thursday, February 29"},
      {"ddd mmm", &Plain, "Thu Feb"},
      {"hh:mm", &Plain, "13:45"},  // m right after an hour is the minute
      {"h:nn am/pm", &Plain, "1:45 pm"},
      {"h:nn AMPM", &Plain, "1:45 PM"},
      {"h a/p", &Plain, "1 p"},
      {"yyyy/mm/dd hh:nn", &Dots, "2024.02.29 13.45"},
      {"yyyy\"/\"mm hh\":\"nn", &Dots, "2024/02 13:45"},
      {"'at' hh", &Plain, "at 13"},
      {"ss.zzz", &Plain, "07.009"},
  };
  // Streaming the format names the failing case in the report.
  for (const TCase& C : Cases) EXPECT_EQ(FormatDateTime(C.Format, V, *C.Settings), C.Expected) << C.Format;
  // Hour 0 in a 12-hour form shows as 12 with "am", not as 0.
  EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeDateTime(2024, 1, 1, 0, 5), Plain), "12:05 am");
  // 1899-12-30 was a Saturday and 1899-12-24 a Sunday, so these two checks pin the numbering to
  // Sunday = 1 through Saturday = 7.
  EXPECT_EQ(DayOfWeek(EncodeDateTime(1899, 12, 30)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDateTime(1899, 12, 24)), 1);
}

TEST(DateFormat, ReadsByTheSettingsOrder) {
  // Default settings read the month before the day, so "2/29/2024" is 29 February.
  TFormatSettings US;  // mm/dd/yyyy
  TFormatSettings Swiss;
  Swiss.ShortDateFormat = "dd.mm.yyyy";
  Swiss.DateSeparator = '.';
  struct TCase {
    const char* Text;
    const TFormatSettings* Settings;
    bool Ok;
    int Y, M, D;
  };
  // Spaces around the parts are allowed. Two-digit years go to a century window: "99" gives 1999
  // but "49" gives 2049. A day that does not exist (31 February), the wrong separator, empty text,
  // or a fourth part are all rejected.
  const std::vector<TCase> Cases = {
      {"2/29/2024", &US, true, 2024, 2, 29},
      {"29.02.2024", &Swiss, true, 2024, 2, 29},
      {" 1 . 3 . 99 ", &Swiss, true, 1999, 3, 1},
      {"1.3.49", &Swiss, true, 2049, 3, 1},
      {"31.02.2024", &Swiss, false, 0, 0, 0},
      {"29/02/2024", &Swiss, false, 0, 0, 0},
      {"x", &US, false, 0, 0, 0},
      {"", &US, false, 0, 0, 0},
      {"1/2/3/4", &US, false, 0, 0, 0},
  };
  for (const TCase& C : Cases) {
    const auto V = StrToDate(C.Text, *C.Settings);
    // ASSERT stops the test on the first case whose acceptance differs, because decoding a missing
    // value would be meaningless.
    ASSERT_EQ(V.has_value(), C.Ok) << C.Text;
    if (!V) continue;
    const TDateTimeParts P = DecodeDateTime(*V);
    EXPECT_EQ(std::vector<int>({P.Year, P.Month, P.Day}), std::vector<int>({C.Y, C.M, C.D})) << C.Text;
  }
  const TFormatSettings S;
  struct TTime {
    const char* Text;
    bool Ok;
    int H, N, Sec;
  };
  // A lone hour reads as whole hours. A 12-hour marker on hour 13, an hour of 24 and a minute of
  // 61 are all refused.
  for (const TTime& C : std::vector<TTime>{{"13:45:07", true, 13, 45, 7},
                                           {"1:05 PM", true, 13, 5, 0},
                                           {"12:00 am", true, 0, 0, 0},
                                           {"9", true, 9, 0, 0},
                                           {"24:00", false, 0, 0, 0},
                                           {"13:45 PM", false, 0, 0, 0},
                                           {"12:61", false, 0, 0, 0},
                                           {"ab", false, 0, 0, 0}}) {
    const auto V = StrToTime(C.Text, S);
    ASSERT_EQ(V.has_value(), C.Ok) << C.Text;
    if (!V) continue;
    const TDateTimeParts P = DecodeDateTime(*V);
    EXPECT_EQ(std::vector<int>({P.Hour, P.Minute, P.Second}), std::vector<int>({C.H, C.N, C.Sec})) << C.Text;
  }
  // A date and a time separated by a space. A bad time part makes the whole text fail, not just
  // the time.
  const auto Both = StrToDateTime("2/29/2024 13:45", S);
  ASSERT_TRUE(Both);
  EXPECT_EQ(*Both, EncodeDateTime(2024, 2, 29, 13, 45));
  EXPECT_FALSE(StrToDateTime("2/29/2024 x", S));
}

TEST(DateFormat, PartsOfAValue) {
  // Hour 6 is a quarter of a day, so the time part is 0.25.
  const TDateTime V = EncodeDateTime(2024, 2, 29, 6);
  EXPECT_EQ(DatePart(V), EncodeDateTime(2024, 2, 29));
  EXPECT_DOUBLE_EQ(TimePart(V).Value, 0.25);
  EXPECT_EQ(CombineDateTime(EncodeDateTime(2024, 2, 29), TDateTime{0.25}), V);
  // Before the epoch the time of day stays positive.
  const TDateTime Old = EncodeDateTime(1899, 12, 29, 6);
  // The round trip only holds if DatePart and TimePart of a negative value split it so that
  // CombineDateTime rebuilds the same number.
  EXPECT_EQ(CombineDateTime(DatePart(Old), TimePart(Old)), Old);
}

}  // namespace
}  // namespace zeb
