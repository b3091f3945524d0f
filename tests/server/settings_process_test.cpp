// The real executable with settings from outside: zebserver.zfm beside it,
// /config=PATH and /set: arguments, in that order after the program's own
// values; a wrong setting stops the start with one line; the settings file
// is never served.

#include <gtest/gtest.h>
#include <signal.h>

#include "test_support.h"

namespace zeb::test {
namespace {

std::string SettingsFile(const std::string& Lines) {
  return "object ZebServerModule: TZebServerModule\n" + Lines + "end\n";
}

TEST(SettingsProcess, FileBesideTheExecutableThenSetArguments) {
  TServerProcess Server({"/set:Title=From the argument"},
                        {{"zebserver.zfm", SettingsFile("  Title = 'From the file'\n"
                                                        "  ServerMessages.LoadingMessage = 'One moment'\n")}});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText() << Server.StderrText();
  // The title is the server software's name; the loading text is on the start-up page.
  EXPECT_EQ(Get(Server.Port(), "/?DUMMYTEST=1").Header("Server"), "From the argument");
  const THttpReply Page = Get(Server.Port(), "/");
  EXPECT_NE(Page.Body.find(">One moment</div>"), std::string::npos) << Page.Body.substr(0, 2000);
  EXPECT_NE(Server.LogText().find("Settings File = " + Server.Folder() + "zebserver.zfm"), std::string::npos);
  // Never served, by its name or another.
  for (const char* Path : {"/zebserver.zfm", "/ZEBSERVER.zfm"}) {
    const THttpReply Reply = Get(Server.Port(), Path);
    EXPECT_TRUE(Reply.Status == 401 || Reply.Status == 404) << Path << " " << Reply.Status;
    EXPECT_EQ(Reply.Body.find("From the file"), std::string::npos) << Path;
  }
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
}

TEST(SettingsProcess, ConfigNamesAnotherFileWhichIsNeverServedEither) {
  // A settings file that a careless operator put among the served files.
  TServerProcess Server({"/config=files/site-settings.txt"},
                        {{"zebserver.zfm", SettingsFile("  Title = 'Not this one'\n")},
                         {"files/site-settings.txt", SettingsFile("  Title = 'Site settings'\n")},
                         {"files/other.txt", "served"}});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText() << Server.StderrText();
  EXPECT_EQ(Get(Server.Port(), "/?DUMMYTEST=1").Header("Server"), "Site settings");
  const THttpReply Reply = Get(Server.Port(), "/files/site-settings.txt");
  EXPECT_EQ(Reply.Status, 401);
  EXPECT_EQ(Reply.Body.find("Site settings"), std::string::npos);
  // Another file of that folder is served as usual.
  EXPECT_EQ(Get(Server.Port(), "/files/other.txt").Body, "served");
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
}

TEST(SettingsProcess, AWrongSettingStopsTheStartWithOneLine) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string File;  // zebserver.zfm; empty: none
    std::string Expected;
  };
  const std::vector<Case> Cases = {
      {{}, SettingsFile("  Title = 'x'\n  ServerLimits.MaxSesions = 5\n"),
       "zebserver.zfm:3: Unknown property \"ServerLimits.MaxSesions\""},
      {{}, SettingsFile("  AllowWebMonitor = Maybe\n"),
       "zebserver.zfm:2: Property \"AllowWebMonitor\" expects True or False, got identifier Maybe"},
      {{"/set:SessionTimeout=soon"}, "",
       "\"/set:SessionTimeout=soon\": Property \"SessionTimeout\" expects an integer, got identifier soon"},
      {{"/config=missing.zfm"}, "", "missing.zfm: settings file not readable"},
      // A negative limit would silently remove it.
      {{"/set:ServerLimits.MaxSessions=-5"}, "",
       "\"/set:ServerLimits.MaxSessions=-5\": Value -5 out of range (0..1000000) for property "
       "\"ServerLimits.MaxSessions\""},
      {{}, SettingsFile("  Title = 'x'\n  ServerLimits.MaxConnections = -1\n"),
       "zebserver.zfm:3: Value -1 out of range (0..1000000) for property \"ServerLimits.MaxConnections\""},
  };
  for (const Case& C : Cases) {
    std::vector<std::pair<std::string, std::string>> Files;
    if (!C.File.empty()) Files.push_back({"zebserver.zfm", C.File});
    TServerProcess Server(C.Arguments, Files);
    EXPECT_EQ(Server.WaitExit(), 1) << C.Expected;
    const std::string Err = Server.StderrText();
    ASSERT_FALSE(Err.empty()) << C.Expected;
    EXPECT_EQ(Err.find('\n'), Err.size() - 1) << "one line: " << Err;
    EXPECT_NE(Err.find(C.Expected), std::string::npos) << Err << "\n(expected " << C.Expected << ")";
  }
}

}  // namespace
}  // namespace zeb::test
