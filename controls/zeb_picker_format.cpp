// Conversions of the picker's date and time notation.

#include "controls/zeb_picker_format.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "js/js_string_utils.h"

namespace zeb {

namespace {

// Every occurrence, case-sensitive.
void Replace(std::string& S, std::string_view What, std::string_view With) { S = ReplaceAll(S, What, With); }

}  // namespace

std::string PickerFormatToExt(std::string_view Format) {
  // A private character stands for parts whose letters later steps would see again.
  const std::string X = "\x01";
  std::string S(Format);
  Replace(S, "dddd", "l");
  Replace(S, "ddd", "D");
  Replace(S, "dd", X);
  Replace(S, "d", "j");
  Replace(S, X, "d");
  Replace(S, "hh", X);
  Replace(S, "h", "g");
  Replace(S, X, "h");
  Replace(S, "HH", X);
  Replace(S, "H", "G");
  Replace(S, X, "H");
  Replace(S, "mm", "i");
  Replace(S, "m", "i");
  Replace(S, "MMMM", "F");
  Replace(S, "MMM", X);
  Replace(S, "MM", "m");
  Replace(S, "M", "n");
  Replace(S, X, "M");
  Replace(S, "tt", "A");
  Replace(S, "t", "A");
  Replace(S, "yyyy", "Y");
  Replace(S, "yy", "y");
  Replace(S, "S", "s");
  Replace(S, "ss", "s");
  return S;
}

std::string PickerExtAltFormats(std::string_view ExtFormat) {
  // Each code, its other form and its part (bit 0 day, 1 month, 2 year). A
  // four-digit year has no two-digit form: on the way to "14/03/2024" the
  // field would read "14/03/20" as 2020.
  struct TSwap {
    char From, To;
    int Part;
  };
  static constexpr TSwap kSwaps[] = {{'d', 'j', 0}, {'j', 'd', 0}, {'m', 'n', 1}, {'n', 'm', 1}, {'y', 'Y', 2}};
  std::vector<std::pair<std::size_t, const TSwap*>> Codes;  // where each swappable code stands
  for (std::size_t I = 0; I < ExtFormat.size(); ++I) {
    if (ExtFormat[I] == '\\') {  // the next character is a literal
      ++I;
      continue;
    }
    for (const TSwap& Swap : kSwaps)
      if (ExtFormat[I] == Swap.From) Codes.emplace_back(I, &Swap);
  }
  std::vector<std::string> Variants;
  for (int Mask = 1; Mask < 8; ++Mask) {  // which parts take their other form
    std::string Variant(ExtFormat);
    for (const auto& [Place, Swap] : Codes)
      if (Mask & (1 << Swap->Part)) Variant[Place] = Swap->To;
    if (Variant != ExtFormat && std::find(Variants.begin(), Variants.end(), Variant) == Variants.end())
      Variants.push_back(std::move(Variant));
  }
  std::string Out;
  for (const std::string& Variant : Variants) Out += (Out.empty() ? "" : "|") + Variant;
  return Out;
}

std::string PickerFormatToDesktop(std::string_view Format, std::string_view Literal) {
  std::string Out;
  for (std::size_t I = 0; I < Format.size(); ++I) {
    const char C = Format[I];
    if (Literal.find(C) != std::string_view::npos) {
      Out += '"';
      Out += C;
      Out += '"';
      continue;
    }
    switch (C) {
      case 'M': Out += 'm'; break;          // month
      case 'm': Out += 'n'; break;          // minute
      case 'H': Out += 'h'; break;
      case 'S': Out += 's'; break;
      case 't':
        // "t" or "tt": the AM/PM marker.
        Out += "ampm";
        if (I + 1 < Format.size() && Format[I + 1] == 't') ++I;
        break;
      case 'n': case 'N': case 'z': case 'Z': case 'a': case 'A': case '"': case '\'':
        // Letters that would mean something to the formatter stay text.
        Out += C == '"' ? "'\"'" : "\"" + std::string(1, C) + "\"";
        break;
      default: Out += C;
    }
  }
  return Out;
}

std::string PickerSystemDateFormat(const TFormatSettings& Settings) {
  std::string S = ReplaceAll(Settings.ShortDateFormat, "/", std::string(1, Settings.DateSeparator));
  Replace(S, "m", "M");
  Replace(S, "n", "m");
  Replace(S, "h", "H");
  return S;
}

std::string PickerSystemTimeFormat(const TFormatSettings& Settings) {
  std::string S = ReplaceAll(Settings.LongTimeFormat, ":", std::string(1, Settings.TimeSeparator));
  Replace(S, "m", "n");
  Replace(S, "m", "M");
  Replace(S, "n", "m");
  Replace(S, "h", "H");
  return S;
}

TPictureParts ReadPicture(std::string_view Text, std::string_view Picture) {
  TPictureParts P;
  if (Text.size() != Picture.size()) return P;
  auto Part = [&](char Letter) {
    int Value = 0;
    for (std::size_t I = 0; I < Picture.size(); ++I) {
      if (std::tolower(static_cast<unsigned char>(Picture[I])) != Letter || Text[I] == ' ') continue;
      if (!std::isdigit(static_cast<unsigned char>(Text[I]))) return 0;
      Value = Value * 10 + (Text[I] - '0');
      if (Value > 99999) return 0;
    }
    return Value;
  };
  P.Year = Part('y');
  P.Month = Part('m');
  P.Day = Part('d');
  P.Hour = Part('h');
  P.Minute = Part('n');
  P.Second = Part('s');
  return P;
}

}  // namespace zeb
