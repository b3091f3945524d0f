/*
 * Builds the start-up HTML page of a session and prepares the lists it shows. Free helpers turn
 * settings into the entry notation AddLib reads: a leading "@" marks a style sheet, a leading "*"
 * a path used as given, and a trailing "*" a quoted setting kept verbatim. TZebStartupPage reads
 * server values through a const reference and fills session values. Its results go into the
 * TExtThread context, and JSStartUp reads them back when it writes the document. The callbacks
 * made by ZebStartupServerOf hold raw pointers to the server module and its file server.
 */
#include "session/startup_page.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "http/static_files.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "server/server_module.h"

namespace zeb {

namespace {

const std::string kQ = "\"";
const std::string kCRLF = "\r\n";
// The build folder below the Ext folder, holding the Ext builds, the classic themes and the locale
// files.
const std::string kBuild = "build/";

bool IsFullURL(const std::string& Text) {
  return StartsWith(LowerCase(Text.substr(0, 6)), "http:") || StartsWith(LowerCase(Text.substr(0, 6)), "https:");
}

bool HasExtension(const std::string& Text, const std::string& Ext) {
  // The suffix test ignores case ("app.JS" has ".js"); a text shorter than the extension has none.
  return Text.size() >= Ext.size() && SameText(Text.substr(Text.size() - Ext.size()), Ext);
}

bool FileExistsOnDisk(const std::string& Path) {
  std::error_code Error;
  // The error_code overload turns a missing or unreadable path into false instead of an exception;
  // a folder also gives false.
  return std::filesystem::is_regular_file(Path, Error);
}

std::string OneDecimal(double Value) {
  char Buffer[32];
  // Viewport scales are written with one decimal: 1 gives "1.0", 10 gives "10.0".
  std::snprintf(Buffer, sizeof Buffer, "%.1f", Value);
  return Buffer;
}

std::string JoinLines(const std::vector<std::string>& Lines) {
  std::string Text;
  // Each line gets CRLF before the whole text is trimmed; an empty list gives empty text, which
  // the callers treat as nothing to set.
  for (const auto& Line : Lines) Text += Line + kCRLF;
  return Trim(Text);
}

// A language as it may stand in a file name and an attribute.
bool IsPlainLanguage(const std::string& Language) {
  // Accepts 1 to 35 ASCII letters, digits, "-" and "_": "pt-BR" passes, "pt BR" and "../x" do not.
  // The value then goes into a file name and a script URL.
  if (Language.empty() || Language.size() > 35) return false;
  for (char C : Language)
    if (!((C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' || C == '_'))
      return false;
  return true;
}

}  // namespace

std::string ZebColorToWeb(TColor Color) {
  const auto Value = static_cast<uint32_t>(Color);
  char Buffer[8];
  // TColor keeps red in the low byte. Example: 0xAA5500 gives red 0x00, green 0x55, blue 0xAA, so
  // "#0055AA". The 8-byte buffer holds exactly "#RRGGBB" and its terminator.
  std::snprintf(Buffer, sizeof Buffer, "#%02X%02X%02X", Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF);
  return Buffer;
}

std::string ZebPrepareCustomFile(const std::string& Setting) {
  std::string Text = Trim(Setting);
  if (Text.empty()) return "";
  // Markup such as "<script>…" gets only "*", so AddLib passes it on unchanged.
  if (Text[0] == '<') return "*" + Text;
  // A setting without a dot cannot name a file and is ignored.
  if (Text.find('.') == std::string::npos) return "";
  const bool Quoted = Text.size() >= 2 && Text.front() == '"' && Text.back() == '"';
  if (Quoted) {
    Text = Text.substr(1, Text.size() - 2);
    if (Text.empty()) return "";
  } else {
    Text = ReplaceAll(Text, "\\", "/");
    if (!StartsWith(Text, "/") && !IsFullURL(Text)) Text = "/" + Text;
  }
  const std::size_t Dot = Text.rfind('.');
  const bool StyleSheet = Dot != std::string::npos && StartsWith(LowerCase(Text.substr(Dot)), ".css");
  return std::string(StyleSheet ? "@" : "") + "*" + Text + (Quoted ? "*" : "");
}

std::string ZebStyleElement(const std::string& Css) {
  // The first six characters are tested without regard to case, so "<STYLE media=print>" is kept
  // as it is.
  if (StartsWith(LowerCase(Css.substr(0, 6)), "<style")) return Css;
  return "<style type=" + kQ + "text/css" + kQ + ">" + Css + "</style>";
}

std::string ZebLanguageFile(const std::string& Language) { return ReplaceAll(Language, "-", "_"); }

std::string ZebLocalePath(const std::string& ExtFullPath) { return ExtFullPath + kBuild + "classic/locale/"; }

std::string ZebHtmlEscape(const std::string& Text) { return HtmlEncode(Text); }

// Only "<" is rewritten, and only before "<!--" (exact case) or "</script" (any case). Example:
// "a</SCRIPT>" becomes "a\x3C/SCRIPT>".
std::string ZebScriptElementSafe(const std::string& Script) {
  std::string Out;
  Out.reserve(Script.size());
  for (std::size_t I = 0; I < Script.size(); ++I) {
    if (Script[I] == '<') {
      if (Script.compare(I, 4, "<!--") == 0 ||
          (I + 8 <= Script.size() && SameText(Script.substr(I, 8), "</script"))) {
        Out += "\\x3C";
        continue;
      }
    }
    Out += Script[I];
  }
  return Out;
}

// The returned values capture pointers to the module and its file server, so they must not be used
// after the module is gone.
TZebStartupServer ZebStartupServerOf(TZebGUIServerModule& Server) {
  TZebStartupServer Values;
  Values.Title = Server.Title;
  Values.ExtJSVersion = Server.ExtJSVersion;
  Values.ZebVersion = Server.GetZebGUIVersion();
  Values.ZebmVersion = Server.GetZebGUIVersion();
  Values.ThemeVersion = Server.GetThemeVersion();
  Values.ExtFullPath = Server.GetExtFullPath();
  Values.ZebFullPath = Server.GetZebFullPath();
  Values.PackagesFullPath = Server.GetZebPackagesFullPath();
  Values.AjaxTimeout = Server.AjaxTimeout;
  Values.AsyncRequest = Server.AsyncRequest;
  const TZebConnectionFailureRecovery& Recovery = Server.ConnectionFailureRecovery;
  Values.Recovery = Recovery.Enabled;
  Values.RecoveryDetailedLog = Recovery.DetailedLog;
  Values.RecoveryShowMessage = Recovery.ShowMessage;
  Values.RecoveryErrorMessage = Recovery.ErrorMessage;
  Values.RecoveryRetryMessage = Recovery.RetryMessage;
  Values.RecoveryTextColor = Recovery.TextColor;
  Values.RecoveryShowMaskAfterErrorCount = Recovery.GetShowMaskAfterErrorCount();
  Values.CustomFiles = Server.CustomFiles.ToVector();
  Values.CustomMeta = Server.CustomMeta.ToVector();
  Values.CustomCSS = Server.CustomCSS.ToVector();
  Values.MainFormWindow = Server.MainFormDisplayMode == mfWindow;
  Values.LoginBackgroundColor = Server.BGColorLogin;
  // Without a file server UrlFileExists stays unset, and UrlExists then treats every URL as
  // present.
  if (const TZebFileServer* Files = Server.FileServer()) {
    Values.UrlFileExists = [Files](const std::string& Url) {
      // The URL is adjusted to the file server's URL path before mapping; only a confined mapping
      // whose local file is available counts as existing.
      const TZebMappedPath Mapped = Files->MapDocumentPath(AdjustDocumenUrlPath(Url, Files->Settings().UrlPath));
      return Mapped.Confined && Files->FileAvailable(Mapped.LocalPath);
    };
  }
  TZebGUIServerModule* Module = &Server;
  Values.Log = [Module](const std::string& Message) { Module->AddLog(Message); };
  return Values;
}

// --- TZebStartupPage ---------------------------------------------------------------------------

void TZebStartupPage::Log(const std::string& Message) const {
  if (FServer.Log) FServer.Log(Message);
}

bool TZebStartupPage::UrlExists(const std::string& Url) const {
  return !FServer.UrlFileExists || FServer.UrlFileExists(Url);
}

bool TZebStartupPage::IsZebTheme() const { return StartsWith(LowerCase(FSession.Theme), "zeb_"); }

// The first option found wins, in the order Ext, framework, packages, mobile, files. Example:
// UrlPath "/" and Ext version "6.2.0" give "/ext-6.2.0/". With no folder option the prefix is
// empty.
std::string TZebStartupPage::FolderPrefix(TZebLibraryFileOptions Options) const {
  const std::string& U = FSession.UrlPath;
  if (Options.Contains(upoFolderJS)) return U + ExtPath();
  if (Options.Contains(upoFolderZeb)) return U + ZebPath();
  if (Options.Contains(upoFolderZebPackages)) return U + PackagesPath();
  if (Options.Contains(upoFolderZebMobile)) return U + ZebmPath();
  if (Options.Contains(upoFolderFiles)) return U + "files/";
  return "";
}

std::string TZebStartupPage::PageSettings() const {
  std::string JS;
  if (!FSession.Mobile) JS += "zebVars._extVer=" + kQ + FServer.ExtJSVersion.substr(0, 5) + kQ + ";";
  JS += "_S_ID=" + kQ + "_S_ID=" + FSession.SessionId + kQ + ";";
  JS += "Ext.appUri=" + StrToJS(FSession.EventURI) + ";";
  // The timeout is written only when it differs from 15000, the struct's default.
  if (FServer.AjaxTimeout != 15000) JS += "Ext.Ajax.setTimeout(" + std::to_string(FServer.AjaxTimeout) + ");";
  if (!FServer.AsyncRequest) JS += "zebVars._zebAsync=false;";
  if (FSession.HasMainModule && FSession.MaskScrollable) JS += "zebVars._maskScrollable=true;";
  JS += "Ext.Date.defaultDateFormat=" + kQ + ConvertSpecialChars(FSession.ShortDateFormat) + kQ + ";";
  if (FSession.Mobile && FSession.BigModernToolkit) JS += "zebVars.fModernToolkitBig=true;";
  if (FServer.RecoveryDetailedLog) JS += "zebSyncObj.fModeAdvLog=true;";
  // With recovery off only fMode=false is written, and the recovery texts and colour are not sent.
  if (FServer.Recovery) {
    JS += std::string("zebSyncObj.errShow=") + (FServer.RecoveryShowMessage ? "true" : "false") + ";";
    JS += "zebSyncObj.errText=" + StrToJS(FServer.RecoveryErrorMessage) + ";";
    JS += "zebSyncObj.errRetryText=" + StrToJS(FServer.RecoveryRetryMessage) + ";";
    JS += "zebSyncObj.errTextColor=" + StrToJS(ZebColorToWeb(FServer.RecoveryTextColor)) + ";";
    JS += "zebSyncObj.errAfterRetry=" + std::to_string(FServer.RecoveryShowMaskAfterErrorCount) + ";";
  } else {
    JS += "zebSyncObj.fMode=false;";
  }
  if (FSession.Mobile) JS += "zebSyncObj.isTouch=true;";
  return JS;
}

void TZebStartupPage::AddPageSettings() { FContext.SetCustomJS(PageSettings()); }

void TZebStartupPage::AddFrameworkFiles() {
  FSession.Libraries.AddLibrary("ext-zebgui-min", false, {upoFolderZeb, upoPlatformDesktop});
}

// Example: entry "ext-zebgui-min" with prefix "/zeb-1.0/" gives "/zeb-1.0/ext-zebgui-min.js"; a
// full URL gets no prefix but still gets the extension.
void TZebStartupPage::AddLib(const std::string& Entry, const std::string& Prefix, bool Async, bool Defer) {
  if (Entry.empty()) return;
  std::string Lib = Entry;
  const bool StyleSheet = Lib[0] == '@';
  if (StyleSheet) Lib.erase(0, 1);
  if (!Lib.empty() && Lib[0] == '*') {
    Lib.erase(0, 1);
    if (!Lib.empty() && Lib.back() == '*') {
      while (!Lib.empty() && Lib.back() == '*') Lib.pop_back();
    } else if (StartsWith(Lib, "/")) {
      std::string Script = FSession.ScriptPath;
      while (!Script.empty() && Script.back() == '/') Script.pop_back();
      Lib = Script + Lib;
    }
  } else {
    if (!IsFullURL(Lib)) Lib = Prefix + Lib;
    const std::string Ext = StyleSheet ? ".css" : ".js";
    if (!HasExtension(Lib, Ext)) Lib += Ext;
  }
  // An entry that was only markers (such as "@" or "*") ends up empty and adds nothing.
  if (Lib.empty()) return;
  Lib = ReplaceAll(Lib, "{!rtl!}", RtlSuffix());
  Lib = ReplaceAll(Lib, "{!platform!}", FSession.Mobile ? "modern" : "classic");
  if (Contains(Lib, "{!theme!}")) {
    const std::string Themed = ReplaceAll(Lib, "{!theme!}", FSession.Theme);
    // The session theme is used when the themed URL is a full URL or its file exists; otherwise
    // the server's DefaultTheme is used. Example: a missing "neptune" file falls back to
    // "classic".
    Lib = (IsFullURL(Themed) || UrlExists(Themed)) ? Themed : ReplaceAll(Lib, "{!theme!}", FServer.DefaultTheme);
  }
  // A page built again for the same session must not list a file twice.
  if (Contains(FContext.Libraries(), TExtThread::LibraryTag(Lib, StyleSheet, Async, Defer))) return;
  FContext.SetLibrary(Lib, StyleSheet, Async, Defer);
}

void TZebStartupPage::AddFiles() {
  for (const TZebLibraryEntry& Entry : FSession.Libraries.Entries()) {
    if (!ZebLibraryFitsPlatform(Entry.Options, FSession.Mobile)) continue;
    AddLib(Entry.Text, FolderPrefix(Entry.Options), Entry.Options.Contains(upoAsync), Entry.Options.Contains(upoDefer));
  }
  // Server custom files come before session custom files, and both follow the library entries.
  for (const std::vector<std::string>* Files : {&FServer.CustomFiles, &std::as_const(FSession.CustomFiles)})
    for (const std::string& Setting : *Files) AddLib(ZebPrepareCustomFile(Setting), FSession.UrlPath, false, false);

  std::vector<std::string> Paths, Requires, SyncRequires;
  std::string Loader;
  for (const TZebLibraryEntry& Entry : FSession.Dependencies.Entries()) {
    if (!ZebLibraryFitsPlatform(Entry.Options, FSession.Mobile)) continue;
    const std::string& Text = Entry.Text;
    const std::string X = FolderPrefix(Entry.Options);
    // "@@name" goes to Ext.syncRequire and "@name" to Ext.require, without any folder. The other
    // forms need a folder prefix, and text in none of the forms is dropped.
    if (StartsWith(Text, "@@")) {
      SyncRequires.push_back(StrToJS(Text.substr(2)));
    } else if (StartsWith(Text, "@")) {
      Requires.push_back(StrToJS(Text.substr(1)));
    } else if (!X.empty()) {
      if (StartsWith(Text, "#")) {
        // "#file" loads X + file + ".js" when the application launches, through the script loader.
        Loader += "Ext.Loader.loadScript(" + StrToJS(X + Text.substr(1) + ".js") + ");";
      } else if (const std::size_t Eq = Text.find('='); Eq != std::string::npos) {
        std::string Path = Text.substr(Eq + 1);
        while (StartsWith(Path, "/")) Path.erase(0, 1);
        // "ns=path" maps a namespace to a folder, with the path's leading slashes removed.
        // Example: "MyLib=/lib/my" in the framework folder with version "1.0" and UrlPath "/"
        // gives "MyLib":"/zeb-1.0/lib/my".
        Paths.push_back(StrToJS(Text.substr(0, Eq)) + ":" + StrToJS(X + Path));
      }
    }
  }
  auto Join = [](const std::vector<std::string>& Items) {
    std::string Out;
    for (const auto& Item : Items) Out += (Out.empty() ? "" : ",") + Item;
    return Out;
  };
  std::string Dependencies;
  // The block is written only when there is something to load. Caching is off only while these
  // classes load and is switched back on at the end.
  if (!Paths.empty() || !Requires.empty() || !SyncRequires.empty()) {
    const std::string LFCR = "\n\r";
    Dependencies = "<script type=" + kQ + "text/javascript" + kQ + ">" + LFCR;
    if (!Paths.empty())
      Dependencies += "Ext.Loader.setConfig({disableCaching:false,enabled:true,paths:{" + Join(Paths) + "}});";
    if (!Requires.empty()) Dependencies += "Ext.require([" + Join(Requires) + "]);";
    if (!SyncRequires.empty()) Dependencies += "Ext.syncRequire([" + Join(SyncRequires) + "]);";
    Dependencies += "Ext.Loader.setConfig({disableCaching:true})" + LFCR + "</script>" + LFCR;
  }
  // Both values are set even when empty.
  FContext.SetDependencies(Dependencies);
  FContext.SetScriptLoader(Loader);
}

void TZebStartupPage::SetZebThemeCSS() {
  // The common theme sheet is always added, also when the theme file below is missing.
  FSession.Libraries.AddLibrary("css/zeb-xtheme-common.css", true, {upoFolderZeb, upoPlatformDesktop});
  const std::string V = FSession.Theme + FSession.ThemeExtension;
  const bool ZebTheme = IsZebTheme();
  const std::string File = ZebTheme ? FServer.PackagesFullPath + "themes/css/zeb-xtheme-" + V + ".css"
                                    : FServer.ZebFullPath + "css/zeb-xtheme-" + V + ".css";
  // A missing theme file is logged and adds no theme-specific sheet.
  if (!FileExistsOnDisk(File)) {
    Log("Requested Theme File not found:" + File);
    return;
  }
  if (ZebTheme) {
    // A zeb_ theme takes its sheet from the packages folder and also gets zeb-xtheme.css after it.
    FSession.Libraries.AddLibrary("themes/css/zeb-xtheme-" + V + ".css", true, {upoFolderZebPackages, upoPlatformDesktop});
    FSession.Libraries.AddLibrary("css/zeb-xtheme.css", true, {upoFolderZeb, upoPlatformDesktop});
  } else {
    FSession.Libraries.AddLibrary("css/zeb-xtheme-" + V + ".css", true, {upoFolderZeb, upoPlatformDesktop});
  }
}

void TZebStartupPage::SetCustomMeta() {
  const std::string Meta = JoinLines(FServer.CustomMeta);
  // An empty list leaves the previous value in place.
  if (!Meta.empty()) FContext.FCustomMeta = Meta;
}

void TZebStartupPage::SetCustomCSS() {
  const std::string Css = JoinLines(FServer.CustomCSS);
  if (!Css.empty()) FContext.FCustomCSS = ZebStyleElement(Css);
}

std::string TZebStartupPage::GetAppIcon() {
  // The icon must first exist in the global cache folder on disk; without a cache path there is no
  // icon.
  if (FSession.GlobalCachePath.empty() || !FileExistsOnDisk(FSession.GlobalCachePath + "favicon.ico")) return "";
  // The session's own copy: the file server makes it when the browser first
  // asks for it, so that a session that never does leaves nothing on disk.
  std::string Url = FSession.GlobalCacheURL + "favicon.ico";
  if (FSession.FaviconLocalCache && !FSession.LocalCachePath.empty()) Url = FSession.LocalCacheURL + "favicon.ico";
  // A link the file server cannot answer would only make a failed request.
  if (!UrlExists(Url)) Url = FSession.GlobalCacheURL + "favicon.ico";
  if (!UrlExists(Url)) return "";
  // The URL is kept even when the icon is hidden. With FaviconVisible false the link is left as it
  // was.
  FSession.AppIconUrl = Url;
  if (FSession.FaviconVisible)
    FSession.FaviconLink = "<link REL=" + kQ + "SHORTCUT ICON" + kQ + " HREF=" + kQ + HtmlEncode(Url) + kQ + ">";
  return FSession.FaviconLink;
}

bool TZebStartupPage::LocaleLineWanted() const {
  const std::string& Language = FSession.Language;
  // English never gets a locale line, and neither does a language that fails IsPlainLanguage.
  if (Language == "en" || !IsPlainLanguage(Language)) return false;
  // A language without a locale file would only make a failed request.
  if (!FServer.ExtFullPath.empty() && !FileExistsOnDisk(GetLocalePath() + "locale-" + GetLanguageFile() + ".js"))
    return false;
  return true;
}

std::string TZebStartupPage::BodyStyleScript() const {
  // Only a session that created its login form gets these body styles.
  if (!FSession.LoginFormCreated) return "";
  std::string JS;
  if (!FSession.LoginBackgroundImageUrl.empty()) {
    if (FSession.LoginBackgroundFit) JS += "document.body.style.backgroundSize=" + kQ + "100% 100vh" + kQ + ";";
    JS += "document.body.style.backgroundImage=" + kQ + "url(" + ConvertSpecialChars(FSession.LoginBackgroundImageUrl) +
          ")" + kQ + ";";
  }
  // White is treated as no colour and writes nothing.
  if (FServer.LoginBackgroundColor != clWhite)
    JS += "document.body.style.backgroundColor=" + kQ + ZebColorToWeb(FServer.LoginBackgroundColor) + kQ + ";";
  return JS;
}

std::string TZebStartupPage::JSStartUp(const std::string& Script) const {
  const std::string U = ZebHtmlEscape(FSession.UrlPath);
  const std::string J = ExtPath();
  const std::string F = ZebPath();
  const std::string P = PackagesPath();
  const std::string T = ZebHtmlEscape(FSession.Theme);
  const std::string R = RtlSuffix();
  const bool ZebTheme = IsZebTheme();
  // A blank session title falls back to the server title.
  const std::string Title = Trim(FSession.Title).empty() ? FServer.Title : FSession.Title;
  const bool Main = FSession.HasMainModule;

  std::string H;
  H += "<!DOCTYPE html>" + kCRLF + "<html lang=" + kQ + ZebHtmlEscape(FSession.Language) + kQ + ">" + kCRLF;
  H += "<head>" + kCRLF;
  H += "<meta http-equiv=" + kQ + "X-UA-Compatible" + kQ + " content=" + kQ + "IE=edge" + kQ + ">" + kCRLF;
  H += "<title>" + ZebHtmlEscape(Title) + "</title>" + kCRLF;
  // Without a main module the viewport uses 1.0, 10.0 and user scaling on.
  H += "<meta name=" + kQ + "viewport" + kQ + " content=" + kQ + "width=device-width, initial-scale=" +
       OneDecimal(Main ? FSession.InitialScale : 1.0) + ", maximum-scale=" + OneDecimal(Main ? FSession.MaximumScale : 10.0) +
       ", user-scalable=" + ((Main ? FSession.UserScalable : true) ? "yes" : "no") + kQ + ">" + kCRLF;
  H += "<meta http-equiv=" + kQ + "content-type" + kQ + " content=" + kQ + "charset=" + ZebHtmlEscape(FContext.CharSet) +
       kQ + " />" + kCRLF;
  H += "<meta http-equiv=" + kQ + "cache-control" + kQ + " content=" + kQ + "no-cache" + kQ + ">" + kCRLF;
  H += "<meta http-equiv=" + kQ + "pragma" + kQ + " content=" + kQ + "no-cache" + kQ + ">" + kCRLF;
  H += "<meta http-equiv=" + kQ + "expires" + kQ + " content=" + kQ + "-1" + kQ + ">" + kCRLF;
  if (!FSession.FaviconLink.empty()) H += FSession.FaviconLink + kCRLF;
  H += FContext.FCustomMeta + kCRLF;
  H += "<link rel=stylesheet href=" + kQ + U + F + "css/zeb-ext.css" + kQ + " />" + kCRLF;
  // Example: theme "neptune", Ext "6.2.0", UrlPath "/" and Rtl give
  // "/ext-6.2.0/build/classic/theme-neptune/resources/theme-neptune-all-rtl.css".
  const std::string S = ZebTheme ? P + "themes/ext-theme-" + T + "/resources/ext-theme-" + T + "-all"
                                 : J + kBuild + "classic/theme-" + T + "/resources/theme-" + T + "-all";
  H += "<link rel=stylesheet href=" + kQ + U + S + R + ".css" + kQ + " />" + kCRLF;
  if (FSession.IsIE) H += "<script src=" + kQ + U + F + "bluebird/bluebird.min.js" + kQ + "></script>" + kCRLF;
  // The Ext build comes before the theme, framework and locale scripts, which run against Ext when
  // they load.
  H += "<script src=" + kQ + U + J + kBuild + FContext.ExtBuild + R + ".js" + kQ + "></script>" + kCRLF;
  if (ZebTheme)
    H += "<script src=" + kQ + U + P + "themes/ext-theme-" + T + "/ext-theme-" + T + ".js" + kQ + "></script>" + kCRLF;
  else
    H += "<script src=" + kQ + U + J + kBuild + "classic/theme-" + T + "/theme-" + T + ".js" + kQ + "></script>" + kCRLF;
  H += "<script src=" + kQ + U + F + "ext-zebcommon-min.js" + kQ + "></script>" + kCRLF;
  H += "<script src=" + kQ + U + F + "ext-sync" + "-min" + ".js" + kQ + "></script>" + kCRLF;
  if (LocaleLineWanted())
    H += "<script src=" + kQ + U + J + kBuild + "classic/locale/locale-" + GetLanguageFile() + ".js" + kQ + "></script>" +
         kCRLF;
  // Dependencies, styles and libraries come after the framework scripts.
  H += FContext.Dependencies() + FContext.GetStyle() + FContext.Libraries();
  if (Main && FSession.Scrollable && FServer.MainFormWindow)
    H += ZebStyleElement(".x-viewport > .x-body {position:relative !important;}") + kCRLF;
  if (Main && FSession.DisableChromeRefresh) H += ZebStyleElement("body {overflow-y: hidden !important;}") + kCRLF;
  H += FContext.FCustomCSS + kCRLF;
  H += "</head>" + kCRLF;
  H += "<script>" + kCRLF;

  std::string JS;
  // The page settings stand before Ext.application, so the client variables are set before launch
  // runs.
  if (!FContext.CustomJS().empty()) JS += FContext.CustomJS() + kCRLF;
  JS += "Ext.application({name:" + kQ + "zebApplication" + kQ + ",launch: function(){" + FContext.ScriptLoader() +
        "setTimeout(function(){Ext.get(" + kQ + "loading" + kQ + ").remove();Ext.get(" + kQ + "loading-mask" + kQ +
        ").fadeOut({remove:true});},250);" + "Ext.BLANK_IMAGE_URL=" + kQ + ConvertSpecialChars(FSession.UrlPath) + J +
        kBuild + "classic/theme-classic/resources/images/tree/s.gif" + kQ + ";" + kCRLF;
  JS += "Ext.BLANK_IMAGE_SRC=" + kQ + "<img src=" + kQ + "+Ext.BLANK_IMAGE_URL+" + kQ + ">" + kQ + ";" + kCRLF;
  JS += "TextMetrics=new Ext.util.TextMetrics(Ext.getBody());" + kCRLF;
  JS += "var _ajxerr=false;_ifrm_(" + kQ + "FRM_" + FSession.SessionId + kQ + ");" +
        (FSession.ShowAjaxErrors ? "_showAjaxErr=true;" : "") + "_ajxflerr=" + StrToJS(FSession.UnavailableMessage) + ";" +
        BodyStyleScript() + "Download=Ext.DomHelper.append(document.body,{tag:" + kQ + "iframe" + kQ + ",cls:" + kQ +
        "x-hidden" + kQ + "});" + "try{" + Script + "}catch(e){" + "throw e;" + "alert(e.message)}" + "}});" + kCRLF;
  const std::string Unload = "window.addEventListener(" + kQ + "unload" + kQ + ", function(){_cunld_()}, false);" + kCRLF;
  if (Main) {
    // A non-main page always notifies the server on unload; a main page does so only with
    // TerminateOnBrowserClose.
    if (FSession.TerminateOnBrowserClose) JS += Unload;
    if (FSession.WarnOnBack)
      JS += "window.onbeforeunload=function(e){if(e){e.returnValue=" + kQ + " " + kQ + ";}return " + kQ + " " + kQ + "};" +
            kCRLF;
    else
      JS += "window.onbeforeunload=null;" + kCRLF;
  } else {
    JS += Unload;
  }
  // The whole script, including the session's own code, goes through the escape, so no part of it
  // can close the script element early.
  H += ZebScriptElementSafe(JS);
  H += "</script>" + kCRLF;
  H += "<body>" + kCRLF;
  // These are the elements that launch removes 250 ms after it starts.
  H += "<div id=" + kQ + "loading-mask" + kQ + "></div><div id=" + kQ + "loading" + kQ + "><div class=" + kQ +
       "loading-indicator" + kQ + ">" + FSession.LoadingMessage + "</div></div>" + kCRLF;
  // FCustomHTML stands after the body and before the closing html tag.
  H += "<div id=body></div><noscript>This web application requires JavaScript enabled</noscript>" + std::string("</body>") +
       kCRLF + FContext.FCustomHTML + "</html>";
  return H;
}

}  // namespace zeb
