#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zeb {

// Compressed copies of static files, least recently used first out, within a
// byte budget. An entry is valid only for the exact file size and
// modification time it was made from, so a changed file is compressed again.
class TZebCompressedFileCache {
 public:
  struct Key {
    std::string Path;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    bool Gzip = false;
    int ZlibLevel = 0;
    bool operator==(const Key&) const = default;
  };

  explicit TZebCompressedFileCache(std::size_t capacityBytes) : FCapacity(capacityBytes) {}

  std::shared_ptr<const std::string> Find(const Key& key);
  // Stores the bytes unless they alone exceed the budget; evicts old entries.
  void Store(const Key& key, std::shared_ptr<const std::string> bytes);
  void SetCapacity(std::size_t bytes);
  void Clear();
  std::size_t UsedBytes() const;
  std::size_t Count() const;

 private:
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  using LruList = std::list<Key>;
  struct Entry {
    std::shared_ptr<const std::string> Bytes;
    LruList::iterator Position;
  };
  void EvictToFit(std::size_t incoming);  // caller holds FLock

  mutable std::mutex FLock;
  std::size_t FCapacity;
  std::size_t FUsed = 0;
  LruList FOrder;  // most recently used at the front
  std::unordered_map<Key, Entry, KeyHash> FEntries;
};

}  // namespace zeb
