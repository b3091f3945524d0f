#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "test_client.h"
#include "test_server.h"

namespace zeb {
namespace {

using test::TTestClient;
using test::TTestServer;

TEST(HttpServerSlowClients, HeadsTricklingInDoNotHoldUpOtherRequests) {
  TTestServer server;
  server.Server.OnCommandGet = [](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) { r.ContentText = "quick"; };
  uint16_t port = server.Start();

  const std::string head = "GET /slow HTTP/1.1\r\nHost: h\r\nX-Pad: " + std::string(100, 'p') + "\r\n\r\n";
  std::vector<std::unique_ptr<TTestClient>> slow;
  for (int i = 0; i < 400; ++i) {
    slow.push_back(std::make_unique<TTestClient>(port));
    // Loopback connects outrun the accept loop; keep within the listen queue
    // of 50 so that no SYN is dropped and retried a second later.
    while (slow.size() - server.Server.ConnectionCount() > 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::atomic<bool> done{false};
  std::thread trickler([&] {
    for (size_t pos = 0; !done && pos < head.size() - 1; ++pos) {
      for (auto& client : slow) client->Send(std::string(1, head[pos]));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  auto start = std::chrono::steady_clock::now();
  TTestClient normal(port);
  normal.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(normal.ReadResponse(false, 5000).Body, "quick");
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::seconds(1));
  EXPECT_GE(server.Server.ConnectionCount(), 400u);

  done = true;
  trickler.join();
  slow.clear();
}

}  // namespace
}  // namespace zeb
