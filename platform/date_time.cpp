#include "platform/date_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/persistent.h"

namespace zeb {

namespace {

constexpr long long kUnixEpochDays = 25569;  // 1970-01-01 as days since 1899-12-30

bool IsLeapYear(int Year) { return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0; }

int DaysInMonth(int Year, int Month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

// Days since 1970-01-01 of a civil date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::optional<int> ParseInt(std::string_view Text) {
  int Value = 0;
  const std::size_t Start = Text.size() > 1 && Text[0] == '+' ? 1 : 0;
  auto [End, Error] = std::from_chars(Text.data() + Start, Text.data() + Text.size(), Value);
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

}  // namespace

TDateTime EncodeDate(int Year, int Month, int Day) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    throw EConvertError("Invalid argument to date encode");
  return static_cast<TDateTime>(DaysFromCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) +
                                kUnixEpochDays);
}

TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond) {
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 ||
      MilliSecond > 999)
    throw EConvertError("Invalid argument to time encode");
  return (Hour * 3600000.0 + Minute * 60000.0 + Second * 1000.0 + MilliSecond) / 86400000.0;
}

void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second) {
  double days = std::floor(Value);
  long long seconds = std::llround((Value - days) * 86400.0);
  if (seconds >= 86400) {
    days += 1;
    seconds -= 86400;
  }
  // Civil date from days since 1970-01-01.
  const long long z = static_cast<long long>(days) - kUnixEpochDays + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  Year = static_cast<int>(y);
  Month = static_cast<int>(m);
  Day = static_cast<int>(d);
  Hour = static_cast<int>(seconds / 3600);
  Minute = static_cast<int>((seconds / 60) % 60);
  Second = static_cast<int>(seconds % 60);
}

std::string DateTimeDigits(TDateTime Value) {
  int y, m, d, h, n, s;
  DecodeDateTime(Value, y, m, d, h, n, s);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", y, m, d, h, n, s);
  return buffer;
}

TDateTime zebStringToDateTime(const std::string& Text) {
  if (Text.size() != 14) return 0;
  const std::string_view T(Text);
  const auto Year = ParseInt(T.substr(0, 4));
  const auto Month = ParseInt(T.substr(4, 2));
  const auto Day = ParseInt(T.substr(6, 2));
  if (!Year || !Month || !Day) return 0;
  TDateTime Result = EncodeDate(*Year, *Month, *Day);
  const auto Hour = ParseInt(T.substr(8, 2));
  const auto Minute = ParseInt(T.substr(10, 2));
  const auto Second = ParseInt(T.substr(12, 2));
  if (Hour && Minute && Second) Result += EncodeTime(*Hour, *Minute, *Second);
  return Result;
}

}  // namespace zeb
