/*
 * Runs THttpServer over TLS with self-signed certificate pairs made once per suite by the openssl
 * command line in a per-process temporary folder; if either pair cannot be made, every test is
 * skipped. UseTls gives the server one TLS listener on a system-chosen loopback port and points it
 * at the plain or pass-phrase protected pair. Tests cover serving and the Secure flags, large
 * bodies both ways, opening a locked key, a missing certificate file, and handshakes that fail or
 * never start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "test_client.h"
#include "test_server.h"

namespace zeb {
namespace {

using test::TTestClient;
using test::TTestServer;

// A self-signed certificate made for the test run, with a plain and a
// pass-phrase protected key.
class HttpServerTls : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Folder is heap-held so it lives across the suite; TearDownTestSuite removes the folder and
    // frees it.
    Folder = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                       ("zeb_tls_" + std::to_string(::getpid())));
    std::filesystem::create_directories(*Folder);
    std::string f = Folder->string();
    // A one-day EC P-256 self-signed certificate for CN=localhost; -nodes leaves the plain key
    // unencrypted, -passout locks the other with the phrase the locked test supplies.
    std::string common = " -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -days 1 -subj /CN=localhost";
    std::string plain = "openssl req" + common + " -nodes -keyout " + f + "/key.pem -out " + f + "/cert.pem 2>/dev/null";
    std::string locked = "openssl req" + common + " -passout pass:s3cret -keyout " + f + "/key_locked.pem -out " + f +
                         "/cert_locked.pem 2>/dev/null";
    // Made is true only if both commands exit with status 0.
    Made = std::system(plain.c_str()) == 0 && std::system(locked.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*Folder);
    delete Folder;
  }
  void SetUp() override {
    if (!Made) GTEST_SKIP() << "openssl could not make a test certificate";
  }
  static std::string File(const char* name) { return (*Folder / name).string(); }

  void UseTls(TTestServer& server, bool locked = false) {
    // Port 0 lets the system choose; the fourth field is true here, unlike the plain bindings.
    server.Server.Bindings = {THttpBinding{"127.0.0.1", 0, false, true}};
    server.Server.Tls.CertFile = File(locked ? "cert_locked.pem" : "cert.pem");
    server.Server.Tls.KeyFile = File(locked ? "key_locked.pem" : "key.pem");
    server.Server.Tls.MinVersion = TTlsMinVersion::Tls1_1;  // raised to 1.2 by the server
  }

  static std::filesystem::path* Folder;
  static bool Made;
};

std::filesystem::path* HttpServerTls::Folder = nullptr;
bool HttpServerTls::Made = false;

TEST_F(HttpServerTls, RequestsAreServedOverTlsAndMarkedSecure) {
  TTestServer server;
  UseTls(server);
  bool secureRequest = false, secureContext = false;
  server.Server.OnCommandGet = [&](THttpContext& context, THttpRequestInfo& request, THttpResponseInfo& response) {
    secureRequest = request.Secure;
    secureContext = context.Secure();
    response.ContentText = "over tls";
  };
  // The second argument makes the client use TLS.
  TTestClient client(server.Start(), true);
  client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Body, "over tls");
  client.Send("GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(client.ReadResponse().Body, "over tls");
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(secureRequest);
  EXPECT_TRUE(secureContext);
}

TEST_F(HttpServerTls, LargeStreamAndPostBodyCrossTheTlsLayer) {
  TTestServer server;
  UseTls(server);
  std::string content(1500000, 'q');
  // Every seventh byte varies, so reordered or dropped TLS records show up in the comparison.
  for (size_t i = 0; i < content.size(); i += 7) content[i] = static_cast<char>('a' + i % 26);
  size_t posted = 0;
  server.Server.OnCommandGet = [&](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
    posted = request.PostBody.size();
    response.ContentStream = std::make_unique<TMemoryStream>(content);
  };
  TTestClient client(server.Start(), true);
  std::string body(300000, 'b');
  client.Send("POST / HTTP/1.1\r\nHost: h\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  EXPECT_TRUE(client.ReadResponse().Body == content);
  EXPECT_EQ(posted, body.size());
}

TEST_F(HttpServerTls, EncryptedKeyIsOpenedWithThePassPhrase) {
  {
    TTestServer server;
    UseTls(server, true);
    server.Server.Tls.PassPhrase = [] { return std::string("s3cret"); };
    TTestClient client(server.Start(), true);
    client.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    EXPECT_EQ(client.ReadResponse().Status, 200);
  }
  TTestServer wrong;
  UseTls(wrong, true);
  wrong.Server.Tls.PassPhrase = [] { return std::string("wrong"); };
  // A wrong pass phrase makes Start throw, and the server stays inactive.
  EXPECT_THROW(wrong.Start(), std::runtime_error);
  EXPECT_FALSE(wrong.Server.Active());
}

TEST_F(HttpServerTls, MissingCertificateStopsStart) {
  TTestServer server;
  UseTls(server);
  server.Server.Tls.CertFile = File("missing.pem");
  try {
    server.Start();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.pem"), std::string::npos) << e.what();
  }
}

TEST_F(HttpServerTls, FailedHandshakeIsReportedAndSilentPeersTimeOut) {
  TTestServer server;
  UseTls(server);
  server.Server.HeadTimeout = std::chrono::milliseconds(300);
  uint16_t port = server.Start();
  {
    TTestClient plain(port);
    plain.Send("GET / HTTP/1.1\r\nHost: h\r\n\r\n");
    // Plain HTTP sent to the TLS port fails the handshake, and the connection is closed.
    EXPECT_TRUE(plain.WaitClosed());
  }
  {
    TTestClient silent(port);
    // A peer that sends nothing is closed once HeadTimeout of 300 ms passes.
    EXPECT_TRUE(silent.WaitClosed());
  }
  EXPECT_TRUE(server.Logged("TLS handshake time-out from 127.0.0.1"));
  auto exceptions = server.ExceptionTexts();
  // Only the failed handshake is reported as an exception; the silent peer is only logged as a
  // time-out.
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("TLS handshake with 127.0.0.1"), std::string::npos) << exceptions[0];
}

}  // namespace
}  // namespace zeb
