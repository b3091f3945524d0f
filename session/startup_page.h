#pragma once
// The start-up page of a session: the HTML document that loads Ext JS, the
// theme, the framework's client files and the registered libraries, sets the
// client variables, and runs the collected script in the application's launch
// function; plus the preparation steps the session runs on its first request
// (theme style sheets, custom meta and CSS, page icon) and on every page
// request (page settings, framework files, library lists).
//
// The session layer fills TZebStartupServer once (ZebStartupServerOf) and
// TZebStartupSession per page, then calls, per page request:
//   page.AddPageSettings(); page.AddFrameworkFiles(); page.AddFiles();
//   std::string html = page.JSStartUp(finishedScript);
// and on the first request SetZebThemeCSS, SetCustomMeta, SetCustomCSS and
// GetAppIcon. Everything is written into the session's TExtThread fields.

#include <functional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "session/library_list.h"

namespace zeb {

class TExtThread;
class TZebGUIServerModule;

// Server-wide values the page needs.
struct TZebStartupServer {
  std::string Title;
  std::string ExtJSVersion = "6.2.0";  // J = "ext-" + version + "/"
  std::string ZebVersion;              // F = "zeb-" + version + "/"
  std::string ZebmVersion;             // "zebm-" + version + "/"
  std::string ThemeVersion;            // P = "zebpackages-" + version + "/"
  // Folders on disk (trailing "/"), for the existence checks; empty: not checked.
  std::string ExtFullPath;
  std::string ZebFullPath;
  std::string PackagesFullPath;
  int AjaxTimeout = 15000;
  bool AsyncRequest = true;
  // Connection-failure recovery.
  bool Recovery = true;
  bool RecoveryDetailedLog = false;
  bool RecoveryShowMessage = true;
  std::string RecoveryErrorMessage = "Connection Error";
  std::string RecoveryRetryMessage = "Retrying...";
  TColor RecoveryTextColor = 0xAA5500;
  int RecoveryShowMaskAfterErrorCount = 1;
  std::vector<std::string> CustomFiles;
  std::vector<std::string> CustomMeta;
  std::vector<std::string> CustomCSS;
  bool MainFormWindow = true;  // main form display mode mfWindow
  TColor LoginBackgroundColor = clWhite;
  std::string DefaultTheme = "classic";
  // Whether the file a URL path maps to exists (the static-file mapping);
  // unset: every file counts as present.
  std::function<bool(const std::string& Url)> UrlFileExists;
  std::function<void(const std::string& Message)> Log;
};

// Per-session values.
struct TZebStartupSession {
  std::string SessionId;
  std::string UrlPath = "/";     // U
  std::string ScriptPath;        // prefix of custom files given with a leading "/"
  std::string EventURI;          // MethodURI("HandleEvent")
  std::string Theme = "classic"; // T
  std::string ThemeExtension;    // the theme's custom extension (theme files only)
  bool Rtl = false;
  bool Mobile = false;
  bool IsIE = false;
  std::string Language = "en";   // FLanguage
  std::string Title;             // main module title; blank: the server's
  std::string ShortDateFormat = "m/d/Y";  // already in Ext's notation (NativeToExtDateFormat)
  std::string LoadingMessage = "Loading...";
  std::string UnavailableMessage = "Communication Error";
  bool ShowAjaxErrors = false;
  bool BigModernToolkit = false;
  // Main module settings; without a main module the defaults below apply.
  bool HasMainModule = false;
  double InitialScale = 1.0;
  double MaximumScale = 10.0;
  bool UserScalable = true;
  bool Scrollable = false;
  bool MaskScrollable = false;
  bool DisableChromeRefresh = false;
  bool TerminateOnBrowserClose = false;
  bool WarnOnBack = false;  // back-button action bbaWarnUser
  // Login background (only when the session created its login form).
  bool LoginFormCreated = false;
  std::string LoginBackgroundImageUrl;
  bool LoginBackgroundFit = false;
  std::vector<std::string> CustomFiles;
  TZebLibraryList Libraries;
  TZebLibraryList Dependencies;
  // Page icon: the global cache folder and URLs of the session.
  std::string GlobalCachePath;
  std::string GlobalCacheURL;
  std::string LocalCachePath;
  std::string LocalCacheURL;
  bool FaviconVisible = true;
  bool FaviconLocalCache = true;
  std::string FaviconLink;  // made by GetAppIcon on the first request
  std::string AppIconUrl;   // the icon's URL (also when the page shows none)
};

// Colour in web notation: "#" + red, green, blue as upper-case hexadecimal.
std::string ZebColorToWeb(TColor Color);
// A custom file setting prepared for AddLib; empty when it is to be ignored.
std::string ZebPrepareCustomFile(const std::string& Setting);
// Custom CSS text enclosed in a style element unless it already is one.
std::string ZebStyleElement(const std::string& Css);
// FLanguage with "-" replaced by "_".
std::string ZebLanguageFile(const std::string& Language);
// The Ext JS locale folder below the Ext folder on disk.
std::string ZebLocalePath(const std::string& ExtFullPath);
// Text safe inside an HTML attribute value or element ("&", "<", ">", quotes).
std::string ZebHtmlEscape(const std::string& Text);
// Script text that cannot end the script element it stands in: "</script"
// and "<!--" are written so that the JavaScript meaning is unchanged.
std::string ZebScriptElementSafe(const std::string& Script);

// The server values from the server module (after start-up).
TZebStartupServer ZebStartupServerOf(TZebGUIServerModule& Server);

class TZebStartupPage {
 public:
  TZebStartupPage(TExtThread& Context, const TZebStartupServer& Server, TZebStartupSession& Session)
      : FContext(Context), FServer(Server), FSession(Session) {}

  // Path pieces: U, J, F, P, the mobile framework path, R, and the platform name.
  std::string URLPath() const { return FSession.UrlPath; }
  std::string ExtPath() const { return "ext-" + FServer.ExtJSVersion + "/"; }
  std::string ZebPath() const { return "zeb-" + FServer.ZebVersion + "/"; }
  std::string PackagesPath() const { return "zebpackages-" + FServer.ThemeVersion + "/"; }
  std::string ZebmPath() const { return "zebm-" + FServer.ZebmVersion + "/"; }
  std::string RtlSuffix() const { return FSession.Rtl ? "-rtl" : ""; }
  bool IsZebTheme() const;
  // The prefix path X of a library entry's folder option.
  std::string FolderPrefix(TZebLibraryFileOptions Options) const;

  // The page settings, in their order, as one text (also added to FCustomJS
  // by AddPageSettings).
  std::string PageSettings() const;
  void AddPageSettings();
  // Adds "ext-zebgui-min" (framework folder, desktop) to the session's libraries.
  void AddFrameworkFiles();
  // Library, custom-file and dependency lists into FLibraries, FDependencies, FScriptLoader.
  void AddFiles();
  void AddLib(const std::string& Entry, const std::string& Prefix, bool Async, bool Defer);
  // First request: theme style sheets, custom meta and CSS, page icon.
  void SetZebThemeCSS();
  void SetCustomMeta();
  void SetCustomCSS();
  // The favicon link (kept in the session values for JSStartUp); empty when there is none.
  std::string GetAppIcon();
  std::string GetLocalePath() const { return ZebLocalePath(FServer.ExtFullPath); }
  std::string GetLanguageFile() const { return ZebLanguageFile(FSession.Language); }

  // The HTML document around the finished script.
  std::string JSStartUp(const std::string& Script) const;
  // The body style script of a login page.
  std::string BodyStyleScript() const;

 private:
  void Log(const std::string& Message) const;
  bool UrlExists(const std::string& Url) const;
  bool LocaleLineWanted() const;

  TExtThread& FContext;
  const TZebStartupServer& FServer;
  TZebStartupSession& FSession;
};

}  // namespace zeb
