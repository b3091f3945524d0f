#pragma once
// Texts of the server monitor's cells and status bar.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace zeb {

// Whole number with "," between thousands: 1234567 -> "1,234,567".
std::string ZebMonitorThousands(int64_t Value);
// A rate (0.253) as a percentage with one decimal: "25.3%".
std::string ZebMonitorRate(double Rate);
// A load (0.5) as "50.0 %".
std::string ZebMonitorLoad(double Load);
// Time since creation, in days: whole days, ":" and "hh:nn:ss" of the
// fraction ("1:02:03:04"); "-" for 0 or less.
std::string ZebMonitorActiveTime(double Days);
// Local time formatted "yyyymmddhhnnss" (the browser's date parser reads it).
std::string ZebMonitorStamp(std::time_t Time);
// Local time formatted "dd/mm/yyyy hh:nn:ss".
std::string ZebMonitorDateTime(std::time_t Time);
// The first MaxChars characters of a UTF-8 text, never cutting one in two
// (a cut byte sequence would reach the browser as a broken character).
std::string ZebMonitorCut(std::string_view Text, std::size_t MaxChars);

}  // namespace zeb
