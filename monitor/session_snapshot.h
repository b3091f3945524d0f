#pragma once
// What the server monitor shows of each live session, read with bounded
// waits: the list is copied under its lock with every session marked busy
// (so that the cleaner does not free it meanwhile), then each session is
// locked briefly on its own. A session that another request keeps locked
// longer than its wait is reported as not readable.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zeb {

class TZebGUISession;
class TZebGUISessions;

struct TZebSessionSnapshot {
  std::string SessionId;
  std::string IPAddress;
  std::string LastEvent;
  std::string LastEventSource;
  std::string UserString;
  double ActiveDays = 0;  // time since creation, in days
  int64_t IdleSecs = 0;
  bool ServerMonitor = false;
  bool Readable = false;
  bool Terminated = false;  // terminated or being removed
};

struct TZebSessionReadWaits {
  uint32_t MonitorMs = 500;    // another monitor session
  uint32_t OtherMs = 10000;    // any other session
};

// Own: the reading monitor's session (its lock is ours already; no wait).
// OnError: a failure while reading one session (its message).
std::vector<TZebSessionSnapshot> ZebReadSessions(TZebGUISessions& List, const TZebGUISession* Own,
                                                 const TZebSessionReadWaits& Waits,
                                                 const std::function<void(const std::string&)>& OnError = {});

}  // namespace zeb
