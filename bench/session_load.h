#pragma once
// Session load on a loopback port, for the benchmarks: new sessions (start-up
// pages) per second over kept-alive connections, and event round trips on
// live sessions with their latency, the memory that idle sessions take.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/http_keepalive_client.h"

namespace zeb {

// CPU time (user + system, microseconds) of the calling thread, or of the
// whole process; SystemOnly: the time spent in the kernel alone.
inline double CpuUs(int Who, bool SystemOnly = false) {
  rusage Usage{};
  ::getrusage(Who, &Usage);
  const double System = Usage.ru_stime.tv_sec * 1e6 + Usage.ru_stime.tv_usec;
  return SystemOnly ? System : System + Usage.ru_utime.tv_sec * 1e6 + Usage.ru_utime.tv_usec;
}
inline double ThreadCpuUs(bool SystemOnly = false) { return CpuUs(RUSAGE_THREAD, SystemOnly); }
inline double ProcessCpuUs(bool SystemOnly = false) { return CpuUs(RUSAGE_SELF, SystemOnly); }

// The P-th fraction (0.5, 0.99) of sorted latencies; 0 for none.
inline double Percentile(const std::vector<double>& Sorted, double P) {
  return Sorted.empty() ? 0.0 : Sorted[static_cast<std::size_t>(P * static_cast<double>(Sorted.size() - 1))];
}

// Latencies measured by several client threads, merged and sorted.
inline std::vector<double> MergedLatencies(const std::vector<std::vector<double>>& PerClient) {
  std::vector<double> All;
  for (const auto& Latencies : PerClient) All.insert(All.end(), Latencies.begin(), Latencies.end());
  std::sort(All.begin(), All.end());
  return All;
}

inline double MicrosecondsSince(std::chrono::steady_clock::time_point T0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - T0).count();
}

struct TNewSessionsResult {
  long Created = 0, Failed = 0;
  double Seconds = 0, MedianUs = 0, P99Us = 0;
  double PerSecond() const { return Seconds > 0 ? Created / Seconds : 0; }
};

// Connections clients ask for start-up pages until Seconds have passed.
inline TNewSessionsResult RunNewSessions(int Port, double Seconds, int Connections) {
  std::atomic<bool> Stop{false};
  std::atomic<long> Created{0}, Failed{0};
  std::vector<std::vector<double>> Latencies(static_cast<std::size_t>(Connections));
  std::vector<std::thread> Clients;
  const auto Start = std::chrono::steady_clock::now();
  for (auto& Mine : Latencies)
    Clients.emplace_back([&] {
      TConnection C(Port);
      std::string Body, Id;
      while (!Stop) {
        const auto T0 = std::chrono::steady_clock::now();
        if (C.Get("/", false, Body, &Id) && !Id.empty())
          ++Created;
        else
          ++Failed;
        Mine.push_back(MicrosecondsSince(T0));
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  Stop = true;
  for (auto& T : Clients) T.join();
  const std::vector<double> All = MergedLatencies(Latencies);
  return {Created.load(), Failed.load(),
          std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count(), Percentile(All, 0.5),
          Percentile(All, 0.99)};
}

struct TEventResult {
  long RoundTrips = 0, Failed = 0;
  double Seconds = 0, MedianUs = 0, P99Us = 0;
  // CPU time of the whole process and of the client threads during the run
  // (for an in-process server, the difference is the server's).
  double ProcessCpuUs = 0, ClientCpuUs = 0;
  // The same for the time spent in the kernel (system calls, waking and
  // switching threads).
  double ProcessSystemUs = 0, ClientSystemUs = 0;
  double PerSecond() const { return Seconds > 0 ? RoundTrips / Seconds : 0; }
  double ServerCpuPerEventUs() const { return RoundTrips > 0 ? (ProcessCpuUs - ClientCpuUs) / RoundTrips : 0; }
  double ServerSystemPerEventUs() const {
    return RoundTrips > 0 ? (ProcessSystemUs - ClientSystemUs) / RoundTrips : 0;
  }
};

// What an event client knows of its session: the id, the start-up page and
// the JS names of the twins it works with (found in the page once, by
// RunEvents' Prepare).
struct TEventSession {
  std::string Id, Page;
  std::vector<std::string> Twins;
};

// Sends one event of a session (Seq numbers them); returns the reply's body,
// or false when the request failed.
using TEventSender = std::function<bool(TConnection&, const TEventSession&, unsigned Seq, std::string& Body)>;

// Opens Connections sessions, then sends events in each, one after the
// other, until Seconds have passed; a reply without Expected counts as failed.
inline TEventResult RunEvents(int Port, double Seconds, int Connections,
                              const std::function<void(TEventSession&)>& Prepare, const TEventSender& Send,
                              const std::string& Expected) {
  struct TClient {
    TEventSession Session;
    std::vector<double> Latencies;
  };
  std::vector<TClient> Clients(static_cast<std::size_t>(Connections));
  {
    TConnection C(Port);
    for (TClient& Client : Clients) {
      C.Get("/", false, Client.Session.Page, &Client.Session.Id);
      Prepare(Client.Session);
    }
  }
  std::atomic<bool> Stop{false};
  std::atomic<long> Failed{0};
  std::atomic<long long> ClientCpuUs{0}, ClientSystemUs{0};
  std::vector<std::thread> Threads;
  const double ProcessCpu0 = ProcessCpuUs(), ProcessSystem0 = ProcessCpuUs(true);
  const auto Start = std::chrono::steady_clock::now();
  for (TClient& Client : Clients)
    Threads.emplace_back([&] {
      const double Cpu0 = ThreadCpuUs(), System0 = ThreadCpuUs(true);
      {
        TConnection C(Port);
        std::string Body;
        for (unsigned Seq = 0; !Stop; ++Seq) {
          const auto T0 = std::chrono::steady_clock::now();
          if (!Send(C, Client.Session, Seq, Body) || Body.find(Expected) == std::string::npos) ++Failed;
          Client.Latencies.push_back(MicrosecondsSince(T0));
        }
      }
      ClientCpuUs += static_cast<long long>(ThreadCpuUs() - Cpu0);
      ClientSystemUs += static_cast<long long>(ThreadCpuUs(true) - System0);
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  Stop = true;
  for (auto& T : Threads) T.join();
  TEventResult Result;
  Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Result.ProcessCpuUs = ProcessCpuUs() - ProcessCpu0;
  Result.ClientCpuUs = static_cast<double>(ClientCpuUs.load());
  Result.ProcessSystemUs = ProcessCpuUs(true) - ProcessSystem0;
  Result.ClientSystemUs = static_cast<double>(ClientSystemUs.load());
  std::vector<std::vector<double>> PerClient;
  for (const TClient& Client : Clients) PerClient.push_back(Client.Latencies);
  const std::vector<double> All = MergedLatencies(PerClient);
  Result.RoundTrips = static_cast<long>(All.size());
  Result.Failed = Failed.load();
  Result.MedianUs = Percentile(All, 0.5);
  Result.P99Us = Percentile(All, 0.99);
  return Result;
}

// The first group of Pattern in a start-up page (a twin's JS name), or empty.
inline std::string FindInPage(const std::string& Page, const std::regex& Pattern) {
  std::smatch M;
  return std::regex_search(Page, M, Pattern) ? M[1].str() : std::string();
}

// Clicks in each session: a GET of the event with no field values. Button
// finds the clicked twin's JS name in the start-up page (first group).
inline TEventResult RunEventRoundTrips(int Port, double Seconds, int Connections, const std::regex& Button,
                                       const std::string& Expected) {
  return RunEvents(
      Port, Seconds, Connections, [&Button](TEventSession& S) { S.Twins = {FindInPage(S.Page, Button)}; },
      [](TConnection& C, const TEventSession& S, unsigned Seq, std::string& Body) {
        char Target[256];
        std::snprintf(Target, sizeof Target, "/HandleEvent?IsEvent=1&Obj=%s&Evt=click&_S_ID=%s&_seq_=%x",
                      S.Twins[0].c_str(), S.Id.c_str(), Seq);
        return C.Get(Target, true, Body);
      },
      Expected);
}

// A free loopback port (for the in-process server).
inline int FreePort() {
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

inline long ResidentKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::atol(Line.c_str() + 6);
  return 0;
}

// Opens Sessions new sessions (each fetches its start-up page) over 10 connections.
inline void OpenSessions(int Port, int Sessions) {
  std::vector<std::thread> Clients;
  for (int I = 0; I < 10; ++I)
    Clients.emplace_back([&, I] {
      TConnection C(Port);
      std::string Body;
      for (int J = I; J < Sessions; J += 10) C.Get("/", false, Body);
    });
  for (auto& T : Clients) T.join();
}

// The resident memory (KiB) that Sessions new sessions add, each having
// fetched its start-up page, over 10 connections. One session first, so
// that one-time allocations do not count.
inline long IdleSessionsKiB(int Port, int Sessions) {
  OpenSessions(Port, 1);
  const long Before = ResidentKiB();
  OpenSessions(Port, Sessions);
  return ResidentKiB() - Before;
}

// The lines the session benchmarks print. Step: "(a)", "(b)"...; What: the
// sessions' content ("with a ten-control form"); PerThousand: the memory per
// 1,000 sessions (for sessions of a few KiB) instead of per session.
inline void PrintIdleMemory(const char* Step, long AddedKiB, int Sessions, const char* What, int Live,
                            bool PerThousand = false) {
  std::printf("%s resident memory: +%ld KiB for %d idle sessions%s = ", Step, AddedKiB, Sessions, What);
  if (PerThousand)
    std::printf("%.0f KiB per 1,000", AddedKiB * 1000.0 / Sessions);
  else
    std::printf("%.1f KiB per session", AddedKiB / static_cast<double>(Sessions));
  std::printf(" (live %d)\n", Live);
}

// Extra: more facts at the end of the line ("; start-up page 1234 bytes").
inline void PrintNewSessions(const char* Step, const TNewSessionsResult& R, int Connections, int Live,
                             const std::string& Extra = "") {
  std::printf("%s new sessions: %ld in %.2f s = %.0f sessions/s over %d connections (failed %ld), live %d%s\n", Step,
              R.Created, R.Seconds, R.PerSecond(), Connections, R.Failed, Live, Extra.c_str());
}

// What: the kind of events (" with four field values"); FailedMeans: what
// counts as a failure (", a failure is ...").
inline void PrintEvents(const char* Step, const char* What, const TEventResult& R, int Connections,
                        const char* FailedMeans = "") {
  std::printf("%s events%s: %ld round trips in %.2f s = %.0f/s on %d sessions (failed %ld%s); latency median %.0f us, "
              "p99 %.0f us\n",
              Step, What, R.RoundTrips, R.Seconds, R.PerSecond(), Connections, R.Failed, FailedMeans, R.MedianUs,
              R.P99Us);
}

}  // namespace zeb
