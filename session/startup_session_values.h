#pragma once
// The per-session values of the start-up page, read from a session: paths,
// theme, language, messages and the main module's page settings. The lists,
// custom files and icon link kept in the values are left as they are, so one
// TZebStartupSession lives as long as the session and is refreshed for every
// page it builds. The session's page bridge then reads:
//
//   TZebStartupSession FStartup;                      // session member
//   FStartup.Libraries = ZebGlobalLibraries().Copy(); // at creation
//
//   TZebStartupServer Server = ZebStartupServerOf(*Session.Server());
//   ZebStartupSessionFrom(Session, FStartup);
//   TZebStartupPage Page(Session, Server, FStartup);
//   first request:  Page.SetZebThemeCSS(); Page.SetCustomMeta();
//                   Page.SetCustomCSS(); Page.GetAppIcon();
//   page request:   Page.AddPageSettings(); Page.AddFrameworkFiles(); Page.AddFiles();
//   PrepareResponse: Page.JSStartUp(Script)
//
// The server module registers its own libraries once after its folders are
// known: ZebRegisterServerLibraries(ZebGlobalLibraries(), IncludeFontAwesome4,
// !Options.Contains(soDontLoadJQueryLib), GetExtFullPath()).

#include <string>

#include "session/startup_page.h"

namespace zeb {

class TZebGUISession;

void ZebStartupSessionFrom(TZebGUISession& Session, TZebStartupSession& Values);

// A session theme split into the theme and its custom extension ("gray.big"
// gives "gray" and ".big"); "default" or empty means "classic".
void ZebSplitTheme(const std::string& Theme, std::string& Name, std::string& Extension);

}  // namespace zeb
