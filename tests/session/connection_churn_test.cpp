// Connection churn against the real server module with its default limits:
// six addresses keep their share of connections open without ever sending a
// byte, and open each one again at once when the server closes it. A client
// of another address that sends its request head a second or two after
// connecting is still answered, and a well-behaved client keeps its
// kept-alive connection (pipelined requests too).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "http/web_server.h"
#include "platform/published_properties.h"
#include "session/support/server_resources.h"
#include "session/support/test_app.h"
#include "support/connection_churn.h"
#include "support/http_test_client.h"

// A namespace of its own: the suite is compiled in batches of files.
namespace zeb::test::churn {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

const std::string kFileRequest = "GET /hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// Count clients from Source connect at once, each sends its request head
// Delay later; how many were answered.
int LateHeadsAnswered(int Port, const std::string& Source, int Count, std::chrono::milliseconds Delay) {
  std::atomic<int> Answered{0};
  std::vector<std::thread> Clients;
  for (int I = 0; I < Count; ++I)
    Clients.emplace_back([&] {
      const int Socket = OpenConnection(Port, Source);
      if (Socket < 0) return;
      std::this_thread::sleep_for(Delay);
      if (::send(Socket, kFileRequest.data(), kFileRequest.size(), MSG_NOSIGNAL) ==
          static_cast<long>(kFileRequest.size())) {
        const THttpReply Reply = ReadReplyFrom(Socket);
        if (Reply.Status == 200 && Reply.Body == "hello") ++Answered;
      }
      ::close(Socket);
    });
  for (std::thread& Client : Clients) Client.join();
  return Answered;
}

// Complete replies (status line, headers, Content-Length body) in Text.
std::vector<THttpReply> SplitReplies(const std::string& Text) {
  std::vector<THttpReply> Replies;
  size_t At = 0;
  for (;;) {
    const size_t HeadEnd = Text.find("\r\n\r\n", At);
    if (HeadEnd == std::string::npos) break;
    const THttpReply Head = ParseReply(Text.substr(At, HeadEnd + 4 - At), false);
    const size_t Length = static_cast<size_t>(std::atol(Head.Header("Content-Length").c_str()));
    if (Text.size() < HeadEnd + 4 + Length) break;
    Replies.push_back(ParseReply(Text.substr(At, HeadEnd + 4 + Length - At), false));
    At = HeadEnd + 4 + Length;
  }
  return Replies;
}

TEST(ConnectionChurn, LateHeadsAreAnsweredAndKeepAliveStaysOn) {
  if (const rlim_t Have = RaiseDescriptorLimit(); Have < 4000) GTEST_SKIP() << "needs 4000 descriptors, has " << Have;
  TTestServer Server;
  std::ofstream(Server.Folder() + "hello.txt") << "hello";
  THttpServer& Listener = Server.Module().WebServer()->Server();
  const int PerAddress = Setting(Server, "ServerLimits.MaxConnectionsPerIP") - 1;
  ASSERT_GT(6 * PerAddress, Setting(Server, "ServerLimits.MaxConnections"));

  TConnectionChurn Churn(Server.Port(), {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"},
                         PerAddress);
  // The table fills and the server starts making room.
  ASSERT_TRUE(WaitFor([&] { return Listener.DisplacedConnections() > 100; }, 60s))
      << Listener.ConnectionCount() << " connections, " << Listener.DisplacedConnections() << " displaced";

  const uint64_t DisplacedBefore = Listener.DisplacedConnections();
  const auto Since = TClock::now();
  const int AfterOne = LateHeadsAnswered(Server.Port(), "127.0.0.8", 10, 1s);
  const int AfterTwo = LateHeadsAnswered(Server.Port(), "127.0.0.8", 10, 2s);
  const double Seconds = std::chrono::duration<double>(TClock::now() - Since).count();
  const double DisplacedPerSecond = static_cast<double>(Listener.DisplacedConnections() - DisplacedBefore) / Seconds;

  // A well-behaved client: requests one after another on one connection,
  // then two pipelined in one write.
  int KeptAlive = 0;
  const int Socket = OpenConnection(Server.Port(), "127.0.0.9");
  ASSERT_GE(Socket, 0);
  for (int I = 0; I < 3; ++I) {
    ::send(Socket, kFileRequest.data(), kFileRequest.size(), MSG_NOSIGNAL);
    const THttpReply Reply = ReadReplyFrom(Socket);
    EXPECT_EQ(Reply.Body, "hello") << "request " << I;
    if (Reply.Status == 200 && Reply.Header("Connection") != "close" && !Reply.ConnectionClosed) ++KeptAlive;
  }
  const std::string Two = kFileRequest + kFileRequest;
  ::send(Socket, Two.data(), Two.size(), MSG_NOSIGNAL);
  std::string Text;
  char Buffer[4096];
  timeval Timeout{10, 0};
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  while (SplitReplies(Text).size() < 2) {
    const long Got = ::recv(Socket, Buffer, sizeof Buffer, 0);
    if (Got <= 0) break;
    Text.append(Buffer, static_cast<size_t>(Got));
  }
  ::close(Socket);
  const std::vector<THttpReply> Pipelined = SplitReplies(Text);

  std::printf("[ churn    ] late heads answered: %d of 10 after 1 s, %d of 10 after 2 s; %.0f displaced/s; "
              "kept alive %d of 3; pipelined answered %zu of 2; %llu churned connections reopened\n",
              AfterOne, AfterTwo, DisplacedPerSecond, KeptAlive, Pipelined.size(),
              static_cast<unsigned long long>(Churn.Reopened()));
  ::testing::Test::RecordProperty("late_heads_1s_of_10", AfterOne);
  ::testing::Test::RecordProperty("late_heads_2s_of_10", AfterTwo);
  ::testing::Test::RecordProperty("displaced_per_second", std::to_string(DisplacedPerSecond));

  // The churning addresses give way to each other, never to a client that
  // holds a single connection (a reply may still be lost to a loaded machine).
  EXPECT_GE(AfterOne, 9);
  EXPECT_GE(AfterTwo, 9);
  EXPECT_EQ(KeptAlive, 3) << "one address's churn must not turn keep-alive off for the others";
  ASSERT_EQ(Pipelined.size(), 2u) << Text.substr(0, 500);
  for (const THttpReply& Reply : Pipelined) {
    EXPECT_EQ(Reply.Body, "hello");
    EXPECT_NE(Reply.Header("Connection"), "close");
  }
}

}  // namespace
}  // namespace zeb::test::churn
