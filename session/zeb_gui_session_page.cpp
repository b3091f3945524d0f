#include "session/zeb_gui_session_page.h"

#include "http/terminate_page.h"
#include "js/js_encoding.h"
#include "server/server_module.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

void ZebPreparePageParts(TZebGUISession& Session, const std::string& Theme) { Session.SetZebThemeCSS(Theme); }

void ZebSetThemeCSS(TZebGUISession&, const std::string&) {}

void ZebAddPageSettings(TZebGUISession& Session) {
  Session.SetCustomJS("_S_ID=\"_S_ID=" + Session.SessionId() + "\";");
  Session.SetCustomJS("Ext.appUri=" + StrToJS(Session.MethodURI("HandleEvent")) + ";");
}

void ZebAddFrameworkFiles(TZebGUISession&) {}

void ZebAddFiles(TZebGUISession&) {}

std::string ZebStartUpPage(TZebGUISession& Session, const std::string& Script) {
  const std::string Title = HtmlEscape(Session.MainModule() && !Session.MainModule()->Title.empty()
                                           ? Session.MainModule()->Title
                                           : Session.Server()->Title);
  return "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>" + Title + "</title>\r\n" + Session.Libraries() +
         "</head>\r\n<script>\r\n" + Session.CustomJS() + "\r\n" + Script + "\r\n</script>\r\n<body>\r\n" +
         "<div id=\"loading-mask\"></div><div id=\"loading\"><div class=\"loading-indicator\">" +
         HtmlEscape(Session.LoadingMessage()) + "</div></div>\r\n<div id=body></div></body>\r\n</html>";
}

}  // namespace zeb
