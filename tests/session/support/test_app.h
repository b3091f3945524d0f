#pragma once
// The test application: a main module, a main form with a few buttons whose
// twins live in the browser, and a server module that runs in the test
// process in a folder of its own. Registered the way an application
// registers its classes (static initialisers, server/registration.h).
//
// The main form writes registerButton("name",O<n>) for each of its buttons,
// so that tests can address their events by JS name.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/server_module.h"
#include "session/zeb_app_base.h"

namespace zeb {
class TZebSessionLayer;
class TZebGUISession;
}

namespace zeb::test {

// What the application's handlers did, for the tests to read.
struct TAppRecord {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::string> Sequence;  // "_seq_" of each handled counter click, in order
  int Clicks = 0;
  bool SlowReleased = false;
  int SlowRunning = 0;
  void Reset();
};
TAppRecord& AppRecord();

// Switches read when a session's main module is created.
struct TAppSettings {
  std::atomic<bool> SynchronousOps{false};
  std::string Theme = "classic";  // set before the server starts
};
TAppSettings& AppSettings();
// Both back to their defaults (no record, no synchronous operations, classic).
void ResetTestApp();

class TTestMainModule : public TZebMainModuleBase {
 public:
  static constexpr const char* StaticClassName() { return "TTestMainModule"; }
  explicit TTestMainModule(TComponent* AOwner);
  std::string ClassName() const override { return StaticClassName(); }
};

class TTestButton;

class TTestMainForm : public TZebFormBase {
 public:
  static constexpr const char* StaticClassName() { return "TTestMainForm"; }
  explicit TTestMainForm(TComponent* AOwner);
  ~TTestMainForm() override;
  std::string ClassName() const override { return StaticClassName(); }
  void Show() override;

 private:
  void OnButton(const std::string& Name, const std::string& Event);
  std::map<std::string, TTestButton*> FButtons;
  bool FModalDone = false;
};

class TTestServerModule : public TZebGUIServerModule {
 public:
  static constexpr const char* StaticClassName() { return "TTestServerModule"; }
  explicit TTestServerModule(std::string Folder);
  std::string ClassName() const override { return StaticClassName(); }
  void FirstInit() override;

 private:
  std::string FFolder;
};

// A started test server: folder, module, port; shut down by the destructor.
class TTestServer {
 public:
  // Configure runs on the module before Startup (settings as OnBeforeInit would).
  template <class F>
  explicit TTestServer(F Configure) {
    Init();
    Configure(*FModule);
    Start();
  }
  TTestServer() : TTestServer([](TZebGUIServerModule&) {}) {}
  ~TTestServer();

  int Port() const { return FPort; }
  TZebGUIServerModule& Module() { return *FModule; }
  const std::string& Folder() const { return FFolder; }
  TZebSessionLayer& Layer();
  int SessionCount();
  // The live session with that id, or nullptr (valid while it is alive).
  TZebGUISession* FindSession(const std::string& Id);
  std::string LogText();

 private:
  void Init();
  void Start();
  std::string FFolder;
  int FPort = 0;
  std::unique_ptr<TTestServerModule> FModule;
};

// The buttons a page or reply registers: name -> JS name.
std::map<std::string, std::string> RegisteredButtons(const std::string& Body);

}  // namespace zeb::test
