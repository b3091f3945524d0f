#pragma once
// Whom a full connection table closes to make room for a newcomer.
//
// Only connections waiting for a request head are candidates (one busy with
// a request never is). The client address holding the most of them gives way
// first; the newcomer counts for its own address, and on a tie its own
// address gives way (a churning address closes its own oldest connection
// rather than a stranger's). Within the address, its longest waiting idle
// connection (no byte of a head yet) goes first; a connection whose head is
// arriving goes only when the address has no idle one and several heads
// arriving at once: slow heads of a few addresses cannot hold the table, and
// a lone client's head is never cut. Addresses are compared by key, so that
// the caller decides what one address is (an IPv6 client counts by its /64).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zeb {

struct THttpWaitingConnection {
  const void* Address = nullptr;  // identity of the client's address key
  int64_t WaitingSince = 0;       // since when it waits for a head (any clock, earlier = smaller)
  bool HeadArriving = false;      // a byte of its request head has come
};

// The index in waiting of the connection to close for a newcomer from
// newcomerAddress, or -1 when none may be closed (the newcomer is refused).
std::ptrdiff_t HttpChooseDisplaced(const std::vector<THttpWaitingConnection>& waiting, const void* newcomerAddress);

}  // namespace zeb
