/*
 * Runs the in-process server with the host classes and built-in scenarios registered, and lets a
 * test browser open scenario pages and post events.
 */
#include "components/support/host_server.h"

#include "components/support/host_app.h"

namespace zeb::host {

THostServer::THostServer()
    : TInProcessServer([] {
        RegisterHostClasses();
        RegisterBuiltInScenarios();
      }) {}

test::THttpReply THostBrowser::Open(const std::string& Scenario) {
  test::THttpReply Page = test::BrowserGet(Server.Port(), Scenario.empty() ? "/" : "/?s=" + Scenario, false);
  // Each Open starts a new session: the id, the names and the sequence count are all replaced.
  Id = Page.Header("session_id");
  Names = HostNames(Page.Body);
  NextSeq = 0;
  return Page;
}

test::THttpReply THostBrowser::Event(const std::string& Obj, const std::string& Evt, const std::string& Extra) {
  return test::BrowserGet(Server.Port(), test::EventTarget(Obj, Evt, Id, NextSeq, Extra), true);
}

}  // namespace zeb::host
