/*
 * Converts a TDateTime to and from the fourteen-digit text. Writing delegates to DateTimeDigits.
 * Reading parses fixed-width fields through ParseInt, so an unparsable date yields 0, while an
 * unparsable time only leaves out the time of day.
 */
#include "components/zeb_datetime_text.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace zeb {

namespace {

std::optional<int> ParseInt(std::string_view Text) {
  int Value = 0;
  // A leading plus is skipped because from_chars rejects it; a lone "+" is kept, so it fails to
  // parse.
  const std::size_t Start = Text.size() > 1 && Text[0] == '+' ? 1 : 0;
  auto [End, Error] = std::from_chars(Text.data() + Start, Text.data() + Text.size(), Value);
  // Trailing characters make the field invalid, so "1a" fails rather than reading as 1.
  if (Error != std::errc() || End != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

}  // namespace

std::string zebDateTimeToString(TDateTime Value) { return DateTimeDigits(Value); }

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
