#pragma once
// The hostile event driver: client threads that open sessions on a running
// server, read the twins and listeners the server created from its replies,
// and send seeded random sequences of events - valid ones in odd orders and
// hostile ones - checking every answer. A fault is an answer that never
// comes (a hang, a crash of the listener; a request that waits more than
// 10 s is named at once, "SLOW"), a 5xx for a session that has not
// ended, or (in the sanitizer build) any memory or undefined-behaviour
// report, which ends the process.
//
//   THostileDriver Driver(Target, Stats);
//   Driver.Run(Seed, Threads, Deadline);

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zeb::hostile {

// Where the driver sends its events.
struct THostileTarget {
  std::string Name;  // for the report ("template", "tutorial", "every-control")
  int Port = 0;
  // Page targets a new session is opened with ("/", "/?s=sync").
  std::vector<std::string> Pages;
  // Whether the session has ended (or is gone) on the server: a 5xx is then
  // an answer, not a fault.
  std::function<bool(const std::string& SessionId)> SessionEnded;
  // Whether the first form of a session may free itself as it is made: the
  // page is then the session's end page.
  bool FormsMayEndAtCreation = false;
};

struct THostileStats {
  std::atomic<uint64_t> Requests{0}, Events{0}, Pages{0}, Bursts{0};
  std::atomic<uint64_t> Ok{0}, ClientErrors{0}, EndedSessionAnswers{0}, SessionsEnded{0};
  std::mutex Lock;
  std::vector<std::string> Faults;
  void Fault(const std::string& Text);
  bool Failed();
};

class THostileDriver {
 public:
  THostileDriver(THostileTarget Target, THostileStats& Stats) : FTarget(std::move(Target)), FStats(Stats) {}
  // Runs Threads client threads until Deadline or the first fault.
  void Run(uint64_t Seed, int Threads, std::chrono::steady_clock::time_point Deadline);

 private:
  void Client(uint64_t Seed, std::chrono::steady_clock::time_point Deadline);
  THostileTarget FTarget;
  THostileStats& FStats;
};

}  // namespace zeb::hostile
