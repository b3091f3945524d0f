#pragma once
// The listener wrapper: configures the HTTP transport from the server module,
// starts and stops it, and routes every request (terminate command,
// application commands and documents, files, sessions), turning an exception
// that escapes the routing into the terminate page.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http_server.h"

namespace zeb {

class TZebGUIServerModule;

class TZebWebServer {
 public:
  TZebWebServer(TZebGUIServerModule* Module, const std::string& ATitle, int AMaxConns, int AMaxIdleMS,
                uint16_t APort);
  ~TZebWebServer();
  TZebWebServer(const TZebWebServer&) = delete;
  TZebWebServer& operator=(const TZebWebServer&) = delete;

  // Filled by the module before Activate.
  std::vector<THttpBinding> Bindings;
  bool KeepAlive = true;
  TTlsOptions Tls;

  void Activate();
  // Waits for requests in progress (at most Timeout; zero: as long as it
  // takes), pauses 500 ms and stops listening. When requests are still
  // running at the time-out, the listener is left as it is (its threads
  // cannot be joined) and the descriptions of those requests are returned.
  std::vector<std::string> Stop(std::chrono::milliseconds Timeout = std::chrono::milliseconds::zero());
  void WaitRequests() const;
  // The same with a time-out: false when requests are still running then.
  bool WaitRequests(std::chrono::milliseconds Timeout) const;
  // "GET /path from 127.0.0.2, running 31 s" for each request in progress.
  std::vector<std::string> RequestsInProgress() const;
  bool Active() const;
  int32_t InProgress() const { return FInProgress.load(); }
  std::vector<uint16_t> BoundPorts() const;
  THttpServer& Server() { return *FServer; }

  // The routing entry points (public for in-process tests).
  void CommandGet(THttpContext& AContext, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse);
  void CommandOther(THttpContext& AContext, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse);

 private:
  void RouteRequest(THttpContext& AContext, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse);
  void AnswerException(const std::exception& E, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse);

  // A request inside the router, for the log of an abandoned stop.
  struct TInFlight {
    std::string Method, Document, Client;
    std::chrono::steady_clock::time_point Since;
  };
  friend class TInProgressGuard;

  TZebGUIServerModule* FModule;
  std::unique_ptr<THttpServer> FServer;
  std::atomic<int32_t> FInProgress{0};
  mutable std::mutex FInFlightLock;
  std::list<TInFlight> FInFlight;
  uint16_t FPort;
};

}  // namespace zeb
