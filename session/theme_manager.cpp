/*
 * Reads theme metrics from CSS files and lists the installed themes. On a cache miss,
 * GetThemeProps calls LoadThemeProps, which checks the name, builds the path with ThemeFilePath,
 * reads the file under a size limit and passes the text to ReadThemeProps. ReadThemeProps parses
 * the .zebgui_theme rule, or .zebgui_theme_big for the big variant. GetAllThemes scans the
 * framework css folder and the package theme folders once, then serves the cached names until
 * InitThemeList or SetFolders runs. All state sits behind FLock. LoadThemeProps and ThemeFilePath
 * take FLock again while GetThemeProps already holds it, so the same thread must be able to
 * re-enter it.
 */
#include "session/theme_manager.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <type_traits>

#include "session/css_parser.h"

namespace zeb {

namespace fs = std::filesystem;

namespace {

// Category passed to the log callback with every message.
constexpr const char* kLogCategory = "TZebThemeProps";
constexpr std::string_view kThemeSelector = ".zebgui_theme";
// Larger sizes are nonsense for a theme and would overflow layout sums.
constexpr int64_t kMaxMetric = 10000;
// Theme style sheets are a few hundred bytes; anything far larger is not one.
constexpr std::uintmax_t kMaxThemeFileSize = 4 * 1024 * 1024;
constexpr size_t kMaxThemeNameLength = 100;

// "C:\fw" becomes "C:/fw/". An empty folder stays empty, so the paths built from it start at
// "css/" or "themes/".
std::string NormalizeFolder(std::string folder) {
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Bytes are compared unsigned, so every control character and space counts as blank, while bytes
// from 0x80 up do not.
bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimBlanks(std::string_view s) noexcept {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool StartsWithText(std::string_view s, std::string_view prefix) noexcept {
  // The length is checked first, so substr never reaches past the end.
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) noexcept {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// Every "px" removed (units are case-insensitive in CSS), then a plain
// decimal integer between 0 and kMaxMetric.
std::optional<int64_t> ReadMetric(std::string_view value) {
  std::string digits;
  digits.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // Each "px" pair is dropped wherever it stands: " +8 PX" becomes " +8 ", then "+8", then 8.
    if (i + 1 < value.size() && (value[i] == 'p' || value[i] == 'P') && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
      ++i;
      continue;
    }
    digits += value[i];
  }
  std::string_view text = TrimBlanks(digits);
  // std::from_chars does not accept a leading '+', so it is removed here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The parse must consume all the text: "12em" stops at 'e' and is rejected, and an empty value
  // fails too.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (number < 0 || number > kMaxMetric) return std::nullopt;
  return number;
}

// "true"/"false" in any case, or an integer (0 is false); anything else is unknown.
std::optional<bool> ReadBoolean(std::string_view value) {
  const std::string_view text = TrimBlanks(value);
  if (SameText(text, "true")) return true;
  if (SameText(text, "false")) return false;
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // After an optional sign, all-zero digits are false and any other digit string is true: "-0" and
  // "000" give false, while "007" and "-1" give true. "yes" gives nullopt.
  return digits.find_first_not_of('0') != std::string_view::npos;
}

// Names written into the log are cut short and kept on one line.
std::string Printable(std::string_view text) {
  std::string out;
  // Keeps at most 64 bytes and turns control characters and DEL into '?', so a hostile name cannot
  // split or flood a log line.
  for (char c : text.substr(0, 64)) out += (static_cast<unsigned char>(c) < ' ' || c == 0x7f) ? '?' : c;
  if (text.size() > 64) out += "...";
  return out;
}

}  // namespace

TZebThemeManager::TZebThemeManager(std::string FrameworkFolder, std::string MobileFrameworkFolder,
                                   std::string PackagesFolder, TZebThemeLogProc Log)
    : FFrameworkFolder(NormalizeFolder(std::move(FrameworkFolder))),
      FMobileFrameworkFolder(NormalizeFolder(std::move(MobileFrameworkFolder))),
      FPackagesFolder(NormalizeFolder(std::move(PackagesFolder))),
      FLog(std::move(Log)) {}

TZebThemeManager::~TZebThemeManager() = default;

void TZebThemeManager::SetFolders(std::string FrameworkFolder, std::string MobileFrameworkFolder,
                                  std::string PackagesFolder) {
  // The loaded entries and the theme list are dropped so later lookups use the new folders.
  // FDefThemeProps is kept.
  TZebLock guard(FLock);
  FFrameworkFolder = NormalizeFolder(std::move(FrameworkFolder));
  FMobileFrameworkFolder = NormalizeFolder(std::move(MobileFrameworkFolder));
  FPackagesFolder = NormalizeFolder(std::move(PackagesFolder));
  FLoadedThemeList.clear();
  FAllThemes.Clear();
  FAllThemesScanned = false;
}

void TZebThemeManager::Log(const std::string& message) const {
  if (FLog) FLog(kLogCategory, message);
}

bool TZebThemeManager::IsSafeThemeName(std::string_view Name) {
  // "gray.big" passes. "../x", ".x", "x." and "a..b" fail, and so does any name containing '/' or
  // '\'. An empty name passes and reaches the plain default sheet.
  if (Name.size() > kMaxThemeNameLength) return false;
  if (Name.empty()) return true;
  if (Name.front() == '.' || Name.back() == '.' || Name.find("..") != std::string_view::npos) return false;
  return std::all_of(Name.begin(), Name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
  });
}

TZebThemeProps TZebThemeManager::GetThemeProps(const std::string& Key, bool Big) {
  TZebLock guard(FLock);
  // An empty key returns the default properties without touching the cache or the disk.
  if (Key.empty()) return FDefThemeProps;
  // "@triton" gives a mobile lookup of "triton". A bare "@" gives an empty mobile name.
  const bool mobile = Key.front() == '@';
  const std::string name = mobile ? Key.substr(1) : Key;
  for (const auto& entry : FLoadedThemeList)
    if (entry->Props.IsThemeBig == Big && entry->Props.IsMobile == mobile && SameText(entry->Name, name))
      return entry->Props;

  auto entry = std::make_unique<TLoadedTheme>();
  entry->Name = name;
  entry->Props.IsThemeBig = Big;
  // The entry is stored even when the load failed (invalid name, missing file). It then holds the
  // new-object values and is not retried until SetFolders.
  LoadThemeProps(entry->Props, name, mobile);
  TZebThemeProps result = entry->Props;
  // Past MaxLoadedThemes the result is still returned but not kept, so each later request for such
  // a name reads the file again.
  if (static_cast<int>(FLoadedThemeList.size()) < MaxLoadedThemes) FLoadedThemeList.push_back(std::move(entry));
  return result;
}

int TZebThemeManager::LoadedCount() {
  TZebLock guard(FLock);
  return static_cast<int>(FLoadedThemeList.size());
}

std::string TZebThemeManager::ThemeFilePath(const std::string& Name, bool Mobile) const {
  TZebLock guard(FLock);  // the folders may change under SetFolders
  const std::string name = SameText(Name, "default") ? std::string() : Name;
  // ("triton", true) gives the mobile folder + "css/zeb-triton.css".
  if (Mobile) return FMobileFrameworkFolder + "css/zeb-" + name + ".css";
  // ("gray", false) gives the framework folder + "css/zeb-xtheme-gray.css". "default" gives
  // "css/zeb-xtheme.css". A "zeb_" name such as "zeb_x" is read from the packages folder +
  // "themes/css/zeb-xtheme-zeb_x.css".
  const std::string& folder = StartsWithText(name, "zeb_") ? FPackagesFolder + "themes/" : FFrameworkFolder;
  return folder + "css/zeb-xtheme" + (name.empty() ? std::string() : "-" + name) + ".css";
}

void TZebThemeManager::LoadThemeProps(TZebThemeProps& Props, const std::string& Name, bool Mobile) {
  TZebLock guard(FLock);
  Props.IsMobile = Mobile;
  // The name may come from a cookie: it becomes part of a path only when it
  // cannot leave the theme folder.
  if (!IsSafeThemeName(Name)) {
    Log("TZebThemeProps: Invalid theme name: " + Printable(Name));
    return;
  }
  const std::string path = ThemeFilePath(Name, Mobile);
  std::error_code error;
  // The error_code overloads do not throw, so a missing path or one that cannot be stat'ed simply
  // reads as not a regular file.
  if (!fs::is_regular_file(path, error)) {
    Log("TZebThemeProps: File not found: " + path);
    return;
  }
  const std::uintmax_t size = fs::file_size(path, error);
  // The size is checked before reading so that a huge file is never loaded into memory.
  if (error || size > kMaxThemeFileSize) {
    Log("TZebThemeProps: File cannot be read: " + path);
    return;
  }
  std::ifstream file(path, std::ios::binary);
  std::string css((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad() || !file.is_open()) {
    Log("TZebThemeProps: File cannot be read: " + path);
    return;
  }
  // Counts only files read successfully, before parsing.
  ++FFileReadCount;
  ReadThemeProps(Props, css);
}

void TZebThemeManager::ReadThemeProps(TZebThemeProps& Props, std::string_view Css) {
  TseCSSParser parser;
  parser.Parse(Css);
  // The big variant reads ".zebgui_theme_big" instead of ".zebgui_theme".
  const std::string selector = std::string(kThemeSelector) + (Props.IsThemeBig ? "_big" : "");
  auto number = [&](const char* property, auto& field, int64_t fallback) {
    const auto value = ReadMetric(parser.GetExactValue(selector, property));
    // Values are bounded to 0..kMaxMetric, so the cast fits both the int32_t and the uint32_t
    // fields.
    field = static_cast<std::remove_reference_t<decltype(field)>>(value ? *value : fallback);
  };
  auto boolean = [&](const char* property, bool& field, bool fallback) {
    const auto value = ReadBoolean(parser.GetExactValue(selector, property));
    field = value ? *value : fallback;
  };
  // The order matters: some defaults are values read before them.
  number("window-header-height", Props.BandHeight, 25);
  number("border-left-width", Props.BorderWidth, 6);
  // This falls back to the width just read: border-left-width 8 with no border-bottom-width gives
  // 8 for both.
  number("border-bottom-width", Props.BorderBottomWidth, Props.BorderWidth);
  number("tab-header-height", Props.TabControlHeaderHeight, 25);
  boolean("form-show-icon", Props.FormShowIcon, true);
  boolean("theme-borderless", Props.BorderlessTheme, false);
  boolean("theme_dark", Props.IsDark, false);
  number("panel-header-height", Props.PanelBandHeight, 26);
  number("panel-header-width", Props.PanelBandWidth, 27);
  number("menu-band-height", Props.MenuBandHeight, 26);
  number("calendar-form-width", Props.CalendarFWidth, 189);
  number("calendar-form-height", Props.CalendarFHeight, 254);
  number("mobile-band-height", Props.MobileBandHeight, 47);
  number("mobile-border-width", Props.MobileBorderWidth, 6);
  number("borderless-border-width", Props.NoBorderBorderWidth, 5);
  number("borderless-band-height", Props.NoBorderBandHeight, Props.NoBorderBorderWidth);
  // The fallback is the field's current value, so an absent property leaves DefaultEditHeight
  // unchanged.
  number("default-edit-height", Props.DefaultEditHeight, Props.DefaultEditHeight);
  // The fallback chains: with neither bottom width set, this ends up equal to BorderWidth.
  number("borderless-bottom-width", Props.NoBorderBorderBottomWidth, Props.BorderBottomWidth);
  number("tab-border-width", Props.TabControlBorderWidth, 1);
  number("fieldset-padding-right", Props.FieldsetPaddingRight, 0);
  number("fieldset-padding-bottom", Props.FieldsetPaddingBottom, 0);
}

TStringList TZebThemeManager::GetAllThemes() {
  TZebLock guard(FLock);
  // The first call scans; later calls return a copy of the cached list.
  if (!FAllThemesScanned) InitThemeList();
  return FAllThemes;
}

void TZebThemeManager::InitThemeList() {
  TZebLock guard(FLock);
  TStringList list;
  // The list is built in a local and moved in, so the cached list is replaced whole.
  ScanThemes(list);
  FAllThemes = std::move(list);
  FAllThemesScanned = true;
}

void TZebThemeManager::ScanThemes(TStringList& list) const {
  auto listFolder = [](const std::string& folder, bool directories) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error and yields no names. Entries
    // whose type cannot be read are skipped. File mode keeps only regular files.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      const bool isDirectory = it->is_directory(typeError);
      if (typeError || isDirectory != directories) continue;
      if (!directories && !it->is_regular_file(typeError)) continue;
      names.push_back(it->path().filename().string());
    }
    return names;
  };
  // Directory order differs between file systems; the list should not.
  auto addSorted = [&list](std::vector<std::string> names) {
    // Each group is sorted with CompareText. Framework names are added before package names, and a
    // name already in the list is not added again.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    for (const std::string& name : names)
      if (list.IndexOf(name) < 0) list.Add(name);
  };

  // Framework style sheets "zeb-xtheme[-name].css"; the plain one is "default".
  std::vector<std::string> names;
  for (const std::string& file : listFolder(FFrameworkFolder + "css/", false)) {
    if (!StartsWithText(file, "zeb-xtheme") || !EndsWithText(file, ".css")) continue;
    const std::string stem = file.substr(0, file.size() - 4);
    // "zeb-xtheme-gray.css" has the stem "zeb-xtheme-gray", whose text after the first 11
    // characters is "gray". The plain "zeb-xtheme.css" has a 10-character stem, so it gives an
    // empty name that becomes "default". "zeb-xtheme-common.css" is left out.
    std::string name = stem.size() > 11 ? stem.substr(11) : std::string();
    if (name.empty()) name = "default";
    if (!SameText(name, "common")) names.push_back(name);
  }
  addSorted(std::move(names));
  // Theme packages: folders "ext-theme-name".
  names.clear();
  for (const std::string& folder : listFolder(FPackagesFolder + "themes/", true)) {
    if (!StartsWithText(folder, "ext-theme") || folder.front() == '.') continue;
    // "ext-theme-neptune" gives "neptune". A bare "ext-theme" gives an empty name and is skipped,
    // as is "zeb_new".
    const std::string name = folder.size() > 10 ? folder.substr(10) : std::string();
    if (!name.empty() && !SameText(name, "zeb_new")) names.push_back(name);
  }
  addSorted(std::move(names));
}

}  // namespace zeb
