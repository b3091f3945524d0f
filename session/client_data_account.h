#pragma once
// The bytes of browser-posted field values that the controls of one session
// hold, and the most they may hold. Shared by the session and its controls,
// so that whichever goes first leaves the other a valid count.

#include <atomic>
#include <cstdint>

namespace zeb {

class TZebClientDataAccount {
 public:
  explicit TZebClientDataAccount(std::int64_t Limit) : FLimit(Limit > 0 ? Limit : 0) {}

  std::int64_t Limit() const { return FLimit; }  // 0: unlimited
  std::int64_t Held() const { return FHeld.load(); }
  // Changes the count by Delta; false, and nothing counted, when growing
  // would pass the limit (shrinking always succeeds).
  bool Charge(std::int64_t Delta) {
    std::int64_t Now = FHeld.load();
    do {
      if (Delta > 0 && FLimit > 0 && Now + Delta > FLimit) return false;
    } while (!FHeld.compare_exchange_weak(Now, Now + Delta));
    return true;
  }

 private:
  const std::int64_t FLimit;
  std::atomic<std::int64_t> FHeld{0};
};

}  // namespace zeb
