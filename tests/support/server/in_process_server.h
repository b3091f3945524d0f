#pragma once
// The real server in this process on a free loopback port, with a fresh
// temporary folder as its process folder, for the integration tests. The
// application's classes are registered before the server module starts.
//
//   TInProcessServer Server([] { RegisterMyClasses(); });
//   test::Get(Server.Port(), "/");

#include <functional>
#include <memory>
#include <string>

#include "support/http_test_client.h"

namespace zeb {
class TZebGUIServerModule;
class TZebGUISession;
}  // namespace zeb

namespace zeb::test {

class TInProcessServer {
 public:
  // Register runs first (class registrations); Title is the module's title;
  // Configure makes the module's last settings (options, events) before it starts.
  explicit TInProcessServer(const std::function<void()>& Register, const std::string& Title = "",
                            std::function<void(TZebGUIServerModule&)> Configure = {});
  ~TInProcessServer();
  TInProcessServer(const TInProcessServer&) = delete;
  TInProcessServer& operator=(const TInProcessServer&) = delete;
  int Port() const { return FPort; }
  TZebGUIServerModule& Module() { return *FModule; }
  // The live session with that id, or nullptr.
  TZebGUISession* FindSession(const std::string& Id);
  // Every log file the server has written so far.
  std::string LogText();

 private:
  TTempFolder FFolder;
  int FPort = 0;
  std::unique_ptr<TZebGUIServerModule> FModule;
};

// A GET as a desktop browser sends it; Ajax adds the header of its XHR requests.
THttpReply BrowserGet(int Port, const std::string& Target, bool Ajax);

// The target of an event request: sequence numbers counted by Seq as a
// browser counts them (hexadecimal); Extra: "&a=b...".
std::string EventTarget(const std::string& Obj, const std::string& Evt, const std::string& SessionId, int& Seq,
                        const std::string& Extra);

}  // namespace zeb::test
