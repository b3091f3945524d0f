#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/persistent.h"
#include "platform/published_properties.h"

namespace zeb {

class TZebCriticalSection;
class TZebGUIServerStats;
class TZebGUIServerResources;
class TZebAddressRateLimiter;
class TZebAddressBackoff;
class TZebServerLoginBackoff;

enum TZebSessionRestrict { srNone, srOnePerIP, srOnePerPC };
ZEB_ENUM_NAMES(TZebSessionRestrict, "srNone", "srOnePerIP", "srOnePerPC")

// A limit refused a new session (general exception class: the routing guard
// logs it and answers with the exception template).
class EZebLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The server module's ServerLimits group and the checks that enforce it.
// Settings are plain fields (published by name); the checks read the
// statistics and the resource sampler and run under the server lock.
class TZebGUIServerLimits : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebGUIServerLimits)

 public:
  static constexpr std::int32_t MaxServerMonitorsOverLimit = 24;
  static constexpr std::uint32_t WaitRequestStepMs = 50;
  // The largest MaxFormsPerSession a setting may give.
  static constexpr std::int32_t kMaxFormsPerSessionLimit = 100000;

  TZebGUIServerLimits(TZebGUIServerStats& stats, TZebGUIServerResources* resources,
                      TZebCriticalSection& serverLock);
  ~TZebGUIServerLimits() override;

  // Ranges in StaticPublished; 0 = no limit for each of these.
  std::int32_t ThreadPoolSize = 250;
  // Live sessions at most. A session of the template application holds
  // about 29 KiB (bench_template_sessions: 29 KiB resident per session over
  // 5,000 sessions, about 36,000 sessions per GiB); 5,000 of them hold about
  // 150 MiB, leaving room for what applications and browsers add.
  std::int32_t MaxSessions = 5000;
  std::int32_t MaxRequests = 50;
  std::int32_t MaxConnections = 500;
  std::int32_t MaxGDIObjects = 10000;
  TZebSessionRestrict SessionRestrict = srNone;
  std::int32_t AntiFloodPerIP = 0;  // milliseconds
  // Open connections of one client address at most; 0 = unlimited.
  std::int32_t MaxConnectionsPerIP = 100;
  // New sessions one client address may open a minute (all of them at once,
  // then evenly spread), server monitors included; 0 = unlimited.
  std::int32_t NewSessionsPerIPPerMinute = 60;
  // Live sessions of one client address at most (an IPv6 client counts by
  // its /64 prefix, a client behind a trusted balancer by its forwarded
  // address), server monitors included; 0 = unlimited, -1 = a tenth of
  // MaxSessions, at least 10 (or MaxSessions when that is smaller).
  std::int32_t MaxSessionsPerIP = -1;
  // Live sessions of one client network at most (an IPv4 /24, an IPv6 /48;
  // not the server's own loopback addresses), server monitors included;
  // 0 = unlimited, -1 = a quarter of MaxSessions, at least the per-address
  // share.
  std::int32_t MaxSessionsPerNetwork = -1;
  // Bytes of field values one session may hold from its browser at once; a
  // larger value is refused. 0 = unlimited.
  std::int32_t MaxSessionClientData = 4 * 1024 * 1024;
  // A reply larger than this (bytes, before compression) is not sent: the
  // browser gets an error and the log says why. 0 = unlimited.
  std::int32_t MaxReplySize = 16 * 1024 * 1024;
  // Forms one session holds at once (its main form included); the
  // application's attempt to create one more throws EZebLimitError, which
  // the session shows as an error alert. 0 = unlimited.
  std::int32_t MaxFormsPerSession = 300;

  // Waits (50 ms steps) while MaxRequests > 0 and the active requests that
  // are not waiting for their session's turn (stWaitingRequests) are at or
  // above it. Requests are delayed, never refused. `stop`, when given, ends
  // the wait early (server shutting down); returns false then.
  bool CheckWaitRequest(const std::function<bool()>& stop = {}) const;

  // Before a new session: throws EZebLimitError "Can not create more
  // sessions: [Max= %d, Current= %d]" when MaxSessions is reached (a server
  // monitor may still open while at most 24 monitors are open) and "GDI Object
  // overrun" when MaxGDIObjects is reached. Samples memory and handles for
  // their peaks.
  void CheckLimits(bool serverMonitor);

  // Before a new session (server monitors too): throws EZebLimitError "Too
  // many new sessions from IP: " + address when the address has used up its
  // NewSessionsPerIPPerMinute.
  void CheckNewSessionRate(const std::string& address);

  // Failed server monitor logins per client address: they survive the
  // monitor session, so that a new session brings no fresh attempts.
  TZebAddressBackoff& MonitorLoginBackoff() { return *FMonitorLogins; }
  // Failed server monitor logins of all addresses together: many addresses
  // guessing at once are held to one attempt every few seconds.
  TZebServerLoginBackoff& MonitorLoginServerBackoff() { return *FMonitorServerLogins; }

  // Before a session's form is made: throws EZebLimitError when the session
  // already holds MaxFormsPerSession forms.
  void CheckNewForm(std::size_t formsHeld) const;

  // True when MaxSessions is set and reached.
  bool SessionTableFull() const;
  // MaxSessionsPerIP as it applies (0: no limit).
  std::int32_t SessionsPerIPLimit() const;
  // MaxSessionsPerNetwork as it applies (0: no limit).
  std::int32_t SessionsPerNetworkLimit() const;
  // True when MaxSessions is reached and the monitors hold every place
  // that they may take beyond it.
  bool MonitorPlacesFull() const;

 private:
  TZebGUIServerStats& FStats;
  TZebGUIServerResources* FResources;
  TZebCriticalSection& FServerLock;
  std::unique_ptr<TZebAddressRateLimiter> FSessionRate;
  std::unique_ptr<TZebAddressBackoff> FMonitorLogins;
  std::unique_ptr<TZebServerLoginBackoff> FMonitorServerLogins;
};

}  // namespace zeb
