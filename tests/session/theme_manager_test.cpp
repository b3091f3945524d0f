/*
 * Tests TZebThemeManager: where theme style sheets are looked up, how the `.zebgui_theme` rule of
 * a sheet is read into TZebThemeProps, how loaded themes are cached and capped, which theme names
 * are refused, and how installed themes are listed. The fixture builds a fresh temporary tree with
 * the three folders the manager is given (desktop, mobile and package) and collects every call of
 * the log callback under a mutex. Tests prove caching through FileReadCount and LoadedCount. The
 * last test reads the style sheets shipped under ZEB_SOURCE_DIR instead of written ones.
 */
#include "session/theme_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "test_paths.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

// One call of the manager's log callback, kept whole so that tests can check the category as well
// as the message.
struct LogLine {
  std::string Category;
  std::string Message;
};

// Every field, so that a comparison names the one that differs.
void ExpectSameProps(const TZebThemeProps& actual, const TZebThemeProps& expected, const std::string& context = {}) {
  // Names the case being compared (the declarations in ValuesAndTheirDefaults, the theme in the
  // shipped-sheet test) in any failure message.
  SCOPED_TRACE(context);
  EXPECT_EQ(actual.IsThemeBig, expected.IsThemeBig);
  EXPECT_EQ(actual.IsMobile, expected.IsMobile);
  EXPECT_EQ(actual.IsDark, expected.IsDark);
  EXPECT_EQ(actual.BandHeight, expected.BandHeight);
  EXPECT_EQ(actual.BorderWidth, expected.BorderWidth);
  EXPECT_EQ(actual.PanelBandHeight, expected.PanelBandHeight);
  EXPECT_EQ(actual.PanelBandWidth, expected.PanelBandWidth);
  EXPECT_EQ(actual.BorderBottomWidth, expected.BorderBottomWidth);
  EXPECT_EQ(actual.TabControlHeaderHeight, expected.TabControlHeaderHeight);
  EXPECT_EQ(actual.TabControlBorderWidth, expected.TabControlBorderWidth);
  EXPECT_EQ(actual.MenuBandHeight, expected.MenuBandHeight);
  EXPECT_EQ(actual.FieldsetPaddingRight, expected.FieldsetPaddingRight);
  EXPECT_EQ(actual.FieldsetPaddingBottom, expected.FieldsetPaddingBottom);
  EXPECT_EQ(actual.MobileBandHeight, expected.MobileBandHeight);
  EXPECT_EQ(actual.MobileBorderWidth, expected.MobileBorderWidth);
  EXPECT_EQ(actual.DefaultEditHeight, expected.DefaultEditHeight);
  EXPECT_EQ(actual.NoBorderBandHeight, expected.NoBorderBandHeight);
  EXPECT_EQ(actual.NoBorderBorderWidth, expected.NoBorderBorderWidth);
  EXPECT_EQ(actual.NoBorderBorderBottomWidth, expected.NoBorderBorderBottomWidth);
  EXPECT_EQ(actual.BorderlessTheme, expected.BorderlessTheme);
  EXPECT_EQ(actual.FormShowIcon, expected.FormShowIcon);
  EXPECT_EQ(actual.CalendarFWidth, expected.CalendarFWidth);
  EXPECT_EQ(actual.CalendarFHeight, expected.CalendarFHeight);
}

// What a style sheet without the theme rule gives: the defaults of the
// property table, which differ from a new object's in places.
TZebThemeProps TableDefaults() {
  // IsThemeBig and IsMobile are not set here and keep a new object's values. BandHeight is 25 here
  // against a new object's 26, which MissingFoldersGiveNoThemes expects from a theme whose file is
  // missing.
  TZebThemeProps p;
  p.BandHeight = 25;
  p.BorderWidth = 6;
  p.BorderBottomWidth = 6;
  p.TabControlHeaderHeight = 25;
  p.FormShowIcon = true;
  p.BorderlessTheme = false;
  p.IsDark = false;
  p.PanelBandHeight = 26;
  p.PanelBandWidth = 27;
  p.MenuBandHeight = 26;
  p.CalendarFWidth = 189;
  p.CalendarFHeight = 254;
  p.MobileBandHeight = 47;
  p.MobileBorderWidth = 6;
  p.NoBorderBorderWidth = 5;
  p.NoBorderBandHeight = 5;
  p.DefaultEditHeight = 22;
  p.NoBorderBorderBottomWidth = 6;
  p.TabControlBorderWidth = 1;
  p.FieldsetPaddingRight = 0;
  p.FieldsetPaddingBottom = 0;
  return p;
}

// Each test gets its own folder tree and manager, so cache counters and the log start empty.
class ThemeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // Two random draws in the folder name keep concurrent test runs from sharing or deleting each
    // other's tree.
    Root = fs::temp_directory_path() / ("zeb-theme-test-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(Root / "zeb/css");
    fs::create_directories(Root / "zebm/css");
    fs::create_directories(Root / "pack/themes/css");
    // The desktop folder is passed with no trailing separator, the mobile one with a backslash and
    // the package one with a slash. FileLocations expects plain joined paths from all three.
    Manager = std::make_unique<TZebThemeManager>(
        (Root / "zeb").string(), (Root / "zebm").string() + "\\", (Root / "pack/").string(),
        [this](const std::string& category, const std::string& message) {
          // The lock is needed because ConcurrentRequestsLoadOnce can reach the callback from
          // several threads at once.
          std::lock_guard<std::mutex> guard(LogLock);
          Log.push_back({category, message});
        });
  }
  void TearDown() override {
    // The manager goes first, so nothing of it still refers to the tree while the tree is removed.
    Manager.reset();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(Root, ignored);
  }

  void Write(const fs::path& relative, const std::string& text) {
    fs::create_directories((Root / relative).parent_path());
    // Binary mode writes the text byte for byte, with no newline translation, so a test sees
    // exactly the sheet it wrote.
    std::ofstream(Root / relative, std::ios::binary) << text;
  }
  std::string Path(const std::string& relative) const { return (Root / relative).string(); }
  int LogCount(const std::string& message) {
    std::lock_guard<std::mutex> guard(LogLock);
    int n = 0;
    // Counts exact matches only; the bool adds 1 for each line whose message is equal.
    for (const auto& line : Log) n += line.Message == message;
    return n;
  }

  fs::path Root;
  std::unique_ptr<TZebThemeManager> Manager;
  std::mutex LogLock;
  std::vector<LogLine> Log;
};

// A missing file leaves a new object untouched, logs exactly one line naming the full path, and is
// not counted as a file read.
TEST_F(ThemeManagerTest, MissingFileIsLoggedAndKeepsNewObjectValues) {
  const TZebThemeProps props = Manager->GetThemeProps("crisp", false);
  ExpectSameProps(props, TZebThemeProps{});
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].Category, "TZebThemeProps");
  EXPECT_EQ(Log[0].Message, "TZebThemeProps: File not found: " + Path("zeb/css/zeb-xtheme-crisp.css"));
  EXPECT_EQ(Manager->FileReadCount(), 0);
}

TEST_F(ThemeManagerTest, FileWithoutThemeRuleGivesTableDefaults) {
  // The sheet has other rules, including `.zebgui_theme_big`, but no `.zebgui_theme`; a non-big
  // request ignores the big rule and falls back to the table defaults.
  Write("zeb/css/zeb-xtheme-plain.css", ".x-window{border-left-width:9px;}\n.zebgui_theme_big{window-header-height:60px;}");
  const TZebThemeProps props = Manager->GetThemeProps("plain", false);
  ExpectSameProps(props, TableDefaults());
  // 25, not a new object's 26: the table default is applied even when no theme rule exists.
  EXPECT_EQ(props.BandHeight, 25);
  EXPECT_TRUE(Log.empty());
}

TEST_F(ThemeManagerTest, ValuesAndTheirDefaults) {
  struct Case {
    const char* Declarations;
    std::function<void(TZebThemeProps&)> Expect;  // changes applied to the table defaults
  };
  // Accepted integers may carry "px" in any case and blanks around them, and may be zero. Anything
  // else is rejected and leaves the table default: letters, decimals, exponents, negatives,
  // numbers too large, empty values, or a value with no closing ";". For example, "-4px" leaves
  // BandHeight at 25.
  const std::vector<Case> cases = {
      {"window-header-height:31px;", [](TZebThemeProps& p) { p.BandHeight = 31; }},
      {"window-header-height: 31 px ;", [](TZebThemeProps& p) { p.BandHeight = 31; }},
      {"window-header-height:31PX;", [](TZebThemeProps& p) { p.BandHeight = 31; }},
      {"window-header-height:31;", [](TZebThemeProps& p) { p.BandHeight = 31; }},
      {"window-header-height:0px;", [](TZebThemeProps& p) { p.BandHeight = 0; }},
      {"window-header-height:abc;", [](TZebThemeProps&) {}},
      {"window-header-height:3.5px;", [](TZebThemeProps&) {}},
      {"window-header-height:1e3;", [](TZebThemeProps&) {}},
      {"window-header-height:-4px;", [](TZebThemeProps&) {}},
      {"window-header-height:99999999999px;", [](TZebThemeProps&) {}},
      {"window-header-height:;", [](TZebThemeProps&) {}},
      {"window-header-height:31px", [](TZebThemeProps&) {}},  // no ";": ignored
      {"default-edit-height:-1px;", [](TZebThemeProps&) {}},
      {"default-edit-height:32px;calendar-form-width:310px;calendar-form-height:342px;",
       [](TZebThemeProps& p) {
         p.DefaultEditHeight = 32;
         p.CalendarFWidth = 310;
         p.CalendarFHeight = 342;
       }},
      // Defaults that name another field take the value read for it.
      {"border-left-width:2px;",
       [](TZebThemeProps& p) {
         // BorderBottomWidth and NoBorderBorderBottomWidth have defaults that follow
         // border-left-width, so a single declaration of 2 gives all three fields 2.
         p.BorderWidth = 2;
         p.BorderBottomWidth = 2;
         p.NoBorderBorderBottomWidth = 2;
       }},
      {"border-left-width:2px;border-bottom-width:3px;borderless-bottom-width:1px;",
       [](TZebThemeProps& p) {
         // A value declared for the dependent field wins over the one it would take from
         // border-left-width.
         p.BorderWidth = 2;
         p.BorderBottomWidth = 3;
         p.NoBorderBorderBottomWidth = 1;
       }},
      {"borderless-border-width:4px;",
       [](TZebThemeProps& p) {
         // NoBorderBandHeight takes its default from borderless-border-width, so both become 4.
         p.NoBorderBorderWidth = 4;
         p.NoBorderBandHeight = 4;
       }},
      {"borderless-border-width:4px;borderless-band-height:7px;",
       [](TZebThemeProps& p) {
         p.NoBorderBorderWidth = 4;
         p.NoBorderBandHeight = 7;
       }},
      // Booleans: true/false in any case and integers; anything else is the default.
      {"theme_dark:true;theme-borderless:TRUE;form-show-icon:false;",
       [](TZebThemeProps& p) {
         // Boolean values are matched without regard to case: "TRUE" reads as true.
         p.IsDark = true;
         p.BorderlessTheme = true;
         p.FormShowIcon = false;
       }},
      {"theme_dark:1;theme-borderless:-1;form-show-icon:0;",
       [](TZebThemeProps& p) {
         // Any non-zero integer counts as true, -1 included; 0 counts as false.
         p.IsDark = true;
         p.BorderlessTheme = true;
         p.FormShowIcon = false;
       }},
      {"theme_dark:;form-show-icon:;", [](TZebThemeProps&) {}},
      {"theme_dark:yes;form-show-icon:maybe;", [](TZebThemeProps&) {}},
      {"tab-header-height:44px;tab-border-width:0px;panel-header-height:36px;panel-header-width:37px;"
       "menu-band-height:36px;fieldset-padding-right:4px;fieldset-padding-bottom:2px;"
       "mobile-band-height:50px;mobile-border-width:3px;",
       [](TZebThemeProps& p) {
         p.TabControlHeaderHeight = 44;
         p.TabControlBorderWidth = 0;
         p.PanelBandHeight = 36;
         p.PanelBandWidth = 37;
         p.MenuBandHeight = 36;
         p.FieldsetPaddingRight = 4;
         p.FieldsetPaddingBottom = 2;
         p.MobileBandHeight = 50;
         p.MobileBorderWidth = 3;
       }},
  };
  for (const Case& c : cases) {
    TZebThemeProps expected = TableDefaults();
    c.Expect(expected);
    // A fresh object, filled through the static ReadThemeProps, so no file, cache or log is
    // involved in these cases.
    TZebThemeProps props;
    // Only the declarations change between cases; the rule around them is always
    // `.zebgui_theme{...}`.
    TZebThemeManager::ReadThemeProps(props, std::string(".zebgui_theme{") + c.Declarations + "}");
    ExpectSameProps(props, expected, c.Declarations);
  }
}

TEST_F(ThemeManagerTest, SecondThemeRuleDecidesEachProperty) {
  TZebThemeProps props;
  // A comment precedes the first rule, and a second rule of the same name follows.
  TZebThemeManager::ReadThemeProps(props,
                                   "/* metrics */ .zebgui_theme{window-header-height:30px;menu-band-height:40px;}\n"
                                   ".zebgui_theme{window-header-height:33px;}");
  // 33 comes from the second rule, not 30 from the first.
  EXPECT_EQ(props.BandHeight, 33);
  EXPECT_EQ(props.MenuBandHeight, 26);  // empty in the second rule: the default
}

TEST_F(ThemeManagerTest, SameThemeLoadsOnceAndTheBigVariantSeparately) {
  Write("zeb/css/zeb-xtheme-crisp.css",
        ".zebgui_theme{window-header-height:36px;}\n.zebgui_theme_big{window-header-height:50px;}");
  const TZebThemeProps first = Manager->GetThemeProps("crisp", false);
  // The name is matched without regard to case: "CRISP" finds the cached "crisp" entry, so the
  // file count stays at 1.
  const TZebThemeProps again = Manager->GetThemeProps("CRISP", false);
  EXPECT_EQ(Manager->FileReadCount(), 1);
  EXPECT_EQ(first.BandHeight, 36);
  EXPECT_EQ(again.BandHeight, 36);
  EXPECT_FALSE(first.IsThemeBig);

  // The big variant is a separate cache entry: the same file is read a second time and its
  // `.zebgui_theme_big` rule gives 50.
  const TZebThemeProps big = Manager->GetThemeProps("crisp", true);
  EXPECT_EQ(Manager->FileReadCount(), 2);
  EXPECT_TRUE(big.IsThemeBig);
  EXPECT_EQ(big.BandHeight, 50);
  Manager->GetThemeProps("crisp", true);
  EXPECT_EQ(Manager->FileReadCount(), 2);
  // Two entries, crisp and crisp big; asking for the big variant again read nothing more.
  EXPECT_EQ(Manager->LoadedCount(), 2);

  // A desktop theme and a mobile theme of the same name are different entries.
  const TZebThemeProps mobile = Manager->GetThemeProps("@crisp", false);
  // "@" selects the mobile folder and its `zeb-<name>.css` file. The missing file is still cached
  // as a third entry.
  EXPECT_TRUE(mobile.IsMobile);
  EXPECT_EQ(LogCount("TZebThemeProps: File not found: " + Path("zebm/css/zeb-crisp.css")), 1);
  EXPECT_EQ(Manager->LoadedCount(), 3);
}

TEST_F(ThemeManagerTest, FileLocations) {
  // "default" in any case and the empty name both give the desktop sheet with no name suffix.
  EXPECT_EQ(Manager->ThemeFilePath("default", false), Path("zeb/css/zeb-xtheme.css"));
  EXPECT_EQ(Manager->ThemeFilePath("Default", false), Path("zeb/css/zeb-xtheme.css"));
  EXPECT_EQ(Manager->ThemeFilePath("", false), Path("zeb/css/zeb-xtheme.css"));
  EXPECT_EQ(Manager->ThemeFilePath("gray", false), Path("zeb/css/zeb-xtheme-gray.css"));
  // zeb_blue resolves into the package folder's themes/css, not the desktop folder.
  EXPECT_EQ(Manager->ThemeFilePath("zeb_blue", false), Path("pack/themes/css/zeb-xtheme-zeb_blue.css"));
  EXPECT_EQ(Manager->ThemeFilePath("triton", true), Path("zebm/css/zeb-triton.css"));
  EXPECT_EQ(Manager->ThemeFilePath("default", true), Path("zebm/css/zeb-.css"));
}

TEST_F(ThemeManagerTest, DefaultReadsThePlainStyleSheetAndEmptyKeyReadsNothing) {
  Write("zeb/css/zeb-xtheme.css", ".zebgui_theme{window-header-height:28px;}");
  Write("zeb/css/zeb-xtheme-default.css", ".zebgui_theme{window-header-height:99px;}");
  // "default" reads zeb-xtheme.css (28), never zeb-xtheme-default.css (99).
  EXPECT_EQ(Manager->GetThemeProps("default", false).BandHeight, 28);
  EXPECT_EQ(Manager->FileReadCount(), 1);

  // An empty name reads no file, for both the plain and the big variant, and returns a new
  // object's values.
  ExpectSameProps(Manager->GetThemeProps("", false), TZebThemeProps{});
  ExpectSameProps(Manager->GetThemeProps("", true), TZebThemeProps{});
  EXPECT_EQ(Manager->FileReadCount(), 1);
}

TEST_F(ThemeManagerTest, PackageAndMobileThemes) {
  Write("pack/themes/css/zeb-xtheme-zeb_blue.css", ".zebgui_theme{window-header-height:40px;theme_dark:true;}");
  Write("zebm/css/zeb-triton.css", ".zebgui_theme{mobile-band-height:52px;}.zebgui_theme_big{mobile-band-height:64px;}");
  const TZebThemeProps blue = Manager->GetThemeProps("zeb_blue", false);
  EXPECT_EQ(blue.BandHeight, 40);
  EXPECT_TRUE(blue.IsDark);
  EXPECT_FALSE(blue.IsMobile);
  const TZebThemeProps triton = Manager->GetThemeProps("@triton", false);
  EXPECT_TRUE(triton.IsMobile);
  EXPECT_EQ(triton.MobileBandHeight, 52);
  EXPECT_EQ(Manager->GetThemeProps("@triton", true).MobileBandHeight, 64);
  // Themes whose files are found write nothing to the log.
  EXPECT_TRUE(Log.empty());
}

TEST_F(ThemeManagerTest, NamesThatCouldLeaveTheFolderAreRefused) {
  // Both files lie outside the css folders and could only be reached through a name that leaves
  // the folder.
  Write("secret.css", ".zebgui_theme{window-header-height:77px;}");
  Write("zeb/zeb-xtheme-x.css", ".zebgui_theme{window-header-height:77px;}");
  // The names cover parent steps, both kinds of separator, a leading dot, an embedded NUL (the
  // length of 11 keeps the NUL in the string), a blank, 101 characters, and a CR LF pair.
  const std::vector<std::string> names = {"../../secret", "x/../../../secret", "..", "a\\b", "a/b", ".hidden",
                                          std::string("crisp\0/../x", 11), "name with blank", std::string(101, 'a'),
                                          "crisp\r\nforged log line"};
  for (const std::string& name : names) {
    const TZebThemeProps props = Manager->GetThemeProps(name, false);
    // Each refused name gives a new object's BandHeight.
    EXPECT_EQ(props.BandHeight, TZebThemeProps{}.BandHeight) << name;
  }
  EXPECT_EQ(Manager->FileReadCount(), 0);
  for (const auto& line : Log) {
    // Every log line carries the refusal prefix, contains no CR or LF, and is at most 120
    // characters, so a name can neither split a log line nor make it long.
    EXPECT_EQ(line.Message.rfind("TZebThemeProps: Invalid theme name: ", 0), 0u) << line.Message;
    EXPECT_EQ(line.Message.find_first_of("\r\n"), std::string::npos);
    EXPECT_LE(line.Message.size(), 120u);
  }
  // Dashes, dots, underscores and the empty name pass the check.
  EXPECT_TRUE(TZebThemeManager::IsSafeThemeName("neptune-touch"));
  EXPECT_TRUE(TZebThemeManager::IsSafeThemeName("zeb_blue.custom"));
  EXPECT_TRUE(TZebThemeManager::IsSafeThemeName(""));
}

TEST_F(ThemeManagerTest, ManyDistinctNamesDoNotGrowTheCacheWithoutBound) {
  // MaxLoadedThemes + 40 distinct names, each with a missing file, each of which would otherwise
  // become an entry.
  for (int i = 0; i < TZebThemeManager::MaxLoadedThemes + 40; ++i) Manager->GetThemeProps("t" + std::to_string(i), false);
  // The entry count stops at MaxLoadedThemes, however many names were requested.
  EXPECT_EQ(Manager->LoadedCount(), TZebThemeManager::MaxLoadedThemes);
}

TEST_F(ThemeManagerTest, ConcurrentRequestsLoadOnce) {
  Write("zeb/css/zeb-xtheme-neptune.css", ".zebgui_theme{window-header-height:36px;}");
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (Manager->GetThemeProps("neptune", false).BandHeight != 36) ++wrong;
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  // A single read, despite the race: no thread loads the file a second time.
  EXPECT_EQ(Manager->FileReadCount(), 1);
}

TEST_F(ThemeManagerTest, InstalledThemes) {
  // Only zeb-xtheme.css (listed as "default") and zeb-xtheme-<name>.css files count. "common", the
  // ".bak" file and the unrelated names do not, and the prefix matches in any case while "Gray"
  // keeps its spelling.
  for (const char* file : {"zeb-xtheme.css", "zeb-xtheme-common.css", "zeb-xtheme-crisp.css", "ZEB-XTHEME-Gray.css",
                           "zeb-xtheme-triton.css.bak", "zeb-ext.css", "other.css"})
    Write(std::string("zeb/css/") + file, "");
  // A directory carrying a theme file's name does not count as a theme.
  fs::create_directories(Root / "zeb/css/zeb-xtheme-folder.css");
  fs::create_directories(Root / "pack/themes/ext-theme-zeb_blue");
  fs::create_directories(Root / "pack/themes/ext-theme-zeb_new");
  fs::create_directories(Root / "pack/themes/other");
  Write("pack/themes/ext-theme-zeb_file", "");

  // The order is case-insensitive: an ASCII sort would put "Gray" before "crisp".
  const std::vector<std::string> expected = {"crisp", "default", "Gray", "zeb_blue"};
  EXPECT_EQ(Manager->GetAllThemes().ToVector(), expected);

  // Cached: a theme installed later shows only after the list is read again.
  Write("zeb/css/zeb-xtheme-aria.css", "");
  EXPECT_EQ(Manager->GetAllThemes().ToVector(), expected);
  Manager->InitThemeList();
  // Only after InitThemeList does "aria" appear, at index 0, ahead of "crisp".
  EXPECT_EQ(Manager->GetAllThemes().IndexOf("aria"), 0);
}

TEST_F(ThemeManagerTest, MissingFoldersGiveNoThemes) {
  // No log callback is given, and none of the folders exists.
  TZebThemeManager manager("/nonexistent/zeb", "", "/nonexistent/pack");
  EXPECT_EQ(manager.GetAllThemes().Count(), 0);
  // 26 is a new object's BandHeight; the missing file does not reach the table defaults.
  EXPECT_EQ(manager.GetThemeProps("crisp", false).BandHeight, 26);  // no log callback: nothing happens
}

TEST_F(ThemeManagerTest, SetFoldersForgetsWhatWasLoaded) {
  Write("zeb/css/zeb-xtheme-crisp.css", ".zebgui_theme{window-header-height:36px;}");
  Write("other/css/zeb-xtheme-crisp.css", ".zebgui_theme{window-header-height:40px;}");
  EXPECT_EQ(Manager->GetThemeProps("crisp", false).BandHeight, 36);
  // SetFolders drops the cached crisp (36), so the next request reads the new folder's sheet (40),
  // and the list is rebuilt from that folder.
  Manager->SetFolders(Path("other"), Path("zebm"), Path("pack"));
  EXPECT_EQ(Manager->GetThemeProps("crisp", false).BandHeight, 40);
  EXPECT_EQ(Manager->GetAllThemes().ToVector(), std::vector<std::string>{"crisp"});
}

TEST(ThemePropsTest, AssignCopiesEverythingButTheBigFlag) {
  TZebThemeProps source;
  source.IsThemeBig = true;
  source.IsMobile = true;
  source.IsDark = true;
  source.BandHeight = 1;
  source.BorderWidth = 2;
  source.PanelBandHeight = 3;
  source.PanelBandWidth = 4;
  source.BorderBottomWidth = 5;
  source.TabControlHeaderHeight = 6;
  source.TabControlBorderWidth = 7;
  source.MenuBandHeight = 8;
  source.FieldsetPaddingRight = 9;
  source.FieldsetPaddingBottom = 10;
  source.MobileBandHeight = 11;
  source.MobileBorderWidth = 12;
  source.DefaultEditHeight = 13;
  source.NoBorderBandHeight = 14;
  source.NoBorderBorderWidth = 15;
  source.NoBorderBorderBottomWidth = 16;
  source.BorderlessTheme = true;
  source.FormShowIcon = false;
  source.CalendarFWidth = 17;
  source.CalendarFHeight = 18;

  TZebThemeProps target;
  // The cast makes the call go through the overload that takes the base TPersistent.
  target.Assign(static_cast<const TPersistent&>(source));
  TZebThemeProps expected = source;
  expected.IsThemeBig = false;
  ExpectSameProps(target, expected);

  TZebThemeProps bigTarget;
  bigTarget.IsThemeBig = true;
  source.IsThemeBig = false;
  // The target keeps IsThemeBig as true even though the source's is false: Assign does not copy
  // that flag in either direction.
  bigTarget.Assign(source);
  EXPECT_TRUE(bigTarget.IsThemeBig);
  EXPECT_EQ(bigTarget.CalendarFHeight, 18u);

  // A plain TPersistent is not theme properties, and Assign throws EConvertError for it.
  EXPECT_THROW(target.Assign(TPersistent{}), EConvertError);
}

// Our own style sheets, as installed: every theme is listed and has sizes a
// layout can work with.
TEST(ThemeFilesTest, InstalledStyleSheetsGiveSensibleMetrics) {
  // The shipped client folder serves as all three folders: desktop, mobile and package.
  const std::string client = std::string(ZEB_SOURCE_DIR) + "/client/";
  std::vector<std::string> log;
  TZebThemeManager manager(client, client, client,
                           [&log](const std::string&, const std::string& message) { log.push_back(message); });
  const std::vector<std::string> expected = {"aria",    "classic",       "crisp",  "crisp-touch", "default",
                                             "gray",    "neptune",       "neptune-touch", "triton"};
  EXPECT_EQ(manager.GetAllThemes().ToVector(), expected);

  for (const std::string& theme : expected) {
    SCOPED_TRACE(theme);
    const TZebThemeProps p = manager.GetThemeProps(theme, false);
    // Bounds within which a layout can use the metrics. They are checked for every theme read from
    // a sheet, after its defaults and derived values have been applied.
    EXPECT_GE(p.BandHeight, 20);
    EXPECT_LE(p.BandHeight, 60);
    EXPECT_GE(p.BorderWidth, 0);
    EXPECT_LE(p.BorderWidth, 10);
    EXPECT_GE(p.BorderBottomWidth, 0);
    EXPECT_LE(p.BorderBottomWidth, 10);
    EXPECT_LE(p.NoBorderBorderWidth, p.BorderWidth);
    EXPECT_GE(p.TabControlHeaderHeight, 20);
    EXPECT_LE(p.TabControlHeaderHeight, 60);
    EXPECT_LE(p.TabControlBorderWidth, 2);
    EXPECT_GE(p.PanelBandHeight, 20);
    EXPECT_GE(p.PanelBandWidth, p.PanelBandHeight - 2);
    EXPECT_GE(p.MenuBandHeight, 20);
    EXPECT_GE(p.DefaultEditHeight, 18u);
    EXPECT_LE(p.DefaultEditHeight, 40u);
    EXPECT_GE(p.CalendarFWidth, 150u);
    EXPECT_GE(p.CalendarFHeight, 150u);
    EXPECT_LE(p.FieldsetPaddingRight, 20);
    EXPECT_LE(p.FieldsetPaddingBottom, 20);
  }
  // One read per listed theme, nine in all; the later comparisons below are served from the cache.
  EXPECT_EQ(manager.FileReadCount(), static_cast<int>(expected.size()));
  // The message after << is built only when the expectation fails, so front() is never called on
  // an empty log.
  EXPECT_TRUE(log.empty()) << log.front();

  // The default theme is classic; the touch themes have taller edits than their base.
  ExpectSameProps(manager.GetThemeProps("default", false), manager.GetThemeProps("classic", false));
  // Each touch theme must have a taller default edit than the theme it is based on.
  EXPECT_GT(manager.GetThemeProps("crisp-touch", false).DefaultEditHeight, manager.GetThemeProps("crisp", false).DefaultEditHeight);
  EXPECT_FALSE(manager.GetThemeProps("classic", false).BorderlessTheme);
  EXPECT_TRUE(manager.GetThemeProps("triton", false).BorderlessTheme);
}

}  // namespace
}  // namespace zeb
