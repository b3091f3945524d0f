// Session layer throughput against the in-process server on a loopback port:
//   (a) new sessions per second for the start-up page over 50 kept-alive
//       connections, and the resident memory that 1,000 idle sessions add;
//   (b) event round trips per second on 50 live sessions with a trivial
//       handler, with the median and 99th-percentile latency.
// Usage: bench_session_throughput [seconds per phase, default 5]

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "js/ext_object.h"
#include "js/thread_scope.h"
#include "http/server_limits.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {

using Clock = std::chrono::steady_clock;

// --- a minimal application: one button whose click answers a statement ---------

class TBenchButton : public TExtObject {
 public:
  std::string JSClassName() const override { return "Ext.button.Button"; }
  void HandleEvent(const std::string&) override { ZebSession()->AddJS("ok();"); }
};

class TBenchMainModule : public TZebMainModuleBase {
 public:
  static constexpr const char* StaticClassName() { return "TBenchMainModule"; }
  explicit TBenchMainModule(TComponent* Owner) : TZebMainModuleBase(Owner) {}
};

class TBenchForm : public TZebFormBase {
 public:
  static constexpr const char* StaticClassName() { return "TBenchForm"; }
  explicit TBenchForm(TComponent* Owner) : TZebFormBase(Owner), FButton(TExtObject::New<TBenchButton>()) {}
  ~TBenchForm() override { delete FButton; }
  void Show() override { ZebSession()->AddJS("button(" + FButton->FJSName + ");"); }

 private:
  TBenchButton* FButton;
};

const bool kRegistered = [] {
  RegisterMainModuleClass(ZebClassOf<TBenchMainModule>());
  RegisterAppFormClass(ZebClassOf<TBenchForm>());
  return true;
}();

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

// --- a kept-alive HTTP client ----------------------------------------------------------

class TConnection {
 public:
  explicit TConnection(int Port) : FPort(Port) { Open(); }
  ~TConnection() { ::close(FSocket); }

  // Sends a GET and reads one reply; returns the body and the session_id header.
  bool Get(const std::string& Target, bool Ajax, std::string& Body, std::string* SessionId = nullptr) {
    std::string Request = "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (Ajax) Request += "X-Requested-With: XMLHttpRequest\r\n";
    Request += "\r\n";
    if (::send(FSocket, Request.data(), Request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Request.size())) {
      Reopen();
      return false;
    }
    std::size_t HeadEnd;
    while ((HeadEnd = FBuffer.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return Reopen(), false;
    const std::string Head = FBuffer.substr(0, HeadEnd);
    std::size_t Length = 0;
    const std::size_t At = Head.find("Content-Length: ");
    if (At != std::string::npos) Length = std::strtoul(Head.c_str() + At + 16, nullptr, 10);
    if (SessionId) {
      const std::size_t Id = Head.find("session_id: ");
      *SessionId = Id == std::string::npos ? "" : Head.substr(Id + 12, Head.find("\r\n", Id) - Id - 12);
    }
    while (FBuffer.size() < HeadEnd + 4 + Length)
      if (!Fill()) return Reopen(), false;
    Body = FBuffer.substr(HeadEnd + 4, Length);
    FBuffer.erase(0, HeadEnd + 4 + Length);
    if (Head.find("Connection: close") != std::string::npos) Reopen();
    return Head.compare(0, 12, "HTTP/1.1 200") == 0;
  }

 private:
  void Open() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    int One = 1;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<uint16_t>(FPort));
    ::inet_pton(AF_INET, "127.0.0.1", &Address.sin_addr);
    ::connect(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
    FBuffer.clear();
  }
  void Reopen() {
    ::close(FSocket);
    Open();
  }
  bool Fill() {
    char Chunk[65536];
    const ssize_t N = ::recv(FSocket, Chunk, sizeof Chunk, 0);
    if (N <= 0) return false;
    FBuffer.append(Chunk, static_cast<std::size_t>(N));
    return true;
  }

  int FPort;
  int FSocket = -1;
  std::string FBuffer;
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

void NewSessions(int Port, double Seconds, TZebGUISessionManager& Manager) {
  std::atomic<bool> Stop{false};
  std::atomic<long> Created{0}, Failed{0};
  std::vector<std::thread> Clients;
  const auto Start = Clock::now();
  for (int I = 0; I < kConnections; ++I)
    Clients.emplace_back([&] {
      TConnection C(Port);
      std::string Body, Id;
      while (!Stop) {
        if (C.Get("/", false, Body, &Id) && !Id.empty())
          ++Created;
        else
          ++Failed;
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  Stop = true;
  for (auto& T : Clients) T.join();
  const double Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
  std::printf("(a) new sessions: %ld in %.2f s = %.0f sessions/s over %d connections (failed %ld), live %d\n",
              Created.load(), Elapsed, Created.load() / Elapsed, kConnections, Failed.load(),
              Manager.Sessions().Count());
}

void IdleMemory(int Port, TZebGUISessionManager& Manager) {
  // One session first, so that one-time allocations do not count.
  {
    TConnection C(Port);
    std::string Body;
    C.Get("/", false, Body);
  }
  const long Before = ResidentKiB();
  constexpr int kSessions = 2000;
  std::vector<std::thread> Clients;
  for (int I = 0; I < 10; ++I)
    Clients.emplace_back([&] {
      TConnection C(Port);
      std::string Body;
      for (int J = 0; J < kSessions / 10; ++J) C.Get("/", false, Body);
    });
  for (auto& T : Clients) T.join();
  const long After = ResidentKiB();
  std::printf("(a) resident memory: +%ld KiB for %d idle sessions = %.0f KiB per 1,000 (live %d)\n", After - Before,
              kSessions, (After - Before) * 1000.0 / kSessions, Manager.Sessions().Count());
}

void EventRoundTrips(int Port, double Seconds) {
  struct TClient {
    std::string Id, Button;
    std::vector<double> Latencies;
  };
  std::vector<TClient> Clients(kConnections);
  {
    TConnection C(Port);
    const std::regex Button(R"re(button\((O[0-9A-F]+)\))re");
    for (TClient& Client : Clients) {
      std::string Body;
      C.Get("/", false, Body, &Client.Id);
      std::smatch M;
      if (std::regex_search(Body, M, Button)) Client.Button = M[1].str();
    }
  }
  std::atomic<bool> Stop{false};
  std::atomic<long> Failed{0};
  std::vector<std::thread> Threads;
  const auto Start = Clock::now();
  for (TClient& Client : Clients)
    Threads.emplace_back([&] {
      TConnection C(Port);
      std::string Body;
      for (unsigned Seq = 0; !Stop; ++Seq) {
        char Target[256];
        std::snprintf(Target, sizeof Target, "/HandleEvent?IsEvent=1&Obj=%s&Evt=click&_S_ID=%s&_seq_=%x",
                      Client.Button.c_str(), Client.Id.c_str(), Seq);
        const auto T0 = Clock::now();
        if (!C.Get(Target, true, Body) || Body != "ok();") ++Failed;
        Client.Latencies.push_back(std::chrono::duration<double, std::micro>(Clock::now() - T0).count());
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  Stop = true;
  for (auto& T : Threads) T.join();
  const double Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
  std::vector<double> All;
  for (const TClient& Client : Clients) All.insert(All.end(), Client.Latencies.begin(), Client.Latencies.end());
  std::sort(All.begin(), All.end());
  const auto Pct = [&All](double P) { return All.empty() ? 0.0 : All[static_cast<std::size_t>(P * (All.size() - 1))]; };
  std::printf("(b) events: %zu round trips in %.2f s = %.0f/s on %d sessions (failed %ld); latency median %.0f us, "
              "p99 %.0f us\n",
              All.size(), Elapsed, All.size() / Elapsed, kConnections, Failed.load(), Pct(0.5), Pct(0.99));
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::string Folder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
  if (!::mkdtemp(Folder.data())) return 1;
  Folder += "/";
  {
    TBenchServerModule Module(Folder);
    Module.Port = static_cast<uint16_t>(FreePort());
    Module.ServerLimits().MaxSessions = 0;
    Module.ServerLimits().MaxRequests = 0;
    Module.ServerLimits().MaxConnections = 1000;
    // One loopback address plays every client here.
    Module.ServerLimits().MaxConnectionsPerIP = 0;
    Module.ServerLimits().NewSessionsPerIPPerMinute = 0;
    Module.ServerLogger.Enabled = false;
    Module.ConnectionFailureRecovery.LogEnabled = false;
    Module.Startup();
    auto& Manager = *dynamic_cast<TZebSessionLayer&>(*Module.SessionLayer()).Manager();
    // Memory first, in a process whose allocator has not yet seen sessions.
    IdleMemory(Module.Port, Manager);
    NewSessions(Module.Port, Seconds, Manager);
    EventRoundTrips(Module.Port, Seconds);
    Module.Shutdown();
  }
  std::filesystem::remove_all(Folder);
  return 0;
}
