#pragma once
// The listener wrapper: configures the HTTP transport from the server module,
// starts and stops it, and routes every request (terminate command,
// application commands and documents, files, sessions), turning an exception
// that escapes the routing into the terminate page.

#include <atomic>
#include <cstdint>
#include <memory>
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
  // Waits for requests in progress, pauses 500 ms, stops listening.
  void Stop();
  void WaitRequests() const;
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

  TZebGUIServerModule* FModule;
  std::unique_ptr<THttpServer> FServer;
  std::atomic<int32_t> FInProgress{0};
  uint16_t FPort;
};

}  // namespace zeb
