#pragma once
// The date and time picker's notation and its conversions. Picker formats
// are written as "dd/MM/yyyy" and "HH:mm:ss" (d day, M month, y year, H and h
// 24- and 12-hour, m minute, s second, t AM/PM marker) and become:
//   - the client library's notation for the browser's fields ("d/m/Y", "H:i:s");
//   - the desktop notation of the platform's formatter (minutes after hours).
// Values read back from the browser are pictures such as "yyyymmdd".

#include <string>
#include <string_view>

#include "platform/date_time.h"
#include "platform/format_settings.h"

namespace zeb {

// Picker notation -> the client library's format characters.
std::string PickerFormatToExt(std::string_view Format);
// Other forms of a date in the client library's notation that a browser field
// also reads, "|"-separated: the format with its day and month written with
// or without leading zeros, and a two-digit year also with four digits
// ("d/m/Y" -> "j/m/Y|d/n/Y|j/n/Y"). Only whole dates in the field's own order: the
// library's default forms read "1/2/2024" month first and a half-typed "01"
// as a day of this month.
std::string PickerExtAltFormats(std::string_view ExtFormat);
// Picker notation -> desktop notation for FormatDateTime; the characters in
// Literal (":" or "/") are written as they are instead of as the settings'
// separators.
std::string PickerFormatToDesktop(std::string_view Format, std::string_view Literal = "");
// The settings' short date and long time formats in picker notation.
std::string PickerSystemDateFormat(const TFormatSettings& Settings);
std::string PickerSystemTimeFormat(const TFormatSettings& Settings);

// The parts of a text read with a picture ("yyyymmdd", "hhnnss"): each part
// is the digits at the positions of its letter (either case), blanks
// skipped; every part is 0 when the text's length differs from the
// picture's. Unset parts are 0.
struct TPictureParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
TPictureParts ReadPicture(std::string_view Text, std::string_view Picture);

}  // namespace zeb
