#include "server/console_status.h"

#include <cstdio>
#include <iterator>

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

namespace {

// "1d 02:03:04": the uptime in a narrow line.
std::string ShortUptime(int64_t Seconds) {
  if (Seconds < 0) Seconds = 0;
  char Text[48];
  std::snprintf(Text, sizeof Text, "%lldd %02d:%02d:%02d", static_cast<long long>(Seconds / 86400),
                static_cast<int>(Seconds % 86400 / 3600), static_cast<int>(Seconds / 60 % 60),
                static_cast<int>(Seconds % 60));
  return Text;
}

}  // namespace

std::string ZebConsoleStatusText(const TZebConsoleReadings& R, int Cells) {
  char Rate[32];
  std::snprintf(Rate, sizeof Rate, "%.1f req/s", R.RequestsPerSecond < 0 ? 0.0 : R.RequestsPerSecond);
  // The readings in the order they are given up when the line is too narrow
  // for all of them: the caption first, the session count last. Each has a
  // long and a short form.
  struct TPart {
    std::string Long, Short;
  };
  const TPart Caption{R.Caption, R.Caption};
  const TPart Uptime{"up " + ZebFormatUptime(R.UptimeSeconds), "up " + ShortUptime(R.UptimeSeconds)};
  const TPart Port{"port " + std::to_string(R.Port), "port " + std::to_string(R.Port)};
  const TPart Sessions{"sessions " + std::to_string(R.Sessions), "sessions " + std::to_string(R.Sessions)};
  const TPart RatePart{Rate, Rate};
  const TPart* Shown[] = {&Caption, &Port, &Uptime, &Sessions, &RatePart};
  const TPart* DropOrder[] = {&Caption, &RatePart, &Uptime, &Port, &Sessions};

  std::string LongKeys = "[m] monitor  ";
  if (R.CanPause) LongKeys += R.Paused ? "[p] Resume  " : "[p] Pause  ";
  LongKeys += "[q] quit";
  // The state and the keys are never given up: without the keys the line
  // would not say how to stop the server.
  auto Compose = [&](bool Short, size_t Dropped, bool FullKeys) {
    std::string Text;
    for (const TPart* Part : Shown) {
      bool Gone = false;
      for (size_t I = 0; I < Dropped; ++I) Gone = Gone || DropOrder[I] == Part;
      if (Gone || Part->Long.empty()) continue;
      if (!Text.empty()) Text += " | ";
      Text += Short ? Part->Short : Part->Long;
    }
    if (R.Paused) Text += Text.empty() ? "PAUSED" : " | PAUSED";
    if (R.KeysOn) Text += (Text.empty() ? "" : " | ") + (FullKeys ? LongKeys : std::string("[h] keys"));
    return Text;
  };
  std::string Text = Compose(false, 0, true);
  if (Cells <= 0 || TextCells(Text) <= Cells) return Text;
  Text = Compose(false, 0, false);
  for (size_t Dropped = 0; TextCells(Text) > Cells && Dropped <= std::size(DropOrder); ++Dropped)
    Text = Compose(true, Dropped, false);
  // Narrower than the keys alone: what fits.
  return TextCells(Text) <= Cells ? Text : TruncateToCells(Text, Cells);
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
