/*
 * Keeps the server's counters and their peaks. The 32-bit counters are atomics, and their peaks
 * are raised with compare-exchange loops so concurrent updates never lower a peak. The byte totals
 * are 64-bit and change under FStatsLock. AddStat sends each statistic type to one of three update
 * rules: add with peak, step by one, or, for bytes, add to a total. AssignThreadStat sets thread
 * counts outright. The compression rate is copied from the optional compression helper after bytes
 * are sent.
 */
#include "http/server_stats.h"

#include "http/compression.h"

namespace zeb {

TZebGUIServerStats::TZebGUIServerStats(const TZebHTTPCompression* compression)
    : FCompression(compression) {}

void TZebGUIServerStats::AddWithPeak(Counter& counter, Counter& peak, std::int32_t delta) {
  // fetch_add returns the old value, so adding delta gives the counter after this change; for
  // example, old 4 and delta 1 give 5.
  const std::int32_t now = counter.fetch_add(delta) + delta;
  // Raise the peak without losing a higher value stored by a racing thread.
  std::int32_t seen = peak.load();
  // When it fails, compare_exchange_weak loads the current peak into seen. The loop therefore ends
  // once the peak is at least now, or once this store succeeds.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

void TZebGUIServerStats::StepWithPeak(Counter& counter, Counter* peak, std::int64_t value) {
  // These counters move by exactly one, whatever the value: 5 adds 1, while 0 or -3 subtracts 1. A
  // peak is raised only on the way up.
  if (value > 0) {
    if (peak)
      AddWithPeak(counter, *peak, 1);
    else
      counter.fetch_add(1);
  } else {
    counter.fetch_sub(1);  // one step down whatever the value
  }
}

void TZebGUIServerStats::AssignWithPeak(Counter& counter, Counter& peak, std::int32_t value) {
  // The counter takes the value outright, and the peak is only ever raised, in the same way as in
  // AddWithPeak.
  counter.store(value);
  std::int32_t seen = peak.load();
  while (value > seen && !peak.compare_exchange_weak(seen, value)) {
  }
}

void TZebGUIServerStats::AddStat(TZebStatsType statType, std::int64_t value) {
  // The value is cut to 32 bits for the add-with-peak counters; StepWithPeak gets the full value
  // because only its sign matters.
  const auto delta = static_cast<std::int32_t>(value);
  switch (statType) {
    case stActiveSessions: AddWithPeak(FActiveSessions, FPeakSessions, delta); break;
    case stSessionsInGarbage: AddWithPeak(FSessionsInGarbage, FPeakSessionsInGarbage, delta); break;
    case stFoldersInGarbage: AddWithPeak(FFoldersInGarbage, FPeakFoldersInGarbage, delta); break;
    case stSessionsTotalThreads: AddWithPeak(FSessionsTotalThreads, FPeakSessionsTotalThreads, delta); break;
    case stSessionsActiveThreads: AddWithPeak(FSessionsActiveThreads, FPeakSessionsActiveThreads, delta); break;
    case stSessionsPooledThreads: AddWithPeak(FSessionsPooledThreads, FPeakSessionsPooledThreads, delta); break;
    case stActiveRequests: StepWithPeak(FActiveRequests, &FPeakRequests, value); break;
    case stHTTPConnections: StepWithPeak(FHTTPConnections, &FPeakConnections, value); break;
    case stServerMonitors: StepWithPeak(FServerMonitors, nullptr, value); break;
    case stWaitingRequests: StepWithPeak(FWaitingRequests, nullptr, value); break;
    case stBytesSent: {
      if (value <= 0) break;  // totals never go down
      std::lock_guard<std::mutex> guard(FStatsLock);
      FBytesSent += static_cast<std::uint64_t>(value);
      break;
    }
    case stBytesReceived: {
      if (value <= 0) break;
      std::lock_guard<std::mutex> guard(FStatsLock);
      FBytesReceived += static_cast<std::uint64_t>(value);
      break;
    }
    case stISAPITotalThreads:
    case stISAPIPooledThreads:
    case stISAPIActiveThreads:
    case stISAPIActiveRequests:
      break;  // another deployment form
  }
}

// Only the three session thread counters can be set outright; any other type is ignored.
void TZebGUIServerStats::AssignThreadStat(TZebStatsType statType, std::int32_t value) {
  switch (statType) {
    case stSessionsTotalThreads: AssignWithPeak(FSessionsTotalThreads, FPeakSessionsTotalThreads, value); break;
    case stSessionsActiveThreads: AssignWithPeak(FSessionsActiveThreads, FPeakSessionsActiveThreads, value); break;
    case stSessionsPooledThreads: AssignWithPeak(FSessionsPooledThreads, FPeakSessionsPooledThreads, value); break;
    default: break;
  }
}

void TZebGUIServerStats::RefreshCompressionRate() {
  // Without a compression helper, the rate keeps its last value, which is 0 from the start.
  if (FCompression) FCompressionRate.store(FCompression->AvgCompression());
}

void TZebGUIServerStats::AddSentBytes(std::uint64_t count) {
  // The count becomes a signed 64-bit value; AddStat then adds it only if it is positive.
  AddStat(stBytesSent, static_cast<std::int64_t>(count));
  RefreshCompressionRate();
}

void TZebGUIServerStats::AddReceivedBytes(std::uint64_t rawHeaderLength) {
  AddStat(stBytesReceived, static_cast<std::int64_t>(rawHeaderLength));
}

std::uint64_t TZebGUIServerStats::BytesSent() const {
  std::lock_guard<std::mutex> guard(FStatsLock);
  return FBytesSent;
}

std::uint64_t TZebGUIServerStats::BytesReceived() const {
  std::lock_guard<std::mutex> guard(FStatsLock);
  return FBytesReceived;
}

}  // namespace zeb
