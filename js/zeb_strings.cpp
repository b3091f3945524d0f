/*
 * Reads typed values from request parameters. GetParam loads the named line's value into the
 * list's single TZebParam. Load decodes any type marker with DecodeVar and keeps a normalized
 * text, which the As methods parse on each call.
 */
#include "js/zeb_strings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "js/ext_session.h"
#include "js/thread_scope.h"
#include "platform/date_time.h"

namespace zeb {

namespace {

std::optional<double> ParseNumber(const std::string& Text) {
  // from_chars reads "." as the decimal separator, whatever the locale.
  const std::size_t Start = Text.size() > 1 && Text[0] == '+' ? 1 : 0;
  double Value = 0;
  auto [End, Error] = std::from_chars(Text.data() + Start, Text.data() + Text.size(), Value);
  // Trailing characters, out-of-range values, and "inf" or "nan" all give no value.
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
    return std::nullopt;
  return Value;
}

template <class T>
T ParseIntegral(const std::string& Text, T Default) {
  // With a dot, the text goes through the floating parse and is truncated toward zero: "12.9"
  // gives 12 and "-3.7" gives -3.
  if (Text.find('.') != std::string::npos) {
    const auto Number = ParseNumber(Text);
    if (!Number) return Default;
    const double Truncated = std::trunc(*Number);
    if (Truncated < static_cast<double>(std::numeric_limits<T>::min()) ||
        Truncated >= static_cast<double>(std::numeric_limits<T>::max()))
      return Default;
    return static_cast<T>(Truncated);
  }
  T Value{};
  const std::size_t Start = Text.size() > 1 && Text[0] == '+' ? 1 : 0;
  auto [End, Error] = std::from_chars(Text.data() + Start, Text.data() + Text.size(), Value);
  // Without a dot, any trailing text fails the whole parse: "1e3" gives Default, and an unsigned T
  // rejects "-1".
  if (Error != std::errc() || End != Text.data() + Text.size()) return Default;
  return Value;
}

}  // namespace

TJSVariant DecodeVar(const std::string& Text) {
  // Any other letter falls through to plain text, with the markers kept.
  if (Text.size() >= 3 && Text[0] == '\x03' && Text[2] == '\x03') {
    const std::string Value = Text.substr(3);
    if (Text[1] == 'b') return TJSVariant::Of(SameText(Value, "true"));
    if (Text[1] == 'd') return TJSVariant::Of(TJSDateTime{zebStringToDateTime(Value).Value});
  }
  return TJSVariant::Of(Text);
}

void TZebParam::Load(const std::string& RawValue) {
  FRawValue = RawValue;
  FVarValue = DecodeVar(RawValue);
  // Booleans become "true" or "false" and dates are rewritten by DateTimeDigits; other values keep
  // their text.
  switch (FVarValue.kind) {
    case TJSVariant::Kind::Boolean: FValue = FVarValue.boolean ? "true" : "false"; break;
    case TJSVariant::Kind::Date: FValue = DateTimeDigits(TDateTime{FVarValue.number}); break;
    default: FValue = FVarValue.text;
  }
}

bool TZebParam::AsBoolean() const { return SameText(FValue, "true"); }

int TZebParam::AsInteger(int Default) const { return ParseIntegral<int>(FValue, Default); }

uint32_t TZebParam::AsCardinal(uint32_t Default) const { return ParseIntegral<uint32_t>(FValue, Default); }

int64_t TZebParam::AsInt64(int64_t Default) const { return ParseIntegral<int64_t>(FValue, Default); }

double TZebParam::AsDouble(double Default) const {
  const auto Number = ParseNumber(FValue);
  return Number ? *Number : Default;
}

TExtObject* TZebParam::AsObject() const {
  TExtThread* Session = CurrentSessionThread();
  return Session && !FValue.empty() ? Session->FindObject(FValue) : nullptr;
}

// Every call overwrites the same FParam, so a reference taken earlier then reads the new value.
TZebParam& TZebStrings::GetParam(const std::string& Name) {
  FParam.Load(Values(Name));
  return FParam;
}

}  // namespace zeb
