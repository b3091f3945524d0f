// Sessions of an application with a real main module and a main form of ten
// controls (the forms library end to end), against the in-process server on
// a loopback port:
//   (a) the resident memory that 1,000 idle sessions add;
//   (b) new sessions per second (each builds its main form and its start-up
//       page) over 50 kept-alive connections;
//   (c) event round trips per second on 50 live sessions: a click whose
//       handler changes a label.
// Usage: bench_forms_sessions [seconds per phase, default 5]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/session_load.h"
#include "forms/zeb_form.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"
#include "http/server_limits.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"

namespace zeb {
namespace {

class TBenchButton : public TZebControl {
  ZEB_PUBLISHED_CLASS(TBenchButton)
 public:
  explicit TBenchButton(TComponent* Owner) : TZebControl(Owner) {}
  void ConfigJSClasses(bool) override { FJSObjectList->SetDefaultJSClassName("Ext.button.Button"); }
  void InternalSetCaption(const std::string& Value) override {
    TZebControl::InternalSetCaption(Value);
    JSProperty("text", Value, GetJSMainControl(), "setText");
  }
};

const TPublishedClass& TBenchButton::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TBenchButton>(TZebControl::StaticPublished()).Build();
  return T;
}

class TBenchModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TBenchModule)
 public:
  explicit TBenchModule(TComponent* Owner) : TZebGUIMainModule(Owner) {}
};

const TPublishedClass& TBenchModule::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TBenchModule>(TZebGUIMainModule::StaticPublished()).Build();
  return T;
}

// Ten controls: nine buttons and a label that counts the clicks of the first.
class TBenchForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TBenchForm)
 public:
  explicit TBenchForm(TComponent* Owner) : TZebForm(Owner, zebNoDescription) {
    SetCaption("Bench");
    SetClientWidth(400);
    SetClientHeight(300);
    auto* Label = new TBenchButton(this);
    Label->SetName("Counter");
    Label->SetBounds(10, 10, 200, 24);
    Label->SetParentComponent(this);
    for (int I = 1; I <= 9; ++I) {
      auto* B = new TBenchButton(this);
      B->SetName("Button" + std::to_string(I));
      B->SetCaption("Button " + std::to_string(I));
      B->SetBounds(10 + (I % 3) * 120, 40 + (I / 3) * 40, 110, 26);
      B->SetParentComponent(this);
      if (I == 1)
        B->OnClick = [this, Label](TObject*) { Label->SetCaption("clicked " + std::to_string(++FClicks)); };
    }
  }

 private:
  int FClicks = 0;
};

const TPublishedClass& TBenchForm::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TBenchForm>(TZebForm::StaticPublished()).Build();
  return T;
}

ZEB_REGISTER_MAIN_MODULE(TBenchModule);
ZEB_REGISTER_FORM(TBenchForm);

class TBenchServerModule : public TZebGUIServerModule {
 public:
  explicit TBenchServerModule(std::string Folder) : FFolder(std::move(Folder)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
  }

 private:
  std::string FFolder;
};

int FreePort() {
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
  socklen_t Length = sizeof Address;
  ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
  ::close(Socket);
  return ntohs(Address.sin_port);
}

long ResidentKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::atol(Line.c_str() + 6);
  return 0;
}

constexpr int kConnections = 50;

void IdleMemory(int Port, TZebGUISessionManager& Manager) {
  {
    TConnection C(Port);
    std::string Body;
    C.Get("/", false, Body);
  }
  const long Before = ResidentKiB();
  constexpr int kSessions = 1000;
  std::vector<std::thread> Clients;
  for (int I = 0; I < 10; ++I)
    Clients.emplace_back([&] {
      TConnection C(Port);
      std::string Body;
      for (int J = 0; J < kSessions / 10; ++J) C.Get("/", false, Body);
    });
  for (auto& T : Clients) T.join();
  const long After = ResidentKiB();
  std::printf("(a) resident memory: +%ld KiB for %d idle sessions with a ten-control form = %.1f KiB per session "
              "(live %d)\n",
              After - Before, kSessions, (After - Before) / static_cast<double>(kSessions), Manager.Sessions().Count());
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::string Folder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
  if (!::mkdtemp(Folder.data())) return 1;
  Folder += "/";
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  {
    TBenchServerModule Module(Folder);
    Module.Port = static_cast<uint16_t>(FreePort());
    Module.ServerLimits().MaxSessions = 0;
    Module.ServerLimits().MaxRequests = 0;
    Module.ServerLimits().MaxConnections = 1000;
    Module.ServerLogger.Enabled = false;
    Module.ConnectionFailureRecovery.LogEnabled = false;
    Module.Startup();
    auto& Manager = *dynamic_cast<TZebSessionLayer&>(*Module.SessionLayer()).Manager();
    IdleMemory(Module.Port, Manager);
    const TNewSessionsResult S = RunNewSessions(Module.Port, Seconds, kConnections);
    std::printf("(b) new sessions: %ld in %.2f s = %.0f sessions/s over %d connections (failed %ld), live %d\n",
                S.Created, S.Seconds, S.PerSecond(), kConnections, S.Failed, Manager.Sessions().Count());
    const TEventResult E = RunEventRoundTrips(Module.Port, Seconds, kConnections,
                                              std::regex(R"re(_cdo_\("Button1",(O[0-9A-F]+))re"), "clicked");
    std::printf("(c) events: %ld round trips in %.2f s = %.0f/s on %d sessions (failed %ld); latency median %.0f us, "
                "p99 %.0f us\n",
                E.RoundTrips, E.Seconds, E.PerSecond(), kConnections, E.Failed, E.MedianUs, E.P99Us);
    Module.Shutdown();
  }
  std::filesystem::remove_all(Folder);
  return 0;
}
