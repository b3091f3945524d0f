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
  std::ptrdiff_t victim = -1;
  size_t most = 0;
  bool victimIsNewcomers = false;
  for (const auto& [address, tally] : tallies) {
    // An address gives its oldest idle connection; failing that, the oldest
    // of its arriving heads when it has several (a lone head is never cut).
    const std::ptrdiff_t candidate = tally.Idle > 0 ? tally.OldestIdle : tally.Arriving > 1 ? tally.OldestArriving : -1;
    if (candidate < 0) continue;
    const bool newcomers = address == newcomerAddress;
    const size_t held = tally.Idle + tally.Arriving + (newcomers ? 1 : 0);
    bool better = victim < 0 || held > most;
    if (!better && held == most && !victimIsNewcomers) {
      // Ties: the newcomer's own address (its newcomer made it so), then an
      // idle connection before an arriving head, then the longer waiting.
      const bool idle = !waiting[candidate].HeadArriving, victimIdle = !waiting[victim].HeadArriving;
      better = newcomers || (idle != victimIdle ? idle : waiting[candidate].WaitingSince < waiting[victim].WaitingSince);
    }
    if (better) {
      victim = candidate;
      most = held;
      victimIsNewcomers = newcomers;
    }
  }
  return victim;
}

}  // namespace zeb
