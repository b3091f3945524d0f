// The console's texts and keys, without a terminal.

#include <gtest/gtest.h>

#include "server/console_status.h"

namespace zeb {
namespace {

// Checks the console's pure helpers, so no terminal is needed: uptime formatting, the caption and
// monitor URL, the status text built from a readings struct, and the mapping from typed keys to
// commands. The status text is tested both without a limit and with a cell budget. Under a budget,
// whole readings are dropped in a fixed order until the line fits, and the key hint is kept to the
// last. Key parsing also depends on whether pausing is allowed.
TEST(ConsoleStatus, UptimeIsTruncatedToWholeSeconds) {
  // Days are not capped, and negative seconds clamp to zero; for example, 93784 = 86400 + 2·3600 +
  // 3·60 + 4 gives 1 Day(s) 02:03:04.
  const struct {
    int64_t Seconds;
    const char* Text;
  } Cases[] = {
      {0, "0 Day(s) 00:00:00"},         {5, "0 Day(s) 00:00:05"},       {3723, "0 Day(s) 01:02:03"},
      {86399, "0 Day(s) 23:59:59"},     {86400, "1 Day(s) 00:00:00"},   {93784, "1 Day(s) 02:03:04"},
      {400 * 86400 + 59, "400 Day(s) 00:00:59"}, {-7, "0 Day(s) 00:00:00"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ZebFormatUptime(C.Seconds), C.Text) << C.Seconds;
}

TEST(ConsoleStatus, CaptionAndMonitorURL) {
  EXPECT_EQ(ZebServerCaption("Title Name"), "Title Name - ZebGUI Server");
  EXPECT_EQ(ZebServerCaption(""), "ZebGUI Server");
  EXPECT_EQ(ZebMonitorURL(8077), "http://localhost:8077/server");
  // Port 80 is left out of the URL; every other port, 443 included, is written after the host.
  EXPECT_EQ(ZebMonitorURL(80), "http://localhost/server");
  EXPECT_EQ(ZebMonitorURL(443), "http://localhost:443/server");  // always plain HTTP
}

TEST(ConsoleStatus, StatusTextShowsStateAndOnlyTheKeysThatAct) {
  TZebConsoleReadings R;
  R.Caption = "App - ZebGUI Server";
  R.Port = 8077;
  R.UptimeSeconds = 93784;
  R.Sessions = 3;
  // The rate is shown with one decimal, so 12.34 appears as 12.3.
  R.RequestsPerSecond = 12.34;
  const std::string Base = "App - ZebGUI Server | port 8077 | up 1 Day(s) 02:03:04 | sessions 3 | 12.3 req/s";
  // Without KeysOn no key hints are appended.
  EXPECT_EQ(ZebConsoleStatusText(R), Base);  // no keys read: no hints
  R.KeysOn = true;
  EXPECT_EQ(ZebConsoleStatusText(R), Base + " | [m] monitor  [q] quit");
  // CanPause adds the pause key; once Paused is set, that key reads Resume and a PAUSED marker
  // goes before the keys.
  R.CanPause = true;
  EXPECT_EQ(ZebConsoleStatusText(R), Base + " | [m] monitor  [p] Pause  [q] quit");
  R.Paused = true;
  EXPECT_EQ(ZebConsoleStatusText(R), Base + " | PAUSED | [m] monitor  [p] Resume  [q] quit");
  // Too narrow for the key list: a pointer at the help key instead.
  const std::string Full = ZebConsoleStatusText(R);
  // A width equal to the full length keeps everything, while one cell less swaps the whole key
  // list for the help hint.
  EXPECT_EQ(ZebConsoleStatusText(R, static_cast<int>(Full.size())), Full);
  EXPECT_EQ(ZebConsoleStatusText(R, static_cast<int>(Full.size()) - 1), Base + " | PAUSED | [h] keys");
  // A negative rate is shown as 0.0.
  R.RequestsPerSecond = -1;
  EXPECT_NE(ZebConsoleStatusText(R).find("| 0.0 req/s"), std::string::npos);
}

// Every width keeps the key hint and cuts no reading in the middle: the
// line loses whole readings, least useful first.
TEST(ConsoleStatus, StatusTextFitsAnyWidthWithItsKeyHint) {
  TZebConsoleReadings R;
  R.Caption = "New Application - ZebGUI Server";
  R.Port = 8077;
  R.UptimeSeconds = 5;
  R.Sessions = 2;
  R.RequestsPerSecond = 1.5;
  R.KeysOn = true;
  // Narrowing first swaps the key list for the help hint, then shortens the uptime to "0d", and
  // then drops the caption, the rate, the uptime, the port and the sessions in turn; at 5 cells
  // even the hint is cut.
  const struct {
    int Cells;
    const char* Text;
  } Cases[] = {
      {200, "New Application - ZebGUI Server | port 8077 | up 0 Day(s) 00:00:05 | sessions 2 | 1.5 req/s | "
            "[m] monitor  [q] quit"},
      {103, "New Application - ZebGUI Server | port 8077 | up 0 Day(s) 00:00:05 | sessions 2 | 1.5 req/s | "
            "[h] keys"},
      {96, "New Application - ZebGUI Server | port 8077 | up 0d 00:00:05 | sessions 2 | 1.5 req/s | [h] keys"},
      {79, "port 8077 | up 0d 00:00:05 | sessions 2 | 1.5 req/s | [h] keys"},
      {69, "port 8077 | up 0d 00:00:05 | sessions 2 | 1.5 req/s | [h] keys"},
      {50, "port 8077 | up 0d 00:00:05 | sessions 2 | [h] keys"},
      {40, "port 8077 | sessions 2 | [h] keys"},
      {30, "sessions 2 | [h] keys"},
      {20, "[h] keys"},
      {8, "[h] keys"},
      {5, "[h] k"},
  };
  for (const auto& C : Cases) {
    const std::string Text = ZebConsoleStatusText(R, C.Cells);
    EXPECT_EQ(Text, C.Text) << C.Cells;
    // size() counts bytes, and these texts are all ASCII, so bytes equal cells.
    EXPECT_LE(static_cast<int>(Text.size()), C.Cells);
  }
  // Paused: the state stays with the keys.
  R.Paused = true;
  R.CanPause = true;
  // PAUSED outlasts every reading: at 18 cells only it and the hint remain.
  EXPECT_EQ(ZebConsoleStatusText(R, 30), "sessions 2 | PAUSED | [h] keys");
  EXPECT_EQ(ZebConsoleStatusText(R, 18), "PAUSED | [h] keys");
}

// Letters match in either case, "o" also opens the monitor, and "?" asks for help. "p" counts only
// when pausing is allowed. Escape sequences, whether whole or cut short, are consumed entirely so
// their letters are not taken as keys, yet a key typed after a complete sequence still counts, and
// other characters are ignored.
TEST(ConsoleStatus, KeysToCommands) {
  using C = TZebConsoleCommand;
  const struct {
    const char* Keys;
    bool CanPause;
    std::vector<C> Commands;
  } Cases[] = {
      {"q", false, {C::Quit}},
      {"Q", false, {C::Quit}},
      {"m", false, {C::Monitor}},
      {"O", false, {C::Monitor}},
      {"?", false, {C::Help}},
      {"p", false, {}},  // pausing needs "/d"
      {"p", true, {C::Pause}},
      {"Pmq", true, {C::Pause, C::Monitor, C::Quit}},
      {"x 1\n", true, {}},
      {"\x1b[A", true, {}},          // arrow up
      {"\x1bOP", true, {}},          // F1: not "P"
      {"\x1b[1;5P", true, {}},       // Ctrl-F1
      {"\x1bq", true, {}},           // Alt-q is not q
      {"\x1b[Bq", true, {C::Quit}},  // a key after a sequence counts
      {"\x1b", true, {}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ZebConsoleCommands(Case.Keys, Case.CanPause), Case.Commands) << Case.Keys;
}

}  // namespace
}  // namespace zeb
