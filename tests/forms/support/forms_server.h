#pragma once
// The real server with the forms test application in this process, and a
// browser stand-in that opens the page and posts events by component name.
//
//   TFormsServer Server;
//   TFormsBrowser Browser(Server);
//   Browser.Open("login");                        // "/?s=login"
//   std::string Reply = Browser.Click("OpenModal").Body;

#include <map>
#include <string>

#include "support/http_test_client.h"
#include "support/server/in_process_server.h"

namespace zeb::formstest {

// The in-process server with the forms test application's classes.
class TFormsServer : public test::TInProcessServer {
 public:
  TFormsServer();
};

// "Form.Component" (or "Form" for a form's own twin) -> JS name, from the
// _cdo_ calls of the replies seen so far.
using TNameMap = std::map<std::string, std::string>;
void CollectNames(const std::string& Reply, TNameMap& Names);

struct TFormsBrowser {
  explicit TFormsBrowser(TFormsServer& S) : Server(S) {}
  test::THttpReply Open(const std::string& Scenario = "");
  // An event request (sequence numbers as a browser counts them); Extra: "&a=b...".
  test::THttpReply Event(const std::string& Obj, const std::string& Evt, const std::string& Extra = "");
  // The same as the browser sends it: the parameters in a POST body.
  test::THttpReply PostEvent(const std::string& Obj, const std::string& Evt, const std::string& Extra = "");
  // A click on a control of a form ("Status", "FrameB.FrameButton", "FormsDialog.OkButton").
  test::THttpReply Click(const std::string& Control);
  std::string Name(const std::string& Key) const;
  TFormsServer& Server;
  std::string Id;
  TNameMap Names;
  int NextSeq = 0;
};

}  // namespace zeb::formstest
