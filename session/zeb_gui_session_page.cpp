/*
 * Builds the start-up page for a GUI session through short-lived page writers. Each entry point
 * constructs a TPage over the session's server and startup values, calls one writer method, and
 * discards the writer. ZebNewStartupValues and ZebDeleteStartupValues create and release the
 * per-session values that every page writer reads.
 */
#include "session/zeb_gui_session_page.h"

#include "server/server_module.h"
#include "session/startup_page.h"
#include "session/startup_session_values.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// The page writer over the session's values, refreshed for this page.
struct TPage {
  // Declared before Page so it is built first; Page's constructor receives it.
  TZebStartupServer Server;
  TZebStartupPage Page;
  explicit TPage(TZebGUISession& Session)
      : Server(ZebStartupServerOf(*Session.Server())), Page(Session, Server, Values(Session)) {
    // Runs after Page is constructed, so the values are refreshed from the session before any
    // writer method below uses them.
    ZebStartupSessionFrom(Session, Session.StartupValues());
  }
  static TZebStartupSession& Values(TZebGUISession& Session) { return Session.StartupValues(); }
};

}  // namespace

// The caller owns the result and must release it with ZebDeleteStartupValues.
TZebStartupSession* ZebNewStartupValues() {
  auto* Values = new TZebStartupSession();
  Values->Libraries = ZebGlobalLibraries().Copy();
  Values->Dependencies = ZebGlobalDependencies().Copy();
  return Values;
}

void ZebDeleteStartupValues(TZebStartupSession* Values) { delete Values; }

// The theme is stored on the session before the writer is built, so the writer starts from it;
// meta, CSS and icon then come from one writer.
void ZebPreparePageParts(TZebGUISession& Session, const std::string& Theme) {
  Session.SetZebThemeCSS(Theme);
  TPage P(Session);
  P.Page.SetCustomMeta();
  P.Page.SetCustomCSS();
  P.Page.GetAppIcon();
}

void ZebSetThemeCSS(TZebGUISession& Session, const std::string&) { TPage(Session).Page.SetZebThemeCSS(); }

void ZebAddPageSettings(TZebGUISession& Session) { TPage(Session).Page.AddPageSettings(); }

void ZebAddFrameworkFiles(TZebGUISession& Session) { TPage(Session).Page.AddFrameworkFiles(); }

void ZebAddFiles(TZebGUISession& Session) { TPage(Session).Page.AddFiles(); }

std::string ZebStartUpPage(TZebGUISession& Session, const std::string& Script) {
  return TPage(Session).Page.JSStartUp(Script);
}

}  // namespace zeb
