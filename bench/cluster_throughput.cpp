// Session load against a running server or balancer (the session test
// application, bench_session_test_app, behind it): new sessions per second
// and event round trips ("Press") per second with their latency.
//   bench_cluster_throughput <port> [seconds per phase, default 5] [connections, default 50]
// bench/cluster.sh runs it against one process directly and through HAProxy
// with one and two processes.

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "bench/session_load.h"

int main(int argc, char** argv) {
  using namespace zeb;
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <port> [seconds] [connections]\n", argv[0]);
    return 2;
  }
  const int Port = std::atoi(argv[1]);
  const double Seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  const int Connections = argc > 3 ? std::atoi(argv[3]) : 50;
  const TNewSessionsResult New = RunNewSessions(Port, Seconds, Connections);
  std::printf("new sessions/s: %.0f (%ld in %.2f s over %d connections, failed %ld)\n", New.PerSecond(), New.Created,
              New.Seconds, Connections, New.Failed);
  // The first button of the page is "Press"; its reply names the count.
  const TEventResult Events = RunEventRoundTrips(Port, Seconds, Connections,
                                                 std::regex(R"re((O[0-9A-F]+)\.on\("click")re"), "Pressed ");
  std::printf("events/s: %.0f (%ld in %.2f s on %d sessions, failed %ld); latency median %.0f us, p99 %.0f us\n",
              Events.PerSecond(), Events.RoundTrips, Events.Seconds, Connections, Events.Failed, Events.MedianUs,
              Events.P99Us);
  return New.Created > 0 && Events.RoundTrips > Events.Failed ? 0 : 1;
}
