#pragma once
// The theme manager: reads the metrics of a theme from the ".zebgui_theme"
// rule of the theme's framework style sheet, keeps one loaded copy per theme
// and size variant, and lists the installed themes. One per server module,
// shared by all sessions.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/critical_section.h"
#include "platform/string_list.h"
#include "session/theme_props.h"

namespace zeb {

using TZebThemeLogProc = std::function<void(const std::string& category, const std::string& message)>;

class TZebThemeManager {
 public:
  // Folders as the server module translated them ("\" is accepted): the
  // framework client files, the framework's mobile files and the packages.
  TZebThemeManager(std::string FrameworkFolder, std::string MobileFrameworkFolder,
                   std::string PackagesFolder, TZebThemeLogProc Log = {});
  TZebThemeManager(const TZebThemeManager&) = delete;
  TZebThemeManager& operator=(const TZebThemeManager&) = delete;
  ~TZebThemeManager();

  // Changes the folders (the server module knows them only after its
  // construction) and forgets everything loaded or listed so far.
  void SetFolders(std::string FrameworkFolder, std::string MobileFrameworkFolder, std::string PackagesFolder);

  // The metrics of a theme: an empty key gives the default properties; a key
  // starting with "@" names a mobile theme. Loaded once per name, mobile and
  // big flag; the result is a copy the caller may keep.
  TZebThemeProps GetThemeProps(const std::string& Key, bool Big);

  // Fills `Props` from the theme's style sheet (Props.IsThemeBig picks the
  // ".zebgui_theme_big" rule). A missing or unreadable file is logged and
  // leaves the new-object values.
  void LoadThemeProps(TZebThemeProps& Props, const std::string& Name, bool Mobile);

  // The style sheet a theme's metrics are read from.
  std::string ThemeFilePath(const std::string& Name, bool Mobile) const;

  // Installed theme names, scanned on the first call and cached.
  TStringList GetAllThemes();
  // Scans the folders again and replaces the cached list.
  void InitThemeList();

  // Applies the metrics of a style sheet text to `Props` (no file involved).
  static void ReadThemeProps(TZebThemeProps& Props, std::string_view Css);
  // A theme name that may become part of a file name: letters, digits, "-",
  // "_" and inner "."; no "..", at most 100 characters. Empty is allowed.
  static bool IsSafeThemeName(std::string_view Name);

  // Number of theme style sheets read from disk so far (diagnostics, tests).
  int FileReadCount() const noexcept { return FFileReadCount; }
  // Number of loaded entries kept.
  int LoadedCount();

  // Loaded entries are kept up to this number; more distinct names are
  // still answered, but not kept, so odd names cannot grow the cache.
  static constexpr int MaxLoadedThemes = 256;

 private:
  struct TLoadedTheme {
    std::string Name;
    TZebThemeProps Props;
  };

  void Log(const std::string& message) const;
  void ScanThemes(TStringList& list) const;

  std::string FFrameworkFolder;
  std::string FMobileFrameworkFolder;
  std::string FPackagesFolder;
  TZebThemeLogProc FLog;

  mutable TZebCriticalSection FLock;
  std::vector<std::unique_ptr<TLoadedTheme>> FLoadedThemeList;  // load order
  TZebThemeProps FDefThemeProps;
  TStringList FAllThemes;
  bool FAllThemesScanned = false;
  std::atomic<int> FFileReadCount{0};
};

}  // namespace zeb
