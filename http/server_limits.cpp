#include "http/server_limits.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "http/address_backoff.h"
#include "http/address_rate_limiter.h"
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
      FMonitorLogins(std::make_unique<TZebAddressBackoff>()) {}

TZebGUIServerLimits::~TZebGUIServerLimits() = default;

const TPublishedClass& TZebGUIServerLimits::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebGUIServerLimits>(TPersistent::StaticPublished())
                                           .Int("ThreadPoolSize", &TZebGUIServerLimits::ThreadPoolSize)
                                           .Int("MaxSessions", &TZebGUIServerLimits::MaxSessions)
                                           .Int("MaxRequests", &TZebGUIServerLimits::MaxRequests)
                                           .Int("MaxConnections", &TZebGUIServerLimits::MaxConnections)
                                           .Int("MaxGDIObjects", &TZebGUIServerLimits::MaxGDIObjects)
                                           .Enum("SessionRestrict", &TZebGUIServerLimits::SessionRestrict)
                                           .Int("AntiFloodPerIP", &TZebGUIServerLimits::AntiFloodPerIP)
                                           .Int("MaxConnectionsPerIP", &TZebGUIServerLimits::MaxConnectionsPerIP)
                                           .Int("NewSessionsPerIPPerMinute",
                                                &TZebGUIServerLimits::NewSessionsPerIPPerMinute)
                                           .Int("MaxSessionsPerIP", &TZebGUIServerLimits::MaxSessionsPerIP)
                                           .Int("MaxSessionClientData", &TZebGUIServerLimits::MaxSessionClientData)
                                           .Int("MaxReplySize", &TZebGUIServerLimits::MaxReplySize)
                                           .Int("MaxFormsPerSession", &TZebGUIServerLimits::MaxFormsPerSession, 0,
                                                kMaxFormsPerSessionLimit)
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

}  // namespace zeb
