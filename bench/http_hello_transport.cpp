// The HTTP transport's own cost: THttpServer answering "Hello" from
// OnCommandGet, to be compared with bench_http_hello_beast.
// Usage: bench_http_hello_transport [port]   (default 8091; Ctrl-C ends it)

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/http_server.h"

int main(int argc, char** argv) {
  uint16_t port = static_cast<uint16_t>(argc > 1 ? std::atoi(argv[1]) : 8091);
  zeb::THttpServer server;
  server.Bindings = {zeb::THttpBinding{"127.0.0.1", port, false, false}};
  server.ServerSoftware = "Transport";
  server.OnCommandGet = [](zeb::THttpContext&, zeb::THttpRequestInfo&, zeb::THttpResponseInfo& response) {
    response.ContentType = "text/plain";
    response.ContentText = "Hello";
  };
  server.OnLog = [](const std::string& category, const std::string& message) {
    std::fprintf(stderr, "[%s] %s\n", category.c_str(), message.c_str());
  };
  server.Start();
  std::printf("transport hello on http://127.0.0.1:%u/\n", port);
  std::fflush(stdout);

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  int received = 0;
  sigwait(&signals, &received);
  server.Stop();
  return 0;
}
