/*
 * Checks how the server statistics object applies each kind of change. Session and garbage kinds
 * add the given value and keep a running peak; request, connection and monitor kinds move by one
 * in the direction of the sign; byte kinds keep 64-bit totals that only grow; some kinds are
 * ignored. Thread kinds can also be set outright. The compression rate is taken from a shared
 * compression object only when sent bytes are added.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "http/compression.h"
#include "http/server_stats.h"

namespace zeb {
namespace {

// Peak is the highest running sum, so adding 3, 4 and -5 leaves 2 with a peak of 7.
TEST(ServerStats, AddStatAddsValueAndRaisesPeakForSessionKinds) {
  struct Case {
    TZebStatsType type;
    // Member-function pointers let a single loop check every kind against its own getter pair.
    std::int32_t (TZebGUIServerStats::*value)() const;
    std::int32_t (TZebGUIServerStats::*peak)() const;
  } cases[] = {
      {stActiveSessions, &TZebGUIServerStats::ActiveSessions, &TZebGUIServerStats::PeakSessions},
      {stSessionsInGarbage, &TZebGUIServerStats::SessionsInGarbage, &TZebGUIServerStats::PeakSessionsInGarbage},
      {stFoldersInGarbage, &TZebGUIServerStats::FoldersInGarbage, &TZebGUIServerStats::PeakFoldersInGarbage},
      {stSessionsTotalThreads, &TZebGUIServerStats::SessionsTotalThreads, &TZebGUIServerStats::PeakSessionsTotalThreads},
      {stSessionsActiveThreads, &TZebGUIServerStats::SessionsActiveThreads, &TZebGUIServerStats::PeakSessionsActiveThreads},
      {stSessionsPooledThreads, &TZebGUIServerStats::SessionsPooledThreads, &TZebGUIServerStats::PeakSessionsPooledThreads},
  };
  for (const auto& c : cases) {
    TZebGUIServerStats stats;
    stats.AddStat(c.type, 3);
    stats.AddStat(c.type, 4);
    stats.AddStat(c.type, -5);
    EXPECT_EQ((stats.*c.value)(), 2) << c.type;
    EXPECT_EQ((stats.*c.peak)(), 7) << c.type;
  }
}

TEST(ServerStats, StepKindsMoveByOneWhateverTheValue) {
  TZebGUIServerStats stats;
  stats.AddStat(stActiveRequests, 10);
  stats.AddStat(stActiveRequests, 1);
  stats.AddStat(stActiveRequests, 1);
  EXPECT_EQ(stats.ActiveRequests(), 3);
  EXPECT_EQ(stats.PeakRequests(), 3);
  // Any value below one lowers the count by one, so 0 also counts as a decrement.
  stats.AddStat(stActiveRequests, -5);  // lowers by one only
  EXPECT_EQ(stats.ActiveRequests(), 2);
  stats.AddStat(stActiveRequests, 0);
  EXPECT_EQ(stats.ActiveRequests(), 1);
  EXPECT_EQ(stats.PeakRequests(), 3);

  stats.AddStat(stHTTPConnections, 1);
  stats.AddStat(stHTTPConnections, -1);
  EXPECT_EQ(stats.HTTPConnections(), 0);
  EXPECT_EQ(stats.PeakConnections(), 1);

  stats.AddStat(stServerMonitors, 7);
  stats.AddStat(stServerMonitors, 7);
  stats.AddStat(stServerMonitors, -7);
  // Monitors move by one like requests: 7 and 7 count as two, -7 as one less.
  EXPECT_EQ(stats.ServerMonitors(), 1);
}

TEST(ServerStats, ByteTotalsAndIgnoredKinds) {
  TZebHTTPCompression compression;
  TZebGUIServerStats stats(&compression);
  stats.AddStat(stBytesSent, 5000000000LL);  // beyond 32 bits
  stats.AddStat(stBytesSent, 10);
  stats.AddStat(stBytesReceived, 7);
  stats.AddStat(stBytesSent, -3);  // totals never go down
  EXPECT_EQ(stats.BytesSent(), 5000000010ULL);
  EXPECT_EQ(stats.BytesReceived(), 7ULL);
  for (auto kind : {stISAPITotalThreads, stISAPIPooledThreads, stISAPIActiveThreads, stISAPIActiveRequests})
    stats.AddStat(kind, 5);
  EXPECT_EQ(stats.ActiveRequests(), 0);

  compression.AddTraffic(10000, 2500);
  // The rate is read from the compression object only when bytes are added, so after 10000 bytes
  // shrunk to 2500 it shows 0.75 only after AddSentBytes.
  EXPECT_DOUBLE_EQ(stats.CompressionRate(), 0.0);  // copied only after a byte count
  stats.AddSentBytes(2500);
  EXPECT_DOUBLE_EQ(stats.CompressionRate(), 0.75);
  EXPECT_EQ(stats.BytesSent(), 5000002510ULL);
}

TEST(ServerStats, AssignThreadStatSetsValueAndPeak) {
  TZebGUIServerStats stats;
  stats.AssignThreadStat(stSessionsTotalThreads, 9);
  stats.AssignThreadStat(stSessionsTotalThreads, 4);
  EXPECT_EQ(stats.SessionsTotalThreads(), 4);
  EXPECT_EQ(stats.PeakSessionsTotalThreads(), 9);
  // Only thread kinds can be set directly; other kinds stay unchanged.
  stats.AssignThreadStat(stActiveSessions, 9);  // not a thread kind: ignored
  EXPECT_EQ(stats.ActiveSessions(), 0);
}

TEST(ServerStats, ConcurrentChangesBalance) {
  TZebGUIServerStats stats;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        stats.AddStat(stActiveRequests, 1);
        stats.AddStat(stBytesSent, 2);
        stats.AddStat(stActiveRequests, -1);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(stats.ActiveRequests(), 0);
  EXPECT_GE(stats.PeakRequests(), 1);
  // Each thread holds at most one active request at a time, so four threads can raise the peak to
  // four at most.
  EXPECT_LE(stats.PeakRequests(), 4);
  // Four threads each add 2 bytes 10000 times, which totals 80000.
  EXPECT_EQ(stats.BytesSent(), 80000ULL);
}

}  // namespace
}  // namespace zeb
