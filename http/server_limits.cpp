#include "http/server_limits.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <thread>

#include "http/address_backoff.h"
#include "http/address_rate_limiter.h"
#include "http/server_login_backoff.h"
#include "http/server_resources.h"
#include "http/server_stats.h"
#include "platform/critical_section.h"

namespace zeb {

TZebGUIServerLimits::TZebGUIServerLimits(TZebGUIServerStats& stats,
                                         TZebGUIServerResources* resources,
                                         TZebCriticalSection& serverLock)
    : FStats(stats),
      FResources(resources),
      FServerLock(serverLock),
      FSessionRate(std::make_unique<TZebAddressRateLimiter>()),
      FMonitorLogins(std::make_unique<TZebAddressBackoff>()),
      FMonitorServerLogins(std::make_unique<TZebServerLoginBackoff>()) {}

TZebGUIServerLimits::~TZebGUIServerLimits() = default;

// Every limit has a range (0 = off where the field says so): a negative
// value must not silently remove a limit.
const TPublishedClass& TZebGUIServerLimits::StaticPublished() {
  using T = TZebGUIServerLimits;
  constexpr int32_t Many = 1000000;
  constexpr int32_t Largest = INT32_MAX;
  static const TPublishedClass Table = TPublishedBuilder<T>(TPersistent::StaticPublished())
                                           .Int("ThreadPoolSize", &T::ThreadPoolSize, 0, 100000)
                                           .Int("MaxSessions", &T::MaxSessions, 0, Many)
                                           .Int("MaxRequests", &T::MaxRequests, 0, 100000)
                                           .Int("MaxConnections", &T::MaxConnections, 0, Many)
                                           .Int("MaxGDIObjects", &T::MaxGDIObjects, 0, Largest)
                                           .Enum("SessionRestrict", &T::SessionRestrict)
                                           .Int("AntiFloodPerIP", &T::AntiFloodPerIP, 0, 3600000)
                                           .Int("MaxConnectionsPerIP", &T::MaxConnectionsPerIP, 0, Many)
                                           .Int("NewSessionsPerIPPerMinute", &T::NewSessionsPerIPPerMinute, 0, Many)
                                           .Int("MaxSessionsPerIP", &T::MaxSessionsPerIP, -1, Many)
                                           .Int("MaxSessionsPerNetwork", &T::MaxSessionsPerNetwork, -1, Many)
                                           .Int("MaxSessionClientData", &T::MaxSessionClientData, 0, Largest)
                                           .Int("MaxReplySize", &T::MaxReplySize, 0, Largest)
                                           .Int("MaxFormsPerSession", &T::MaxFormsPerSession, 0, kMaxFormsPerSessionLimit)
                                           .Build();
  return Table;
}

bool TZebGUIServerLimits::CheckWaitRequest(const std::function<bool()>& stop) const {
  // Requests waiting for their session's turn do no work: they do not hold
  // back anyone else's.
  while (MaxRequests > 0 && FStats.WorkingRequests() >= MaxRequests) {
    if (stop && stop()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(WaitRequestStepMs));
  }
  return true;
}

void TZebGUIServerLimits::CheckLimits(bool serverMonitor) {
  // Memory and handles are read for the monitor's peaks (not limits).
  if (FResources) FResources->SamplePeaks();
  {
    TZebLock guard(FServerLock);
    const std::int32_t active = FStats.ActiveSessions();
    if (MaxSessions > 0 && active >= MaxSessions &&
        !(serverMonitor && FStats.ServerMonitors() <= MaxServerMonitorsOverLimit)) {
      throw EZebLimitError("Can not create more sessions: [Max= " + std::to_string(MaxSessions) +
                           ", Current= " + std::to_string(active) + "]");
    }
    const std::int32_t gdiObjects = FResources ? FResources->GetGDIObjects() : 0;
    if (MaxGDIObjects > 0 && gdiObjects >= MaxGDIObjects) throw EZebLimitError("GDI Object overrun");
  }
}

void TZebGUIServerLimits::CheckNewSessionRate(const std::string& address) {
  if (!FSessionRate->Allow(address, NewSessionsPerIPPerMinute))
    throw EZebLimitError("Too many new sessions from IP: " + address);
}

void TZebGUIServerLimits::CheckNewForm(std::size_t formsHeld) const {
  if (MaxFormsPerSession > 0 && formsHeld >= static_cast<std::size_t>(MaxFormsPerSession))
    throw EZebLimitError("Can not create more forms in this session: [Max= " + std::to_string(MaxFormsPerSession) +
                         "] (ServerLimits.MaxFormsPerSession)");
}

bool TZebGUIServerLimits::SessionTableFull() const {
  return MaxSessions > 0 && FStats.ActiveSessions() >= MaxSessions;
}

std::int32_t TZebGUIServerLimits::SessionsPerIPLimit() const {
  if (MaxSessionsPerIP >= 0) return MaxSessionsPerIP;
  // A tenth of the table, but a small table still lets a developer's
  // browser open a few tabs (the fair share rule keeps the rest open).
  return MaxSessions > 0 ? std::max(MaxSessions / 10, std::min<std::int32_t>(MaxSessions, 10)) : 0;
}

std::int32_t TZebGUIServerLimits::SessionsPerNetworkLimit() const {
  if (MaxSessionsPerNetwork >= 0) return MaxSessionsPerNetwork;
  return MaxSessions > 0 ? std::max(MaxSessions / 4, SessionsPerIPLimit()) : 0;
}

bool TZebGUIServerLimits::MonitorPlacesFull() const {
  return SessionTableFull() && FStats.ServerMonitors() > MaxServerMonitorsOverLimit;
}

}  // namespace zeb
