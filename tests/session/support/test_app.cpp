/*
 * Provides the application that the session tests run against. A record and settings shared across
 * threads, an eight-button main form wired to OnButton, a main module, and a server placed in a
 * fresh temporary folder. The form announces each button through registerButton JavaScript, which
 * RegisteredButtons reads back out of the page. Handlers run on server threads and update the
 * record under its lock, then notify Changed so tests can wait. ResetTestApp must run before a
 * server creates its module, because the module reads the settings in its constructor.
 */
#include <algorithm>
#include "session/support/test_app.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "js/ext_object.h"
#include "js/thread_scope.h"
#include "platform/interlocked.h"
#include "server/registration.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"
#include "session/support/http_client.h"

namespace fs = std::filesystem;

namespace zeb::test {

// Clears under Lock because handler threads write these same fields.
void TAppRecord::Reset() {
  std::lock_guard<std::mutex> Guard(Lock);
  Sequence.clear();
  Clicks = 0;
  SlowReleased = false;
  SlowRunning = 0;
}

// A function-local static, built on first use and shared by the test thread and every server
// thread.
TAppRecord& AppRecord() {
  static TAppRecord Record;
  return Record;
}

TAppSettings& AppSettings() {
  static TAppSettings Settings;
  return Settings;
}

void ResetTestApp() {
  AppRecord().Reset();
  AppSettings().SynchronousOps = false;
  AppSettings().Theme = "classic";
}

// --- the twins ---------------------------------------------------------------------------------------

class TTestButton : public TExtObject {
 public:
  std::string JSClassName() const override { return "Ext.button.Button"; }
  // An event arrives here and is ignored when no OnEvent is set.
  void HandleEvent(const std::string& EventName) override {
    if (OnEvent) OnEvent(EventName);
  }
  std::function<void(const std::string&)> OnEvent;
};

// --- main module and form ------------------------------------------------------------------------------

TTestMainModule::TTestMainModule(TComponent* AOwner) : TZebMainModuleBase(AOwner) {
  // Settings are read only here, so a change affects only main modules constructed afterwards.
  EnableSynchronousOperations = AppSettings().SynchronousOps.load();
  Title = "Session Test";
  Theme = AppSettings().Theme;
}

TTestMainForm::TTestMainForm(TComponent* AOwner) : TZebFormBase(AOwner) {
  // Label is captured by value so each handler knows its button. this is captured too, which is
  // why the destructor deletes the buttons along with the form.
  for (const char* Name : {"counter", "thrower", "modal", "closer", "slow", "ender", "filler", "accent"}) {
    TTestButton* Button = TExtObject::New<TTestButton>();
    const std::string Label = Name;
    Button->OnEvent = [this, Label](const std::string& Event) { OnButton(Label, Event); };
    FButtons[Label] = Button;
  }
}

TTestMainForm::~TTestMainForm() {
  for (auto& [Name, Button] : FButtons) delete Button;
}

void TTestMainForm::Show() {
  TZebGUISession* Session = ZebSession();
  // Emits registerButton("label",name); the RegisteredButtons pattern depends on exactly this
  // format.
  for (auto& [Name, Button] : FButtons) Session->AddJS("registerButton(\"" + Name + "\"," + Button->FJSName + ");");
}

void TTestMainForm::OnButton(const std::string& Name, const std::string& Event) {
  TZebGUISession* Session = ZebSession();
  const std::string Thread = std::to_string(GetCurrentThreadId());
  TAppRecord& Record = AppRecord();
  if (Name == "counter") {
    int Clicks;
    {
      std::lock_guard<std::mutex> Guard(Record.Lock);
      // Stores the raw _seq_ text of the current request (hex) so tests can check the order in
      // which clicks ran.
      Record.Sequence.push_back(Session->GetQuery("_seq_"));
      Clicks = ++Record.Clicks;
    }
    // Notified after the lock is released, so waiting test threads wake without blocking on it.
    Record.Changed.notify_all();
    Session->AddJS("counter(" + std::to_string(Clicks) + ");");
  } else if (Name == "thrower") {
    Session->AddJS("before();");
    // before() is queued and then the handler throws, so tests can see what reaches the browser
    // when a handler fails.
    throw std::runtime_error("Handler failed");
  } else if (Name == "modal") {
    // A modal wait: control goes back to the browser until "closer" runs.
    FModalDone = false;
    // The nested ProcessEventQueue loop keeps serving events until "closer" sets FModalDone.
    Session->AddJS("modal_begin(" + Thread + ");");
    while (!FModalDone) Session->ProcessEventQueue();
    // Reports the thread id again after the nested loop, so tests can compare it with the one sent
    // by modal_begin.
    ZebSession()->AddJS("modal_end(" + std::to_string(GetCurrentThreadId()) + ");");
  } else if (Name == "closer") {
    FModalDone = true;
    Session->AddJS("closer(" + Thread + ");");
  } else if (Name == "slow") {
    std::unique_lock<std::mutex> Guard(Record.Lock);
    ++Record.SlowRunning;
    Record.Changed.notify_all();
    // SlowRunning counts handlers blocked here, and the notify lets tests wait until N are inside.
    // Each handler resumes after 20 s even if never released.
    Record.Changed.wait_for(Guard, std::chrono::seconds(20), [&Record] { return Record.SlowReleased; });
    --Record.SlowRunning;
    Session->AddJS("slow();");
  } else if (Name == "filler") {
    // A reply of exactly "len" characters: f("xx...x");
    const int Length = std::atoi(Session->GetQuery("len").c_str());
    // Both f(" and "); are three characters each, so len=100 gives 94 x's and a 100-character
    // call. A missing or small len gives f("").
    Session->AddJS("f(\"" + std::string(static_cast<size_t>(std::max(Length - 6, 0)), 'x') + "\");");
  } else if (Name == "accent") {
    // Text beyond ASCII, written as is (UTF-8): one Latin-1 letter, one sign Latin-1 lacks.
    Session->AddJS("accent(\"caf\u00e9 \u20ac\");");
  } else if (Name == "ender") {
    // The session is ended with this text as its message.
    Session->Terminate("Good bye <b>");
  }
}

namespace {
// Runs during static initialisation, so both classes are registered before any test starts a
// server.
const bool kRegistered = [] {
  RegisterMainModuleClass(ZebClassOf<TTestMainModule>());
  RegisterAppFormClass(ZebClassOf<TTestMainForm>());
  return true;
}();
}  // namespace

// --- server ----------------------------------------------------------------------------------------------

TTestServerModule::TTestServerModule(std::string Folder) : TZebGUIServerModule(nullptr), FFolder(std::move(Folder)) {}

// The process path must be set to the temp folder before the start path is derived from it.
void TTestServerModule::FirstInit() {
  InitServerModule(this);
  SetProcessPath(FFolder);
  DeriveStartPath();
}

void TTestServer::Init() {
  // mkdtemp replaces the XXXXXX. If it fails, the template text itself is used as the folder name.
  std::string Template = (fs::temp_directory_path() / "zebsesXXXXXX").string();
  char* Made = ::mkdtemp(Template.data());
  // The trailing slash matters because LogText appends "log" straight onto FFolder.
  FFolder = std::string(Made ? Made : Template.c_str()) + "/";
  FModule = std::make_unique<TTestServerModule>(FFolder);
  FPort = FreePort();
  FModule->Port = static_cast<uint16_t>(FPort);
}

// Kept apart from Init so tests can change module settings before Startup.
void TTestServer::Start() { FModule->Startup(); }

// Shuts down before destroying the module, and deletes the folder last, ignoring any errors.
TTestServer::~TTestServer() {
  FModule->Shutdown();
  FModule.reset();
  std::error_code Ignored;
  fs::remove_all(FFolder, Ignored);
}

// A reference dynamic_cast throws std::bad_cast if the layer is of another type.
TZebSessionLayer& TTestServer::Layer() { return dynamic_cast<TZebSessionLayer&>(*FModule->SessionLayer()); }

int TTestServer::SessionCount() { return Layer().Manager()->Sessions().Count(); }

// Visits every session, so with duplicate ids the last one wins. Returns nullptr when nothing
// matches.
TZebGUISession* TTestServer::FindSession(const std::string& Id) {
  TZebGUISession* Found = nullptr;
  Layer().Manager()->Sessions().ForEach([&](TZebGUISession* S) {
    if (S->SessionId() == Id) Found = S;
  });
  return Found;
}

std::string TTestServer::LogText() {
  std::string Text;
  std::error_code Error;
  // Passing an error_code means a missing log folder gives an empty string instead of an
  // exception.
  for (auto It = fs::recursive_directory_iterator(FFolder + "log", Error); It != fs::recursive_directory_iterator();
       ++It) {
    if (!It->is_regular_file()) continue;
    std::ifstream In(It->path());
    std::ostringstream S;
    S << In.rdbuf();
    Text += S.str();
  }
  return Text;
}

std::map<std::string, std::string> RegisteredButtons(const std::string& Body) {
  std::map<std::string, std::string> Names;
  // Captures the label and an "O" followed by uppercase hex digits. For example,
  // registerButton("modal",O1F) maps modal to O1F. A repeated label keeps its last name.
  const std::regex Pattern(R"re(registerButton\("(\w+)",(O[0-9A-F]+)\))re");
  for (std::sregex_iterator It(Body.begin(), Body.end(), Pattern), End; It != End; ++It)
    Names[(*It)[1].str()] = (*It)[2].str();
  return Names;
}

}  // namespace zeb::test
