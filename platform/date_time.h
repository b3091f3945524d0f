#pragma once
// Date-times as days since 1899-12-30, the fraction being the time of day
// (the representation stored descriptions and the browser protocol use).

#include <string>

namespace zeb {

using TDateTime = double;

// Throw EConvertError ("Invalid argument to date encode" / "... time encode")
// for an impossible date or time of day.
TDateTime EncodeDate(int Year, int Month, int Day);
TDateTime EncodeTime(int Hour, int Minute, int Second, int MilliSecond = 0);
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Minute, int& Second);
// "yyyymmddhhnnss": four-digit year, then month, day, 24-hour hour, minute and second.
std::string DateTimeDigits(TDateTime Value);

// The fourteen-digit text that carries dates between browser and server.
inline std::string zebDateTimeToString(TDateTime Value) { return DateTimeDigits(Value); }
// Exactly 14 characters, else 0. Year, month and day must parse (else 0);
// the time of day is added when hour, minute and second all parse. An
// impossible date or time raises EConvertError.
TDateTime zebStringToDateTime(const std::string& Text);

}  // namespace zeb
