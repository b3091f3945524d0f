// The server's console on a real pseudo-terminal: the status line and its
// uptime, the keys (pause, monitor URL, quit), the terminal's settings given
// back on every way out, and no console at all without a terminal.

#include <gtest/gtest.h>
#include <signal.h>

#include <regex>

#include "platform/terminal_text.h"
#include "pty_server.h"
#include "test_support.h"

namespace zeb::test {
namespace {

bool KeyMode(const termios& T) { return (T.c_lflag & (ICANON | ECHO)) == 0; }
bool OwnMode(const termios& T) { return (T.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); }

// Uptime seconds of every status line drawn so far (the tests run well
// under an hour).
std::vector<int> UptimesSeen(const std::string& Output) {
  std::vector<int> Seconds;
  const std::regex Uptime(R"(up 0 Day\(s\) 00:(\d\d):(\d\d))");
  for (auto It = std::sregex_iterator(Output.begin(), Output.end(), Uptime); It != std::sregex_iterator(); ++It)
    Seconds.push_back(std::stoi((*It)[1]) * 60 + std::stoi((*It)[2]));
  return Seconds;
}

std::string LastPiece(const std::string& Output) {
  const std::vector<std::string> Pieces = ScreenPieces(Output);
  return Pieces.empty() ? "" : Pieces.back();
}

// Status of a request on a new connection.
int StatusOf(int Port) { return Get(Port, "/missing.txt").Status; }

TEST(ServerConsole, StatusLineCountsUptimeAndTheQuitKeyShutsDownInOrder) {
  TPtyServer Server({});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  const std::string Head = "Title Name - ZebGUI Server | port " + std::to_string(Server.Port()) + " | up 0 Day(s) ";
  ASSERT_TRUE(Server.WaitOutput([&](const std::string& O) { return O.find(Head) != std::string::npos; }))
      << Server.Output();
  EXPECT_TRUE(KeyMode(Server.Settings()));

  // The uptime counts on, one redraw after another.
  ASSERT_TRUE(Server.WaitOutput([](const std::string& O) {
    const std::vector<int> Seen = UptimesSeen(O);
    return !Seen.empty() && Seen.back() >= Seen.front() + 2;
  })) << Server.Output();
  const std::vector<int> Seen = UptimesSeen(Server.Output());
  EXPECT_TRUE(std::is_sorted(Seen.begin(), Seen.end()));

  // Requests show as a rate; sessions as a count.
  for (int I = 0; I < 20; ++I) StatusOf(Server.Port());
  const std::regex Rate(R"(\| sessions \d+ \| (\d+\.\d) req/s)");
  EXPECT_TRUE(Server.WaitOutput([&](const std::string& O) {
    for (auto It = std::sregex_iterator(O.begin(), O.end(), Rate); It != std::sregex_iterator(); ++It)
      if (std::stod((*It)[1]) > 0) return true;
    return false;
  })) << Server.Output();

  // Without "/d" the pause key is neither offered nor taken.
  const std::string Line = LastPiece(Server.Output());
  EXPECT_NE(Line.find("[m] monitor  [q] quit"), std::string::npos) << Line;
  EXPECT_EQ(Line.find("[p]"), std::string::npos) << Line;
  Server.Type("p");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(StatusOf(Server.Port()), 503);

  Server.Type("q");
  EXPECT_EQ(Server.WaitExit(), 0);
  EXPECT_TRUE(OwnMode(Server.Settings()));
  const std::string Output = Server.Output();
  EXPECT_NE(Output.find("Shutting down..."), std::string::npos);
  // The status line is gone: the output ends with a cleared line.
  ASSERT_GE(Output.size(), 4u);
  EXPECT_EQ(Output.substr(Output.size() - 4), "\r\x1b[K") << Output;

  // The log is the ordinary one: start-up and shutdown lines, nothing more
  // of the console's.
  const std::vector<std::string> Entries = LogEntries(Server.LogText());
  std::vector<std::string> Expected = StartupLogLines(Server.Folder(), Server.Port());
  Expected.insert(Expected.end(), ShutdownLogLines().begin(), ShutdownLogLines().end());
  ExpectInOrder(Entries, Expected);
  for (const std::string& Entry : Entries) {
    EXPECT_EQ(Entry.rfind("MALFORMED", 0), std::string::npos) << Entry;
    EXPECT_EQ(Entry.find("Day(s)"), std::string::npos) << Entry;
  }
  ASSERT_FALSE(Entries.empty());
  EXPECT_EQ(Entries.back(), "[Terminated]Exit Code: 0");
}

TEST(ServerConsole, PauseAnswers503AndResumeRestoresService) {
  TPtyServer Server({"/d"});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  ASSERT_TRUE(Server.WaitOutput([](const std::string& O) { return O.find("[p] Pause") != std::string::npos; }))
      << Server.Output();
  const int Served = StatusOf(Server.Port());
  ASSERT_NE(Served, 503);
  ASSERT_NE(Served, 0);

  Server.Type("p");
  EXPECT_TRUE(WaitFor([&] { return StatusOf(Server.Port()) == 503; }));
  EXPECT_TRUE(Server.WaitOutput([](const std::string& O) {
    const std::string Line = LastPiece(O);
    return Line.find("| PAUSED |") != std::string::npos && Line.find("[p] Resume") != std::string::npos;
  })) << Server.Output();
  // Paused, the port is still bound: a new connection is answered, not refused.
  EXPECT_EQ(StatusOf(Server.Port()), 503);

  Server.Type("P");
  EXPECT_TRUE(WaitFor([&] { return StatusOf(Server.Port()) == Served; }));
  EXPECT_TRUE(Server.WaitOutput([](const std::string& O) {
    const std::string Line = LastPiece(O);
    return Line.find("PAUSED") == std::string::npos && Line.find("[p] Pause") != std::string::npos;
  })) << Server.Output();

  // The monitor's URL is printed above the status line (no desktop here).
  Server.Type("m");
  const std::string Url = "Server monitor: http://localhost:" + std::to_string(Server.Port()) + "/server";
  EXPECT_TRUE(Server.WaitOutput([&](const std::string& O) { return O.find(Url + "\r") != std::string::npos; }))
      << Server.Output();
  EXPECT_EQ(Server.Output().find("opening it in the browser"), std::string::npos);

  // SIGTERM keeps its orderly shutdown and gives the terminal back.
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
  EXPECT_TRUE(OwnMode(Server.Settings()));
  ExpectInOrder(LogEntries(Server.LogText()), ShutdownLogLines());
}

TEST(ServerConsole, StatusLinesFitANarrowTerminal) {
  TPtyServer Server({"/d"}, 40);
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  // Whole readings give way; the key hint stays.
  const std::string Narrow = "port " + std::to_string(Server.Port()) + " | sessions 0 | [h] keys";
  ASSERT_TRUE(Server.WaitOutput([&](const std::string& O) { return O.find(Narrow) != std::string::npos; }))
      << Server.Output();
  Server.Type("h");
  ASSERT_TRUE(Server.WaitOutput([](const std::string& O) { return O.find("Keys: m monitor URL, p pause/resume, q quit") != std::string::npos; }));
  Server.Type("q");
  EXPECT_EQ(Server.WaitExit(), 0);
  for (const std::string& Piece : ScreenPieces(Server.Output())) {
    // The help line is a message of its own and may wrap; status lines may not.
    if (Piece.rfind("Keys:", 0) == 0) continue;
    EXPECT_LE(TextCells(Piece), 39) << Piece;
  }
}

TEST(ServerConsole, AFatalSignalGivesTheTerminalBack) {
  TPtyServer Server({});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  ASSERT_TRUE(Server.WaitOutput([](const std::string& O) { return O.find("[q] quit") != std::string::npos; }));
  ASSERT_TRUE(KeyMode(Server.Settings()));
  Server.Signal(SIGHUP);
  EXPECT_EQ(Server.WaitExit(), 128 + SIGHUP);  // the signal still ends the process
  EXPECT_TRUE(OwnMode(Server.Settings()));
}

TEST(ServerConsole, StoppedWithCtrlZTheTerminalIsTheShellsUntilContinued) {
  TPtyServer Server({});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  ASSERT_TRUE(Server.WaitOutput([](const std::string& O) { return O.find("[q] quit") != std::string::npos; }));
  ASSERT_TRUE(KeyMode(Server.Settings()));
  Server.Signal(SIGTSTP);
  ASSERT_TRUE(WaitFor([&] { return Server.State() == 'T'; }));
  EXPECT_TRUE(OwnMode(Server.Settings()));
  Server.Signal(SIGCONT);
  EXPECT_TRUE(WaitFor([&] { return KeyMode(Server.Settings()); }));
  Server.Type("q");
  EXPECT_EQ(Server.WaitExit(), 0);
  EXPECT_TRUE(OwnMode(Server.Settings()));
}

TEST(ServerConsole, NothingIsDrawnWithoutATerminal) {
  TServerProcess Server({"/d"});  // standard output is a file here
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  EXPECT_EQ(Get(Server.Port(), "/?action=terminate").Status, 200);
  EXPECT_EQ(Server.WaitExit(), 0);
  const std::string Output = Server.StdoutText();
  EXPECT_EQ(Output.find("Day(s)"), std::string::npos) << Output;
  EXPECT_EQ(Output.find('\r'), std::string::npos) << Output;
  EXPECT_EQ(Output.find('\x1b'), std::string::npos) << Output;
}

}  // namespace
}  // namespace zeb::test
