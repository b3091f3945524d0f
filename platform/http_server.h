#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http_context.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/tls_options.h"

namespace zeb {

// One listening socket. An empty address means all interfaces (0.0.0.0, or
// :: with IPv6). Port 0 lets the system choose (see THttpServer::BoundPorts).
struct THttpBinding {
  std::string Address;
  uint16_t Port = 0;
  bool IPv6 = false;
  bool Secure = false;  // speaks TLS with THttpServer::Tls
};

// Multi-threaded HTTP/1.1 server: one thread per connection, an acceptor per
// binding. Settings and callbacks are read at Start and must not change while
// the server is active. Callbacks run on connection threads, many at once.
class THttpServer {
public:
  using TContextFactory = std::function<std::unique_ptr<THttpContext>()>;
  using TCommandHandler = std::function<void(THttpContext&, THttpRequestInfo&, THttpResponseInfo&)>;
  using TContextHandler = std::function<void(THttpContext&)>;
  using TExceptionHandler = std::function<void(THttpContext&, std::exception_ptr)>;
  using TListenExceptionHandler = std::function<void(std::exception_ptr)>;
  using TLogHandler = std::function<void(const std::string& category, const std::string& message)>;
  // The body limit of one request from its head: method, decoded path and
  // Content-Type. A larger body gets 413.
  using TBodyLimitHandler =
      std::function<size_t(std::string_view method, const std::string& path, std::string_view contentType)>;
  using TParseAuthenticationHandler =
      std::function<void(THttpContext&, const std::string& authType, const std::string& authData,
                         std::string& userName, std::string& password, bool& handled)>;

  THttpServer();
  ~THttpServer();  // stops the server
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // --- settings ---
  std::vector<THttpBinding> Bindings;  // empty: one binding on DefaultPort, all interfaces
  uint16_t DefaultPort = 8077;
  // Connections the system queues before they are accepted; 0 or less: the
  // system's maximum (SystemListenBacklog), so that a burst of connects is
  // queued rather than dropped.
  int ListenQueue = 0;
  // Open connections at most; 0 = unlimited. A new connection beyond it
  // displaces one that waits for a request head, chosen by address
  // (HttpChooseDisplaced: the address holding the most waiting connections
  // gives way, idle ones first), and is refused only when none may be
  // closed, so that idle or slow clients cannot shut out new ones.
  int MaxConnections = 0;
  // Open connections of one client address at most (an IPv6 client counts by
  // its /64 prefix); 0 = unlimited. Keeps one address from taking them all.
  int MaxConnectionsPerIP = 0;
  // Client addresses MaxConnectionsPerIP does not apply to (load balancers
  // that bring the connections of many clients), as AddressText writes them.
  std::vector<std::string> UnlimitedAddresses;
  bool KeepAlive = true;
  std::string ServerSoftware;          // "Server" header; empty = none
  size_t MaxRequestLineLength = 65536; // longer request line: 414
  size_t MaxHeaderBytes = 65536;       // longer header block (after the request line): 431
  size_t MaxBodyBytes = 16 * 1024 * 1024;  // larger body: 413
  size_t MaxParamCount = 10000;        // more query/form parameters: 413
  // A request head must be complete this long after its first byte (or after
  // the connection opened); otherwise the connection is closed. TLS handshakes
  // share this bound.
  std::chrono::milliseconds HeadTimeout{30000};
  // A kept-alive connection with no new request for this long is closed.
  std::chrono::milliseconds IdleTimeout{60000};
  // Every read of a body and every write must progress within this time.
  std::chrono::milliseconds IoTimeout{60000};
  // A whole body must arrive within BodyTimeout plus one second per
  // MinBodyRate bytes (of its Content-Length; of what has come so far for a
  // chunked body): a client that trickles bytes cannot keep its connection.
  std::chrono::milliseconds BodyTimeout{30000};
  size_t MinBodyRate = 4096;           // bytes per second, at least 1
  TTlsOptions Tls;                     // used by bindings with Secure

  // --- callbacks (all optional) ---
  TContextFactory OnCreateContext;     // default: a plain THttpContext
  TCommandHandler OnCommandGet;        // GET, POST, HEAD
  TCommandHandler OnCommandOther;      // every other method
  TContextHandler OnConnect;
  TContextHandler OnDisconnect;
  TBodyLimitHandler OnBodyLimit;       // default: MaxBodyBytes for every request
  // Failures on a connection: TLS handshake errors, socket errors, exceptions
  // escaping a command handler (the client then gets a 500 and the connection
  // is closed). A peer that simply closes is not reported.
  TExceptionHandler OnException;
  TListenExceptionHandler OnListenException;  // accept failures (at most one per 500 ms)
  // The server's own refusals (414, 431, 413, 400, time-outs, connection
  // limit), each with the client's address. Category "HTTP".
  TLogHandler OnLog;
  // An "Authorization" header whose scheme is not Basic, before the command
  // handler runs: the scheme ("Bearer") and the rest of the header. When the
  // handler sets handled, its user name and password become the request's.
  TParseAuthenticationHandler OnParseAuthentication;

  // Binds every binding and starts accepting. Throws std::runtime_error naming
  // the address and port when one cannot be bound (nothing stays open then),
  // or when the TLS files cannot be loaded.
  void Start();
  // Stops accepting, closes idle connections, lets requests in progress finish
  // (their connections close after the response) and joins every thread.
  // With a Grace above zero, connections still open after it (a response
  // trickling to a slow reader) are closed, so that the stop ends; a thread
  // inside a command handler is still waited for. Throws std::logic_error
  // when called from a callback (a connection thread).
  void Stop(std::chrono::milliseconds Grace = std::chrono::milliseconds::zero());
  bool Active() const;

  // The ports actually bound, in binding order (useful with port 0).
  std::vector<uint16_t> BoundPorts() const;
  size_t ConnectionCount() const;       // open connections now
  uint64_t RefusedConnections() const;  // refused by MaxConnections(PerIP) since Start
  uint64_t DisplacedConnections() const;  // closed to make room since Start
  // /proc/sys/net/core/somaxconn, or SOMAXCONN when it cannot be read.
  static int SystemListenBacklog();

private:
  friend class THttpConnection;
  class TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace zeb
