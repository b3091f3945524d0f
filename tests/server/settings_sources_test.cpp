// Settings from outside the program: the settings file and "/set:" arguments
// applied to the server module by property name, and the one-line messages
// that stop a start with a wrong setting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "http/server_limits.h"
#include "server/server_module.h"
#include "server/settings_sources.h"
#include "folder_module.h"
#include "test_support.h"

namespace zeb {
namespace {

// The message of the ESettingsError that F raises; "" when it raises none.
template <class F>
std::string SettingsError(F&& Apply) {
  // Only ESettingsError is caught; any other exception leaves the lambda and fails the test.
  try {
    Apply();
  } catch (const ESettingsError& E) {
    return E.what();
  }
  return "";
}

TEST(SettingsSources, ArgumentsNameTheFileAndTheAssignmentsInOrder) {
  // Option names match in any case and the last /config wins, giving b.zfm. "/port=9000" and
  // "set:Ignored=1" without its slash are not assignments. Only the first "=" splits nothing here:
  // "Title=x=y" is kept whole, and assignments keep their order.
  const TZebSettingsArguments A = ZebReadSettingsArguments(
      {"/port=9000", "/CONFIG=/etc/a.zfm", "/set:Title=x=y", "/Set:Port=1", "set:Ignored=1", "/config=b.zfm"});
  EXPECT_EQ(A.ConfigFile, "b.zfm");
  EXPECT_EQ(A.Assignments, (std::vector<std::string>{"Title=x=y", "Port=1"}));
}

TEST(SettingsSources, AFileSetsEveryKindOfPublishedSetting) {
  TZebGUIServerModule M;
  // #39 outside the quotes adds a quote character, so the title reads Site 'A'.
  ZebApplySettingsText(M, R"(object ZebServerModule: TZebGUIServerModule
  Port = 8123
  Title = 'Site '#39'A'#39
  AllowWebMonitor = False
  Options = [soEnableSessionMonitor, soEnableSessionMonitorAdmin]
  ServerLimits.MaxSessions = 12
  SSL.SSLOptions.SSLVersions = [sslvTLSv1_2, sslvTLSv1_3]
  BGColor = clRed
  IdleTimeoutSecs = 10
  LoadingMessage = 'Wait'
  BlockedIPList.Strings = (
    '10.0.0.1'
    '10.0.0.2')
  Bindings = <
    item
      IP = '127.0.0.1'
      Port = 8124
    end>
end
)", "site.zfm");
  EXPECT_EQ(M.Port, 8123);
  EXPECT_EQ(M.Title, "Site 'A'");
  EXPECT_FALSE(M.AllowWebMonitor);
  EXPECT_EQ(GetPropertyText(M, "Options"), "[soEnableSessionMonitor, soEnableSessionMonitorAdmin]");
  EXPECT_EQ(M.ServerLimits().MaxSessions, 12);
  EXPECT_EQ(GetPropertyText(M, "SSL.SSLOptions.SSLVersions"), "[sslvTLSv1_2, sslvTLSv1_3]");
  EXPECT_EQ(GetPropertyText(M, "BGColor"), "clRed");
  EXPECT_EQ(M.GetIdleTimeoutSecs(), 30);  // through the setter's rule
  EXPECT_EQ(M.ServerMessages.LoadingMessage, "Wait");
  EXPECT_EQ(M.BlockedIPList.Count(), 2);
  ASSERT_EQ(M.Bindings.Count(), 1);
  // Each item in the angle brackets becomes one Bindings item with its own properties.
  EXPECT_EQ(M.Bindings.ItemAs<TZebSocketBinding>(0).Port, 8124);
}

TEST(SettingsSources, AssignmentsTakeTheValueAsWrittenOnTheCommandLine) {
  TZebGUIServerModule M;
  // Everything after the first "=" is taken literally, quotes and "=" included. The lowercase
  // "options" name is accepted, an empty value clears the message, and a parenthesised list fills
  // WhiteIPList.
  ZebApplySettingAssignment(M, "Title=A title with 'quotes' = and more");
  ZebApplySettingAssignment(M, "ServerLimits.MaxSessions=600");
  ZebApplySettingAssignment(M, "options=[soEnableSessionMonitor]");
  ZebApplySettingAssignment(M, "ServerMessages.LoadingMessage=");
  ZebApplySettingAssignment(M, "WhiteIPList=('10.0.0.1' '10.0.0.2')");
  EXPECT_EQ(M.Title, "A title with 'quotes' = and more");
  EXPECT_EQ(M.ServerLimits().MaxSessions, 600);
  EXPECT_EQ(GetPropertyText(M, "Options"), "[soEnableSessionMonitor]");
  EXPECT_EQ(M.ServerMessages.LoadingMessage, "");
  EXPECT_EQ(M.WhiteIPList.Count(), 2);
}

// Each wrong file stops with one line: the file, the line, the property.
TEST(SettingsSources, AWrongFileNamesTheFileTheLineAndTheProperty) {
  struct Case {
    const char* Lines;  // after the root object line, which is line 1
    const char* Expected;
  };
  const Case Cases[] = {
      {"  Title = 'x'\n  Prot = 80\n", "site.zfm:3: Unknown property \"Prot\""},
      {"  Port = 70000\n", "site.zfm:2: Value 70000 out of range (0..65535) for property \"Port\""},
      {"  Port = '80'\n", "site.zfm:2: Property \"Port\" expects an integer, got string"},
      {"\n\n  Options = [soNoSuchOption]\n", "site.zfm:4: Invalid set member \"soNoSuchOption\" for property \"Options\""},
      {"  ServerLimits.MaxSesions = 3\n", "site.zfm:2: Unknown property \"ServerLimits.MaxSesions\""},
      {"  Bindings = <\n    item\n      Prt = 1\n    end>\n", "site.zfm:4: Unknown property \"Bindings[0].Prt\""},
      {"  OnBeforeInit = ZebGUIServerModuleBeforeInit\n", "site.zfm:2: Property \"OnBeforeInit\" is an event"},
      {"  ZebGUIVersion = '9'\n", "site.zfm:2: Property \"ZebGUIVersion\" is read-only"},
      {"  Title = 'unterminated\n", "site.zfm:2: Unterminated string"},
      {"  object Button1: TZebButton\n  end\n", "site.zfm:2: object Button1: a settings file holds settings"},
  };
  for (const Case& C : Cases) {
    TZebGUIServerModule M;
    const std::string Text = std::string("object ZebServerModule: TZebGUIServerModule\n") + C.Lines + "end\n";
    const std::string Message = SettingsError([&] { ZebApplySettingsText(M, Text, "site.zfm"); });
    // rfind with start 0 returns 0 only when Message begins with Expected.
    EXPECT_EQ(Message.rfind(C.Expected, 0), 0u) << Message << "\n(expected it to begin with " << C.Expected << ")";
    EXPECT_EQ(Message.find('\n'), std::string::npos) << Message;
  }
  TZebGUIServerModule M;
  EXPECT_EQ(SettingsError([&] { ZebApplySettingsText(M, "object MainForm: TMainForm\nend\n", "site.zfm"); }),
            "site.zfm:1: the settings of TZebGUIServerModule are expected, not of TMainForm");
}

TEST(SettingsSources, AWrongAssignmentNamesTheArgumentAndTheProperty) {
  struct Case {
    const char* Assignment;
    const char* Expected;
  };
  const Case Cases[] = {
      {"Port", "\"/set:Port\": expected /set:Name=Value"},
      {"=5", "\"/set:=5\": the property name is missing"},
      {"Port=eighty", "\"/set:Port=eighty\": Property \"Port\" expects an integer, got identifier eighty"},
      {"Options=soEnableSessionMonitor", "\"/set:Options=soEnableSessionMonitor\": Property \"Options\" expects a set"},
      {"NoSuch.Thing=1", "\"/set:NoSuch.Thing=1\": Unknown property \"NoSuch.Thing\""},
      {"OnException=x", "\"/set:OnException=x\": Property \"OnException\" is an event"},
      {"Title=a\nb", ""},  // a text may hold anything
  };
  for (const Case& C : Cases) {
    TZebGUIServerModule M;
    const std::string Message = SettingsError([&] { ZebApplySettingAssignment(M, C.Assignment); });
    EXPECT_EQ(Message.rfind(C.Expected, 0), 0u) << Message << "\n(expected it to begin with " << C.Expected << ")";
    EXPECT_EQ(Message.find('\n'), std::string::npos) << Message;
  }
}

TEST(SettingsSources, FilesThatAreNoSettingsFilesAreRefused) {
  test::TTempFolder Folder;
  TZebGUIServerModule M;
  EXPECT_NE(SettingsError([&] { ZebApplySettingsFile(M, Folder.Path() + "missing.zfm"); }).find("missing.zfm"),
            std::string::npos);
  EXPECT_NE(SettingsError([&] { ZebApplySettingsFile(M, Folder.Path()); }).find("not a regular file"),
            std::string::npos);
  // One byte over 1024 * 1024 is enough to be refused as too large.
  std::ofstream(Folder.Path() + "huge.zfm") << std::string(1024 * 1024 + 1, ' ');
  EXPECT_NE(SettingsError([&] { ZebApplySettingsFile(M, Folder.Path() + "huge.zfm"); }).find("larger than 1 MiB"),
            std::string::npos);
}

// A module in a temp folder with a start-up handler that sets the title, as
// an application's does.
class TSettingsModule : public test::TFolderModule {
 public:
  explicit TSettingsModule(const std::string& Folder) : TFolderModule(Folder) {
    // Sets the title during start-up, so a title from the file afterwards shows the file was
    // applied after the handler.
    OnBeforeInit = [this](TObject*) { Title = "From the program"; };
  }
};

TEST(SettingsSources, TheFileBesideTheProgramComesAfterTheProgramsOwnValues) {
  test::TTempFolder Folder;
  // The file beside the program is named after the process; Enabled False keeps the listener off.
  std::ofstream(Folder.Path() + "testserver.zfm")
      << "object ZebServerModule: TZebGUIServerModule\n  Title = 'From the file'\n  Enabled = False\nend\n";
  TSettingsModule M(Folder.Path());
  M.Startup();
  EXPECT_EQ(M.Title, "From the file");
  EXPECT_EQ(M.GetSettingsFile(), Folder.Path() + "testserver.zfm");
  EXPECT_NE(M.Log().find("Settings File = " + Folder.Path() + "testserver.zfm"), std::string::npos) << M.Log();
  EXPECT_FALSE(M.GetActive());
}

TEST(SettingsSources, AWrongFileBesideTheProgramStopsTheStart) {
  test::TTempFolder Folder;
  std::ofstream(Folder.Path() + "testserver.zfm") << "object ZebServerModule: TZebGUIServerModule\n  Port = -1\nend\n";
  TSettingsModule M(Folder.Path());
  try {
    M.Startup();
    FAIL() << "the start went on";
  } catch (const ESettingsError& E) {
    EXPECT_EQ(std::string(E.what()), Folder.Path() + "testserver.zfm:2: Value -1 out of range (0..65535) for property \"Port\"");
  }
}

TEST(SettingsSources, WithoutAFileNothingChanges) {
  test::TTempFolder Folder;
  TSettingsModule M(Folder.Path());
  M.Enabled = false;
  M.Startup();
  // Without a file, the handler's title stays and no settings file is recorded.
  EXPECT_EQ(M.Title, "From the program");
  EXPECT_EQ(M.GetSettingsFile(), "");
}

}  // namespace
}  // namespace zeb
