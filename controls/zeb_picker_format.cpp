// Conversions of the picker's date and time notation.

#include "controls/zeb_picker_format.h"

#include <cctype>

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
