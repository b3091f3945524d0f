/*
 * Keeps compressed file bytes in a hash map paired with a recency list; each map entry holds its
 * list iterator, so Find and Store move it to the front without searching. Store drops older
 * versions of the same file and evicts from the back until the new bytes fit the budget. Every
 * public call takes the cache's own mutex.
 */
#include "http/compression_file_cache.h"

#include <functional>

namespace zeb {

std::size_t TZebCompressedFileCache::KeyHash::operator()(const Key& key) const {
  std::size_t h = std::hash<std::string>{}(key.Path);
  // Hash-combine step folding each field into h; Gzip mixes 1 or 2 rather than 0 or 1, so both
  // settings add a nonzero value.
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::uint64_t>{}(key.Size));
  mix(std::hash<std::int64_t>{}(key.ModifiedNs));
  mix(key.Gzip ? 1 : 2);
  mix(std::hash<int>{}(key.ZlibLevel));
  return h;
}

std::shared_ptr<const std::string> TZebCompressedFileCache::Find(const Key& key) {
  std::lock_guard<std::mutex> guard(FLock);
  auto it = FEntries.find(key);
  if (it == FEntries.end()) return nullptr;
  FOrder.splice(FOrder.begin(), FOrder, it->second.Position);
  return it->second.Bytes;
}

void TZebCompressedFileCache::EvictToFit(std::size_t incoming) {
  // Evicts the least recently used entries from the back until used plus incoming fits;
  // SetCapacity passes 0 to shrink to a new limit.
  while (!FOrder.empty() && FUsed + incoming > FCapacity) {
    auto it = FEntries.find(FOrder.back());
    FUsed -= it->second.Bytes->size();
    FEntries.erase(it);
    FOrder.pop_back();
  }
}

void TZebCompressedFileCache::Store(const Key& key, std::shared_ptr<const std::string> bytes) {
  if (!bytes) return;
  std::lock_guard<std::mutex> guard(FLock);
  // Bytes larger than the whole budget are never stored, so eviction cannot empty the cache for
  // one entry that would still not fit.
  if (bytes->size() > FCapacity) return;
  auto it = FEntries.find(key);
  if (it != FEntries.end()) {  // another thread stored it first
    FOrder.splice(FOrder.begin(), FOrder, it->second.Position);
    return;
  }
  // Entries of an older version of the same file are dead weight: drop them.
  for (auto old = FOrder.begin(); old != FOrder.end();) {
    if (old->Path == key.Path && old->Gzip == key.Gzip && old->ZlibLevel == key.ZlibLevel) {
      auto entry = FEntries.find(*old);
      FUsed -= entry->second.Bytes->size();
      FEntries.erase(entry);
      old = FOrder.erase(old);
    } else {
      ++old;
    }
  }
  EvictToFit(bytes->size());
  FOrder.push_front(key);
  FUsed += bytes->size();
  FEntries.emplace(key, Entry{std::move(bytes), FOrder.begin()});
}

void TZebCompressedFileCache::SetCapacity(std::size_t bytes) {
  std::lock_guard<std::mutex> guard(FLock);
  FCapacity = bytes;
  EvictToFit(0);
}

void TZebCompressedFileCache::Clear() {
  std::lock_guard<std::mutex> guard(FLock);
  FEntries.clear();
  FOrder.clear();
  FUsed = 0;
}

std::size_t TZebCompressedFileCache::UsedBytes() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FUsed;
}

std::size_t TZebCompressedFileCache::Count() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FEntries.size();
}

}  // namespace zeb
