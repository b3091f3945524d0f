#include "platform/http_displacement.h"

#include <unordered_map>

namespace zeb {

namespace {

// What one address holds among the waiting connections.
struct TAddressTally {
  size_t Idle = 0;
  size_t Arriving = 0;
  std::ptrdiff_t OldestIdle = -1;
  std::ptrdiff_t OldestArriving = -1;
};

void Count(size_t& count, std::ptrdiff_t& oldest, std::ptrdiff_t index,
           const std::vector<THttpWaitingConnection>& waiting) {
  ++count;
  if (oldest < 0 || waiting[index].WaitingSince < waiting[oldest].WaitingSince) oldest = index;
}

}  // namespace

std::ptrdiff_t HttpChooseDisplaced(const std::vector<THttpWaitingConnection>& waiting, const void* newcomerAddress) {
  std::unordered_map<const void*, TAddressTally> tallies;
  for (size_t i = 0; i < waiting.size(); ++i) {
    TAddressTally& tally = tallies[waiting[i].Address];
    const auto index = static_cast<std::ptrdiff_t>(i);
    if (waiting[i].HeadArriving)
      Count(tally.Arriving, tally.OldestArriving, index, waiting);
    else
      Count(tally.Idle, tally.OldestIdle, index, waiting);
  }
  // The longer-waiting connection wins a tie between two addresses.
  auto older = [&](std::ptrdiff_t a, std::ptrdiff_t b) { return waiting[a].WaitingSince < waiting[b].WaitingSince; };

  std::ptrdiff_t victim = -1;
  size_t most = 0;
  bool victimIsNewcomers = false;
  for (const auto& [address, tally] : tallies) {
    if (tally.Idle == 0) continue;
    const bool newcomers = address == newcomerAddress;
    const size_t held = tally.Idle + (newcomers ? 1 : 0);
    // On a tie the newcomer's own address gives way: its newcomer made it so.
    const bool better = victim < 0 || held > most ||
                        (held == most && (newcomers || (!victimIsNewcomers && older(tally.OldestIdle, victim))));
    if (better) {
      victim = tally.OldestIdle;
      most = held;
      victimIsNewcomers = newcomers;
    }
  }
  if (victim >= 0) return victim;

  for (const auto& [address, tally] : tallies) {
    if (tally.Arriving < 2) continue;
    if (victim < 0 || tally.Arriving > most || (tally.Arriving == most && older(tally.OldestArriving, victim))) {
      victim = tally.OldestArriving;
      most = tally.Arriving;
    }
  }
  return victim;
}

}  // namespace zeb
