/*
 * Turns on kernel TCP keep-alive probing for the connection's socket, using the descriptor the
 * server stores in the context.
 */
#include "platform/http_context.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace zeb {

bool THttpContext::SetTcpKeepAlive(int timeoutSecs, int intervalMs) {
  if (FSocketHandle < 0) return false;
  int on = 1;
  int idle = std::max(1, timeoutSecs);
  // Milliseconds round down to whole seconds, with a floor of one: 2500 ms gives 2 s and 400 ms
  // gives 1 s.
  int interval = std::max(1, intervalMs / 1000);
  bool ok = ::setsockopt(FSocketHandle, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0;
  ok = ok && ::setsockopt(FSocketHandle, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0;
  ok = ok && ::setsockopt(FSocketHandle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0;
  return ok;
}

}  // namespace zeb
