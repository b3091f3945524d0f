// The daily log: file layout, line format, switches and unwritable folders.

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <vector>
#include <filesystem>
#include <regex>

#include "server/log_message_kind.h"
#include "server/logger.h"
#include "test_support.h"

namespace zeb {
namespace {

std::string Today() {
  const std::time_t Now = std::time(nullptr);
  std::tm Parts{};
  localtime_r(&Now, &Parts);
  char Date[16];
  std::strftime(Date, sizeof Date, "%Y-%m-%d", &Parts);
  return Date;
}

TEST(Logger, WritesOneLinePerEventInTheDailyFileOfTheModule) {
  test::TTempFolder Folder;
  TZebLogger Logger;
  Logger.SetRootPath(Folder.Path());
  Logger.SetPath("log\\");
  Logger.SetModuleName("Tesvan1.exe");
  Logger.SetModuleNameInPath(true);
  Logger.AddLog("TZebServerModule", "Server First Init.");
  Logger.AddLog("Separator only");
  Logger.AddLog("Sub", "In a sub-folder", "daily");

  const std::string File = Folder.Path() + "log/tesvan1_exe/A" + Today() + ".log";
  EXPECT_EQ(Logger.FullPath(), Folder.Path() + "log/tesvan1_exe/");
  const std::string Text = test::ReadFile(File);
  const std::regex Lines(
      R"(Tesvan1\.exe: [0-9A-F]{8}: \d\d:\d\d:\d\d \[TZebServerModule\]:Server First Init\.\n)"
      R"(Tesvan1\.exe: [0-9A-F]{8}: \d\d:\d\d:\d\d \[\]:Separator only\n)");
  EXPECT_TRUE(std::regex_match(Text, Lines)) << Text;
  EXPECT_NE(test::ReadFile(Folder.Path() + "log/tesvan1_exe/daily/A" + Today() + ".log").find("In a sub-folder"),
            std::string::npos);
}

// Client text in a message (a path with CR LF, a huge URI) can neither add a
// forged line nor grow one line without bound.
TEST(Logger, ClientTextStaysOnOneBoundedLine) {
  TZebLogger Logger;
  Logger.SetModuleName("m");
  const std::string Forged = Logger.FormatLine(std::time(nullptr), "HandleFileRequest[127.0.0.1]",
                                               "File not found: /a\r\nm: 00000001: 00:00:00 [x]:forged\x1b[31m");
  EXPECT_EQ(Forged.find_first_of("\r\n\x1b"), std::string::npos) << Forged;
  EXPECT_NE(Forged.find("/a  m: 00000001"), std::string::npos) << Forged;
  const std::string Huge = Logger.FormatLine(std::time(nullptr), "c", std::string(100000, 'a'));
  EXPECT_LT(Huge.size(), 8300u);
  EXPECT_EQ(Huge.substr(Huge.size() - 3), "...");
}

std::size_t CountOf(const std::string& Text, const std::string& Part) {
  std::size_t N = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++N;
  return N;
}

// A flood of one line (a refusal per request, say) becomes the line and one
// count of its repeats; other lines and other causes are written as usual.
TEST(Logger, RepeatedLinesAreCountedInsteadOfWritten) {
  test::TTempFolder Folder;
  TZebLogger Logger;
  Logger.SetRootPath(Folder.Path());
  Logger.SetModuleName("m");
  for (int I = 0; I < 5000; ++I) {
    Logger.AddLog("127.0.0.2", "Too many new sessions from IP: 127.0.0.2");
    if (I % 1000 == 0) Logger.AddLog("Other cause", "Session flood detected");
  }
  Logger.AddLog("c", "other");
  const std::string File = Folder.Path() + "log/A" + Today() + ".log";
  std::string Text = test::ReadFile(File);
  EXPECT_EQ(CountOf(Text, "Too many new sessions from IP: 127.0.0.2"), 1u) << Text;
  EXPECT_EQ(CountOf(Text, "[c]:other"), 1u);
  // The count follows when its minute is over (here: forced, as at shutdown).
  Logger.FlushRepeats(true);
  Text = test::ReadFile(File);
  EXPECT_NE(Text.find("[127.0.0.2]:Too many new sessions from IP: 127.0.0.2 \xE2\x80\xA6 repeated 4999 times in the "
                      "last minute\n"),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("[Other cause]:Session flood detected \xE2\x80\xA6 repeated 4 times in the last minute\n"),
            std::string::npos)
      << Text;
  EXPECT_EQ(CountOf(Text, "[c]:other"), 1u);  // written once, nothing to count
  EXPECT_LT(Text.size(), 1000u);
  // After the count the line is written again when it comes back.
  Logger.AddLog("127.0.0.2", "Too many new sessions from IP: 127.0.0.2");
  EXPECT_EQ(CountOf(test::ReadFile(File), "Too many new sessions from IP: 127.0.0.2"), 3u);
}

// The same event from many addresses, with its counts and ids, is one kind:
// a few lines and one summary with a few more examples, not a line per
// address and attempt.
TEST(Logger, LinesOfOneKindFromManyAddressesAreCountedTogether) {
  test::TTempFolder Folder;
  TZebLogger Logger;
  Logger.SetRootPath(Folder.Path());
  Logger.SetModuleName("m");
  for (int A = 1; A <= 100; ++A)
    for (int Attempt = 1; Attempt <= 40; ++Attempt) {
      const std::string Address = "127.0." + std::to_string(A / 250) + "." + std::to_string(A % 250 + 1);
      Logger.AddLog("Login[" + Address + "]", "Server monitor login refused for " + Address + " (attempt " +
                                                  std::to_string(Attempt) + ").");
      Logger.AddLog("Login[" + Address + "]", "Server monitor login from 2001:db8:" + std::to_string(A) +
                                                  "::1 held back after " + std::to_string(Attempt) + " failed attempts.");
      Logger.AddLog("Forwarded", "X-Forwarded-For entry \"unknown-" + std::string(A % 7, 'x') +
                                     "\" from trusted balancer 127.0.0.1 is not an address.");
    }
  Logger.FlushRepeats(true);
  const std::string Text = test::ReadFile(Folder.Path() + "log/A" + Today() + ".log");
  // Three kinds: five different lines of each, and a summary.
  EXPECT_EQ(CountOf(Text, "\n"), 3 * (TZebLogger::WrittenPerKind + 1)) << Text;
  EXPECT_NE(Text.find("[Login[127.0.0.2]]:Server monitor login refused for 127.0.0.2 (attempt 5).\n"),
            std::string::npos);
  EXPECT_NE(Text.find("[Login[127.0.0.2]]:Server monitor login refused for 127.0.0.2 (attempt 1). \xE2\x80\xA6 3995 "
                      "more of this kind in the last minute, e.g. Server monitor login refused for 127.0.0.2 (attempt "
                      "6). | Server monitor login refused for 127.0.0.2 (attempt 7). | "),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find("held back after 1 failed attempts. \xE2\x80\xA6 3995 more of this kind"), std::string::npos);
  EXPECT_NE(Text.find("\"unknown-x\" from trusted balancer 127.0.0.1 is not an address. \xE2\x80\xA6 3995 more"),
            std::string::npos);
}

TEST(Logger, KindsOfLines) {
  const std::pair<const char*, const char*> Cases[] = {
      {"Server monitor login refused for 127.0.0.5 (attempt 3).", "Server monitor login refused for # (attempt #)."},
      {"Too many new sessions from IP: 2001:db8::1", "Too many new sessions from IP: #"},
      {"Session table full: session <Ab3x9> of ::1 (3 sessions)", "Session table full: session <#> of # (# sessions)"},
      {"Can not create more sessions: [Max= 12, Current= 12]", "Can not create more sessions: [Max= #, Current= #]"},
      {"entry \"unknown\" from 10.0.0.1", "entry \"\xE2\x80\xA6\" from #"},
      {"entry \"open", "entry \"\xE2\x80\xA6\""},
      {"HandleFileRequest[127.0.0.1]", "HandleFileRequest[#]"},
      {"Server First Init.", "Server First Init."},
  };
  for (const auto& [Text, Kind] : Cases) EXPECT_EQ(ZebLogMessageKind(Text), Kind) << Text;
}

// Lines of more kinds than the logger watches (client text in each) are
// counted together instead of written.
TEST(Logger, LinesBeyondTheWatchedKindsAreCountedTogether) {
  test::TTempFolder Folder;
  TZebLogger Logger;
  Logger.SetRootPath(Folder.Path());
  Logger.SetModuleName("m");
  const std::size_t Kinds = TZebLogger::MaxWatchedLines + 500;
  for (std::size_t K = 0; K < Kinds; ++K) {
    std::string Word;
    for (std::size_t N = K; Word.empty() || N > 0; N /= 26) Word += static_cast<char>('a' + N % 26);
    Logger.AddLog("File", "File not found: /" + Word);
  }
  Logger.FlushRepeats(true);
  const std::string Text = test::ReadFile(Folder.Path() + "log/A" + Today() + ".log");
  EXPECT_EQ(CountOf(Text, "File not found: /"), TZebLogger::MaxWatchedLines + 3) << Text.substr(Text.size() - 600);
  EXPECT_NE(Text.find("[Log]:500 lines of further kinds (beyond 1024 kinds) held back in the last minute, e.g. "
                      "[File]:File not found: /"),
            std::string::npos);
}

// The count of a line's repeats follows that line in its file, also when the
// next line (or the flush) comes on another day or after the log folder
// moved: it never stands at the top of another file, before a line of its kind.
TEST(Logger, ACountFollowsTheLineItCountsInThatLinesFile) {
  // Mid-January: a day later is another date in every time zone.
  const std::time_t Day1 = 1705320000;  // 2024-01-15 12:00:00 UTC
  const std::time_t Day2 = Day1 + 24 * 3600;
  struct TCase {
    const char* Name;
    std::time_t Later;                      // the wall time of what comes after the window
    std::function<void(TZebLogger&)> Move;  // what changes meanwhile
    bool ByFlush;                           // the count written by the timer's flush, not by a line
  };
  const std::vector<TCase> Cases = {
      {"the next line on the next day", Day2, nullptr, false},
      {"the flush on the next day", Day2, nullptr, true},
      {"the next line in another folder", Day1 + 61, [](TZebLogger& L) { L.SetModuleFolderSuffix("-B"); }, false},
      {"the next line in a node folder", Day1 + 61, [](TZebLogger& L) { L.SetModuleId(2); }, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    test::TTempFolder Folder;
    TZebLogger Logger;
    Logger.SetRootPath(Folder.Path());
    Logger.SetModuleName("m");
    Logger.SetModuleNameInPath(true);
    TZebLogger::TClock::time_point Steady{};
    std::time_t Wall = Day1;
    Logger.SetClocks([&] { return Steady; }, [&] { return Wall; });
    const std::string First = Logger.FileNameFor(Wall);
    for (int I = 0; I < 4; ++I) {
      Logger.AddLog("c", "the same line", "sub");
      Logger.AddLog("c", "the same line");
      Steady += std::chrono::seconds(1);
    }
    if (C.Move) C.Move(Logger);
    Steady += TZebLogger::RepeatWindow;
    Wall = C.Later;
    if (C.ByFlush)
      Logger.FlushRepeats();
    else
      Logger.AddLog("c", "the next line");
    const std::string Next = Logger.FileNameFor(Wall);
    ASSERT_NE(First, Next);
    const std::string Summary = "[c]:the same line \xE2\x80\xA6 repeated 3 times in the last minute\n";
    const std::string Text = test::ReadFile(First);
    const std::size_t Line = Text.find("[c]:the same line\n");
    ASSERT_NE(Line, std::string::npos) << Text;
    EXPECT_NE(Text.find(Summary, Line), std::string::npos) << Text;
    const std::string SubText = test::ReadFile(First.substr(0, First.rfind('/') + 1) + "sub/" +
                                               First.substr(First.rfind('/') + 1));
    const std::size_t SubLine = SubText.find("[c]:the same line\n");
    ASSERT_NE(SubLine, std::string::npos) << SubText;
    EXPECT_NE(SubText.find(Summary, SubLine), std::string::npos) << SubText;
    EXPECT_EQ(test::ReadFile(Next).find("repeated"), std::string::npos) << test::ReadFile(Next);
    if (!C.ByFlush) {
      EXPECT_NE(test::ReadFile(Next).find("[c]:the next line\n"), std::string::npos);
    }
  }
}

TEST(Logger, NodeFolderPrefixAndDisabledWriter) {
  test::TTempFolder Folder;
  TZebLogger Logger;
  Logger.SetRootPath(Folder.Path());
  Logger.SetModuleName("m");
  Logger.SetModuleId(3);
  Logger.SetFileNamePrefix("B");
  Logger.AddLog("c", "x");
  EXPECT_TRUE(std::filesystem::exists(Folder.Path() + "log/n3/B" + Today() + ".log"));

  Logger.SetEnabled(false);
  Logger.SetModuleId(4);
  Logger.AddLog("c", "x");
  EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "log/n4"));
}

TEST(Logger, AnUnwritableFolderLosesTheLineQuietly) {
  TZebLogger Logger;
  Logger.SetRootPath("/proc/no-such-folder");
  Logger.SetModuleName("m");
  Logger.SetModuleNameInPath(true);
  EXPECT_NO_THROW(Logger.AddLog("c", "lost"));
}

}  // namespace
}  // namespace zeb
