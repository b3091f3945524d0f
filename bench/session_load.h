#pragma once
// Session load on a loopback port, for the benchmarks: new sessions (start-up
// pages) per second over kept-alive connections, and event round trips on
// live sessions with their latency.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bench/http_keepalive_client.h"

namespace zeb {

struct TNewSessionsResult {
  long Created = 0, Failed = 0;
  double Seconds = 0;
  double PerSecond() const { return Seconds > 0 ? Created / Seconds : 0; }
};

// Connections clients ask for start-up pages until Seconds have passed.
inline TNewSessionsResult RunNewSessions(int Port, double Seconds, int Connections) {
  std::atomic<bool> Stop{false};
  std::atomic<long> Created{0}, Failed{0};
  std::vector<std::thread> Clients;
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < Connections; ++I)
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
  return {Created.load(), Failed.load(),
          std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count()};
}

struct TEventResult {
  long RoundTrips = 0, Failed = 0;
  double Seconds = 0, MedianUs = 0, P99Us = 0;
  double PerSecond() const { return Seconds > 0 ? RoundTrips / Seconds : 0; }
};

// Opens Connections sessions, then clicks in each, one click after the other,
// until Seconds have passed. Button finds the clicked twin's JS name in the
// start-up page (first group); a reply without Expected counts as failed.
inline TEventResult RunEventRoundTrips(int Port, double Seconds, int Connections, const std::regex& Button,
                                       const std::string& Expected) {
  struct TClient {
    std::string Id, Button;
    std::vector<double> Latencies;
  };
  std::vector<TClient> Clients(static_cast<std::size_t>(Connections));
  {
    TConnection C(Port);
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
  const auto Start = std::chrono::steady_clock::now();
  for (TClient& Client : Clients)
    Threads.emplace_back([&] {
      TConnection C(Port);
      std::string Body;
      for (unsigned Seq = 0; !Stop; ++Seq) {
        char Target[256];
        std::snprintf(Target, sizeof Target, "/HandleEvent?IsEvent=1&Obj=%s&Evt=click&_S_ID=%s&_seq_=%x",
                      Client.Button.c_str(), Client.Id.c_str(), Seq);
        const auto T0 = std::chrono::steady_clock::now();
        if (!C.Get(Target, true, Body) || Body.find(Expected) == std::string::npos) ++Failed;
        Client.Latencies.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - T0).count());
      }
    });
  std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
  Stop = true;
  for (auto& T : Threads) T.join();
  TEventResult Result;
  Result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::vector<double> All;
  for (const TClient& Client : Clients) All.insert(All.end(), Client.Latencies.begin(), Client.Latencies.end());
  std::sort(All.begin(), All.end());
  const auto Pct = [&All](double P) { return All.empty() ? 0.0 : All[static_cast<std::size_t>(P * (All.size() - 1))]; };
  Result.RoundTrips = static_cast<long>(All.size());
  Result.Failed = Failed.load();
  Result.MedianUs = Pct(0.5);
  Result.P99Us = Pct(0.99);
  return Result;
}

}  // namespace zeb
