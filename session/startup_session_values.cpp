/*
 * Fills a TZebStartupSession from a live session: first the session's own paths, theme, language
 * and messages, then the main module's page settings when there is one, then the favicon flags and
 * cache locations when the session has a server. Fields that a skipped branch would set keep
 * whatever they held before, so a reused object can still carry values from an earlier call.
 */
#include "session/startup_session_values.h"

#include "http/cache_folders.h"
#include "js/date_format.h"
#include "js/js_string_utils.h"
#include "server/server_module.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void ZebSplitTheme(const std::string& Theme, std::string& Name, std::string& Extension) {
  const std::string Trimmed = Trim(Theme);
  // Only the first dot splits: "a.b.c" gives "a" and ".b.c". With no dot, substr(0, npos) takes
  // the whole trimmed text and Extension stays empty.
  const std::size_t Dot = Trimmed.find('.');
  Name = Trimmed.substr(0, Dot);
  Extension = Dot == std::string::npos ? std::string() : Trimmed.substr(Dot);
  if (Name.empty() || SameText(Name, "default")) Name = "classic";
}

void ZebStartupSessionFrom(TZebGUISession& Session, TZebStartupSession& Values) {
  Values.SessionId = Session.SessionId();
  Values.UrlPath = Session.GetURLPath();
  Values.ScriptPath = Session.ScriptPath();
  Values.EventURI = Session.MethodURI("HandleEvent");
  ZebSplitTheme(Session.Theme(), Values.Theme, Values.ThemeExtension);
  Values.Mobile = Session.IsMobile();
  Values.IsIE = Session.IsIE();
  // An empty session language falls back to "en".
  Values.Language = Session.FLanguage.empty() ? std::string("en") : Session.FLanguage;
  Values.LoadingMessage = Session.LoadingMessage();
  Values.UnavailableMessage = Session.UnavailableErrMsg();
  Values.ShowAjaxErrors = Session.ShowAjaxErrors();
  Values.LoginFormCreated = Session.LoginFormCreated();
  Values.ShortDateFormat = NativeToExtDateFormat(Session.GetFormatSettings().ShortDateFormat);

  const TZebMainModuleBase* Main = Session.MainModule();
  Values.HasMainModule = Main != nullptr;
  if (Main) {
    Values.Title = Main->Title;
    Values.Rtl = Main->RTL;
    Values.InitialScale = Main->DesktopViewport.InitialScale;
    Values.MaximumScale = Main->DesktopViewport.MaximumScale;
    Values.UserScalable = Main->DesktopViewport.UserScalable;
    Values.Scrollable = Main->DesktopViewport.Scrollable;
    Values.MaskScrollable = Main->DesktopViewport.MaskScrollable;
    Values.DisableChromeRefresh = Main->DisableChromeRefresh;
    Values.TerminateOnBrowserClose = Main->TerminateOnBrowserClose;
    // True only for bbaWarnUser; any other action leaves the back button unguarded.
    Values.WarnOnBack = Main->BackButtonAction == bbaWarnUser;
    // LoginBackgroundURL is a non-const virtual, so the const pointer is cast for the call. It is
    // asked only when a login form exists, and it writes the fit flag straight into Values.
    if (Values.LoginFormCreated)
      Values.LoginBackgroundImageUrl =
          const_cast<TZebMainModuleBase*>(Main)->LoginBackgroundURL(Values.LoginBackgroundFit);
  }

  if (TZebGUIServerModule* Server = Session.Server()) {
    Values.FaviconVisible = Server->FaviconOptions.Contains(foVisible);
    Values.FaviconLocalCache = Server->FaviconOptions.Contains(foLocalCache);
    // The cache folders come from the server's global cache path, process cache name and URL
    // signature. The session entry pairs this session's id with its URL path for the per-session
    // paths and URLs.
    const TZebCacheFolders Cache(Server->GetGlobalCachePath(), Server->ProcessCacheName(),
                                 Server->GetExtJSURLSignature());
    const TZebCacheSession CacheSession{Session.SessionId(), Values.UrlPath};
    Values.GlobalCachePath = Cache.GetGlobalCachePath();
    Values.GlobalCacheURL = Cache.GetGlobalCacheURL(&CacheSession);
    Values.LocalCachePath = Cache.GetLocalCachePath(&CacheSession);
    Values.LocalCacheURL = Cache.GetLocalCacheURL(&CacheSession);
  }
}

}  // namespace zeb
