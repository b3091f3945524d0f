/*
 * Turns server figures and times into the display texts of the monitor. Every function is
 * stateless and returns a new string.
 */
#include "monitor/monitor_format.h"

#include <cmath>
#include <cstdio>

#include "platform/utf8.h"

namespace zeb {

std::string ZebMonitorThousands(int64_t Value) {
  const bool Negative = Value < 0;
  // Negating in unsigned arithmetic keeps INT64_MIN representable.
  uint64_t Magnitude = Negative ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
  std::string Digits = std::to_string(Magnitude);
  std::string Text;
  for (std::size_t I = 0; I < Digits.size(); ++I) {
    // A comma goes before each digit that has a multiple of three digits after it: for 1234567,
    // before the 2 and before the 5.
    if (I > 0 && (Digits.size() - I) % 3 == 0) Text += ',';
    Text += Digits[I];
  }
  return Negative ? "-" + Text : Text;
}

std::string ZebMonitorRate(double Rate) {
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%2.1f%%", Rate * 100);
  return Buf;
}

std::string ZebMonitorLoad(double Load) {
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%0.1f %%", Load * 100);
  return Buf;
}

std::string ZebMonitorActiveTime(double Days) {
  // The negated test also catches NaN.
  if (!(Days > 0)) return "-";
  // The small epsilon keeps a product such as 1.5 * 86400 from flooring to one second less; 1.5
  // days gives "1:12:00:00".
  const auto Seconds = static_cast<int64_t>(std::floor(Days * 86400.0 + 1e-6));
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%lld:%02d:%02d:%02d", static_cast<long long>(Seconds / 86400),
                static_cast<int>(Seconds % 86400 / 3600), static_cast<int>(Seconds % 3600 / 60),
                static_cast<int>(Seconds % 60));
  return Buf;
}

namespace {

std::string FormatLocal(std::time_t Time, const char* Format) {
  std::tm Parts{};
  localtime_r(&Time, &Parts);
  char Buf[64];
  // strftime returns 0 when the text does not fit, and that gives an empty string.
  return std::strftime(Buf, sizeof Buf, Format, &Parts) ? std::string(Buf) : std::string();
}

}  // namespace

std::string ZebMonitorStamp(std::time_t Time) { return FormatLocal(Time, "%Y%m%d%H%M%S"); }

std::string ZebMonitorDateTime(std::time_t Time) { return FormatLocal(Time, "%d/%m/%Y %H:%M:%S"); }

std::string ZebMonitorCut(std::string_view Text, std::size_t MaxChars) {
  std::size_t Pos = 0;
  // Pos advances by whole code points, so MaxChars counts characters, not bytes.
  for (std::size_t Chars = 0; Chars < MaxChars && Pos < Text.size(); ++Chars) NextUtf8CodePoint(Text, Pos);
  return std::string(Text.substr(0, Pos));
}

}  // namespace zeb
