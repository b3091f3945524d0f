#include "server/console_status.h"

#include <cstdio>

#include "platform/terminal_text.h"

namespace zeb {

std::string ZebFormatUptime(int64_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  const int64_t Days = Seconds / 86400;
  const int64_t Rest = Seconds % 86400;
  char Text[64];
  std::snprintf(Text, sizeof Text, "%lld Day(s) %02d:%02d:%02d", static_cast<long long>(Days),
                static_cast<int>(Rest / 3600), static_cast<int>(Rest / 60 % 60), static_cast<int>(Rest % 60));
  return Text;
}

std::string ZebServerCaption(const std::string& Title) {
  static const std::string Suffix = "ZebGUI Server";
  return Title.empty() ? Suffix : Title + " - " + Suffix;
}

std::string ZebMonitorURL(int Port) {
  std::string Url = "http://localhost";
  if (Port != 80) Url += ":" + std::to_string(Port);
  return Url + "/server";
}

std::string ZebConsoleStatusText(const TZebConsoleReadings& R, int Cells) {
  char Rate[32];
  std::snprintf(Rate, sizeof Rate, "%.1f", R.RequestsPerSecond < 0 ? 0.0 : R.RequestsPerSecond);
  std::string Text = R.Caption + " | port " + std::to_string(R.Port) + " | up " + ZebFormatUptime(R.UptimeSeconds) +
                     " | sessions " + std::to_string(R.Sessions) + " | " + Rate + " req/s";
  if (R.Paused) Text += " | PAUSED";
  if (!R.KeysOn) return Text;
  std::string Keys = " | [m] monitor  ";
  if (R.CanPause) Keys += R.Paused ? "[p] Resume  " : "[p] Pause  ";
  Keys += "[q] quit";
  // On a narrow terminal the readings keep their place and the keys shrink
  // to a pointer at the help key.
  if (Cells > 0 && TextCells(Text + Keys) > Cells) Keys = " | [h] keys";
  return Text + Keys;
}

std::vector<TZebConsoleCommand> ZebConsoleCommands(const std::string& Keys, bool CanPause) {
  std::vector<TZebConsoleCommand> Commands;
  for (size_t I = 0; I < Keys.size(); ++I) {
    const char Key = Keys[I];
    if (Key == '\x1b') {
      // ESC [ or ESC O, parameter bytes, then one final byte (0x40 to 0x7E).
      if (I + 1 < Keys.size() && (Keys[I + 1] == '[' || Keys[I + 1] == 'O')) {
        I += 2;
        while (I < Keys.size() && !(Keys[I] >= 0x40 && Keys[I] <= 0x7E)) ++I;
      } else if (I + 1 < Keys.size()) {
        ++I;  // Alt with a key is not that key
      }
      continue;
    }
    switch (Key) {
      case 'm': case 'M': case 'o': case 'O': Commands.push_back(TZebConsoleCommand::Monitor); break;
      case 'p': case 'P':
        if (CanPause) Commands.push_back(TZebConsoleCommand::Pause);
        break;
      case 'q': case 'Q': Commands.push_back(TZebConsoleCommand::Quit); break;
      case 'h': case 'H': case '?': Commands.push_back(TZebConsoleCommand::Help); break;
      default: break;
    }
  }
  return Commands;
}

std::string ZebConsoleKeyHelp(bool CanPause) {
  std::string Help = "Keys: m monitor URL, ";
  if (CanPause) Help += "p pause/resume, ";
  return Help + "q quit (or Ctrl-C), h help";
}

}  // namespace zeb
