#pragma once
// Date and time values as the data layer and grids carry them: days since
// 1899-12-30 with the time of day as the fraction (the desktop convention the
// stored forms and date fields use), and their ISO 8601 text.

#include <optional>
#include <string>
#include <string_view>

namespace zeb {

struct TDateTime {
  double Value = 0;
  friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

// Whether the value is a moment of the years 1 to 9999, the calendar the
// conversions here cover: finite and within those days.
bool IsValidDateTime(TDateTime value);

// Throws std::invalid_argument for an impossible date or time.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int millisecond = 0);

struct TDateTimeParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// Rounded to the nearest millisecond.
TDateTimeParts DecodeDateTime(TDateTime value);

// "yyyy-mm-dd", "hh:nn:ss" and "yyyy-mm-dd hh:nn:ss"; milliseconds are added as
// ".zzz" when they are not 0.
std::string DateToISO(TDateTime value);
std::string TimeToISO(TDateTime value);
std::string DateTimeToISO(TDateTime value);

// Reads "yyyy-mm-dd", "hh:nn[:ss[.fff]]", or both joined by a blank or "T";
// nothing else (no zone suffix). nullopt for anything malformed.
std::optional<TDateTime> ISOToDateTime(std::string_view text);

// "yyyymmddhhnnss": four-digit year, then month, day, 24-hour hour, minute and
// second; the fourteen-digit text that carries dates between browser and server.
std::string DateTimeDigits(TDateTime value);
inline std::string zebDateTimeToString(TDateTime value) { return DateTimeDigits(value); }
// Exactly 14 characters, else 0. Year, month and day must parse (else 0); the
// time of day is added when hour, minute and second all parse. An impossible
// date or time throws std::invalid_argument (EncodeDateTime).
TDateTime zebStringToDateTime(const std::string& text);

}  // namespace zeb
