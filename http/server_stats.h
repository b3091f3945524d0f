#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace zeb {

class TZebHTTPCompression;

enum TZebStatsType {
  stActiveSessions,
  stSessionsInGarbage,
  stFoldersInGarbage,
  stActiveRequests,
  stBytesSent,
  stBytesReceived,
  stHTTPConnections,
  stISAPITotalThreads,
  stISAPIPooledThreads,
  stISAPIActiveThreads,
  stISAPIActiveRequests,
  stSessionsTotalThreads,
  stSessionsActiveThreads,
  stSessionsPooledThreads,
  stServerMonitors,
  // Requests of a session waiting for their turn (the session's lock, or the
  // requests numbered before them); they are part of stActiveRequests.
  stWaitingRequests
};

// Process-wide counters with their peaks. 32-bit counters change atomically;
// the 64-bit byte totals change under the statistics lock.
class TZebGUIServerStats {
 public:
  // The compression helper, when given, supplies the compression rate that is
  // copied after every byte count.
  explicit TZebGUIServerStats(const TZebHTTPCompression* compression = nullptr);

  void AddStat(TZebStatsType statType, std::int64_t value);
  void AssignThreadStat(TZebStatsType statType, std::int32_t value);

  // Bytes sent / received, then the compression rate is refreshed.
  void AddSentBytes(std::uint64_t count);
  void AddReceivedBytes(std::uint64_t rawHeaderLength);
  void RefreshCompressionRate();

  std::int32_t ActiveSessions() const { return FActiveSessions.load(); }
  std::int32_t PeakSessions() const { return FPeakSessions.load(); }
  std::int32_t SessionsInGarbage() const { return FSessionsInGarbage.load(); }
  std::int32_t PeakSessionsInGarbage() const { return FPeakSessionsInGarbage.load(); }
  std::int32_t FoldersInGarbage() const { return FFoldersInGarbage.load(); }
  std::int32_t PeakFoldersInGarbage() const { return FPeakFoldersInGarbage.load(); }
  std::int32_t ActiveRequests() const { return FActiveRequests.load(); }
  std::int32_t PeakRequests() const { return FPeakRequests.load(); }
  std::int32_t HTTPConnections() const { return FHTTPConnections.load(); }
  std::int32_t PeakConnections() const { return FPeakConnections.load(); }
  std::int32_t SessionsTotalThreads() const { return FSessionsTotalThreads.load(); }
  std::int32_t PeakSessionsTotalThreads() const { return FPeakSessionsTotalThreads.load(); }
  std::int32_t SessionsActiveThreads() const { return FSessionsActiveThreads.load(); }
  std::int32_t PeakSessionsActiveThreads() const { return FPeakSessionsActiveThreads.load(); }
  std::int32_t SessionsPooledThreads() const { return FSessionsPooledThreads.load(); }
  std::int32_t PeakSessionsPooledThreads() const { return FPeakSessionsPooledThreads.load(); }
  std::int32_t ServerMonitors() const { return FServerMonitors.load(); }
  std::int32_t WaitingRequests() const { return FWaitingRequests.load(); }
  // The active requests that are not waiting for their session's turn.
  std::int32_t WorkingRequests() const { return FActiveRequests.load() - FWaitingRequests.load(); }
  std::uint64_t BytesSent() const;
  std::uint64_t BytesReceived() const;
  double CompressionRate() const { return FCompressionRate.load(); }
  // Requests the listener has routed since start, whatever their answer; a
  // reader takes the difference of two readings for a rate.
  void CountRequest() { FRequestsRouted.fetch_add(1, std::memory_order_relaxed); }
  std::uint64_t RequestsRouted() const { return FRequestsRouted.load(std::memory_order_relaxed); }

 private:
  using Counter = std::atomic<std::int32_t>;
  static void AddWithPeak(Counter& counter, Counter& peak, std::int32_t delta);
  static void StepWithPeak(Counter& counter, Counter* peak, std::int64_t value);
  static void AssignWithPeak(Counter& counter, Counter& peak, std::int32_t value);

  const TZebHTTPCompression* FCompression;
  Counter FActiveSessions{0}, FPeakSessions{0};
  Counter FSessionsInGarbage{0}, FPeakSessionsInGarbage{0};
  Counter FFoldersInGarbage{0}, FPeakFoldersInGarbage{0};
  Counter FActiveRequests{0}, FPeakRequests{0};
  Counter FHTTPConnections{0}, FPeakConnections{0};
  Counter FSessionsTotalThreads{0}, FPeakSessionsTotalThreads{0};
  Counter FSessionsActiveThreads{0}, FPeakSessionsActiveThreads{0};
  Counter FSessionsPooledThreads{0}, FPeakSessionsPooledThreads{0};
  Counter FServerMonitors{0};
  Counter FWaitingRequests{0};
  mutable std::mutex FStatsLock;  // the statistics lock: byte totals
  std::uint64_t FBytesSent = 0;
  std::uint64_t FBytesReceived = 0;
  std::atomic<double> FCompressionRate{0};
  std::atomic<std::uint64_t> FRequestsRouted{0};
};

}  // namespace zeb
