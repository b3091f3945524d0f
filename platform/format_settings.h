#pragma once
// Number and date formats in the notation the stored descriptions and the
// application use ("mm/dd/yyyy", "hh:nn:ss"; "nn" is the minute). Every
// session copies the process-wide settings when its application object is
// created; application code may change its session's copy.
//
// The process-wide settings are meant to be set at start-up (for example in
// the server module's OnBeforeInit), before any session exists.

#include <string>

namespace zeb {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "mm/dd/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  bool operator==(const TFormatSettings&) const = default;
};

// The process-wide settings every new session starts from.
TFormatSettings& ZebDefaultFormatSettings();

}  // namespace zeb
