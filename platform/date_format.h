#pragma once
// Dates and times as text in the desktop notation of TFormatSettings:
//   d dd ddd dddd   day, two-digit day, short and long day name
//   m mm mmm mmmm   month (minute right after an hour), two digits, names
//   yy yyyy         year in two or four digits
//   h hh n nn s ss  hour, minute, second (z zzz: milliseconds)
//   am/pm a/p ampm  12-hour clock with the marker it names
//   /  :            the settings' date and time separators
//   "x" 'x'         literal text
// Letters are case-insensitive; any other character is copied.
//
//   FormatDateTime("dd/mm/yyyy hh:nn", V, Settings)   // "29/02/2024 13:45"
//   StrToDate("29/2/2024", Settings)                  // order of ShortDateFormat

#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/format_settings.h"

namespace zeb {

std::string FormatDateTime(std::string_view Format, TDateTime Value, const TFormatSettings& Settings);

// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Value);

// Readers: numbers separated by the settings' separators (blanks allowed),
// in the order the settings' short date format gives day, month and year; a
// time as hours, minutes and optional seconds with an optional AM/PM marker.
// Two-digit years fall into 1950..2049; a missing year is the current one.
// nullopt for anything else, or an impossible date or time.
std::optional<TDateTime> StrToDate(std::string_view Text, const TFormatSettings& Settings);
std::optional<TDateTime> StrToTime(std::string_view Text, const TFormatSettings& Settings);
// A date, then a blank and a time (or the date alone).
std::optional<TDateTime> StrToDateTime(std::string_view Text, const TFormatSettings& Settings);

// The whole days and the time of day of a value.
TDateTime DatePart(TDateTime Value);
TDateTime TimePart(TDateTime Value);
// Date plus time of day (the time kept positive before the epoch).
TDateTime CombineDateTime(TDateTime Date, TDateTime Time);

}  // namespace zeb
