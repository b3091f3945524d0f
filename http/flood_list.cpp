#include "http/flood_list.h"

#include <chrono>

#include "platform/critical_section.h"

namespace zeb {

namespace {

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsBlank(std::string_view text) {
  for (unsigned char c : text)
    if (c > ' ') return false;
  return true;
}

}  // namespace

TZebFloodList::TZebFloodList(TZebCriticalSection& serverLock, TClock clock, std::size_t capacity)
    : FServerLock(serverLock), FClock(clock ? std::move(clock) : TClock(SteadyMilliseconds)), FRecords(capacity) {}

std::string TZebFloodList::StoredId(std::string_view id) {
  std::size_t characters = 0;
  std::size_t end = 0;
  for (; end < id.size(); ++end) {
    const auto c = static_cast<unsigned char>(id[end]);
    if ((c & 0xC0) != 0x80) {
      if (characters == TZebFloodRecord::MaxIdLength) break;
      ++characters;
    }
  }
  return std::string(id.substr(0, end));
}

bool TZebFloodList::CheckFloodRecord(std::string_view id, std::int64_t timeoutMs) {
  if (IsBlank(id)) return false;
  const std::string key = StoredId(id);
  TZebLock guard(FServerLock);
  const std::int64_t now = FClock();
  const auto expired = [now](const TZebFloodRecord& record) { return now - record.LastSeenMs > record.TimeoutMs; };
  FRecords.ForgetOldest(expired);
  if (TZebFloodRecord* record = FRecords.Touch(key)) {
    if (timeoutMs == 0 || expired(*record)) {
      FRecords.Erase(key);
    } else {
      record->LastSeenMs = now;
      return true;
    }
  }
  if (timeoutMs > 0) FRecords.TouchOrAdd(key, TZebFloodRecord{key, now, timeoutMs});
  return false;
}

std::size_t TZebFloodList::Count() const {
  TZebLock guard(FServerLock);
  return FRecords.Size();
}

std::vector<TZebFloodRecord> TZebFloodList::Records() const {
  TZebLock guard(FServerLock);
  std::vector<TZebFloodRecord> records;
  records.reserve(FRecords.Size());
  FRecords.ForEachOldestFirst([&records](const std::string&, const TZebFloodRecord& record) { records.push_back(record); });
  return records;
}

}  // namespace zeb
