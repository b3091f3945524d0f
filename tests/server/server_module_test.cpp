// The server module in-process: settings and their setter rules, the stored
// description, registration, start-up folders and log, exception reporting,
// shutdown and the exit guard.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "http/server_limits.h"
#include "http/web_server.h"
#include "platform/stored_reader.h"
#include "platform/thread_value.h"
#include "server/exceptions.h"
#include "server/exit_procedures.h"
#include "server/main_loop.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "folder_module.h"
#include "test_support.h"

namespace zeb {
namespace {

using TTestModule = test::TFolderModule;

// The template module's stored description and start-up handler, as an
// application writes them.
class TStoredModule : public TTestModule {
  // Pairs with the StaticPublished definition below, which adds ZebGUIServerModuleBeforeInit to
  // the published table so that the OnBeforeInit name in the stored description can be found by
  // name.
  ZEB_PUBLISHED_CLASS(TStoredModule)
 public:
  using TTestModule::TTestModule;
  std::string StoredDescription() const override {
    return R"(object ZebServerModule: TStoredModule
  OldCreateOrder = False
  OnBeforeInit = ZebGUIServerModuleBeforeInit
  TempFolder = 'temp\'
  Title = 'New Application'
  SuppressErrors = []
  SSL.SSLOptions.Method = sslvTLSv1_1
  SSL.SSLOptions.SSLVersions = [sslvTLSv1_1]
  SSL.SSLOptions.VerifyMode = []
  ConnectionFailureRecovery.RetryMessage = 'Retrying...'
  LoadingMessage = 'Wait'
  StandAloneServer = True
  WhiteIPList.Strings = (
    '127.0.0.1'
    ''
    '')
end
)";
  }
  // Records the title it finds, then overwrites Title and SessionTimeout. Seeing 'New Application'
  // here proves the stored values were applied before the handler ran, and the later values
  // proving it ran after them.
  void ZebGUIServerModuleBeforeInit(TObject*) {
    BeforeInitRan = true;
    TitleSeenByBeforeInit = Title;
    Title = "Title Name";
    SessionTimeout = 540000;
  }
  // Set only by the handler, so they stay false and empty when Startup never calls it.
  bool BeforeInitRan = false;
  std::string TitleSeenByBeforeInit;
};

// Built on the base module's table, so every inherited property stays published and only the
// handler method is added; the static local is built once on first use.
const TPublishedClass& TStoredModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TStoredModule>(TZebGUIServerModule::StaticPublished())
          .Method("ZebGUIServerModuleBeforeInit", &TStoredModule::ZebGUIServerModuleBeforeInit)
          .Build();
  return Table;
}

TEST(ServerModuleSettings, DefaultsAndSetterRules) {
  TZebGUIServerModule M;
  EXPECT_EQ(GetPropertyText(M, "Port"), "8077");
  EXPECT_EQ(GetPropertyText(M, "SessionTimeout"), "300000");
  EXPECT_EQ(GetPropertyText(M, "Options"), "[soAutoPlatformSwitch, soWipeShadowSessions, soDontCompressDownloads]");
  EXPECT_EQ(GetPropertyText(M, "HTTPServerOptions.MaxAliveSecs"), "120");
  EXPECT_EQ(GetPropertyText(M, "ServerLimits.MaxConnections"), "500");
  EXPECT_EQ(GetPropertyText(M, "SSL.SSLOptions.Method"), "sslvTLSv1_1");
  EXPECT_EQ(GetPropertyText(M, "ServerMessages.InvalidSessionMessage"), "Invalid session or session Timeout.");
  EXPECT_EQ(M.ServerMessages.ExceptionTemplate().Count(), 7);
  EXPECT_EQ(M.ServerMessages.InvalidSessionTemplate().Count(), 6);
  EXPECT_EQ(M.GetZebGUIVersion(), "1.90.0.1541");

  // Each case sets a property through the stored-value parser and reads it back as text, so
  // ReadBack shows the setter's rule. IdleTimeoutSecs 10 reads 30, while 0 and 45 stay as written.
  // ' /app/ ' is trimmed and loses its trailing slash, giving "/app". An empty TempFolder becomes
  // "temp/", and ' cache\tmp ' becomes "cache/tmp/". UrlReferer is trimmed and lowercased.
  // ThreadStackSize 100 reads 32768.
  struct Case {
    const char* Property;
    const char* Value;
    const char* ReadBack;
  };
  const Case Cases[] = {
      {"IdleTimeoutSecs", "10", "30"},         {"IdleTimeoutSecs", "0", "0"},
      {"IdleTimeoutSecs", "45", "45"},         {"UrlPath", "' /app/ '", "/app"},
      {"UrlPath", "''", ""},                   {"TempFolder", "''", "temp/"},
      {"TempFolder", "' cache\\tmp '", "cache/tmp/"}, {"FilesFolder", "''", "files/"},
      {"CacheFolder", "''", ""},               {"ExtRoot", "''", "[ext]/"},
      {"UrlReferer", "' HTTP://Example.org '", "http://example.org"},
      {"ISAPIOptions.ThreadStackSize", "100", "32768"},
  };
  // The same module takes every case in turn, so a case sees the values earlier cases left; the
  // failure message names the property and value.
  for (const Case& C : Cases) {
    SetPropertyValue(M, C.Property, ParseStoredValue(C.Value));
    EXPECT_EQ(GetPropertyText(M, C.Property), C.ReadBack) << C.Property << " = " << C.Value;
  }
  // The setter still makes a negative count 0 in code; by name, a negative
  // count is outside the setting's range and refused.
  M.ConnectionFailureRecovery.SetShowMaskAfterErrorCount(-3);
  EXPECT_EQ(GetPropertyText(M, "ConnectionFailureRecovery.ShowMaskAfterErrorCount"), "0");
  // The published path refuses the same value that the direct setter call above turned into 0.
  EXPECT_THROW(SetPropertyValue(M, "ConnectionFailureRecovery.ShowMaskAfterErrorCount", ParseStoredValue("-3")),
               EPropertyError);
}

// A module's messages share the server's templates; whichever of the two
// changes one afterwards changes only its own.
TEST(ServerModuleSettings, SharedMessageTemplatesAreCopiedBeforeAChange) {
  // Two fresh objects return the same default lists by address, so a default template exists once
  // however many objects read it.
  TZebServerMessages Server, Module;
  EXPECT_EQ(&Server.ExceptionTemplate(), &Module.ExceptionTemplate()) << "the defaults are shared";
  // After sharing, writing TerminateTemplate through its property gives Module a list of its own
  // ("a\r\nb\r\n"). The server keeps its 6 lines, and the untouched InvalidSessionTemplate is
  // still one list for both.
  Module.ShareTemplates(Server);
  SetPropertyValue(Module, "TerminateTemplate", ParseStoredValue("( 'a' 'b' )"));
  EXPECT_EQ(Module.TerminateTemplate().Text(), "a\r\nb\r\n");
  EXPECT_EQ(Server.TerminateTemplate().Count(), 6);
  EXPECT_EQ(&Server.InvalidSessionTemplate(), &Module.InvalidSessionTemplate());
  // EditExceptionTemplate copies the shared list before the change: Server goes to 8 lines while
  // Module and a new object keep 7.
  Server.EditExceptionTemplate().Add("<!-- server -->");
  EXPECT_EQ(Server.ExceptionTemplate().Count(), 8);
  EXPECT_EQ(Module.ExceptionTemplate().Count(), 7);
  EXPECT_EQ(TZebServerMessages().ExceptionTemplate().Count(), 7) << "the shared defaults stay as they are";
  // A second edit finds the list already owned and returns it without another copy.
  TStringList* Own = &Server.EditExceptionTemplate();
  EXPECT_EQ(Own, &Server.ExceptionTemplate()) << "lines held by one object only are changed in place";
  TZebServerMessages Copy;
  Copy.Assign(Server);
  EXPECT_EQ(Copy.ExceptionTemplate().Text(), Server.ExceptionTemplate().Text());
}

TEST(ServerModuleSettings, UrlRefererSchemeIsCheckedInDesignMode) {
  TZebGUIServerModule M;
  // Design mode turns on the scheme check: ftp is refused with std::runtime_error, https is taken.
  M.SetDesigning(true);
  EXPECT_THROW(M.SetUrlReferer("ftp://x"), std::runtime_error);
  EXPECT_NO_THROW(M.SetUrlReferer("https://x"));
}

TEST(ServerModuleStartup, StoredValuesThenBeforeInitThenFoldersAndLog) {
  test::TTempFolder Folder;
  // A global cache left from an earlier run is emptied at start-up.
  std::filesystem::create_directories(Folder.Path() + "cache/testserver/OLDSESSIONID12");
  std::ofstream(Folder.Path() + "cache/testserver/old.js") << "x";
  std::ofstream(Folder.Path() + "cache/testserver/OLDSESSIONID12/a.txt") << "x";
  std::ofstream(Folder.Path() + "cache/testserver/.keep") << "x";
  {
    // The block scopes the module so that its destructor has run before the checks after it.
    TStoredModule M(Folder.Path());
    M.Startup();
    EXPECT_TRUE(M.BeforeInitRan);
    EXPECT_EQ(M.TitleSeenByBeforeInit, "New Application");
    EXPECT_EQ(M.Title, "Title Name");
    EXPECT_EQ(M.SessionTimeout, 540000);
    EXPECT_EQ(M.Name(), "ZebServerModule");
    EXPECT_EQ(M.ServerMessages.LoadingMessage, "Wait");
    EXPECT_EQ(M.WhiteIPList.Text(), "127.0.0.1\r\n");
    // Both paths are the folder handed to the test module.
    EXPECT_EQ(M.GetStartPath(), Folder.Path());
    EXPECT_EQ(M.GetServerRoot(), Folder.Path());
    EXPECT_EQ(M.GetGlobalCachePath(), Folder.Path() + "cache/testserver/");
    for (const char* Made : {"cache/testserver/res", "temp", "files"})
      EXPECT_TRUE(std::filesystem::is_directory(Folder.Path() + Made)) << Made;
    // A favicon is written to the global cache even though the stored description holds none.
    EXPECT_GT(std::filesystem::file_size(Folder.Path() + "cache/testserver/favicon.ico"), 1000u);
    EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "cache/testserver/OLDSESSIONID12"));
    EXPECT_TRUE(std::filesystem::exists(Folder.Path() + "cache/testserver/.keep"));
    EXPECT_NE(M.Log().find("[TStoredModule]:Global Cache Folder Erased. <2> Files deleted."), std::string::npos)
        << M.Log();
    // A started module with the default Enabled is active and registered as ZebServerInstance.
    EXPECT_TRUE(M.GetActive());
    EXPECT_EQ(ZebServerInstance(), &M);
  }
  // Destroying the module removes the favicon it wrote and clears the per-thread module value.
  EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "cache/testserver/favicon.ico"));
  EXPECT_EQ(TThreadValue<TZebGUIServerModule>::Global(), nullptr);
}

// A 1 x 1 icon: directory, one entry, and a 32-bit image with its mask.
const char kStoredIcon[] =
    "0000010001000101000001002000300000001600000028000000010000000200000001"
    "002000000000000800000000000000000000000000000000000000804000FF00000000";

// Puts its hex digits into a binary block in the stored description, so Startup parses them into
// Favicon.Data.
class TIconModule : public TTestModule {
  ZEB_PUBLISHED_CLASS(TIconModule)
 public:
  TIconModule(const std::string& Folder, std::string Data) : TTestModule(Folder), FData(std::move(Data)) {}
  std::string StoredDescription() const override {
    return "object ZebServerModule: TIconModule\n  Favicon.Data = {" + FData + "}\nend\n";
  }

 private:
  std::string FData;
};

// Adds nothing to the base table; the class only needs a published table of its own.
const TPublishedClass& TIconModule::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TIconModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

// Turns each pair of hex digits into one byte, so "00FF" gives bytes 0 and 255. The I + 1 < size
// test drops an odd last digit, and std::stoi throws on a pair that is not hex.
std::string HexBytes(const std::string& Hex) {
  std::string Bytes;
  for (size_t I = 0; I + 1 < Hex.size(); I += 2) Bytes += static_cast<char>(std::stoi(Hex.substr(I, 2), nullptr, 16));
  return Bytes;
}

TEST(ServerModuleStartup, StoredFaviconBecomesThePageIcon) {
  test::TTempFolder Folder;
  TIconModule M(Folder.Path(), kStoredIcon);
  // No listener is started, yet start-up still writes the favicon file.
  M.Enabled = false;
  M.Startup();
  // Data holds the raw bytes, while the property text reads back as the hex as stored.
  EXPECT_EQ(M.Favicon.Data(), HexBytes(kStoredIcon));
  EXPECT_EQ(GetPropertyText(M, "Favicon.Data"), kStoredIcon);
  // The stored icon replaces the default file in the cache byte for byte.
  std::ifstream In(Folder.Path() + "cache/testserver/favicon.ico", std::ios::binary);
  const std::string Written((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Written, HexBytes(kStoredIcon));
}

TEST(ServerModuleSettings, FaviconDataMustBeAnIconOrPng) {
  TZebGUIServerModule M;
  // Both refusals leave Favicon empty: the binary block is rejected, and so is a quoted string,
  // since the property takes only binary data.
  EXPECT_THROW(SetPropertyValue(M, "Favicon.Data", ParseStoredValue("{3C68746D6C3E}")), EPropertyError);
  EXPECT_THROW(SetPropertyValue(M, "Favicon.Data", ParseStoredValue("'x.ico'")), EPropertyError);
  EXPECT_TRUE(M.Favicon.Empty());
  // Accepted and kept whole: the block's ten bytes give size 10.
  SetPropertyValue(M, "Favicon.Data", ParseStoredValue("{89504E470D0A1A0A0000}"));
  EXPECT_EQ(M.Favicon.Data().size(), 10u);
}

TEST(ServerModuleStartup, ClientLibraryFolders) {
  test::TTempFolder Folder;
  std::filesystem::create_directories(Folder.Path() + "zebpackages-7.0.0");
  // The spaces and newline around "2.5" are trimmed before it joins ExtJSVersion in the theme
  // version "6.2.0-2.5".
  std::ofstream(Folder.Path() + "zebpackages-7.0.0/#version.txt") << "  2.5 \n";
  TTestModule M(Folder.Path());
  M.Enabled = false;  // no listener needed
  // Points the framework folder lookups at the temp folder.
  M.SetFrameworkFilesRoot(Folder.Path());
  M.ExtJSVersion = "6.2.0";
  // The backslash becomes a slash, giving ".../zeb-0.99.95.1296/".
  M.SetZebRoot("zeb-0.99.95.1296\\");
  M.Startup();
  // The ext path is formed as "ext-" plus ExtJSVersion, though no such folder was created.
  EXPECT_EQ(M.GetExtFullPath(), Folder.Path() + "ext-6.2.0/");
  EXPECT_EQ(M.GetZebFullPath(), Folder.Path() + "zeb-0.99.95.1296/");
  EXPECT_EQ(M.GetZebmFullPath(), Folder.Path() + "zebm/");  // no versioned folder
  EXPECT_EQ(M.GetThemeVersion(), "6.2.0-2.5");
  EXPECT_EQ(M.GetExtJSURLSignature(), "/ext-6.2.0/");
  // With Enabled false the module is not active; the log has the starting line with port 0 but no
  // started line.
  EXPECT_FALSE(M.GetActive());
  EXPECT_NE(M.Log().find("Starting HTTP Server on Port: 0..."), std::string::npos);
  EXPECT_EQ(M.Log().find("HTTP Server Started"), std::string::npos);
}

TEST(ServerModuleExceptions, WhatIsLoggedAndWhatIsNot) {
  test::TTempFolder Folder;
  TTestModule M(Folder.Path());
  M.Enabled = false;
  M.Startup();
  int Calls = 0;
  // Counts calls and marks as handled only the exception whose text is "handle me".
  M.OnException = [&](TObject* Sender, const std::exception& E, bool& Handled) {
    ++Calls;
    Handled = std::string(E.what()) == "handle me";
  };
  // An EZebAbort is reported handled without calling the handler (Calls ends at 1) and without a
  // log line.
  EXPECT_TRUE(M.HandleException(nullptr, std::make_exception_ptr(EZebAbort()), false, "Src"));
  const std::runtime_error Handle("handle me");
  // Handled by the handler yet still logged, with the source tag and a zero address.
  EXPECT_TRUE(M.HandleException(nullptr, &Handle, false, "Src"));
  EXPECT_EQ(Calls, 1);
  EXPECT_NE(M.Log().find("[Src]:runtime_error : handle me : Addr: $00000000"), std::string::npos) << M.Log();
  EXPECT_EQ(M.Log().find("Operation aborted"), std::string::npos);

  // Excluding logSessionExceptions keeps session exceptions out of the log.
  M.ServerLogger.Options.Exclude(logSessionExceptions);
  const EZebSessionException Expired("Session expired");
  M.LogException(nullptr, &Expired, "S");
  EXPECT_EQ(M.Log().find("Session expired"), std::string::npos);
  // A thrown int, not derived from std::exception, is logged as "Exception at" with its source
  // tag.
  M.LogException(nullptr, std::make_exception_ptr(42), "Foreign");
  EXPECT_NE(M.Log().find("[Foreign]:Exception at $00000000"), std::string::npos);

  // Listening errors: at most one line per 500 ms.
  for (int I = 0; I < 3; ++I) M.H_OnIndyListenException(std::make_exception_ptr(std::runtime_error("accept failed")));
  const std::string Log = M.Log();
  // find equals rfind only when the text occurs at most once, so the three quick calls left no
  // second line.
  EXPECT_EQ(Log.find("accept failed"), Log.rfind("accept failed"));
}

TEST(ServerModuleShutdown, OrderedLinesAndAFailingBeforeShutdownHandler) {
  test::TTempFolder Folder;
  {
    TTestModule M(Folder.Path());
    // The handler's exception is logged and shutdown goes on, as the lines after it show.
    M.OnBeforeShutdown = [](TObject*) { throw std::runtime_error("shutdown handler failed"); };
    M.Startup();
  }
  const std::string Log = test::ReadLogs(Folder.Path() + "log/testserver/");
  size_t At = 0;
  // Each line must be found at or after the previous match, which checks their order; the last
  // line carries an empty tag.
  for (const char* Line : {"]:Shutting Down Server.", "]:shutdown handler failed", "]:Stopping HTTP Server.",
                           "]:HTTP Server Stopped.", "]:Server Shutdown Completed.",
                           "[]:<-------------------------------------------------------------->"}) {
    const size_t Found = Log.find(Line, At);
    ASSERT_NE(Found, std::string::npos) << Line << "\n" << Log;
    At = Found;
  }
}

TEST(ExitGuard, RefusesToEndTheProcessWhileTheServerRuns) {
  test::TTempFolder Folder;
  TTestModule M(Folder.Path());
  M.Startup();
  // The running module makes both calls throw EZebAbort and log the exit code; after
  // SetTerminated(true) the guard lets code 0 through.
  EXPECT_THROW(ZebExitGuard(3), EZebAbort);
  EXPECT_THROW(ZebHalt(4), EZebAbort);
  EXPECT_NE(M.Log().find("[Exit]:Unexpected attempt to terminate server application with Exit Code: 3"),
            std::string::npos);
  EXPECT_NE(M.Log().find("with Exit Code: 4"), std::string::npos);
  M.SetTerminated(true);
  EXPECT_NO_THROW(ZebExitGuard(0));
}

// The process's last line goes to the log of the module that ran, wherever
// its folder and process tag put it, not beside the test program.
TEST(ExitProcedures, TheTerminatedLineGoesToTheLogOfTheModuleThatRan) {
  test::TTempFolder Folder;
  {
    TTestModule M(Folder.Path());
    // The tag moves the log folder to testserver-T4, and ZebTerminate, called after the module is
    // gone, still writes there.
    M.ProcessTag = "T4";
    M.Startup();
    M.SetTerminated(true);
  }
  ZebTerminate(7);
  const std::string Log = test::ReadLogs(Folder.Path() + "log/testserver-T4/");
  EXPECT_NE(Log.find("[Terminated]:Exit Code: 7"), std::string::npos) << Log;
  // With the line found above, equal find and rfind mean it was written exactly once.
  EXPECT_EQ(Log.rfind("[Terminated]:Exit Code: 7"), Log.find("[Terminated]:Exit Code: 7"));
  EXPECT_FALSE(std::filesystem::exists(Folder.Path() + "log/testserver/"));
}

TEST(MainLoop, RunsPostedTasksLogsTheirErrorsAndEndsWhenTerminated) {
  test::TTempFolder Folder;
  TTestModule M(Folder.Path());
  M.Startup();
  bool Ran = false;
  // The first task throws; its error is logged under the main loop's tag, and the loop goes on to
  // the second task.
  ZebPostToMainThread([] { throw std::runtime_error("task failed"); });
  ZebPostToMainThread([&] { Ran = true; });
  // Terminated from another thread: the waiting loop wakes and ends.
  std::thread Stopper([&] {
    test::WaitFor([&] { return Ran; });
    M.SetTerminated(true);
  });
  ZebRunMainLoop();
  Stopper.join();
  EXPECT_TRUE(Ran);
  EXPECT_NE(M.Log().find("[TZebPatchTApp.NodeRun]:runtime_error : task failed"), std::string::npos) << M.Log();
}

// --- registration ---------------------------------------------------------------

struct TDesktopForm : TComponent {
  using TComponent::TComponent;
  // The registered class's Name comes from this string.
  static constexpr const char* StaticClassName() { return "TDesktopForm"; }
};
struct TOtherDesktopForm : TDesktopForm {
  using TDesktopForm::TDesktopForm;
  static constexpr const char* StaticClassName() { return "TOtherDesktopForm"; }
};
struct TMobileLogin : TComponent {
  using TComponent::TComponent;
  static constexpr const char* StaticClassName() { return "TMobileLogin"; }
  // A true IsLoginForm sends the class to the login slots; 0x81 keeps 1 after the low seven bits,
  // so it takes mobile slot 1.
  static bool IsLoginForm() { return true; }
  static int IsMobileForm() { return 0x81; }  // only the low seven bits count
};

TEST(Registration, FormSlotsAndCopiesIntoTheModule) {
  // Registrations are global tables, so they are cleared first to keep earlier tests out.
  ClearRegistrations();
  RegisterAppFormClass(ZebClassOf<TDesktopForm>());
  RegisterAppFormClass(ZebClassOf<TOtherDesktopForm>());
  RegisterAppFormClass(ZebClassOf<TMobileLogin>());
  // The later desktop form replaces the earlier one in slot 0.
  EXPECT_EQ(RegisteredFormClass(false, 0).Name, "TOtherDesktopForm");
  EXPECT_EQ(RegisteredFormClass(true, 1).Name, "TMobileLogin");
  // An empty slot tests false.
  EXPECT_FALSE(RegisteredFormClass(true, 0));
  EXPECT_EQ(RegisteredModuleClassList(), nullptr);

  TZebGUIServerModule M;
  // Copies the registered form classes into the module; with no folder given, the start path
  // equals the process path.
  InitServerModule(&M);
  EXPECT_TRUE(M.ModuleClassList().empty());
  EXPECT_EQ(M.MainFormClass(0).Name, "TOtherDesktopForm");
  EXPECT_EQ(M.LoginFormClass(1).Name, "TMobileLogin");
  EXPECT_FALSE(M.GetProcessName().empty());
  EXPECT_EQ(M.GetStartPath(), M.GetProcessPath());

  RegisterModuleClass(ZebClassOf<TDesktopForm>());
  InitServerModule(&M);
  ASSERT_EQ(M.ModuleClassList().size(), 1u);
  ClearRegistrations();
  // Clearing the registrations leaves the module's copy in place.
  EXPECT_EQ(M.ModuleClassList().size(), 1u);  // a copy, not the table
}

}  // namespace
}  // namespace zeb
