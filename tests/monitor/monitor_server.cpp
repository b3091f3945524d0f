/*
 * Wraps the in-process server so tests can set the monitor's options and login handler and act on
 * a live session from the test thread. The constructor's callback adjusts the module's options and
 * handler. InSession holds a session's lock and thread scope around an action and returns only the
 * response text added during it. InMonitor narrows InSession to the session's control panel form.
 * OpenPage and PostLogin speak raw HTTP from a chosen source address, and PostLogin finds the
 * login controls' JS names in the page OpenPage fetched, through TwinOf.
 */
#include "monitor/monitor_server.h"

#include <cstdio>
#include <regex>
#include <stdexcept>

#include "forms/zeb_main_module.h"
#include "platform/http_util.h"
#include "js/thread_scope.h"
#include "monitor/server_control_panel_form.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb::monitortest {

// Config is moved into the callback. Options are only included when a flag is set, so a false flag
// leaves the option as the module already has it.
TMonitorServer::TMonitorServer(TMonitorConfig Config)
    : TInProcessServer({}, "Monitor Server", [Config = std::move(Config)](TZebGUIServerModule& Module) {
        if (Config.SessionMonitor) Module.Options.Include(soEnableSessionMonitor);
        if (Config.Admin) Module.Options.Include(soEnableSessionMonitorAdmin);
        // Sessions of the tests live until the test ends them.
        Module.Options.Exclude(soWipeShadowSessions);
        if (Config.Login) {
          // The handler is copied out of Config so the installed lambda owns it; the adapter drops
          // the TObject* sender the module passes.
          auto Login = Config.Login;
          Module.OnControlPanelLogin = [Login](TObject*, const std::string& User, const std::string& Password,
                                               bool& Valid, int Attempt) { Login(User, Password, Valid, Attempt); };
        }
      }) {}

int TMonitorServer::SessionCount() {
  // Gives 0 when the session layer is not a TZebSessionLayer, rather than dereferencing a null
  // cast.
  auto* Layer = dynamic_cast<TZebSessionLayer*>(Module().SessionLayer());
  return Layer ? Layer->Manager()->Sessions().Count() : 0;
}

std::string TMonitorServer::InSession(const std::string& Id, const std::function<void(TZebGUISession&)>& Action) {
  TZebGUISession* Session = FindSession(Id);
  if (!Session) throw std::runtime_error("no session " + Id);
  Session->LockSession();
  TZebThreadVarRecord Saved;
  SetThreadScope(Session, Saved);
  // The response length before the action is remembered so only what the action appends is
  // returned, not the whole response text.
  const std::size_t Before = Session->Response.str().size();
  std::string Written;
  try {
    Action(*Session);
    // std::min keeps substr from throwing out_of_range if the response got shorter during the
    // action; an empty string comes back instead.
    Written = Session->Response.str().substr(std::min(Before, Session->Response.str().size()));
  } catch (...) {
    // Scope and lock are undone before rethrowing, so a throwing action leaves the session usable
    // for later requests and tests.
    SetThreadScope(Saved);
    Session->ReleaseSession();
    throw;
  }
  SetThreadScope(Saved);
  Session->ReleaseSession();
  return Written;
}

std::string TMonitorServer::InMonitor(const std::string& Id,
                                      const std::function<void(TServerControlPanelForm&)>& Action) {
  return InSession(Id, [&](TZebGUISession& Session) {
    TZebMainModuleBase* Module = Session.MainModule();
    // Before a login succeeds the main form is not the control panel, so the cast gives null and
    // the throw names the session.
    auto* Form = Module ? dynamic_cast<TServerControlPanelForm*>(Module->MainForm()) : nullptr;
    if (!Form) throw std::runtime_error("session " + Id + " shows no monitor");
    Action(*Form);
  });
}

TPage OpenPage(int Port, const std::string& Path, const std::string& Source) {
  TPage Page;
  Page.Reply = test::SendRaw(Port,
                             "GET " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                             "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n\r\n",
                             Source);
  // Tests read an empty Id as "no session was given", for example when the address is refused.
  Page.Id = Page.Reply.Header("session_id");
  return Page;
}

// The login dialog's twins in its page: name -> JS name.
std::string TwinOf(const std::string& Page, const std::string& Name) {
  std::smatch Match;
  // Name goes into the pattern unescaped and must hold no regex metacharacters; group 1 is the
  // O-prefixed hex name that follows it.
  if (!std::regex_search(Page, Match, std::regex("_cdo_\\(\"" + Name + "\",(O[0-9A-F]+)"))) return "";
  return Match[1].str();
}

// A click on "Login" posted as the browser posts it, with both fields.
std::string PostLogin(int Port, const TPage& Page, const std::string& Source, int Seq, const std::string& User,
                      const std::string& Password) {
  const std::string Button = TwinOf(Page.Reply.Body, "ZebButton1");
  auto Field = [&](const char* Name, const std::string& Value) {
    // Values are encoded twice: the body is decoded once to get _fp_, whose pairs are joined by
    // %26, and each value is then still encoded once, so an & inside it cannot split the list.
    return TwinOf(Page.Reply.Body, Name) + "=" + HttpPercentEncode(HttpPercentEncode(Value));
  };
  char Hex[16];
  // Seq is written in lowercase hex without a prefix, so 10 is sent as "a"; 16 bytes hold any int.
  std::snprintf(Hex, sizeof Hex, "%x", Seq);
  const std::string Body = "IsEvent=1&Obj=" + Button + "&Evt=click&_S_ID=" + Page.Id + "&_seq_=" + Hex +
                           "&_fp_=" + Field("ZebEdit1", User) + "%26" + Field("ZebEdit2", Password) + "%26_S_ID=" +
                           Page.Id;
  return test::SendRaw(Port,
                       "POST /HandleEvent HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nX-Requested-With: XMLHttpRequest\r\n"
                       "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body,
                       Source)
      .Body;
}

}  // namespace zeb::monitortest
