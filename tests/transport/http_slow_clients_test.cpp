#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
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

// Waits until the server holds Count connections (the accept loop runs on its own thread).
void WaitForConnections(THttpServer& server, size_t count) {
  for (int i = 0; i < 500 && server.ConnectionCount() < count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Starts the server with the connection limits; every request is answered "quick".
uint16_t StartQuick(TTestServer& server, int maxConnections, int maxPerAddress) {
  server.Server.OnCommandGet = [](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) { r.ContentText = "quick"; };
  server.Server.MaxConnections = maxConnections;
  server.Server.MaxConnectionsPerIP = maxPerAddress;
  return server.Start();
}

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

TEST(HttpServerSlowClients, TricklingBodyIsCutAtItsTotalDeadline) {
  TTestServer server;
  bool handled = false;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo&) { handled = true; };
  // Each byte comes well within IoTimeout, but 100 bytes at 10 a second are
  // far slower than the minimum rate: the body's deadline is 300 ms + 100 ms.
  server.Server.IoTimeout = std::chrono::milliseconds(400);
  server.Server.BodyTimeout = std::chrono::milliseconds(300);
  server.Server.MinBodyRate = 1000;
  uint16_t port = server.Start();

  TTestClient client(port);
  client.Send("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\n");
  auto start = std::chrono::steady_clock::now();
  std::atomic<bool> done{false};
  std::thread trickler([&] {
    for (int i = 0; i < 99 && !done; ++i) {
      client.Send("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  EXPECT_TRUE(client.WaitClosed(3000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  done = true;
  trickler.join();
  EXPECT_TRUE(server.Logged("Request body time-out from 127.0.0.1:"));
  EXPECT_FALSE(handled);
}

TEST(HttpServerSlowClients, OneAddressHoldsAtMostItsShareOfConnections) {
  TTestServer server;
  uint16_t port = StartQuick(server, 50, 5);

  std::vector<std::unique_ptr<TTestClient>> held;
  for (int i = 0; i < 5; ++i) held.push_back(std::make_unique<TTestClient>(port));
  WaitForConnections(server.Server, 5);
  // The sixth from the same address is closed at once, without an answer.
  TTestClient sixth(port);
  EXPECT_TRUE(sixth.WaitClosed(2000));
  EXPECT_TRUE(server.Logged("maximum of 5 connections per address reached (127.0.0.1:"));
  // A held connection still works, and one that closes frees its place.
  held[0]->Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(held[0]->ReadResponse().Body, "quick");
  held.pop_back();
  for (int i = 0; i < 100 && server.Server.ConnectionCount() > 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  TTestClient again(port);
  again.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(again.ReadResponse().Body, "quick");
}

TEST(HttpServerSlowClients, TrustedBalancerIsNotHeldToThePerAddressLimit) {
  TTestServer server;
  server.Server.OnCommandGet = [](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) { r.ContentText = "quick"; };
  server.Server.MaxConnectionsPerIP = 2;
  server.Server.UnlimitedAddresses = {"127.0.0.1"};
  uint16_t port = server.Start();
  std::vector<std::unique_ptr<TTestClient>> clients;
  for (int i = 0; i < 6; ++i) clients.push_back(std::make_unique<TTestClient>(port));
  for (auto& client : clients) {
    client->Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(client->ReadResponse().Body, "quick");
  }
}


TEST(HttpServerSlowClients, FullTableMakesRoomByClosingTheLongestWaitingConnection) {
  TTestServer server;
  uint16_t port = StartQuick(server, 20, 5);
  // Four addresses each hold their share with heads that never end.
  std::vector<std::unique_ptr<TTestClient>> slow;
  for (int a = 2; a <= 5; ++a)
    for (int i = 0; i < 5; ++i) {
      slow.push_back(std::make_unique<TTestClient>(port, false, "127.0.0." + std::to_string(a)));
      slow.back()->Send("GET /slow HTTP/1.1\r\nHost: h\r\n");
      WaitForConnections(server.Server, slow.size());
    }
  ASSERT_EQ(server.Server.ConnectionCount(), 20u);
  // Until the server has read a head's first bytes, its connection counts
  // as idle (and an idle one goes first): give a loaded machine time to.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // A fifth address is served: the connection that waited longest (the
  // first one, from 127.0.0.2) makes room.
  for (int round = 0; round < 3; ++round) {
    TTestClient fresh(port, false, "127.0.0.6");
    fresh.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(fresh.ReadResponse(false, 5000).Body, "quick") << "round " << round;
  }
  EXPECT_TRUE(slow[0]->WaitClosed(5000));
  EXPECT_GE(server.Server.DisplacedConnections(), 1u);
  EXPECT_EQ(server.Server.RefusedConnections(), 0u);
  EXPECT_TRUE(server.Logged("Connection table full: closed the connection from 127.0.0.2:"));
}

TEST(HttpServerSlowClients, ConnectionsBusyWithARequestAreNeverDisplaced) {
  TTestServer server;
  std::atomic<bool> release{false};
  std::atomic<int> running{0};
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) {
    ++running;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    r.ContentText = "done";
  };
  server.Server.MaxConnections = 4;
  uint16_t port = server.Start();
  std::vector<std::unique_ptr<TTestClient>> busy;
  for (int i = 0; i < 4; ++i) {
    busy.push_back(std::make_unique<TTestClient>(port, false, "127.0.0." + std::to_string(2 + i)));
    busy.back()->Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  }
  for (int i = 0; i < 500 && running < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(running, 4);
  TTestClient refused(port, false, "127.0.0.9");
  EXPECT_TRUE(refused.WaitClosed(5000));
  EXPECT_EQ(server.Server.RefusedConnections(), 1u);
  EXPECT_EQ(server.Server.DisplacedConnections(), 0u);
  release = true;
  for (auto& client : busy) EXPECT_EQ(client->ReadResponse().Body, "done");
}

TEST(HttpServerSlowClients, ListenQueueFollowsTheSystemMaximum) {
  int system = 0;
  if (std::FILE* file = std::fopen("/proc/sys/net/core/somaxconn", "r")) {
    if (std::fscanf(file, "%d", &system) != 1) system = 0;
    std::fclose(file);
  }
  if (system > 0) {
    EXPECT_EQ(THttpServer::SystemListenBacklog(), system);
  }
  EXPECT_GT(THttpServer::SystemListenBacklog(), 0);
  EXPECT_EQ(THttpServer().ListenQueue, 0);  // 0: the system's maximum
}

}  // namespace
}  // namespace zeb
