#pragma once
// The texts of the server's terminal console: the uptime, the one status
// line, the server monitor's URL and the commands behind the keys. Pure
// functions, so that they can be checked without a terminal.

#include <cstdint>
#include <string>
#include <vector>

namespace zeb {

// Whole days, then hours, minutes and seconds of the rest, truncated:
// "1 Day(s) 02:03:04". Negative values count as 0.
std::string ZebFormatUptime(int64_t Seconds);
// Title + " - ZebGUI Server"; the text alone when the title is empty.
std::string ZebServerCaption(const std::string& Title);
// The monitor on the loopback host: "http://localhost:8077/server", without a
// port part for port 80.
std::string ZebMonitorURL(int Port);

struct TZebConsoleReadings {
  std::string Caption;
  int Port = 0;
  int64_t UptimeSeconds = 0;
  int Sessions = 0;
  double RequestsPerSecond = 0;
  bool Paused = false;
  bool KeysOn = false;    // key hints are shown only when keys are read
  bool CanPause = false;  // started with "/d" as the first argument
};

// "Title - ZebGUI Server | port 8077 | up 0 Day(s) 00:00:05 | sessions 0 |
// 0.0 req/s | [m] monitor  [p] Pause  [q] quit"; "PAUSED" and "[p] Resume"
// while the listener is paused. A text wider than Cells (0: no limit) gets
// narrower step by step, whole readings at a time, never cut in a word: the
// key list becomes "[h] keys", the uptime "up 0d 00:00:05", then the
// caption, the rate, the uptime and the port are left out in that order.
// The pause state and the key hint stay; only a line narrower than they are
// is cut.
std::string ZebConsoleStatusText(const TZebConsoleReadings& R, int Cells = 0);

enum class TZebConsoleCommand { Monitor, Pause, Quit, Help };

// The commands in a chunk of key input, in order. Letters count in either
// case; the pause key only when pausing is allowed; escape sequences (arrow
// and function keys) are skipped whole.
std::vector<TZebConsoleCommand> ZebConsoleCommands(const std::string& Keys, bool CanPause);
// One line that lists the keys.
std::string ZebConsoleKeyHelp(bool CanPause);

}  // namespace zeb
