#pragma once
// Connection churn as an attacker drives it: from each source address (in
// 127.0.0.0/8) a number of connections that never send a byte, each opened
// again at once whenever the server closes it. Runs on a thread of its own
// until destroyed.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zeb::test {

class TConnectionChurn {
 public:
  TConnectionChurn(int Port, const std::vector<std::string>& Sources, int PerSource);
  ~TConnectionChurn();
  TConnectionChurn(const TConnectionChurn&) = delete;
  TConnectionChurn& operator=(const TConnectionChurn&) = delete;

  // Connections the server has closed (or refused) so far; each was opened again.
  uint64_t Reopened() const { return FReopened.load(); }
  // Connections open (or connecting) now.
  int Open() const { return FOpen.load(); }

 private:
  void Run();
  int Connect(const std::string& Source);

  int FPort;
  std::vector<std::string> FSlotSources;  // the source address of each slot
  std::atomic<bool> FStop{false};
  std::atomic<uint64_t> FReopened{0};
  std::atomic<int> FOpen{0};
  std::thread FThread;
};

}  // namespace zeb::test
