#pragma once
// The real server with the control host in this process, and a browser that
// opens the page and posts events, for the tests of what reaches the browser.
//
//   THostServer Server;
//   THostBrowser Browser(Server);
//   std::string Page = Browser.Open("controls").Body;     // "/?s=controls"
//   std::string Reply = Browser.Event(Browser.Names.at("Button1"), "click").Body;

#include <map>
#include <string>

#include "support/http_test_client.h"
#include "support/server/in_process_server.h"

namespace zeb::host {

// The in-process server with the control host's classes and scenarios.
class THostServer : public test::TInProcessServer {
 public:
  THostServer();
};

struct THostBrowser {
  explicit THostBrowser(THostServer& S) : Server(S) {}
  // Opens the page of a scenario; the session id and the component names are kept.
  test::THttpReply Open(const std::string& Scenario = "");
  // An event request (sequence numbers as a browser counts them).
  test::THttpReply Event(const std::string& Obj, const std::string& Evt, const std::string& Extra = "");
  THostServer& Server;
  std::string Id;
  std::map<std::string, std::string> Names;
  int NextSeq = 0;
};

}  // namespace zeb::host
