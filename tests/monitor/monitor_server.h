#pragma once
// The real server in this process with the monitor at /server, and helpers
// that act on a session's forms under its lock (as one of its requests does).

#include <functional>
#include <memory>
#include <string>

#include "support/http_test_client.h"
#include "support/server/in_process_server.h"

namespace zeb {
class TZebGUIServerModule;
class TZebGUISession;
class TServerControlPanelForm;
}  // namespace zeb

namespace zeb::monitortest {

struct TMonitorConfig {
  bool SessionMonitor = true;
  bool Admin = true;
  // Installed as OnControlPanelLogin when set.
  std::function<void(const std::string& User, const std::string& Password, bool& Valid, int Attempt)> Login;
};

class TMonitorServer : public test::TInProcessServer {
 public:
  explicit TMonitorServer(TMonitorConfig Config = {});
  int SessionCount();
  // Runs Action for the session with its lock held and its scope current on
  // this thread; returns the JavaScript the action wrote.
  std::string InSession(const std::string& Id, const std::function<void(TZebGUISession&)>& Action);
  // The same with the session's monitor form.
  std::string InMonitor(const std::string& Id, const std::function<void(TServerControlPanelForm&)>& Action);
};

// A first page request (from Source, an address in 127.0.0.0/8, when given);
// the session id is in Id.
struct TPage {
  test::THttpReply Reply;
  std::string Id;
};
TPage OpenPage(int Port, const std::string& Path, const std::string& Source = "");

// The login dialog's twins in its page: name -> JS name ("" when absent).
std::string TwinOf(const std::string& Page, const std::string& Name);
// A click on "Login" posted as the browser posts it, with both fields, from
// Source; returns the reply's body.
std::string PostLogin(int Port, const TPage& Page, const std::string& Source, int Seq, const std::string& User,
                      const std::string& Password);

}  // namespace zeb::monitortest
