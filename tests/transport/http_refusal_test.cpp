#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "test_client.h"
#include "test_server.h"

namespace zeb {
namespace {

using test::TClientResponse;
using test::TTestClient;
using test::TTestServer;

// The request line "GET /xxx…x HTTP/1.1" of exactly the given length.
std::string RequestLineOfLength(size_t length) {
  const size_t fixed = std::string("GET / HTTP/1.1").size();
  return "GET /" + std::string(length - fixed, 'x') + " HTTP/1.1";
}

struct TRefusalCase {
  const char* Name;
  std::string Request;
  int Status;             // 0: served normally with 200
  const char* LogPart;
};

class HttpServerRefusal : public ::testing::TestWithParam<TRefusalCase> {};

TEST_P(HttpServerRefusal, IsAnsweredLoggedAndClosed) {
  const TRefusalCase& c = GetParam();
  TTestServer server;
  server.Server.MaxBodyBytes = 1000;
  server.Server.MaxParamCount = 500;
  bool handled = false;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) {
    handled = true;
    r.ContentText = "served";
  };
  server.Server.OnCommandOther = server.Server.OnCommandGet;
  TTestClient client(server.Start());
  client.Send(c.Request);
  TClientResponse response = client.ReadResponse();
  if (c.Status == 0) {
    EXPECT_EQ(response.Status, 200);
    EXPECT_TRUE(handled);
    return;
  }
  EXPECT_EQ(response.Status, c.Status);
  EXPECT_EQ(response.Header("Connection"), "close");
  EXPECT_FALSE(handled);
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(server.Logged(c.LogPart)) << c.LogPart;
  EXPECT_TRUE(server.Logged("127.0.0.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpServerRefusal,
    ::testing::Values(
        TRefusalCase{"LineAtTheLimit", RequestLineOfLength(65536) + "\r\nHost: h\r\n\r\n", 0, ""},
        TRefusalCase{"LineOverTheLimit", RequestLineOfLength(65537) + "\r\nHost: h\r\n\r\n", 414, "(414)"},
        TRefusalCase{"EndlessLine", "GET /" + std::string(200000, 'y'), 414, "(414)"},
        TRefusalCase{"HeaderBlockTooLarge",
                     "GET / HTTP/1.1\r\nHost: h\r\nX-Big: " + std::string(70000, 'z') + "\r\n\r\n", 431, "(431)"},
        TRefusalCase{"ManyHeaders", [] {
                       std::string r = "GET / HTTP/1.1\r\n";
                       for (int i = 0; i < 4000; ++i) r += "X-H" + std::to_string(i) + ": 0123456789\r\n";
                       return r + "\r\n";
                     }(), 431, "(431)"},
        TRefusalCase{"DeclaredBodyTooLarge",
                     "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 1001\r\n\r\n" + std::string(1001, 'b'), 413,
                     "(413)"},
        TRefusalCase{"ChunkedBodyTooLarge",
                     "POST / HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, 'c') +
                         "\r\n10\r\n" + std::string(16, 'd') + "\r\n0\r\n\r\n",
                     413, "(413)"},
        TRefusalCase{"TooManyParameters",
                     "POST / HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                     "Content-Length: 1000\r\n\r\n" + std::string(1000, '&'),
                     413, "Too many request parameters"},
        TRefusalCase{"Garbage", "\x16\x03\x01 hello there\r\n\r\n", 400, "(400)"},
        // A method name longer than any method's is refused as soon as its
        // first bytes show it, without waiting for (or reading) the rest.
        TRefusalCase{"MethodAtTheLimit", std::string(32, 'M') + " / HTTP/1.1\r\nHost: h\r\n\r\n", 0, ""},
        TRefusalCase{"MethodOverTheLimit", std::string(33, 'M') + " / HTTP/1.1\r\nHost: h\r\n\r\n", 501,
                     "Request method name too long (501)"},
        TRefusalCase{"TenKilobyteMethod", std::string(10240, 'M') + " / HTTP/1.1\r\nHost: h\r\n\r\n", 501,
                     "Request method name too long (501)"},
        TRefusalCase{"UnfinishedLongMethod", std::string(40, 'M'), 501, "Request method name too long (501)"},
        TRefusalCase{"EndlessMethod", std::string(200000, 'M'), 501, "Request method name too long (501)"},
        TRefusalCase{"MethodWithSeparator", "GE(T / HTTP/1.1\r\nHost: h\r\n\r\n", 400,
                     "Malformed request method (400)"},
        TRefusalCase{"NoVersion", "GET /\r\n\r\n", 400, "(400)"},
        TRefusalCase{"BadHeaderLine", "GET / HTTP/1.1\r\nHost h\r\n\r\n", 400, "(400)"},
        TRefusalCase{"BadContentLength", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", 400, "(400)"},
        TRefusalCase{"RelativeTarget", "GET index.html HTTP/1.1\r\nHost: h\r\n\r\n", 400, "(400)"},
        TRefusalCase{"LengthAndChunked",
                     "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
                     "0\r\n\r\n",
                     400, "(400)"},
        TRefusalCase{"TwoLengths", "POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
                     400, "(400)"},
        TRefusalCase{"NulInPath", "GET /a%00.js HTTP/1.1\r\nHost: h\r\n\r\n", 400, "(400)"},
        TRefusalCase{"HostWithBlank", "GET / HTTP/1.1\r\nHost: a b\r\n\r\n", 400, "Invalid Host header (400)"},
        TRefusalCase{"HostWithQuote", "GET / HTTP/1.1\r\nHost: a\"b\r\n\r\n", 400, "Invalid Host header (400)"},
        TRefusalCase{"HostWithMarkup", "GET / HTTP/1.1\r\nHost: <x>\r\n\r\n", 400, "Invalid Host header (400)"},
        TRefusalCase{"HostWithPath", "GET / HTTP/1.1\r\nHost: a/b\r\n\r\n", 400, "Invalid Host header (400)"},
        TRefusalCase{"HostWithLetterPort", "GET / HTTP/1.1\r\nHost: a:8o\r\n\r\n", 400, "Invalid Host header (400)"},
        TRefusalCase{"HostUnclosedLiteral", "GET / HTTP/1.1\r\nHost: [::1\r\n\r\n", 400, "Invalid Host header (400)"},
        TRefusalCase{"HostNameAndPort", "GET / HTTP/1.1\r\nHost: www.example-1.org:8077\r\n\r\n", 0, ""},
        TRefusalCase{"HostIPv6Literal", "GET / HTTP/1.1\r\nHost: [::1]:8077\r\n\r\n", 0, ""},
        TRefusalCase{"HostIPv4", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 0, ""},
        TRefusalCase{"HostEmpty", "GET / HTTP/1.1\r\nHost:\r\n\r\n", 0, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HttpServerTimeout, IncompleteHeadClosesTheConnection) {
  TTestServer server;
  server.Server.HeadTimeout = std::chrono::milliseconds(300);
  TTestClient client(server.Start());
  client.Send("GET / HT");
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(client.WaitClosed(3000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_TRUE(server.Logged("Request head time-out from 127.0.0.1"));
}

TEST(HttpServerTimeout, HeadSentByteByByteIsBoundedFromItsFirstByte) {
  TTestServer server;
  server.Server.HeadTimeout = std::chrono::milliseconds(400);
  TTestClient client(server.Start());
  std::string head = "GET / HTTP/1.1\r\nHost: h\r\nX-Long: " + std::string(200, 'a') + "\r\n\r\n";
  bool closed = false;
  auto start = std::chrono::steady_clock::now();
  for (char c : head) {
    if (!client.Send(std::string(1, c))) {
      closed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(closed || client.WaitClosed(3000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
}

TEST(HttpServerTimeout, SilentAndIdleConnectionsAreClosed) {
  TTestServer server;
  server.Server.HeadTimeout = std::chrono::milliseconds(300);
  server.Server.IdleTimeout = std::chrono::milliseconds(300);
  uint16_t port = server.Start();
  TTestClient silent(port);
  TTestClient idle(port);
  idle.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(idle.ReadResponse().Status, 200);
  EXPECT_TRUE(silent.WaitClosed(3000));
  EXPECT_TRUE(idle.WaitClosed(3000));
}

// The time-outs bound each wait for the client, never the life of a busy
// connection: one that is older than several time-outs, with handlers slower
// than every time-out, is still served. The client's pauses stay well below the
// idle time-out and are measured; a pause that the machine stretched past half
// of it (a loaded machine can stall the test that long) would make a close
// legitimate, so that round starts again on a fresh connection.
TEST(HttpServerTimeout, BusyKeptAliveConnectionOutlivesTheTimeouts) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  constexpr milliseconds kTimeout(1000);
  TTestServer server;
  server.Server.HeadTimeout = server.Server.IdleTimeout = server.Server.IoTimeout = kTimeout;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
    if (request.Document == "/slow") std::this_thread::sleep_for(kTimeout + milliseconds(300));
    response.ContentText = "alive";
  };
  uint16_t port = server.Start();
  bool outlived = false;
  for (int round = 0; round < 3 && !outlived; ++round) {
    TTestClient client(port);
    const auto opened = steady_clock::now();
    int served = 0, slow = 0;
    bool lived = true;
    while (steady_clock::now() - opened < 3 * kTimeout || slow < 2) {
      const bool isSlow = served % 4 == 3;
      const auto pauseStart = steady_clock::now();
      if (served > 0) std::this_thread::sleep_for(kTimeout / 4);
      bool sent = client.Send(isSlow ? "GET /slow HTTP/1.1\r\nHost: h\r\n\r\n" : "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
      const auto pause = steady_clock::now() - pauseStart;
      std::string body;
      try {
        if (sent) body = client.ReadResponse(false, 10000).Body;
      } catch (const std::exception&) {
      }
      if (body == "alive") {
        ++served;
        slow += isSlow;
        continue;
      }
      if (served == 0 || pause <= kTimeout / 2) {
        ADD_FAILURE() << "closed after " << served << " answers, the client paused "
                      << std::chrono::duration_cast<milliseconds>(pause).count() << " ms";
        return;
      }
      lived = false;  // the machine stalled the client: another round
      break;
    }
    outlived = lived;
  }
  EXPECT_TRUE(outlived) << "the machine stalled the client past the idle time-out in every round";
}

TEST(HttpServerTimeout, ClientThatStopsReadingIsCutOff) {
  TTestServer server;
  server.Server.IoTimeout = std::chrono::milliseconds(300);
  server.Server.OnCommandGet = [](THttpContext&, THttpRequestInfo&, THttpResponseInfo& response) {
    response.ContentStream = std::make_unique<TMemoryStream>(std::string(64 * 1024 * 1024, 'x'));
  };
  TTestClient client(server.Start());
  int small = 4096;
  ::setsockopt(client.Handle(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_TRUE(server.Logged("Response write time-out to 127.0.0.1"));
}

TEST(HttpServerTimeout, SlowBodyClosesTheConnection) {
  TTestServer server;
  server.Server.IoTimeout = std::chrono::milliseconds(300);
  TTestClient client(server.Start());
  client.Send("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 100\r\n\r\nabc");
  EXPECT_TRUE(client.WaitClosed(3000));
  EXPECT_TRUE(server.Logged("Request body time-out"));
}

TEST(HttpServerRequest, ExpectContinueGetsAnInterimAnswer) {
  TTestServer server;
  std::string body;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo&) {
    body = request.PostBody;
  };
  TTestClient client(server.Start());
  client.Send("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Status, 100);
  client.Send("hello");
  EXPECT_EQ(client.ReadResponse().Status, 200);
  EXPECT_EQ(body, "hello");
}

}  // namespace
}  // namespace zeb
