#pragma once
// Per-connection context: keeps the connection's age for keep-alive recycling.

#include <cstdint>

#include "platform/http_context.h"

namespace zeb {

class TZebGUIServerModule;

class TZebIdContext : public THttpContext {
 public:
  explicit TZebIdContext(TZebGUIServerModule* Module);

  TZebGUIServerModule* Module() const { return FModule; }
  int64_t KeepAliveTimeoutMs() const { return FKeepAliveTimeoutMs; }
  int MaxPool() const { return FMaxPool; }
  // Milliseconds of the steady clock when the connection served its first
  // request; 0 when unset.
  int64_t StartOfUseMs() const { return FStartOfUseMs; }

  // Sets the start-of-use time when it is unset.
  void TrackTime();
  // True when the connection is older than TimeoutSecs (from its first
  // request), or when MaxPool is above 0 and the connection's client address
  // holds more connections than that; then the start-of-use time is cleared.
  // TrackTime follows in every case.
  bool ShouldDisconnect(int TimeoutSecs);

  // The clock, in milliseconds (steady).
  static int64_t NowMs();
  // For tests: pretend the first request was this long ago.
  void AgeBy(int64_t Milliseconds) { FStartOfUseMs -= Milliseconds; }

 private:
  TZebGUIServerModule* FModule;
  int64_t FKeepAliveTimeoutMs;
  int FMaxPool;
  int64_t FStartOfUseMs = 0;
};

}  // namespace zeb
