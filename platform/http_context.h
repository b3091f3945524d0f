#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zeb {

class THttpServer;

// Per-connection object: the server creates one for every accepted connection
// (through THttpServer::OnCreateContext, so the application can derive its own)
// and hands it to every callback of that connection. It lives as long as the
// connection and is used only on the connection's thread.
class THttpContext {
public:
  THttpContext() = default;
  virtual ~THttpContext() = default;
  THttpContext(const THttpContext&) = delete;
  THttpContext& operator=(const THttpContext&) = delete;

  const std::string& RemoteIP() const { return FRemoteIP; }
  uint16_t RemotePort() const { return FRemotePort; }
  uint16_t LocalPort() const { return FLocalPort; }
  bool Secure() const { return FSecure; }
  uint64_t ConnectionId() const { return FConnectionId; }  // 1, 2, ... per server
  uint64_t RequestCount() const { return FRequestCount; }  // requests served so far on it
  // Open connections of this client's address now (an IPv6 client counts by
  // its /64 prefix), this one included; 0 outside a server.
  size_t AddressConnections() const { return FAddressConnections ? FAddressConnections->load() : 0; }

  // Switches on the operating system's TCP keep-alive for this connection:
  // probes start after timeoutSecs idle seconds and repeat every intervalMs.
  // Returns false when the socket refuses.
  bool SetTcpKeepAlive(int timeoutSecs, int intervalMs);

private:
  friend class THttpServer;
  friend class THttpConnection;
  std::string FRemoteIP;
  uint16_t FRemotePort = 0;
  uint16_t FLocalPort = 0;
  bool FSecure = false;
  uint64_t FConnectionId = 0;
  uint64_t FRequestCount = 0;
  int FSocketHandle = -1;
  const std::atomic<size_t>* FAddressConnections = nullptr;
};

}  // namespace zeb
