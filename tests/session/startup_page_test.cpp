// The start-up page: page settings, library tags, custom files, dependency
// script, theme style sheets, icon and the HTML document itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "js/ext_session.h"
#include "session/library_list.h"
#include "session/startup_page.h"
#include "session/startup_session_values.h"
#include "test_paths.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

// A page context whose OnError and Home do nothing; the tests read back what the page writes into
// it, such as Libraries(), CustomJS() and Dependencies().
class TPageContext : public TExtThread {
 public:
  void OnError(const std::string&, const std::exception*) override {}
  void Home() override {}
};

// A temporary folder per instance, named by process id and a counter, removed with everything in
// it when the instance is destroyed.
struct TempFolder {
  fs::path Path;
  TempFolder() {
    // The counter makes two folders of one process distinct, as in tests that need a Zeb folder
    // and a Packages folder at once.
    Path = fs::temp_directory_path() / ("zeb_startup_" + std::to_string(::getpid()) + "_" + std::to_string(Counter()++));
    fs::create_directories(Path);
  }
  ~TempFolder() {
    std::error_code E;
    // The error_code overload keeps a failed removal from throwing in the destructor.
    fs::remove_all(Path, E);
  }
  // Str() ends with '/' because callers append relative file names to it as plain strings.
  std::string Str() const { return Path.string() + "/"; }
  // Parent folders are created first; the default text "x" only makes the file exist, since only
  // its presence matters.
  void Write(const std::string& Relative, const std::string& Text = "x") const {
    fs::create_directories((Path / Relative).parent_path());
    std::ofstream(Path / Relative) << Text;
  }
  static int& Counter() {
    static int N = 0;
    return N;
  }
};

std::size_t CountOf(const std::string& Text, const std::string& Sub) {
  std::size_t N = 0;
  // The search resumes one character after each match, so overlapping matches are counted too.
  for (std::size_t P = Text.find(Sub); P != std::string::npos; P = Text.find(Sub, P + 1)) ++N;
  return N;
}

class StartupPageTest : public ::testing::Test {
 protected:
  // ThemeVersion "6.2.0-1.0" gives both the Ext folder "ext-6.2.0" and the packages folder
  // "zebpackages-6.2.0-1.0" seen in the expected output, and _extVer "6.2.0".
  StartupPageTest() {
    Server.Title = "Srv";
    Server.ZebVersion = "1.90.0.1541";
    Server.ZebmVersion = "1.90.0.1541";
    Server.ThemeVersion = "6.2.0-1.0";
    Session.SessionId = "SID1";
    Session.EventURI = "/HandleEvent";
  }
  // Each call builds a new page over the same context, server and session, so settings changed
  // between calls take effect and output builds up in the one context.
  TZebStartupPage Page() { return TZebStartupPage(Context, Server, Session); }

  TPageContext Context;
  TZebStartupServer Server;
  TZebStartupSession Session;
};

TEST_F(StartupPageTest, DocumentWithoutMainModuleIsExactlyTheListedOne) {
  const std::string Expected =
      "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n"
      "<head>\r\n"
      "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">\r\n"
      "<title>Srv</title>\r\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, maximum-scale=10.0, user-scalable=yes\">\r\n"
      "<meta http-equiv=\"content-type\" content=\"charset=utf-8\" />\r\n"
      "<meta http-equiv=\"cache-control\" content=\"no-cache\">\r\n"
      "<meta http-equiv=\"pragma\" content=\"no-cache\">\r\n"
      "<meta http-equiv=\"expires\" content=\"-1\">\r\n"
      "\r\n"
      "<link rel=stylesheet href=\"/zeb-1.90.0.1541/css/zeb-ext.css\" />\r\n"
      "<link rel=stylesheet href=\"/ext-6.2.0/build/classic/theme-classic/resources/theme-classic-all.css\" />\r\n"
      "<script src=\"/ext-6.2.0/build/ext-all.js\"></script>\r\n"
      "<script src=\"/ext-6.2.0/build/classic/theme-classic/theme-classic.js\"></script>\r\n"
      "<script src=\"/zeb-1.90.0.1541/ext-zebcommon-min.js\"></script>\r\n"
      "<script src=\"/zeb-1.90.0.1541/ext-sync-min.js\"></script>\r\n"
      "\r\n"
      "</head>\r\n"
      "<script>\r\n"
      "Ext.application({name:\"zebApplication\",launch: function(){setTimeout(function(){Ext.get(\"loading\").remove();"
      "Ext.get(\"loading-mask\").fadeOut({remove:true});},250);"
      "Ext.BLANK_IMAGE_URL=\"/ext-6.2.0/build/classic/theme-classic/resources/images/tree/s.gif\";\r\n"
      "Ext.BLANK_IMAGE_SRC=\"<img src=\"+Ext.BLANK_IMAGE_URL+\">\";\r\n"
      "TextMetrics=new Ext.util.TextMetrics(Ext.getBody());\r\n"
      "var _ajxerr=false;_ifrm_(\"FRM_SID1\");_ajxflerr=\"Communication Error\";"
      "Download=Ext.DomHelper.append(document.body,{tag:\"iframe\",cls:\"x-hidden\"});"
      "try{O0=1;}catch(e){throw e;alert(e.message)}}});\r\n"
      "window.addEventListener(\"unload\", function(){_cunld_()}, false);\r\n"
      "</script>\r\n"
      "<body>\r\n"
      "<div id=\"loading-mask\"></div><div id=\"loading\"><div class=\"loading-indicator\">Loading...</div></div>\r\n"
      "<div id=body></div><noscript>This web application requires JavaScript enabled</noscript></body>\r\n</html>";
  // The script passed in sits inside try in Ext.application's launch function; every line ends
  // with CRLF and the default theme is classic.
  EXPECT_EQ(Page().JSStartUp("O0=1;"), Expected);
}

TEST_F(StartupPageTest, DocumentWithMainModuleSettings) {
  Session.HasMainModule = true;
  Session.Title = "App";
  Session.InitialScale = 0.5;
  Session.MaximumScale = 2;
  Session.UserScalable = false;
  Session.Scrollable = true;
  Session.DisableChromeRefresh = true;
  Session.TerminateOnBrowserClose = true;
  Session.WarnOnBack = true;
  Session.ShowAjaxErrors = true;
  Session.Rtl = true;
  Session.IsIE = true;
  Context.SetCustomJS("a=1;");
  Context.FCustomCSS = "<style>p{}</style>";
  Context.FCustomHTML = "<div id=extra></div>";
  const std::string H = Page().JSStartUp("");
  EXPECT_NE(H.find("<title>App</title>"), std::string::npos);
  // InitialScale 0.5 and MaximumScale 2 are written with at least one decimal, "0.5" and "2.0",
  // and UserScalable false gives "no".
  EXPECT_NE(H.find("initial-scale=0.5, maximum-scale=2.0, user-scalable=no\">"), std::string::npos);
  // Rtl switches both the theme style sheet and the Ext script to their -rtl builds.
  EXPECT_NE(H.find("theme-classic-all-rtl.css\" />"), std::string::npos);
  EXPECT_NE(H.find("<script src=\"/ext-6.2.0/build/ext-all-rtl.js\"></script>"), std::string::npos);
  EXPECT_NE(H.find("<script src=\"/zeb-1.90.0.1541/bluebird/bluebird.min.js\"></script>"), std::string::npos);
  // The two settings' style lines come before the custom CSS, which is the last thing before
  // </head>.
  EXPECT_NE(H.find("<style type=\"text/css\">.x-viewport > .x-body {position:relative !important;}</style>\r\n"
                   "<style type=\"text/css\">body {overflow-y: hidden !important;}</style>\r\n<style>p{}</style>\r\n"
                   "</head>"),
            std::string::npos);
  // Custom JS is placed ahead of Ext.application, so it runs before launch.
  EXPECT_NE(H.find("<script>\r\na=1;\r\nExt.application({"), std::string::npos);
  EXPECT_NE(H.find("_ifrm_(\"FRM_SID1\");_showAjaxErr=true;_ajxflerr="), std::string::npos);
  EXPECT_NE(H.find("}});\r\nwindow.addEventListener(\"unload\", function(){_cunld_()}, false);\r\n"
                   "window.onbeforeunload=function(e){if(e){e.returnValue=\" \";}return \" \"};\r\n</script>"),
            std::string::npos);
  // Custom HTML follows </body>, just before </html>.
  EXPECT_TRUE(H.ends_with("</body>\r\n<div id=extra></div></html>"));

  Session.TerminateOnBrowserClose = false;
  Session.WarnOnBack = false;
  const std::string H2 = Page().JSStartUp("");
  EXPECT_EQ(H2.find("_cunld_"), std::string::npos);
  // With both settings off, no unload listener is added and onbeforeunload is reset to null.
  EXPECT_NE(H2.find("}});\r\nwindow.onbeforeunload=null;\r\n</script>"), std::string::npos);
}

TEST_F(StartupPageTest, ElementsTheClientNeedsAreAlwaysPresent) {
  for (bool Main : {false, true}) {
    Session.HasMainModule = Main;
    const std::string H = Page().JSStartUp("");
    // Both pages, with and without a main module, must keep the loading elements, the body div,
    // the download iframe and the event frame of this session.
    for (const char* Part : {"<div id=\"loading-mask\"></div>", "<div id=\"loading\">", "<div id=body></div>",
                             "Download=Ext.DomHelper.append(document.body,{tag:\"iframe\",cls:\"x-hidden\"});",
                             "_ifrm_(\"FRM_SID1\");"})
      EXPECT_NE(H.find(Part), std::string::npos) << Part;
  }
}

TEST_F(StartupPageTest, LocaleScriptOnlyForOtherLanguagesThanEnglish) {
  struct Case {
    std::string Language;
    std::string ExtFullPath;
    std::string Expected;  // empty: no locale line
  };
  // Cases with a known Ext folder need the real locale files, so the test is skipped when Ext is
  // not unpacked.
  const std::string Runtime = ZEB_RUNTIME_DIR "/ext-6.2.0/";
  if (!fs::exists(Runtime + "build/classic/locale")) GTEST_SKIP() << "Ext JS is not unpacked in " << Runtime;
  // "de_DE" and "de-DE" name the same file, since '-' becomes '_'; with ExtFullPath set, "de" is
  // linked only because its file exists and "xx" is not linked at all.
  const std::vector<Case> Cases = {
      {"en", "", ""},
      {"de_DE", "", "<script src=\"/ext-6.2.0/build/classic/locale/locale-de_DE.js\"></script>"},
      {"de-DE", "", "<script src=\"/ext-6.2.0/build/classic/locale/locale-de_DE.js\"></script>"},
      // With the Ext folder known, a locale the library lacks is not asked for.
      {"de", Runtime, "<script src=\"/ext-6.2.0/build/classic/locale/locale-de.js\"></script>"},
      {"xx", Runtime, ""},
      // Text that could leave the attribute never becomes a path.
      {"de\"><script>", "", ""},
  };
  for (const Case& C : Cases) {
    Session.Language = C.Language;
    Server.ExtFullPath = C.ExtFullPath;
    const std::string H = Page().JSStartUp("");
    if (C.Expected.empty())
      EXPECT_EQ(H.find("classic/locale/"), std::string::npos) << C.Language;
    else
      EXPECT_NE(H.find(C.Expected), std::string::npos) << C.Language;
    // The injected language text must never appear as a second script element in any case.
    EXPECT_EQ(H.find("<script>\"><script>"), std::string::npos);
  }
  // The same '-' to '_' mapping, checked directly on ZebLanguageFile.
  EXPECT_EQ(ZebLanguageFile("pt-BR"), "pt_BR");
  Server.ExtFullPath = Runtime;
  EXPECT_EQ(Page().GetLocalePath(), Runtime + "build/classic/locale/");
}

TEST_F(StartupPageTest, NothingInTheScriptOrTitleLeavesItsElement) {
  Session.Title = "<b>A&B</b>";
  Session.Language = "en\" onload=\"x";
  Context.SetCustomJS("s=\"</SCRIPT><script>alert(1)</script>\";");
  const std::string H = Page().JSStartUp("t=\"<!--<script>\";u=\"</script >\";");
  // The title is HTML-escaped, so its tags show as text.
  EXPECT_NE(H.find("<title>&lt;b&gt;A&amp;B&lt;/b&gt;</title>"), std::string::npos);
  // The quote in the language is escaped as &quot; and cannot end the lang attribute.
  EXPECT_NE(H.find("<html lang=\"en&quot; onload=&quot;x\">"), std::string::npos);
  // The only script end tags are those of the page's own elements.
  const std::size_t Inline = H.find("<script>\r\n");
  ASSERT_NE(Inline, std::string::npos);
  // The first "</script>" after the inline script starts must come after launch's closing "}});",
  // so nothing in the custom or start-up script ended the element early.
  const std::size_t End = H.find("</script>", Inline);
  EXPECT_GT(H.find("}});", Inline), Inline);
  EXPECT_LT(H.find("}});", Inline), End);
  // "</" becomes "\x3C/" whatever the case of "script", and "<!--" becomes "\x3C!--"; opening
  // script tags are left as they are.
  EXPECT_NE(H.find("s=\"\\x3C/SCRIPT><script>alert(1)\\x3C/script>\";"), std::string::npos);
  EXPECT_NE(H.find("t=\"\\x3C!--<script>\";u=\"\\x3C/script >\";"), std::string::npos);
}

TEST_F(StartupPageTest, PageSettingsInTheirOrder) {
  const std::string Recovery =
      "zebSyncObj.errShow=true;zebSyncObj.errText=\"Connection Error\";zebSyncObj.errRetryText=\"Retrying...\";"
      "zebSyncObj.errTextColor=\"#0055AA\";zebSyncObj.errAfterRetry=1;";
  const std::string Base = "_S_ID=\"_S_ID=SID1\";Ext.appUri=\"/HandleEvent\";";
  const std::string Date = "Ext.Date.defaultDateFormat=\"m/d/Y\";";
  struct Case {
    const char* Name;
    std::function<void(TZebStartupServer&, TZebStartupSession&)> Change;
    std::string Expected;
  };
  const std::vector<Case> Cases = {
      {"defaults", [](auto&, auto&) {}, "zebVars._extVer=\"6.2.0\";" + Base + Date + Recovery},
      {"15000 ms", [](auto& S, auto&) { S.AjaxTimeout = 15000; }, "zebVars._extVer=\"6.2.0\";" + Base + Date + Recovery},
      {"30000 ms", [](auto& S, auto&) { S.AjaxTimeout = 30000; },
       "zebVars._extVer=\"6.2.0\";" + Base + "Ext.Ajax.setTimeout(30000);" + Date + Recovery},
      {"sync and mask scrollable",
       [](auto& S, auto& P) {
         S.AsyncRequest = false;
         P.HasMainModule = true;
         P.MaskScrollable = true;
       },
       "zebVars._extVer=\"6.2.0\";" + Base + "zebVars._zebAsync=false;zebVars._maskScrollable=true;" + Date + Recovery},
      {"no recovery, detailed log",
       [](auto& S, auto&) {
         S.Recovery = false;
         S.RecoveryDetailedLog = true;
       },
       "zebVars._extVer=\"6.2.0\";" + Base + Date + "zebSyncObj.fModeAdvLog=true;zebSyncObj.fMode=false;"},
      {"mobile, big toolkit",
       [](auto& S, auto& P) {
         P.Mobile = true;
         P.BigModernToolkit = true;
         S.Recovery = false;
       },
       Base + Date + "zebVars.fModernToolkitBig=true;zebSyncObj.fMode=false;zebSyncObj.isTouch=true;"},
      {"recovery texts are literals",
       [](auto& S, auto& P) {
         S.RecoveryErrorMessage = "No \"net\"</script>";
         S.RecoveryShowMessage = false;
         S.RecoveryTextColor = clRed;
         S.RecoveryShowMaskAfterErrorCount = 3;
         P.ShortDateFormat = "d.m.Y";
       },
       "zebVars._extVer=\"6.2.0\";" + Base + "Ext.Date.defaultDateFormat=\"d.m.Y\";" +
           "zebSyncObj.errShow=false;zebSyncObj.errText=\"No \\\"net\\\"\\x3C/script\\x3E\";"
           "zebSyncObj.errRetryText=\"Retrying...\";zebSyncObj.errTextColor=\"#FF0000\";zebSyncObj.errAfterRetry=3;"},
  };
  for (const Case& C : Cases) {
    // Each case works on copies, so one case's changes never reach another.
    TZebStartupServer S = Server;
    TZebStartupSession P = Session;
    C.Change(S, P);
    TPageContext Ctx;
    TZebStartupPage Page(Ctx, S, P);
    EXPECT_EQ(Page.PageSettings(), C.Expected) << C.Name;
    Page.AddPageSettings();
    // AddPageSettings is called twice, yet the context must hold the settings only once.
    Page.AddPageSettings();
    EXPECT_EQ(Ctx.CustomJS(), C.Expected) << C.Name << ": a page built again adds nothing";
  }
}

TEST(StartupCustomFiles, PreparedSettings) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"my.css", "@*/my.css"},
      {"  my.css  ", "@*/my.css"},
      {"\"my.css\"", "@*my.css*"},
      {"js\\lib.js", "*/js/lib.js"},
      {"/abs/lib.js", "*/abs/lib.js"},
      {"https://cdn.example/x.js", "*https://cdn.example/x.js"},
      {"HTTP://cdn.example/x.CSS?v=1", "@*HTTP://cdn.example/x.CSS?v=1"},
      {"<meta name=\"x\" content=\"y.z\">", "*<meta name=\"x\" content=\"y.z\">"},
      {"noextension", ""},
      {"   ", ""},
      {"\"\"", ""},
  };
  for (const auto& [Setting, Expected] : Cases) EXPECT_EQ(ZebPrepareCustomFile(Setting), Expected) << Setting;
}

TEST_F(StartupPageTest, CustomFilesBecomeTags) {
  // Server files come before session files; "noext" prepares to "" and gives no tag, and the
  // quoted "my.css" is linked as written, without a leading slash.
  Server.CustomFiles = {"my.css", "\"my.css\"", "noext", "<meta name=\"x\">", "js\\lib.js"};
  Session.CustomFiles = {"https://cdn.example/x.js"};
  Page().AddFiles();
  EXPECT_EQ(Context.Libraries(),
            "<link rel=stylesheet href=\"/my.css\" />\r\n"
            "<link rel=stylesheet href=\"my.css\" />\r\n"
            "<meta name=\"x\">\r\n"
            "<script src=\"/js/lib.js\"></script>\r\n"
            "<script src=\"https://cdn.example/x.js\"></script>\r\n");

  TPageContext Other;
  Session.ScriptPath = "/app/";
  // ScriptPath "/app/" takes the place of the leading "/" on relative names.
  TZebStartupPage(Other, Server, Session).AddFiles();
  EXPECT_NE(Other.Libraries().find("<link rel=stylesheet href=\"/app/my.css\" />"), std::string::npos);
}

TEST_F(StartupPageTest, LibraryTagsWithFoldersAndReplacements) {
  Session.UrlPath = "/app/";
  Session.Theme = "gray";
  Session.Rtl = true;
  // Every URL exists except those of the gray theme, so {!theme!} falls back to "classic".
  Server.UrlFileExists = [](const std::string& Url) { return Url.find("theme-gray") == std::string::npos; };
  TZebLibraryList& L = Session.Libraries;
  L.AddLibrary("jQuery/jquery-1.11.2.min.js", false, {upoFolderZeb, upoPlatformBoth});
  L.AddLibrary("build/packages/font-awesome/resources/font-awesome-all", true, {upoFolderJS, upoPlatformBoth});
  // With Rtl set, {!rtl!} becomes "-rtl" and {!platform!} becomes "classic" for the desktop page,
  // giving x-rtl-classic.js.
  L.AddLibrary("x{!rtl!}-{!platform!}.js", false, {upoFolderZebPackages, upoPlatformDesktop, upoAsync});
  // A mobile-only library is left out of the desktop page.
  L.AddLibrary("m.js", false, {upoFolderZebMobile, upoPlatformMobile});
  L.AddLibrary("doc.js", false, {upoFolderFiles, upoPlatformBoth, upoDefer});
  L.AddLibrary("t/theme-{!theme!}.css", true, {upoFolderJS, upoPlatformBoth});
  // The missing ".js" is added to a full URL, but no folder prefix is put in front of it.
  L.AddLibrary("https://cdn.example/lib", false, {upoFolderJS, upoPlatformBoth});
  L.AddLibrary("plain.js", false, {upoPlatformBoth});
  // The name without ".js" counts as the same library already added, so it is refused.
  EXPECT_FALSE(L.AddLibrary("jQuery/jquery-1.11.2.min", false, {upoFolderZeb, upoPlatformBoth}));
  Page().AddFiles();
  // UrlPath "/app/" leads every folder: zeb-<version>, ext-6.2.0, zebpackages-6.2.0-1.0 and files;
  // a library with no folder has no prefix, and async and defer become tag attributes.
  EXPECT_EQ(Context.Libraries(),
            "<script src=\"/app/zeb-1.90.0.1541/jQuery/jquery-1.11.2.min.js\"></script>\r\n"
            "<link rel=stylesheet href=\"/app/ext-6.2.0/build/packages/font-awesome/resources/font-awesome-all.css\" />\r\n"
            "<script src=\"/app/zebpackages-6.2.0-1.0/x-rtl-classic.js\" async></script>\r\n"
            "<script src=\"/app/files/doc.js\" defer></script>\r\n"
            "<link rel=stylesheet href=\"/app/ext-6.2.0/t/theme-classic.css\" />\r\n"
            "<script src=\"https://cdn.example/lib.js\"></script>\r\n"
            "<script src=\"plain.js\"></script>\r\n");
}

TEST_F(StartupPageTest, LibraryRegisteredTwiceAppearsOnce) {
  TZebLibraryList& L = Session.Libraries;
  EXPECT_TRUE(L.AddLibrary("a.js", false, {upoFolderZeb, upoPlatformBoth}));
  // "a" counts as the same library as "a.js", so it is refused.
  EXPECT_FALSE(L.AddLibrary("a", false, {upoFolderZeb, upoPlatformBoth}));
  // uopAddFirst puts the new entry at the front instead of the end.
  EXPECT_TRUE(L.AddLibrary("b", false, {upoFolderZeb, upoPlatformBoth, uopAddFirst}));
  EXPECT_EQ(L.Entries().front().Text, "b");
  EXPECT_EQ(L.Count(), 2u);
  // The same file through a custom setting, and a page built twice.
  Server.CustomFiles = {"\"/zeb-1.90.0.1541/a.js\""};
  Page().AddFrameworkFiles();
  Page().AddFrameworkFiles();
  Page().AddFiles();
  Page().AddFiles();
  // Repeated AddFrameworkFiles and AddFiles calls, and a custom file naming the same URL, still
  // give each file once.
  EXPECT_EQ(CountOf(Context.Libraries(), "/zeb-1.90.0.1541/a.js"), 1u);
  EXPECT_EQ(CountOf(Context.Libraries(), "<script src=\"/zeb-1.90.0.1541/ext-zebgui-min.js\"></script>"), 1u);
  // The start-up page does not add the framework script a second time either.
  EXPECT_EQ(CountOf(Page().JSStartUp(""), "ext-zebgui-min.js"), 1u);
}

TEST_F(StartupPageTest, FrameworkFilesOnlyForDesktop) {
  Session.Mobile = true;
  Page().AddFrameworkFiles();
  Page().AddFiles();
  // A mobile session gets neither the framework files nor anything else from an empty list.
  EXPECT_EQ(Context.Libraries(), "");
}

TEST_F(StartupPageTest, DependencyScript) {
  TZebLibraryList& D = Session.Dependencies;
  // A "Name=path" entry with a folder goes into the loader paths with that folder's prefix;
  // "Other=x" without a folder does not appear.
  D.Add("MyApp=/js/myapp", {upoFolderZeb, upoPlatformBoth});
  // "@@" names go to syncRequire and "@" names to require; the mobile-only one is left out of this
  // desktop page.
  D.Add("@@Ext.ux.A", {upoPlatformBoth});
  D.Add("@Ext.ux.B", {upoPlatformBoth});
  D.Add("@Ext.ux.C", {upoPlatformDesktop});
  D.Add("@Ext.ux.M", {upoPlatformMobile});
  // "#" names with a folder are loaded by loadScript with ".js" added; "#nofolder" without a
  // folder gives nothing.
  D.Add("#extra/lib", {upoFolderFiles, upoPlatformBoth});
  D.Add("#nofolder", {upoPlatformBoth});
  D.Add("Other=x", {upoPlatformBoth});
  Page().AddFiles();
  // Note the line ends here are "\n\r", as written by the page.
  EXPECT_EQ(Context.Dependencies(),
            "<script type=\"text/javascript\">\n\r"
            "Ext.Loader.setConfig({disableCaching:false,enabled:true,paths:{\"MyApp\":\"/zeb-1.90.0.1541/js/myapp\"}});"
            "Ext.require([\"Ext.ux.B\",\"Ext.ux.C\"]);Ext.syncRequire([\"Ext.ux.A\"]);"
            "Ext.Loader.setConfig({disableCaching:true})\n\r</script>\n\r");
  EXPECT_EQ(Context.ScriptLoader(), "Ext.Loader.loadScript(\"/files/extra/lib.js\");");

  TPageContext Empty;
  TZebStartupSession None = Session;
  None.Dependencies.Clear();
  TZebStartupPage(Empty, Server, None).AddFiles();
  // With no dependencies neither the script element nor a loader call is written.
  EXPECT_EQ(Empty.Dependencies(), "");
  EXPECT_EQ(Empty.ScriptLoader(), "");
}

TEST_F(StartupPageTest, ThemeStyleSheets) {
  TempFolder Zeb, Packages;
  Server.ZebFullPath = Zeb.Str();
  Server.PackagesFullPath = Packages.Str();
  std::vector<std::string> Logged;
  Server.Log = [&](const std::string& M) { Logged.push_back(M); };
  auto Texts = [&] {
    std::vector<std::string> Out;
    for (const auto& E : Session.Libraries.Entries()) Out.push_back(E.Text);
    return Out;
  };

  // The common style sheet is always added; the classic one is added only if its file exists, and
  // a missing file is logged with its full path.
  Page().SetZebThemeCSS();
  EXPECT_EQ(Texts(), std::vector<std::string>{"@css/zeb-xtheme-common"});
  ASSERT_EQ(Logged.size(), 1u);
  EXPECT_EQ(Logged[0], "Requested Theme File not found:" + Zeb.Str() + "css/zeb-xtheme-classic.css");

  Zeb.Write("css/zeb-xtheme-classic.css");
  Session.Libraries.Clear();
  Page().SetZebThemeCSS();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"@css/zeb-xtheme-common", "@css/zeb-xtheme-classic"}));

  // A theme found under the packages folder is added from there, followed by "@css/zeb-xtheme".
  Packages.Write("themes/css/zeb-xtheme-zeb_blue.css");
  Session.Theme = "zeb_blue";
  Session.Libraries.Clear();
  Page().SetZebThemeCSS();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"@css/zeb-xtheme-common", "@themes/css/zeb-xtheme-zeb_blue",
                                               "@css/zeb-xtheme"}));
  const std::string H = Page().JSStartUp("");
  // The page then loads that theme's own style sheet and script from the packages folder instead
  // of the classic ones.
  EXPECT_NE(H.find("href=\"/zebpackages-6.2.0-1.0/themes/ext-theme-zeb_blue/resources/ext-theme-zeb_blue-all.css\""),
            std::string::npos);
  EXPECT_NE(H.find("<script src=\"/zebpackages-6.2.0-1.0/themes/ext-theme-zeb_blue/ext-theme-zeb_blue.js\"></script>"),
            std::string::npos);
}

TEST_F(StartupPageTest, CustomMetaAndCss) {
  Page().SetCustomMeta();
  Page().SetCustomCSS();
  // Empty settings give empty meta and CSS text.
  EXPECT_EQ(Context.FCustomMeta, "");
  EXPECT_EQ(Context.FCustomCSS, "");
  Server.CustomMeta = {"  <meta name=\"a\" content=\"b\">  "};
  Server.CustomCSS = {" .x{color:red} "};
  Page().SetCustomMeta();
  Page().SetCustomCSS();
  // Meta text is only trimmed.
  EXPECT_EQ(Context.FCustomMeta, "<meta name=\"a\" content=\"b\">");
  // CSS without its own style element is wrapped in one after trimming.
  EXPECT_EQ(Context.FCustomCSS, "<style type=\"text/css\">.x{color:red}</style>");
  Server.CustomCSS = {"<STYLE>p{}</STYLE>"};
  Page().SetCustomCSS();
  // CSS that already starts a style element, in any case, is kept as it is and placed just before
  // </head>.
  EXPECT_EQ(Context.FCustomCSS, "<STYLE>p{}</STYLE>");
  EXPECT_NE(Page().JSStartUp("").find("<STYLE>p{}</STYLE>\r\n</head>"), std::string::npos);
}

TEST_F(StartupPageTest, AppIcon) {
  TempFolder Global, Local;
  Session.GlobalCachePath = Global.Str();
  Session.GlobalCacheURL = "/cache/zebserver/";
  Session.LocalCachePath = Local.Str() + "SID1/";
  Session.LocalCacheURL = "/cache/zebserver/SID1/";
  // With no icon file in the global cache there is no icon link.
  EXPECT_EQ(Page().GetAppIcon(), "");

  Global.Write("favicon.ico", "icon");
  // Once the global icon exists, the link points at the session's cache URL.
  EXPECT_EQ(Page().GetAppIcon(), "<link REL=\"SHORTCUT ICON\" HREF=\"/cache/zebserver/SID1/favicon.ico\">");
  // The session's copy is made by the file server when the browser asks for it.
  EXPECT_FALSE(fs::exists(Local.Path / "SID1"));
  EXPECT_NE(Page().JSStartUp("").find("<meta http-equiv=\"expires\" content=\"-1\">\r\n"
                                      "<link REL=\"SHORTCUT ICON\" HREF=\"/cache/zebserver/SID1/favicon.ico\">\r\n"),
            std::string::npos);

  // FaviconLink is cleared before each new case so the previous case's link does not carry over.
  Session.FaviconLink.clear();
  Session.FaviconLocalCache = false;
  // With the session copy off, the link points at the global cache URL; with the icon hidden there
  // is no link.
  EXPECT_EQ(Page().GetAppIcon(), "<link REL=\"SHORTCUT ICON\" HREF=\"/cache/zebserver/favicon.ico\">");
  Session.FaviconLink.clear();
  Session.FaviconVisible = false;
  EXPECT_EQ(Page().GetAppIcon(), "");

  // An icon the file server would not answer is not linked; without the
  // session's copy the shared one is.
  Session.FaviconLink.clear();
  Session.FaviconVisible = true;
  Session.FaviconLocalCache = true;
  Server.UrlFileExists = [](const std::string& Url) { return Url.find("SID1") == std::string::npos; };
  // The session URL is refused by UrlFileExists here, so the link falls back to the global URL;
  // when every URL is refused there is no link.
  EXPECT_EQ(Page().GetAppIcon(), "<link REL=\"SHORTCUT ICON\" HREF=\"/cache/zebserver/favicon.ico\">");
  Session.FaviconLink.clear();
  Server.UrlFileExists = [](const std::string&) { return false; };
  EXPECT_EQ(Page().GetAppIcon(), "");
}

TEST_F(StartupPageTest, LoginBackgroundScript) {
  Session.LoginBackgroundImageUrl = "/cache/bg.jpg";
  // Without a created login form the script stays empty even with an image set.
  EXPECT_EQ(Page().BodyStyleScript(), "");
  Session.LoginFormCreated = true;
  Session.LoginBackgroundFit = true;
  // 0x804000 is written as #004080: the lowest byte comes first in web notation, as ZebColorToWeb
  // shows below.
  Server.LoginBackgroundColor = 0x804000;
  EXPECT_EQ(Page().BodyStyleScript(),
            "document.body.style.backgroundSize=\"100% 100vh\";"
            "document.body.style.backgroundImage=\"url(/cache/bg.jpg)\";"
            "document.body.style.backgroundColor=\"#004080\";");
  Server.LoginBackgroundColor = clWhite;
  Session.LoginBackgroundImageUrl.clear();
  // With white and no image nothing is written.
  EXPECT_EQ(Page().BodyStyleScript(), "");
}

TEST(StartupHelpers, ColorsInWebNotation) {
  // The byte order is reversed: 0xAA5500 becomes #0055AA.
  EXPECT_EQ(ZebColorToWeb(0xAA5500), "#0055AA");
  EXPECT_EQ(ZebColorToWeb(clRed), "#FF0000");
  EXPECT_EQ(ZebColorToWeb(clWhite), "#FFFFFF");
}

TEST(StartupServerLibraries, OnlyStyleSheetsTheInstalledExtShips) {
  const std::string Ext = ZEB_RUNTIME_DIR "/ext-6.2.0/";
  if (!fs::exists(Ext + "build/packages")) GTEST_SKIP() << "Ext JS is not unpacked in " << Ext;
  TZebGlobalLibraries Libraries;
  // With the Ext folder checked, only style sheets present in the installed Ext are listed after
  // jQuery.
  ZebRegisterServerLibraries(Libraries, true, true, Ext);
  std::vector<std::string> Texts;
  const TZebLibraryList Copy = Libraries.Copy();
  for (const auto& E : Copy.Entries()) Texts.push_back(E.Text);
  EXPECT_EQ(Texts, (std::vector<std::string>{"jQuery/jquery-1.11.2.min",
                                             "@build/packages/font-pictos/resources/font-pictos-all",
                                             "@build/packages/font-awesome/resources/font-awesome-all"}));

  TZebGlobalLibraries Unchecked;
  ZebRegisterServerLibraries(Unchecked, true, false);
  // Without the check the font-awesome 4.7.0 entry comes first and the list has 3 entries.
  EXPECT_EQ(Unchecked.Copy().Entries().front().Text, "@build/packages/font-awesome-4.7.0/resources/font-awesome-all");
  EXPECT_EQ(Unchecked.Copy().Count(), 3u);
}

}  // namespace
}  // namespace zeb

namespace zeb {
namespace {

TEST(StartupSessionValues, ThemeAndItsCustomExtension) {
  struct Case {
    std::string Theme, Name, Extension;
  };
  // An empty theme or "Default" gives "classic"; text after a dot is the extension, with its dot;
  // spaces around the name are trimmed.
  for (const Case& C : std::vector<Case>{{"", "classic", ""},
                                         {"Default", "classic", ""},
                                         {"gray", "gray", ""},
                                         {"gray.big", "gray", ".big"},
                                         {" zeb_blue ", "zeb_blue", ""}}) {
    std::string Name, Extension;
    ZebSplitTheme(C.Theme, Name, Extension);
    EXPECT_EQ(Name, C.Name) << C.Theme;
    EXPECT_EQ(Extension, C.Extension) << C.Theme;
  }
}

}  // namespace
}  // namespace zeb
