// Day counts from the civil calendar (proleptic Gregorian) and back.

#include "platform/date_time.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace zeb {

namespace {

// Days from 1970-01-01 to the given civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Floor division into 400-year eras of 146097 days; for negative years, subtracting 399 first
  // makes the division round down instead of toward zero.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // The day of the year, counted from March 1. The expression (153 * mp + 2) / 5 sums the
  // 31/30-day month pattern; for example, January has mp 10, giving 306 days.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: y becomes 1969, era is 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 +
  // 135080 = 719468. Subtracting that constant puts the epoch at 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// CivilFromDays is the inverse of DaysFromCivil, producing the civil date of a day count relative
// to 1970-01-01.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The year of the era: the subtracted and added terms remove the leap days at the 4-, 100- and
  // 400-year positions, so dividing by 365 gives the right year even on a cycle's last day.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp is the month counted from March (0 = March, 10 = January), recovered from the same 153/5
  // pattern.
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February (mp 10 and 11) belong to the next calendar year.
  year = static_cast<int>(y + (month <= 2));
}

constexpr int64_t kEpochOffset = 25569;  // 1899-12-30 .. 1970-01-01
constexpr int64_t kMsPerDay = 86400000;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The desktop convention keeps the time of day positive for dates before the
// epoch ("-1.25" is 1899-12-29 06:00), so the day and the fraction are split
// before the time is rounded to milliseconds.
void SplitDays(TDateTime v, int64_t& days, int64_t& ms) {
  // trunc cuts toward zero and fabs makes the fraction positive. For -1.25, days is -1 and ms is
  // 0.25 * 86400000 = 21600000, which is 06:00.
  const double whole = std::trunc(v.Value);
  days = static_cast<int64_t>(whole);
  ms = std::llround(std::fabs(v.Value - whole) * kMsPerDay);
  // For example, 0.99999999999 rounds to 86400000 ms, so the result is 00:00 of day 1 rather than
  // a 24:00 of day 0.
  if (ms >= kMsPerDay) {  // rounded up to midnight: the next day
    ms -= kMsPerDay;
    ++days;
  }
}

}  // namespace

bool IsValidDateTime(TDateTime value) {
  // 0001-01-01 is day -693593 and 9999-12-31 day 2958465; a time of day adds
  // a fraction away from 0 (the desktop convention below the epoch).
  return std::isfinite(value.Value) && value.Value > -693594.0 && value.Value < 2958466.0;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                         int millisecond) {
  // Day validity uses the real month length, so 2023-02-29 throws while 2024-02-29 passes.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw std::invalid_argument("Invalid date or time");
  // Days since 1899-12-30 rather than since 1970.
  const int64_t days = DaysFromCivil(year, month, day) + kEpochOffset;
  const double frac = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
  // Before the epoch the fraction is subtracted, so that the time stays positive. For 1899-12-29
  // 06:00, days is -1 and the value is -1.25, which SplitDays reads back as day -1 plus 06:00.
  return TDateTime{days >= 0 ? days + frac : days - frac};
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  TDateTimeParts p;
  int64_t days, rest;
  SplitDays(value, days, rest);
  CivilFromDays(days - kEpochOffset, p.Year, p.Month, p.Day);
  // Peeled from the millisecond count. For 13:45:00.500 the count is 49500500, giving ms 500, then
  // 49500 (s 0), then 825 (min 45, hour 13).
  p.Millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  p.Second = static_cast<int>(rest % 60);
  rest /= 60;
  p.Minute = static_cast<int>(rest % 60);
  p.Hour = static_cast<int>(rest / 60);
  return p;
}

std::string DateToISO(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.Year, p.Month, p.Day);
  return buf;
}

std::string TimeToISO(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  char buf[32];
  // A whole-second time prints without a fraction, so "hh:nn:ss" round-trips through
  // ISOToDateTime.
  if (p.Millisecond)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", p.Hour, p.Minute, p.Second, p.Millisecond);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
  return buf;
}

std::string DateTimeToISO(TDateTime value) { return DateToISO(value) + " " + TimeToISO(value); }

namespace {

// ReadInt succeeds only when exactly `digits` digits lead the text; it consumes them from s. Signs
// and blanks fail.
bool ReadInt(std::string_view& s, size_t digits, int& out) {
  if (s.size() < digits) return false;
  for (size_t i = 0; i < digits; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  std::from_chars(s.data(), s.data() + digits, out);
  s.remove_prefix(digits);
  return true;
}

bool Expect(std::string_view& s, char c) {
  if (s.empty() || s[0] != c) return false;
  s.remove_prefix(1);
  return true;
}

// ReadTime reads "hh:nn", then optionally ":ss", then optionally "." with one to nine digits. Each
// field is two digits wide, and nothing may follow.
bool ReadTime(std::string_view& s, int& h, int& n, int& sec, int& ms) {
  sec = ms = 0;
  if (!ReadInt(s, 2, h) || !Expect(s, ':') || !ReadInt(s, 2, n)) return false;
  if (s.empty()) return true;
  if (!Expect(s, ':') || !ReadInt(s, 2, sec)) return false;
  if (s.empty()) return true;
  if (!Expect(s, '.') || s.empty() || s.size() > 9) return false;
  int frac = 0;
  size_t n3 = std::min<size_t>(3, s.size());
  std::string_view digits = s;
  // Every remaining character must be a digit; the copy leaves s untouched for the next read.
  if (!ReadInt(digits, s.size(), frac)) return false;  // all digits
  ReadInt(s, n3, ms);
  // Only the first three fraction digits count, scaled to milliseconds: ".5" gives 500, ".05"
  // gives 50, ".1234" gives 123.
  for (size_t i = n3; i < 3; ++i) ms *= 10;
  s = {};
  return true;
}

}  // namespace

std::optional<TDateTime> ISOToDateTime(std::string_view text) {
  std::string_view s = text;
  // The defaults are day 0, so a time alone becomes only the fraction of a day.
  int y = 1899, m = 12, d = 30, h = 0, n = 0, sec = 0, ms = 0;
  bool hasDate = false;
  // A date is recognised by its length and a '-' in the fifth position; otherwise the whole text
  // must be a time.
  if (s.size() >= 10 && s[4] == '-') {
    if (!ReadInt(s, 4, y) || !Expect(s, '-') || !ReadInt(s, 2, m) || !Expect(s, '-') || !ReadInt(s, 2, d))
      return std::nullopt;
    hasDate = true;
    // After a date, the text must end or continue with exactly one blank or 'T'.
    if (!s.empty() && !Expect(s, ' ') && !Expect(s, 'T')) return std::nullopt;
    // "2024-01-01T" or "2024-01-01 " fails: the separator was eaten, but no time follows it.
    if (s.empty() && text.size() > 10) return std::nullopt;  // a lone separator
  }
  if (!s.empty() || !hasDate) {
    if (!ReadTime(s, h, n, sec, ms) || !s.empty()) return std::nullopt;
  }
  // Ranges are checked only here: "2023-02-30" or "25:00" parse, then EncodeDateTime throws, which
  // becomes nullopt.
  try {
    return EncodeDateTime(y, m, d, h, n, sec, ms);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

std::string DateTimeDigits(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  char buffer[64];
  // Fourteen digits for years 1 to 9999.
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second);
  return buffer;
}

namespace {

std::optional<int> DigitsValue(std::string_view text) {
  int value = 0;
  // A '+' is skipped only when a digit may follow; a lone "+" reaches from_chars and fails.
  const std::size_t start = text.size() > 1 && text[0] == '+' ? 1 : 0;
  auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  // The whole field must be consumed, so "1a" or " 1" is rejected.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

TDateTime zebStringToDateTime(const std::string& text) {
  if (text.size() != 14) return TDateTime{};
  const std::string_view t(text);
  const auto year = DigitsValue(t.substr(0, 4));
  const auto month = DigitsValue(t.substr(4, 2));
  const auto day = DigitsValue(t.substr(6, 2));
  if (!year || !month || !day) return TDateTime{};
  const auto hour = DigitsValue(t.substr(8, 2));
  const auto minute = DigitsValue(t.substr(10, 2));
  const auto second = DigitsValue(t.substr(12, 2));
  // With a valid date but a time field that does not parse, the date alone (midnight) is returned.
  if (!(hour && minute && second)) return EncodeDateTime(*year, *month, *day);
  return EncodeDateTime(*year, *month, *day, *hour, *minute, *second);
}

}  // namespace zeb
