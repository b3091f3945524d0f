#pragma once
// A table of entries per client address that holds at most a fixed number of
// them and forgets the least recently touched one to make room. Clients
// choose how many addresses they come from: a table that stopped recording
// when full would let every further address act unchecked, and one that
// refused newcomers would lock everyone out; forgetting the oldest does
// neither. Not synchronised: the owner locks around it.

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace zeb {

template <class TValue>
class TZebBoundedAddressTable {
 public:
  explicit TZebBoundedAddressTable(std::size_t Capacity) : FCapacity(Capacity > 0 ? Capacity : 1) {}

  std::size_t Capacity() const { return FCapacity; }
  std::size_t Size() const { return FIndex.size(); }
  // Entries forgotten to make room since the table was made.
  std::size_t Evicted() const { return FEvicted; }

  // The entry of Key, made the most recently touched; nullptr when absent.
  TValue* Touch(const std::string& Key) {
    const auto It = FIndex.find(Key);
    if (It == FIndex.end()) return nullptr;
    FOrder.splice(FOrder.begin(), FOrder, It->second);
    return &It->second->second;
  }
  // The entry of Key (made from Initial when absent, the least recently
  // touched one forgotten when the table is full), most recently touched.
  TValue& TouchOrAdd(const std::string& Key, const TValue& Initial) {
    if (TValue* Found = Touch(Key)) return *Found;
    if (FIndex.size() >= FCapacity) {
      FIndex.erase(FOrder.back().first);
      FOrder.pop_back();
      ++FEvicted;
    }
    FOrder.emplace_front(Key, Initial);
    FIndex.emplace(Key, FOrder.begin());
    return FOrder.front().second;
  }
  void Erase(const std::string& Key) {
    const auto It = FIndex.find(Key);
    if (It == FIndex.end()) return;
    FOrder.erase(It->second);
    FIndex.erase(It);
  }
  // Calls Action(Key, Value) from the least to the most recently touched.
  template <class F>
  void ForEachOldestFirst(F Action) const {
    for (auto It = FOrder.rbegin(); It != FOrder.rend(); ++It) Action(It->first, It->second);
  }
  // Drops entries from the least recently touched end while Forget says so;
  // stops at the first one it keeps (those after it were touched later).
  template <class F>
  void ForgetOldest(F Forget) {
    while (!FOrder.empty() && Forget(FOrder.back().second)) {
      FIndex.erase(FOrder.back().first);
      FOrder.pop_back();
    }
  }

 private:
  using TOrder = std::list<std::pair<std::string, TValue>>;
  const std::size_t FCapacity;
  TOrder FOrder;  // most recently touched first
  std::unordered_map<std::string, typename TOrder::iterator> FIndex;
  std::size_t FEvicted = 0;
};

}  // namespace zeb
