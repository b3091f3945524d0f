// Formatting and reading dates and times in the desktop notation.

#include "platform/date_format.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace zeb {

namespace {

// These tables are indexed by DayOfWeek minus 1 (Sunday first) and by month minus 1.
const char* const kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

// The cast to unsigned char keeps bytes above 127 valid arguments to toupper.
char Up(char C) { return static_cast<char>(std::toupper(static_cast<unsigned char>(C))); }

bool StartsWithNoCase(std::string_view Text, std::size_t At, std::string_view Part) {
  // Callers keep At at most Text.size(); the subtraction is unsigned.
  if (Text.size() - At < Part.size()) return false;
  for (std::size_t I = 0; I < Part.size(); ++I)
    if (Up(Text[At + I]) != Up(Part[I])) return false;
  return true;
}

// Pad only adds zeros and never cuts: Pad(7, 2) gives "07" and Pad(2024, 2) gives "2024".
std::string Pad(int Value, int Width) {
  std::string S = std::to_string(Value);
  while (static_cast<int>(S.size()) < Width) S.insert(S.begin(), '0');
  return S;
}

// The length of the marker ("am/pm", "a/p", "ampm") at At, 0 when none.
std::size_t AmPmLength(std::string_view Format, std::size_t At) {
  // The returned length tells FormatDateTime which form was written: 4 uses the settings strings,
  // while 5 and 3 copy letters from the format itself.
  if (StartsWithNoCase(Format, At, "am/pm")) return 5;
  if (StartsWithNoCase(Format, At, "ampm")) return 4;
  if (StartsWithNoCase(Format, At, "a/p")) return 3;
  return 0;
}

bool HasAmPm(std::string_view Format) {
  for (std::size_t I = 0; I < Format.size(); ++I) {
    // Quoted literals are skipped, so a marker inside quotes does not switch hours to 12-hour
    // form. An unclosed quote makes the rest literal and the result false.
    if (Format[I] == '"' || Format[I] == '\'') {
      const std::size_t End = Format.find(Format[I], I + 1);
      if (End == std::string_view::npos) return false;
      I = End;
    } else if (AmPmLength(Format, I)) {
      return true;
    }
  }
  return false;
}

}  // namespace

TDateTime DatePart(TDateTime Value) { return TDateTime{std::trunc(Value.Value)}; }

// The time is the absolute value of the fraction, so -1.25 has the time 0.25.
TDateTime TimePart(TDateTime Value) { return TDateTime{std::fabs(Value.Value - std::trunc(Value.Value))}; }

TDateTime CombineDateTime(TDateTime Date, TDateTime Time) {
  const double D = std::trunc(Date.Value);
  const double T = std::fabs(Time.Value - std::trunc(Time.Value));
  // For a negative date the time is subtracted so the fraction still reads as that time: date -1
  // with time 0.25 gives -1.25.
  return TDateTime{D >= 0 ? D + T : D - T};
}

int DayOfWeek(TDateTime Value) {
  // 1899-12-30 was a Saturday.
  const auto Days = static_cast<int64_t>(std::trunc(Value.Value));
  // Day 0 gives (0+6)%7 = 6, which is Saturday. The second modulo fixes negative remainders: day
  // -7 gives -1, then 6, which is Saturday again. The result runs from 1 (Sunday) to 7.
  const int64_t Index = ((Days + 6) % 7 + 7) % 7;  // 0 = Sunday
  return static_cast<int>(Index) + 1;
}

std::string FormatDateTime(std::string_view Format, TDateTime Value, const TFormatSettings& Settings) {
  const TDateTimeParts P = DecodeDateTime(Value);
  // This is decided once for the whole format, so a marker anywhere makes every H run 12-hour.
  const bool Twelve = HasAmPm(Format);
  std::string Out;
  char LastLetter = 0;
  std::size_t I = 0;
  while (I < Format.size()) {
    const char C = Format[I];
    // Quoted text is copied as written, with no separator substitution. A missing closing quote
    // takes the rest of the format.
    if (C == '"' || C == '\'') {
      const std::size_t End = Format.find(C, I + 1);
      const std::size_t Stop = End == std::string_view::npos ? Format.size() : End;
      Out.append(Format.substr(I + 1, Stop - I - 1));
      I = End == std::string_view::npos ? Format.size() : End + 1;
      continue;
    }
    if (const std::size_t Marker = AmPmLength(Format, I)) {
      const bool Pm = P.Hour >= 12;
      if (Marker == 4) {
        Out += Pm ? Settings.TimePMString : Settings.TimeAMString;
      } else {
        // "am/pm" or "a/p": the half that applies, in the case written.
        const std::string_view Part =
            Marker == 5 ? (Pm ? Format.substr(I + 3, 2) : Format.substr(I, 2)) : (Pm ? Format.substr(I + 2, 1) : Format.substr(I, 1));
        Out.append(Part);
      }
      I += Marker;
      // Setting LastLetter here makes an M run right after a marker mean the month, not minutes.
      LastLetter = 'A';
      continue;
    }
    const char U = Up(C);
    if (std::string_view("DMYHNSZ").find(U) == std::string_view::npos) {
      // The characters '/' and ':' become the settings' separators. Other characters, including
      // letters outside DMYHNSZ, pass through unchanged.
      if (C == '/')
        Out += Settings.DateSeparator;
      else if (C == ':')
        Out += Settings.TimeSeparator;
      else
        Out += C;
      ++I;
      continue;
    }
    std::size_t Run = 1;
    while (I + Run < Format.size() && Up(Format[I + Run]) == U) ++Run;
    I += Run;
    switch (U) {
      case 'D':
        if (Run == 1)
          Out += std::to_string(P.Day);
        else if (Run == 2)
          Out += Pad(P.Day, 2);
        else if (Run == 3)
          Out += kShortDays[DayOfWeek(Value) - 1];
        else
          Out += kLongDays[DayOfWeek(Value) - 1];
        break;
      case 'M':
        // LastLetter survives separators and quoted text, so in "hh:mm" the mm means minutes. A
        // run of three or more Ms after H is still a month name.
        if (LastLetter == 'H' && Run <= 2)
          Out += Run == 1 ? std::to_string(P.Minute) : Pad(P.Minute, 2);
        else if (Run == 1)
          Out += std::to_string(P.Month);
        else if (Run == 2)
          Out += Pad(P.Month, 2);
        else if (Run == 3)
          Out += kShortMonths[P.Month - 1];
        else
          Out += kLongMonths[P.Month - 1];
        break;
      case 'Y':
        // Two or fewer Ys give the last two digits, so 2024 gives "24". Three or more give four
        // digits, padded.
        Out += Run <= 2 ? Pad(P.Year % 100, 2) : Pad(P.Year, 4);
        break;
      case 'H': {
        int Hour = P.Hour;
        if (Twelve) {
          // In 12-hour form, hour 0 becomes 12 and hour 13 becomes 1.
          Hour %= 12;
          if (Hour == 0) Hour = 12;
        }
        Out += Run == 1 ? std::to_string(Hour) : Pad(Hour, 2);
        break;
      }
      case 'N':
        Out += Run == 1 ? std::to_string(P.Minute) : Pad(P.Minute, 2);
        break;
      case 'S':
        Out += Run == 1 ? std::to_string(P.Second) : Pad(P.Second, 2);
        break;
      case 'Z':
        // One or two Zs give unpadded milliseconds. Three or more pad to three digits, so 5 ms
        // gives "005".
        Out += Run < 3 ? std::to_string(P.Millisecond) : Pad(P.Millisecond, 3);
        break;
    }
    LastLetter = U;
  }
  return Out;
}

// --- reading ---------------------------------------------------------------------------------------------------

namespace {

struct TScanner {
  std::string_view Text;
  std::size_t Pos = 0;
  // Only spaces are skipped, not tabs.
  void Blanks() {
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
  }
  bool AtEnd() {
    Blanks();
    return Pos >= Text.size();
  }
  // Up to Max digits; false when there is none.
  bool Number(int& Value, int& Digits, int Max = 9) {
    Blanks();
    Value = 0;
    Digits = 0;
    // Max bounds the digits read, so "20241" with Max 4 reads 2024 and leaves "1". Digits lets
    // ScanDate tell a two-digit year from a four-digit one.
    while (Pos < Text.size() && Digits < Max && std::isdigit(static_cast<unsigned char>(Text[Pos]))) {
      Value = Value * 10 + (Text[Pos] - '0');
      ++Pos;
      ++Digits;
    }
    return Digits > 0;
  }
  bool Separator(char Sep) {
    Blanks();
    if (Pos < Text.size() && Text[Pos] == Sep) {
      ++Pos;
      return true;
    }
    return false;
  }
};

// The order of day, month and year in a short date format: "DMY", "MDY", "YMD".
std::string DateOrder(const std::string& Format) {
  std::string Order;
  for (char C : Format) {
    const char U = Up(C);
    // Only the first occurrence of each letter counts, so "dd/mm/yyyy" gives "DMY". Fewer than
    // three distinct letters fall back to "MDY".
    if ((U == 'D' || U == 'M' || U == 'Y') && Order.find(U) == std::string::npos) Order += U;
  }
  return Order.size() == 3 ? Order : "MDY";
}

int CurrentYear() {
  const auto Now = std::chrono::system_clock::now();
  // Flooring system_clock to days gives the UTC date, so the year is the UTC year.
  const auto Days = std::chrono::floor<std::chrono::days>(Now);
  return static_cast<int>(std::chrono::year_month_day(Days).year());
}

std::optional<TDateTime> Encode(int Y, int M, int D, int H = 0, int N = 0, int S = 0, int Z = 0) {
  try {
    // Only invalid_argument from EncodeDateTime becomes nullopt; any other exception passes to the
    // caller.
    return EncodeDateTime(Y, M, D, H, N, S, Z);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

bool ScanDate(TScanner& Sc, const TFormatSettings& Settings, int& Y, int& M, int& D) {
  const std::string Order = DateOrder(Settings.ShortDateFormat);
  int Values[3] = {0, 0, 0}, Digits[3] = {0, 0, 0};
  int Count = 0;
  for (; Count < 3; ++Count) {
    // Numbers must be joined by the date separator. A missing separator ends the date with the
    // numbers read so far.
    if (Count > 0 && !Sc.Separator(Settings.DateSeparator)) break;
    if (!Sc.Number(Values[Count], Digits[Count], 4)) return false;
  }
  // A single number is not a date.
  if (Count < 2) return false;
  int YearDigits = 4;
  if (Count == 2) {
    // Day and month in the order of the format, the year of today.
    const std::size_t DPos = Order.find('D'), MPos = Order.find('M');
    // With order "DMY", the text "3/4" means day 3 and month 4.
    D = DPos < MPos ? Values[0] : Values[1];
    M = DPos < MPos ? Values[1] : Values[0];
    Y = CurrentYear();
  } else {
    for (int I = 0; I < 3; ++I) {
      if (Order[static_cast<std::size_t>(I)] == 'D') D = Values[I];
      if (Order[static_cast<std::size_t>(I)] == 'M') M = Values[I];
      if (Order[static_cast<std::size_t>(I)] == 'Y') {
        Y = Values[I];
        YearDigits = Digits[I];
      }
    }
    // A year of two or fewer digits below 50 goes to the 2000s, otherwise to the 1900s: "49" gives
    // 2049, "50" gives 1950 and "5" gives 2005.
    if (YearDigits <= 2) Y += Y < 50 ? 2000 : 1900;
  }
  return true;
}

bool ScanTime(TScanner& Sc, const TFormatSettings& Settings, int& H, int& N, int& S) {
  int Digits = 0;
  if (!Sc.Number(H, Digits, 2)) return false;
  N = S = 0;
  if (Sc.Separator(Settings.TimeSeparator)) {
    if (!Sc.Number(N, Digits, 2)) return false;
    // Seconds are optional, but a second separator with no number after it fails.
    if (Sc.Separator(Settings.TimeSeparator) && !Sc.Number(S, Digits, 2)) return false;
  }
  Sc.Blanks();
  const std::string_view Rest = Sc.Text.substr(Sc.Pos);
  auto Marker = [&](const std::string& Name) {
    return !Name.empty() && Rest.size() >= Name.size() && StartsWithNoCase(Rest, 0, Name);
  };
  // AM is tried first, the settings string before the literal "AM", ignoring case. An empty
  // settings string never matches.
  const bool Am = Marker(Settings.TimeAMString) || Marker("AM");
  const bool Pm = !Am && (Marker(Settings.TimePMString) || Marker("PM"));
  if (Am || Pm) {
    // With a marker the hour must be 1 to 12. 12 AM becomes 0 and 1 PM becomes 13.
    if (H < 1 || H > 12) return false;
    if (Pm && H < 12) H += 12;
    if (Am && H == 12) H = 0;
    const std::string& Name = Am ? (Marker(Settings.TimeAMString) ? Settings.TimeAMString : std::string("AM"))
                                 : (Marker(Settings.TimePMString) ? Settings.TimePMString : std::string("PM"));
    Sc.Pos += Name.size();
  }
  return true;
}

}  // namespace

std::optional<TDateTime> StrToDate(std::string_view Text, const TFormatSettings& Settings) {
  TScanner Sc{Text};
  int Y = 0, M = 0, D = 0;
  // AtEnd allows only trailing spaces after the date.
  if (!ScanDate(Sc, Settings, Y, M, D) || !Sc.AtEnd()) return std::nullopt;
  return Encode(Y, M, D);
}

std::optional<TDateTime> StrToTime(std::string_view Text, const TFormatSettings& Settings) {
  TScanner Sc{Text};
  int H = 0, N = 0, S = 0;
  if (!ScanTime(Sc, Settings, H, N, S) || !Sc.AtEnd()) return std::nullopt;
  // The range is checked here because ScanTime bounds the hour only when a marker is present. For
  // example, 6:00:00 gives 21600 / 86400 = 0.25.
  if (H > 23 || N > 59 || S > 59) return std::nullopt;
  return TDateTime{((H * 60.0 + N) * 60.0 + S) / 86400.0};
}

std::optional<TDateTime> StrToDateTime(std::string_view Text, const TFormatSettings& Settings) {
  TScanner Sc{Text};
  int Y = 0, M = 0, D = 0, H = 0, N = 0, S = 0;
  if (!ScanDate(Sc, Settings, Y, M, D)) return std::nullopt;
  // The time is optional, but anything after the date must be a whole time. The hours, minutes and
  // seconds go to EncodeDateTime without the range check that StrToTime makes.
  if (!Sc.AtEnd() && (!ScanTime(Sc, Settings, H, N, S) || !Sc.AtEnd())) return std::nullopt;
  return Encode(Y, M, D, H, N, S);
}

}  // namespace zeb
