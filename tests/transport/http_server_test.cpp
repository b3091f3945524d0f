/*
 * Exercises THttpServer end to end: each test starts a TTestServer, installs handler callbacks
 * such as OnCommandGet, connects a TTestClient that writes raw HTTP bytes, and checks both what
 * the handler saw and what the client reads back. Handlers capture locals by reference and copy
 * the request or record a value there, and the test reads those locals only after ReadResponse has
 * returned the answer. Cases cover request parsing, default bodies, response headers, whole and
 * ranged streams, keep-alive, connection limits, handler exceptions, stop and restart, and binding
 * errors.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/http_server.h"
#include "test_client.h"
#include "test_server.h"

namespace zeb {
namespace {

using test::TClientResponse;
using test::TTestClient;
using test::TTestServer;

TEST(HttpServerRequest, QueryParamsCookiesAndHeadersAreParsed) {
  TTestServer server;
  THttpRequestInfo seen;
  // The handler copies the whole parsed request into seen, so every field can be checked after the
  // response arrives.
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
    seen = request;
    response.ContentText = "ok";
  };
  TTestClient client(server.Start());
  client.Send(
      "GET /a%20b/c%2Bd.js?x=1&name=J%C3%B6rg&sp=a+b&flag&enc=%26%3D HTTP/1.1\r\n"
      "Host: example.test:8077\r\n"
      "User-Agent: TestAgent/1.0\r\n"
      "Referer: http://example.test/\r\n"
      "Accept-Encoding: gzip, deflate\r\n"
      "Cookie: a=1; b = two \r\n"
      "Cookie: ZEB_GUI_SESSION_ID=abc\r\n"
      "X-Requested-With: XMLHttpRequest\r\n"
      "\r\n");
  TClientResponse response = client.ReadResponse();
  EXPECT_EQ(response.Status, 200);
  EXPECT_EQ(response.Body, "ok");

  EXPECT_EQ(seen.Command, "GET");
  // The path is percent-decoded, but a '+' stays literal there: %2B becomes '+', and the raw form
  // is kept in URI.
  EXPECT_EQ(seen.Document, "/a b/c+d.js");
  EXPECT_EQ(seen.URI, "/a%20b/c%2Bd.js?x=1&name=J%C3%B6rg&sp=a+b&flag&enc=%26%3D");
  EXPECT_EQ(seen.QueryParams, "x=1&name=J%C3%B6rg&sp=a+b&flag&enc=%26%3D");
  // Pairs are split on '&' and '=' before decoding, so enc's %26%3D yields "&=" without adding
  // pairs; '+' becomes a space in the query; a name with no '=' like flag gets an empty value.
  THttpNameValueList expected{{"x", "1"}, {"name", "J\xC3\xB6rg"}, {"sp", "a b"}, {"flag", ""}, {"enc", "&="}};
  EXPECT_EQ(seen.Params, expected);
  // Param matches names without regard to case: "NAME" finds the pair stored as "name".
  EXPECT_EQ(seen.Param("NAME"), "J\xC3\xB6rg");
  EXPECT_FALSE(seen.HasParam("missing"));
  THttpNameValueList cookies{{"a", "1"}, {"b", "two"}, {"ZEB_GUI_SESSION_ID", "abc"}};
  // Both Cookie lines are merged in order, and spaces around names and values are trimmed: "b =
  // two " gives b and two.
  EXPECT_EQ(seen.Cookies, cookies);
  EXPECT_EQ(seen.Cookie("ZEB_GUI_SESSION_ID"), "abc");
  EXPECT_EQ(seen.Host, "example.test:8077");
  EXPECT_EQ(seen.UserAgent, "TestAgent/1.0");
  EXPECT_EQ(seen.Referer, "http://example.test/");
  EXPECT_EQ(seen.AcceptEncoding, "gzip, deflate");
  // Header lookup also ignores case.
  EXPECT_EQ(seen.Header("x-requested-with"), "XMLHttpRequest");
  // Seven header lines were sent; the two Cookie lines count separately, and RawHeaders keeps the
  // order received.
  ASSERT_EQ(seen.RawHeaders.size(), 7u);
  EXPECT_EQ(seen.RawHeaders[0].first, "Host");
  // RawHeaderText runs from the request line through the blank line that ends the head.
  EXPECT_EQ(seen.RawHeaderText.substr(0, 4), "GET ");
  EXPECT_EQ(seen.RawHeaderText.substr(seen.RawHeaderText.size() - 4), "\r\n\r\n");
  EXPECT_EQ(seen.RemoteIP, "127.0.0.1");
  EXPECT_NE(seen.RemotePort, 0);
  EXPECT_EQ(seen.LocalPort, server.Port());
  EXPECT_FALSE(seen.Secure);
  EXPECT_EQ(seen.Version, "HTTP/1.1");
}

// A urlencoded POST body is appended to the query string with '&' (q=1 then a=1+2...), and Params
// are parsed from the joined text.
TEST(HttpServerRequest, PostFormBodyJoinsTheQueryParameters) {
  TTestServer server;
  THttpRequestInfo seen;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo&) { seen = request; };
  TTestClient client(server.Start());
  std::string body = "a=1+2&b=%26&_S_ID=XYZ";
  client.Send("POST /form?q=1 HTTP/1.1\r\nHost: h\r\n"
              "Content-Type: application/x-www-form-urlencoded; charset=\"UTF-8\"\r\n"
              "Authorization: Basic dXNlcjpwYTpzcw==\r\n"
              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(client.ReadResponse().Status, 200);
  EXPECT_EQ(seen.QueryParams, "q=1&a=1+2&b=%26&_S_ID=XYZ");
  THttpNameValueList expected{{"q", "1"}, {"a", "1 2"}, {"b", "&"}, {"_S_ID", "XYZ"}};
  EXPECT_EQ(seen.Params, expected);
  EXPECT_EQ(seen.PostBody, body);
  // The quotes around the charset parameter are stripped.
  EXPECT_EQ(seen.CharSet, "UTF-8");
  EXPECT_EQ(seen.AuthUsername, "user");
  // The username ends at the first colon of the credentials, so the password keeps any later
  // colons, as "pa:ss" shows.
  EXPECT_EQ(seen.AuthPassword, "pa:ss");
}

TEST(HttpServerRequest, PostWithOtherContentTypeKeepsTheBodyOutOfTheParameters) {
  TTestServer server;
  THttpRequestInfo seen;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo&) { seen = request; };
  TTestClient client(server.Start());
  // Chunks of 5 and 2 bytes are joined into the 7-byte body; with a JSON content type it is not
  // read as parameters.
  client.Send("POST /x HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
              "5\r\n{\"a\":\r\n2\r\n1}\r\n0\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Status, 200);
  EXPECT_EQ(seen.PostBody, "{\"a\":1}");
  EXPECT_EQ(seen.QueryParams, "");
  EXPECT_TRUE(seen.Params.empty());
}

// DELETE reaches OnCommandOther, not OnCommandGet; the handler sets only the status, so the server
// fills in the standard phrase and its default body.
TEST(HttpServerRequest, OtherMethodsGoToCommandOther) {
  TTestServer server;
  std::string method;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) { r.ContentText = "get"; };
  server.Server.OnCommandOther = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& r) {
    method = request.Command;
    r.ResponseNo = 405;
  };
  TTestClient client(server.Start());
  client.Send("DELETE /thing HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse response = client.ReadResponse();
  EXPECT_EQ(method, "DELETE");
  EXPECT_EQ(response.Status, 405);
  EXPECT_EQ(response.Body, "<HTML><BODY><B>405 Method Not Allowed</B></BODY></HTML>");
}

// --- responses ---

struct TBodyCase {
  // Used as the instantiated test's name suffix.
  const char* Name;
  int Status;
  // An empty phrase means the standard one for Status; a set phrase replaces it in the status line
  // and the default body.
  std::string ReasonPhrase;
  std::string Method;
  // Empty where the status or method allows no body.
  std::string ExpectedBody;
};

class HttpServerDefaultBody : public ::testing::TestWithParam<TBodyCase> {};

// Only statuses and methods that allow a body get the default HTML page; HEAD, 204 and 304 get
// none.
TEST_P(HttpServerDefaultBody, IsSentOnlyWhereABodyIsAllowed) {
  const TBodyCase& c = GetParam();
  TTestServer server;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& response) {
    response.ResponseNo = c.Status;
    response.ResponseText = c.ReasonPhrase;
  };
  TTestClient client(server.Start());
  client.Send(c.Method + " / HTTP/1.1\r\nHost: h\r\n\r\n");
  // True only for HEAD, where the client should read just the head.
  TClientResponse response = client.ReadResponse(c.Method == "HEAD");
  EXPECT_EQ(response.Status, c.Status);
  EXPECT_EQ(response.Body, c.ExpectedBody);
  // The connection stays usable, so no stray body bytes were sent.
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  // The handler gives every request the same status; any stray body bytes would have been read as
  // the start of this second answer.
  EXPECT_EQ(client.ReadResponse().Status, c.Status);
}

// OwnPhrase shows a custom ResponseText used verbatim in the default body, even JSON text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpServerDefaultBody,
    ::testing::Values(TBodyCase{"Ok", 200, "", "GET", "<HTML><BODY><B>200 OK</B></BODY></HTML>"},
                      TBodyCase{"NotFound", 404, "", "GET", "<HTML><BODY><B>404 Not Found</B></BODY></HTML>"},
                      TBodyCase{"OwnPhrase", 200, "[{\"success\":true}]", "GET",
                                "<HTML><BODY><B>200 [{\"success\":true}]</B></BODY></HTML>"},
                      TBodyCase{"Head", 503, "", "HEAD", ""},
                      TBodyCase{"NoContent", 204, "", "GET", ""},
                      TBodyCase{"NotModified", 304, "", "GET", ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HttpServerResponse, HeadersFollowTheResponseFields) {
  TTestServer server;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& response) {
    // Six bytes: 'h', the two-byte UTF-8 letter, and "llo"; Content-Length counts bytes, not
    // characters.
    response.ContentText = "h\xC3\xA9llo";
    response.ContentType = "text/plain";
    response.CharSet = "utf-8";
    response.LastModified = 784111777;  // Sun, 06 Nov 1994 08:49:37 GMT
    // One day later, 86400 seconds, gives the Expires date of Mon, 07 Nov 1994 08:49:37 GMT.
    response.Expires = 784111777 + 86400;
    response.ETag = "\"abc\"";
    response.CacheControl = "max-age=0, no-cache";
    response.Pragma = "no-cache";
    response.ContentEncoding = "identity";
    response.Cookies.push_back("ZEB_GUI_SESSION_ID=1; path=/");
    response.AddHeader("X-Frame-Options", "DENY");
    response.AddHeader("Content-Length", "999");  // the server owns the framing
  };
  TTestClient client(server.Start());
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse response = client.ReadResponse();
  EXPECT_EQ(response.Body, "h\xC3\xA9llo");
  EXPECT_EQ(response.Header("Content-Length"), "6");
  // The CharSet is appended to ContentType as a charset parameter.
  EXPECT_EQ(response.Header("Content-Type"), "text/plain; charset=utf-8");
  EXPECT_EQ(response.Header("Last-Modified"), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(response.Header("Expires"), "Mon, 07 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(response.Header("ETag"), "\"abc\"");
  EXPECT_EQ(response.Header("Cache-Control"), "max-age=0, no-cache");
  EXPECT_EQ(response.Header("Pragma"), "no-cache");
  EXPECT_EQ(response.Header("Set-Cookie"), "ZEB_GUI_SESSION_ID=1; path=/");
  EXPECT_EQ(response.Header("X-Frame-Options"), "DENY");
  EXPECT_EQ(response.Header("Server"), "TestServer");
  EXPECT_FALSE(response.Header("Date").empty());
  // Counting Content-Length lines proves the handler's 999 was neither sent alongside nor in place
  // of the real length.
  int lengths = 0;
  for (const auto& header : response.Headers) lengths += header.first == "Content-Length";
  EXPECT_EQ(lengths, 1);
}

// Carriage returns and line feeds in the status phrase and header values become spaces, and in
// header names they are dropped, so no new header line can start.
TEST(HttpServerResponse, ControlCharactersCannotSplitTheHead) {
  TTestServer server;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& response) {
    response.ResponseText = "closing\r\nX-Injected: phrase\r\n\r\n<script>";
    response.AddHeader("X-Note", "a\r\nX-Injected: value");
    response.AddHeader("X-Bad\r\nX-Injected", "name");
    response.Cookies.push_back("c=1\nX-Injected: cookie");
    response.ContentType = "text/html\r\nX-Injected: type";
  };
  TTestClient client(server.Start());
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse response = client.ReadResponse();
  EXPECT_EQ(response.Status, 200);
  EXPECT_FALSE(response.HasHeader("X-Injected"));
  // Each of CR and LF became one space: the first "\r\n" gives two spaces, the final "\r\n\r\n"
  // four.
  EXPECT_EQ(response.StatusLine, "HTTP/1.1 200 closing  X-Injected: phrase    <script>");
  EXPECT_EQ(response.Header("X-Note"), "a  X-Injected: value");
  // In a name the control characters are removed, joining the two parts.
  EXPECT_EQ(response.Header("X-BadX-Injected"), "name");
  // The default body carries the phrase as it was set.
  EXPECT_NE(response.Body.find("closing\r\nX-Injected"), std::string::npos);
}

TEST(HttpServerResponse, FileStreamIsSentWholeAndRangeStreamAsPartialContent) {
  // A per-process folder keeps parallel test runs apart; it is removed at the end.
  auto folder = std::filesystem::temp_directory_path() / ("zeb_transport_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::string fileName = (folder / "big.bin").string();
  std::string content;
  // Letters cycle A to Z, so a wrong offset or missing block changes the bytes compared.
  for (int i = 0; i < 300000; ++i) content.push_back(static_cast<char>('A' + i % 26));
  std::ofstream(fileName, std::ios::binary) << content;

  TTestServer server;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
    auto file = std::make_unique<TFileStream>(fileName);
    if (request.Document == "/range") {
      response.ResponseNo = 206;
      response.ContentRangeStart = 100;
      response.ContentRangeEnd = 199999;
      response.ContentRangeInstanceLength = file->Size();
      response.AcceptRanges = "bytes";
      // The range stream takes ownership of the file stream; its 100 and 199900 match
      // ContentRangeStart and the inclusive length 199999 - 100 + 1.
      response.ContentStream = std::make_unique<TRangeStream>(std::move(file), 100, 199900);
    } else {
      response.ContentStream = std::move(file);
      response.ContentType = "application/octet-stream";
    }
  };
  TTestClient client(server.Start());
  client.Send("GET /whole HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse whole = client.ReadResponse();
  EXPECT_EQ(whole.Header("Content-Length"), "300000");
  // EXPECT_TRUE avoids gtest printing both 300000-byte strings on failure.
  EXPECT_TRUE(whole.Body == content);
  client.Send("GET /range HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse range = client.ReadResponse();
  EXPECT_EQ(range.Status, 206);
  // Content-Range is built from start, end and ContentRangeInstanceLength.
  EXPECT_EQ(range.Header("Content-Range"), "bytes 100-199999/300000");
  EXPECT_EQ(range.Header("Accept-Ranges"), "bytes");
  EXPECT_TRUE(range.Body == content.substr(100, 199900));
  client.Send("HEAD /whole HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse head = client.ReadResponse(true);
  // A HEAD answer carries the full length but no body bytes.
  EXPECT_EQ(head.Header("Content-Length"), "300000");
  client.Send("GET /whole HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Body.size(), 300000u);  // nothing of the HEAD answer was left over
  std::filesystem::remove_all(folder);
}

// --- connections ---

TEST(HttpServerConnection, KeepAliveReusesTheConnectionUntilCloseIsAsked) {
  TTestServer server;
  // One id per handled request; equal ids show the requests shared a connection.
  std::vector<uint64_t> connectionIds;
  server.Server.OnCommandGet = [&](THttpContext& context, THttpRequestInfo& request, THttpResponseInfo& response) {
    connectionIds.push_back(context.ConnectionId());
    response.ContentText = "n";
    // Only /close asks the server to close after answering.
    response.CloseConnection = request.Document == "/close";
  };
  TTestClient client(server.Start());
  client.Send("GET /1 HTTP/1.1\r\nHost: h\r\n\r\n");
  TClientResponse first = client.ReadResponse();
  // On HTTP/1.1 keep-alive is the default, so no Connection header is sent.
  EXPECT_FALSE(first.HasHeader("Connection"));
  // Two pipelined requests in one write.
  client.Send("GET /2 HTTP/1.1\r\nHost: h\r\n\r\nGET /close HTTP/1.1\r\nHost: h\r\n\r\n");
  // The answer to /2 is read and discarded so the next read gets the /close answer.
  client.ReadResponse();
  TClientResponse last = client.ReadResponse();
  EXPECT_EQ(last.Header("Connection"), "close");
  EXPECT_TRUE(client.WaitClosed());
  ASSERT_EQ(connectionIds.size(), 3u);
  // The first and last request came over the same connection, so pipelining did not open a new
  // one.
  EXPECT_EQ(connectionIds[0], connectionIds[2]);
}

TEST(HttpServerConnection, ClientsAskingToCloseAndHttp10AreHonoured) {
  TTestServer server;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& r) { r.ContentText = "x"; };
  uint16_t port = server.Start();
  {
    TTestClient client(port);
    client.Send("GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    // A client's Connection: close is echoed and the connection closed.
    EXPECT_EQ(client.ReadResponse().Header("Connection"), "close");
    EXPECT_TRUE(client.WaitClosed());
  }
  {
    TTestClient client(port);
    // HTTP/1.0 without a keep-alive header closes by default.
    client.Send("GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(client.ReadResponse().Header("Connection"), "close");
    EXPECT_TRUE(client.WaitClosed());
  }
  {
    TTestClient client(port);
    client.Send("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    // An HTTP/1.0 keep-alive request is answered with keep-alive, and the connection then takes a
    // second request.
    EXPECT_EQ(client.ReadResponse().Header("Connection"), "keep-alive");
    client.Send("GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(client.ReadResponse().Body, "x");
  }
}

TEST(HttpServerConnection, KeepAliveOffClosesAfterEachResponse) {
  TTestServer server;
  // With KeepAlive off even HTTP/1.1 connections close after each response.
  server.Server.KeepAlive = false;
  TTestClient client(server.Start());
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Header("Connection"), "close");
  EXPECT_TRUE(client.WaitClosed());
}

TEST(HttpServerConnection, ContextCallbacksSeeEveryConnection) {
  struct TMyContext : THttpContext {
    int Requests = 0;
  };
  TTestServer server;
  std::atomic<int> connects{0}, disconnects{0};
  // The factory's context is the one passed to every callback, so the handler can downcast it.
  server.Server.OnCreateContext = [] { return std::make_unique<TMyContext>(); };
  server.Server.OnConnect = [&](THttpContext&) { ++connects; };
  server.Server.OnDisconnect = [&](THttpContext&) { ++disconnects; };
  int seenRequests = 0;
  bool keepAliveSet = false;
  server.Server.OnCommandGet = [&](THttpContext& context, THttpRequestInfo&, THttpResponseInfo&) {
    auto& mine = dynamic_cast<TMyContext&>(context);
    // Two pipelined requests raise the count to 2 on one context, so it lives for the whole
    // connection.
    seenRequests = ++mine.Requests;
    keepAliveSet = context.SetTcpKeepAlive(120, 30000);
  };
  {
    TTestClient client(server.Start());
    client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\nGET / HTTP/1.1\r\nHost: h\r\n\r\n");
    client.ReadResponse();
    client.ReadResponse();
  }
  // The disconnect count is read only after Stop returns.
  server.Server.Stop();
  EXPECT_EQ(seenRequests, 2);
  EXPECT_TRUE(keepAliveSet);
  EXPECT_EQ(connects.load(), 1);
  EXPECT_EQ(disconnects.load(), 1);
}

TEST(HttpServerConnection, ExceptionInTheHandlerGives500AndTheServerGoesOn) {
  TTestServer server;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
    // This text is set before the throw but not sent; the client gets the default 500 page.
    response.ContentText = "half done";
    if (request.Document == "/fail") throw std::runtime_error("handler failed");
    // A thrown value that is not a std::exception is also caught and answered with 500.
    if (request.Document == "/int") throw 42;
    response.ContentText = "fine";
  };
  uint16_t port = server.Start();
  for (const char* path : {"/fail", "/int"}) {
    TTestClient client(port);
    client.Send(std::string("GET ") + path + " HTTP/1.1\r\nHost: h\r\n\r\n");
    TClientResponse response = client.ReadResponse();
    EXPECT_EQ(response.Status, 500);
    // After a handler failure the server closes the connection instead of keeping it alive.
    EXPECT_EQ(response.Header("Connection"), "close");
    EXPECT_EQ(response.Body, "<HTML><BODY><B>500 Internal Server Error</B></BODY></HTML>");
    EXPECT_TRUE(client.WaitClosed());
  }
  TTestClient client(port);
  client.Send("GET /ok HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Body, "fine");
  auto exceptions = server.ExceptionTexts();
  ASSERT_EQ(exceptions.size(), 2u);
  // The first entry is the what() text of the runtime_error.
  EXPECT_EQ(exceptions[0], "handler failed");
}

// A full table: the kept-alive connection idle the longest makes room for a
// new one (one busy with a request never does; see the slow-client tests).
TEST(HttpServerConnection, ConnectionsBeyondTheMaximumTakeTheLongestIdlesPlace) {
  TTestServer server;
  // With room for two, a third client must displace one of them.
  server.Server.MaxConnections = 2;
  uint16_t port = server.Start();
  auto a = std::make_unique<TTestClient>(port);
  auto b = std::make_unique<TTestClient>(port);
  for (auto* client : {a.get(), b.get()}) {
    client->Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(client->ReadResponse().Status, 200);
    // A connection is idle from when the server waits for its next head:
    // a clear lead for a, however late a loaded machine runs that step.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  {
    TTestClient third(port);
    third.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(third.ReadResponse().Status, 200);
  }
  // a became idle first, so it is the one closed.
  EXPECT_TRUE(a->WaitClosed());
  EXPECT_EQ(server.Server.RefusedConnections(), 0u);
  // Displaced and refused are counted apart: the third was served by displacing, none was refused.
  EXPECT_EQ(server.Server.DisplacedConnections(), 1u);
  EXPECT_TRUE(server.Logged("Connection table full: closed the connection from 127.0.0.1:"));
  // b, idle for less long, goes on.
  b->Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(b->ReadResponse().Status, 200);
  // Closing a frees its client side; the server may take a moment to drop it.
  a.reset();
  // Once a connection has gone, a new one is served.
  bool served = false;
  // Up to 50 tries with a one-second read limit; a read that throws waits 20 ms before the next
  // try.
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    TTestClient c(port);
    c.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    try {
      served = c.ReadResponse(false, 1000).Status == 200;
    } catch (const std::exception&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  EXPECT_TRUE(served);
}

TEST(HttpServerConnection, StopLetsTheRequestInProgressFinish) {
  TTestServer server;
  std::atomic<bool> inHandler{false};
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo& response) {
    // Tells the test thread the request is being handled before Stop is called.
    inHandler = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    response.ContentText = "finished";
  };
  uint16_t port = server.Start();
  TTestClient idle(port);  // connected, sends nothing
  TTestClient busy(port);
  busy.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  while (!inHandler) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Stop runs on its own thread, and the test expects it to wait for the running handler, so the
  // main thread can read the answer meanwhile.
  std::thread stopper([&] { server.Server.Stop(); });
  TClientResponse response = busy.ReadResponse();
  EXPECT_EQ(response.Body, "finished");
  // A response finished during Stop asks the client to close.
  EXPECT_EQ(response.Header("Connection"), "close");
  stopper.join();
  EXPECT_FALSE(server.Server.Active());
  // The connection that never sent a request is closed by Stop.
  EXPECT_TRUE(idle.WaitClosed(1000));
  // After Stop nothing listens, so the client's connect throws.
  EXPECT_THROW(TTestClient{port}, std::runtime_error);
}

TEST(HttpServerConnection, StopFromACallbackIsRefusedInsteadOfHanging) {
  TTestServer server;
  std::string error;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo&, THttpResponseInfo&) {
    try {
      // Stop from inside a handler throws a logic_error naming the connection thread, and the
      // request still gets its 200.
      server.Server.Stop();
    } catch (const std::logic_error& e) {
      error = e.what();
    }
  };
  TTestClient client(server.Start());
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Status, 200);
  EXPECT_NE(error.find("connection thread"), std::string::npos);
  EXPECT_TRUE(server.Server.Active());
}

TEST(HttpServerConnection, StartNamesThePortThatCannotBeBound) {
  TTestServer first;
  uint16_t port = first.Start();
  THttpServer second;
  // Binds the same loopback port first already holds.
  second.Bindings = {THttpBinding{"127.0.0.1", port, false, false}};
  try {
    second.Start();
    FAIL() << "bound a port in use";
  } catch (const std::runtime_error& e) {
    // The error names the address and port that failed.
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:" + std::to_string(port)), std::string::npos) << e.what();
  }
  EXPECT_FALSE(second.Active());
}

TEST(HttpServerConnection, RestartsAfterStopAndServesIpv6) {
  TTestServer server;
  server.Server.OnCommandGet = [](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
    response.ContentText = request.RemoteIP;
  };
  uint16_t port = server.Start();
  server.Server.Stop();
  // The first binding reuses the old port, showing Stop released it; the second asks for port 0,
  // so the system picks one, read back from BoundPorts().at(1).
  server.Server.Bindings = {THttpBinding{"127.0.0.1", port, false, false}, THttpBinding{"", 0, true, false}};
  try {
    server.Server.Start();
  } catch (const std::runtime_error& e) {
    // A machine without IPv6 makes Start throw, and the test is skipped.
    GTEST_SKIP() << "no IPv6 here: " << e.what();
  }
  TTestClient client(port);
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Body, "127.0.0.1");

  int socket6 = ::socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 address{};
  address.sin6_family = AF_INET6;
  address.sin6_port = htons(server.Server.BoundPorts().at(1));
  address.sin6_addr = in6addr_loopback;
  ASSERT_EQ(::connect(socket6, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  std::string request = "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(socket6, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  std::string answer;
  char buffer[4096];
  // Connection: close makes the server end the connection, so reading until recv returns 0 or less
  // collects the whole answer.
  for (ssize_t n; (n = ::recv(socket6, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  ::close(socket6);
  // The body, which starts right after the blank line, is the client's address as the server saw
  // it.
  EXPECT_NE(answer.find("\r\n\r\n::1"), std::string::npos) << answer;
}

TEST(HttpServerResponse, InvalidStatusCodeBecomes500) {
  TTestServer server;
  server.Server.OnCommandGet = [](THttpContext&, THttpRequestInfo&, THttpResponseInfo& response) {
    // Out of range for an HTTP status, so the server answers 500 with its standard phrase.
    response.ResponseNo = 12345;
  };
  TTestClient client(server.Start());
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().StatusLine, "HTTP/1.1 500 Internal Server Error");
}

}  // namespace
}  // namespace zeb
