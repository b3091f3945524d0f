// Fuzzing the request head and its parameters: mutated requests go over a
// loopback socket to the listener (every answer must be an HTTP status line
// or a close, never a crash), and the same texts through the parameter,
// cookie, date and path helpers in process. Short in the normal build; the
// sanitizer build runs it longer (ZEB_FUZZ_SECONDS).

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "http/request_routing.h"
#include "http/static_files_path.h"
#include "platform/http_server.h"
#include "platform/http_util.h"
#include "support/fuzz_mutator.h"
#include "support/http_test_client.h"

namespace zeb {
namespace {

using namespace std::chrono_literals;

// Sends the bytes, ends the sending side, and reads until the server closes
// (or a time-out); the answer as received.
std::string Exchange(int Port, const std::string& Bytes) {
  const int Socket = test::OpenConnection(Port);
  if (Socket < 0) return "<no connection>";
  ::send(Socket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
  ::shutdown(Socket, SHUT_WR);
  std::string Answer;
  char Buffer[8192];
  const auto Until = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < Until) {
    pollfd Poll{Socket, POLLIN, 0};
    if (::poll(&Poll, 1, 500) <= 0) continue;
    const ssize_t Got = ::recv(Socket, Buffer, sizeof Buffer, 0);
    if (Got <= 0) break;
    Answer.append(Buffer, static_cast<std::size_t>(Got));
  }
  ::close(Socket);
  return Answer;
}

// What the router and the session layer ask of a request, so that every
// parsed field is read.
std::size_t TouchRequest(const THttpRequestInfo& Request) {
  std::size_t Sum = Request.Document.size() + Request.QueryParams.size() + Request.PostBody.size();
  for (const auto& [Name, Value] : Request.Params) Sum += Name.size() + Value.size();
  for (const auto& [Name, Value] : Request.Cookies) Sum += Name.size() + Value.size();
  for (const auto& [Name, Value] : Request.RawHeaders) Sum += Name.size() + Value.size();
  Sum += ZebIsFileRequest(Request.Document) + ZebIsAjaxRequest(Request) + ZebIsCrossSiteRequest(Request);
  Sum += ZebRestartUrl(Request).size() + ZebIsEventPath(Request.Document);
  return Sum;
}

TEST(Fuzz, RequestHeadsAndParameters) {
  THttpServer Server;
  Server.Bindings = {THttpBinding{"127.0.0.1", 0, false, false}};
  Server.MaxRequestLineLength = 2048;
  Server.MaxHeaderBytes = 4096;
  Server.MaxBodyBytes = 65536;
  Server.MaxParamCount = 200;
  Server.HeadTimeout = Server.IoTimeout = Server.BodyTimeout = 1000ms;
  std::atomic<std::size_t> Handled{0};
  Server.OnCommandGet = Server.OnCommandOther = [&](THttpContext&, THttpRequestInfo& Rq, THttpResponseInfo& Rs) {
    Handled += TouchRequest(Rq) > 0;
    Rs.ContentText = Rq.Document;
    Rs.ContentType = "text/plain";
  };
  Server.OnBodyLimit = [](std::string_view, const std::string& Path, std::string_view Type) -> std::size_t {
    return ZebIsEventPath(Path) && !ZebIsUploadContentType(Type) ? 512 : 65536;
  };
  Server.Start();
  const int Port = Server.BoundPorts().at(0);

  test::TFuzzMutator Mutator(
      {"GET /index.html?a=1&b=%20x+y&c HTTP/1.1\r\nHost: h\r\nCookie: a=1; b=2\r\nAccept-Encoding: gzip\r\n\r\n",
       "POST /HandleEvent?IsEvent=1&Obj=O1&Evt=click HTTP/1.1\r\nHost: h\r\nContent-Type: "
       "application/x-www-form-urlencoded; charset=utf-8\r\nContent-Length: 11\r\n\r\n_S_ID=abc&x",
       "POST /up HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
       "GET http://h/abs/path?q=%E2%82%AC HTTP/1.1\r\nHost: h\r\nAuthorization: Basic dTpw\r\n\r\n",
       "GET /?action=terminate HTTP/1.0\r\nOrigin: http://x\r\nSec-Fetch-Site: none\r\n\r\n",
       "OPTIONS * HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\nabc"},
      {"\r\n", "\r\n\r\n", "Host: ", "Content-Length: ", "Transfer-Encoding: chunked\r\n", "chunked", "%", "%00", "%2e%2e/",
       "../", "&", "=", "?", "#", "HTTP/1.1", "HTTP/1.0", " ", "Cookie: ", ";", "Expect: 100-continue\r\n", "0\r\n\r\n",
       "ffffffffffffffff\r\n", "4294967296", "-1", "\xC3\xA9", "\xED\xA0\x80", "SCRIPT_NAME=", "_S_ID=", "--EXECURL--"});

  const auto Until = std::chrono::steady_clock::now() + test::FuzzDuration(2);
  std::size_t Runs = 0, Answered = 0;
  while (std::chrono::steady_clock::now() < Until) {
    const std::string Input = Mutator.Next();
    // The helpers on the raw text.
    THttpNameValueList Pairs;
    HttpParseParams(Input, Pairs);
    HttpParseCookies(Input, Pairs);
    HttpRawParam(Input, "_S_ID");
    HttpPercentDecode(Input, true);
    HttpParseDate(Input);
    HttpClientAddressKey(Input);
    ZebIsPlainUrlPath(Input);
    ZebIsPrivateFileName(Input);
    ZebConfinePath("/srv/", Input);
    // The listener on the wire.
    const std::string Answer = Exchange(Port, Input);
    ASSERT_TRUE(Answer.empty() || Answer.rfind("HTTP/1.", 0) == 0)
        << "input (seed " << Mutator.RandomSeed() << "): " << Input << "\nanswer: " << Answer.substr(0, 200);
    Answered += !Answer.empty();
    ++Runs;
  }
  std::printf("[ fuzz     ] %zu inputs, %zu answered, %zu reached the handler\n", Runs, Answered, Handled.load());
  EXPECT_GT(Runs, 0u);
  // Still serving.
  EXPECT_EQ(test::SendRaw(Port, "GET /still HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n").Body, "/still");
  Server.Stop();
}

}  // namespace
}  // namespace zeb
