#pragma once
// Latencies measured by the integration tests under attack, printed (and
// recorded as test properties) for the record; never asserted on.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace zeb::test {

using TLatencyClock = std::chrono::steady_clock;

inline double MillisecondsSince(TLatencyClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TLatencyClock::now() - Start).count();
}

// Median and 99th percentile of the latencies.
inline void ReportLatencies(const std::string& What, std::vector<double> Ms) {
  ASSERT_FALSE(Ms.empty());
  std::sort(Ms.begin(), Ms.end());
  const double Median = Ms[Ms.size() / 2];
  const double P99 = Ms[std::min(Ms.size() - 1, Ms.size() * 99 / 100)];
  std::printf("[ latency  ] %s: %zu requests, median %.1f ms, p99 %.1f ms\n", What.c_str(), Ms.size(), Median, P99);
  ::testing::Test::RecordProperty(What + "_median_ms", std::to_string(Median));
  ::testing::Test::RecordProperty(What + "_p99_ms", std::to_string(P99));
}

}  // namespace zeb::test
