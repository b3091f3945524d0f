#pragma once
// The session's bridge to the start-up page: the parts of the page prepared
// on the first request, the page settings, the library tags and the HTML
// document. Kept apart so that the session does not depend on how the page
// is written.

#include <string>

namespace zeb {

class TZebGUISession;
struct TZebStartupSession;

// The page values a session keeps for its life (libraries copied from the
// global list at creation).
TZebStartupSession* ZebNewStartupValues();
void ZebDeleteStartupValues(TZebStartupSession* Values);

// First request: theme style sheets, custom meta, custom CSS, icon.
void ZebPreparePageParts(TZebGUISession& Session, const std::string& Theme);
void ZebSetThemeCSS(TZebGUISession& Session, const std::string& Theme);
// Page request: the start-up settings into the custom script.
void ZebAddPageSettings(TZebGUISession& Session);
void ZebAddFrameworkFiles(TZebGUISession& Session);
// The library, custom-file and dependency lists into the page's tags.
void ZebAddFiles(TZebGUISession& Session);
// The HTML document around the finished script.
std::string ZebStartUpPage(TZebGUISession& Session, const std::string& Script);

}  // namespace zeb
