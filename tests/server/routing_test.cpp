// The router over the wire, with an in-process server module: application
// commands and documents, refused methods, the exception page, inactivity,
// keep-alive recycling and TLS.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include "http/server_stats.h"
#include "http/web_server.h"
#include "http/zeb_id_context.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "server/exceptions.h"
#include "server/exit_procedures.h"
#include "server/server_module.h"
#include "server/session_layer.h"
#include "test_support.h"

#include <openssl/ssl.h>

namespace zeb {
namespace {

// A GUI server module rooted in a temporary folder. FirstInit puts the process path there, so its
// log lands under FFolder + "log/routing/", where Log reads it.
class TRoutingModule : public TZebGUIServerModule {
 public:
  // Port 0 leaves the choice of port to the listener. Tests read the port actually bound through
  // BoundPort, whose at(0) throws if nothing was bound.
  explicit TRoutingModule(const std::string& Folder) : FFolder(Folder) { Port = 0; }
  void FirstInit() override {
    SetProcessPath(FFolder);
    SetProcessName("routing");
    DeriveStartPath();
  }
  std::string Log() const { return test::ReadLogs(FFolder + "log/routing/"); }
  int BoundPort() const { return WebServer()->BoundPorts().at(0); }

 private:
  std::string FFolder;
};

// Folder is declared before M, so the folder exists when the module is built and is destroyed only
// after the module.
class Routing : public ::testing::Test {
 protected:
  test::TTempFolder Folder;
  std::unique_ptr<TRoutingModule> M = std::make_unique<TRoutingModule>(Folder.Path());
};

TEST_F(Routing, ApplicationCommandAndRefusedMethods) {
  // Only /cmd is handled. Every other document leaves Handled false and falls through to the
  // server's own routing.
  M->OnHTTPCommand = [](THttpRequestInfo& Rq, THttpResponseInfo& Rs, bool& Handled) {
    if (Rq.Document != "/cmd") return;
    Rs.ContentText = Rq.Command + " done " + Rq.Param("x");
    Handled = true;
  };
  M->Startup();
  const int Port = M->BoundPort();
  // %20 decodes to a space, so the body reads "GET done a b". The PUT below has no x, hence its
  // trailing space.
  const test::THttpReply Command = test::Get(Port, "/cmd?x=a%20b");
  EXPECT_EQ(Command.Status, 200);
  EXPECT_EQ(Command.Body, "GET done a b");
  EXPECT_EQ(Command.Header("Content-Type"), "text/html; charset=utf-8");
  // Other methods reach OnHTTPCommand, which may serve them.
  const test::THttpReply Put =
      test::SendRaw(Port, "PUT /cmd HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(Put.Status, 200);
  EXPECT_EQ(Put.Body, "PUT done ");

  // Unserved, a method HTTP knows is not allowed (with the methods that
  // are), any other is not implemented; never the default page with 200.
  const struct {
    std::string Method;
    int Status;
    std::string Allow, Body;
  } Cases[] = {
      {"HEAD", 405, "GET, POST", ""},
      {"PUT", 405, "GET, POST", "Method not allowed\n"},
      {"DELETE", 405, "GET, POST", "Method not allowed\n"},
      {"TRACE", 405, "GET, POST", "Method not allowed\n"},
      {"OPTIONS", 405, "GET, POST", "Method not allowed\n"},
      {"PATCH", 405, "GET, POST", "Method not allowed\n"},
      {"PROPFIND", 501, "", "Method not implemented\n"},
      {"FOO", 501, "", "Method not implemented\n"},
      {std::string(32, 'M'), 501, "", "Method not implemented\n"},
      {std::string(10240, 'M'), 501, "", "<HTML><BODY><B>501 Not Implemented</B></BODY></HTML>"},
  };
  // None of these requests asks to close, yet each reply must carry Connection: close. Name caps
  // the method at 40 characters so the 10240-byte one does not flood failure messages. That
  // overlong method gets the generic 501 page and the log line checked below.
  for (const auto& C : Cases) {
    const std::string Name = C.Method.substr(0, 40);
    const test::THttpReply Reply =
        test::SendRaw(Port, C.Method + " /other HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_EQ(Reply.Status, C.Status) << Name;
    EXPECT_EQ(Reply.Header("Allow"), C.Allow) << Name;
    EXPECT_EQ(Reply.Body, C.Body) << Name;
    EXPECT_EQ(Reply.Header("Connection"), "close") << Name;
  }
  EXPECT_NE(M->Log().find("Request method name too long (501) from 127.0.0.1"), std::string::npos) << M->Log();
}

TEST_F(Routing, AuthorizationSchemesOtherThanBasicReachOnParseAuthentication) {
  std::mutex Lock;
  std::vector<std::string> Seen;
  // Every scheme the listener passes on is recorded under Lock, since the handler runs on server
  // threads. Only Bearer is handled, with the token becoming Password.
  M->OnParseAuthentication = [&](THttpContext&, const std::string& Type, const std::string& Data, std::string& User,
                                 std::string& Password, bool& Handled) {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Seen.push_back(Type + " " + Data);
    }
    if (Type != "Bearer") return;
    User = "token-user";
    Password = Data;
    Handled = true;
  };
  M->OnHTTPCommand = [](THttpRequestInfo& Rq, THttpResponseInfo& Rs, bool& Handled) {
    Rs.ContentText = Rq.AuthUsername + "|" + Rq.AuthPassword;
    Handled = true;
  };
  M->Startup();
  struct TCase {
    const char* Header;
    const char* Credentials;
  };
  // Basic never reaches the handler, and a request without Authorization never calls it, so Seen
  // ends with two entries. The second space before the Negotiate data is not part of Data.
  const TCase Cases[] = {
      {"Authorization: Bearer abc.def", "token-user|abc.def"},
      {"Authorization: Negotiate  YII=", "|"},  // seen, not handled
      {"Authorization: Basic dTpw", "u|p"},     // read by the listener itself
      {"X-None: 1", "|"},
  };
  for (const TCase& C : Cases) EXPECT_EQ(test::Get(M->BoundPort(), "/", {C.Header}).Body, C.Credentials) << C.Header;
  std::lock_guard<std::mutex> Guard(Lock);
  EXPECT_EQ(Seen, (std::vector<std::string>{"Bearer abc.def", "Negotiate YII="}));
}

TEST_F(Routing, ApplicationDocumentGetsStrictlySplitDecodedParameters) {
  std::string Document;
  std::vector<std::string> Params;
  M->OnHTTPDocument = [&](const std::string& Doc, const TStringList& In, THttpRequestInfo&, THttpResponseInfo& Rs,
                          bool& Handled) {
    Document = Doc;
    Params = In.ToVector();
    Rs.ContentText = "ok";
    Handled = true;
  };
  M->Startup();
  // Parameters are split at '&' before decoding, so %26 stays inside "a=1&2". '+' becomes a space,
  // ';' does not split, and the document arrives as "report" without its slashes.
  const test::THttpReply Reply = test::Get(M->BoundPort(), "/report/?a=1%262&b=x+y;c=3");
  EXPECT_EQ(Reply.Body, "ok");
  EXPECT_EQ(Document, "report");
  EXPECT_EQ(Params, (std::vector<std::string>{"a=1&2", "b=x y;c=3"}));
}

// An application command or document that raises answers 500 with the short
// page that names the error (HTML-encoded), for page, Ajax and other methods
// alike; the error is logged with the client's address.
TEST_F(Routing, RaisingCommandOrDocumentAnswers500WithTheShortPage) {
  M->OnHTTPCommand = [](THttpRequestInfo& Rq, THttpResponseInfo&, bool&) {
    if (Rq.Document == "/doc") return;
    // Every document but /doc throws here. /doc is left unhandled and so reaches OnHTTPDocument,
    // which throws too.
    throw std::runtime_error("Bad input <img src=x onerror=alert(1)> from " + Rq.Param("who"));
  };
  M->OnHTTPDocument = [](const std::string&, const TStringList&, THttpRequestInfo&, THttpResponseInfo&, bool&) {
    throw std::runtime_error("document \"failed\" & gone");
  };
  M->Startup();
  const int Port = M->BoundPort();
  // The exception's message, including its client-supplied part, arrives HTML-encoded inside the
  // short page.
  const char* Command = "<html> Bad input &lt;img src=x onerror=alert(1)&gt; from &lt;script&gt; </html>";
  // Each reply is fetched in order while the array is initialised. The page, Ajax and PUT requests
  // all meet the same throwing command.
  const struct {
    const char* Name;
    test::THttpReply Reply;
    const char* Body;
  } Cases[] = {
      {"page", test::Get(Port, "/page?who=%3Cscript%3E&SCRIPT_NAME=/app/"), Command},
      {"ajax", test::Get(Port, "/page?who=%3Cscript%3E", {"X-Requested-With: XMLHttpRequest"}), Command},
      {"other method",
       test::SendRaw(Port, "PUT /page?who=%3Cscript%3E HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
       Command},
      {"document", test::Get(Port, "/doc"), "<html> document &quot;failed&quot; &amp; gone </html>"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(C.Reply.Status, 500) << C.Name;
    EXPECT_EQ(C.Reply.Header("Content-Type"), "text/html; charset=utf-8") << C.Name;
    EXPECT_EQ(C.Reply.Body, C.Body) << C.Name;
  }
  // Logged with the client's address as category.
  EXPECT_NE(M->Log().find("[127.0.0.1]:runtime_error : Bad input"), std::string::npos) << M->Log();
}

TEST_F(Routing, ApplicationCodeCannotEndTheProcessWhileTheServerRuns) {
  // ZebHalt inside a handler must not end the process. The text already set is sent with 200, the
  // module stays active and the attempt is logged under [Exit].
  M->OnHTTPCommand = [](THttpRequestInfo&, THttpResponseInfo& Rs, bool&) {
    Rs.ContentText = "before halt";
    ZebHalt(5);
  };
  M->Startup();
  const test::THttpReply Reply = test::Get(M->BoundPort(), "/halt");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_EQ(Reply.Body, "before halt");  // the silent abort leaves the response as it was
  EXPECT_TRUE(M->GetActive());
  const std::string Log = M->Log();
  EXPECT_NE(Log.find("[Exit]:Unexpected attempt to terminate server application with Exit Code: 5"), std::string::npos)
      << Log;
  EXPECT_EQ(Log.find("Operation aborted"), std::string::npos);
}

TEST_F(Routing, HandlerChosenStatusGetsTheShortPage) {
  // A status set before the throw is kept, and the short page still carries the encoded message.
  M->OnHTTPCommand = [](THttpRequestInfo&, THttpResponseInfo& Rs, bool&) {
    Rs.ResponseNo = 409;
    throw std::runtime_error("conflict <b>");
  };
  M->Startup();
  const test::THttpReply Reply = test::Get(M->BoundPort(), "/x");
  EXPECT_EQ(Reply.Status, 409);
  EXPECT_EQ(Reply.Body, "<html> conflict &lt;b&gt; </html>");
}

TEST_F(Routing, RequestsWhileInactiveGet503AndRunningOnesFinish) {
  // Entered tells the test that the slow request is inside the handler, and Release holds it
  // there. Released is captured as a shared_future copy, so the handler waits on its own handle.
  std::promise<void> Entered, Release;
  std::shared_future<void> Released = Release.get_future().share();
  M->OnHTTPCommand = [&, Released](THttpRequestInfo& Rq, THttpResponseInfo& Rs, bool& Handled) {
    if (Rq.Document == "/slow") {
      Entered.set_value();
      Released.wait();
      Rs.ContentText = "slow done";
      Handled = true;
    }
  };
  M->Startup();
  const int Port = M->BoundPort();
  auto Slow = std::async(std::launch::async, [&] { return test::Get(Port, "/slow"); });
  Entered.get_future().wait();
  // SetActive(false) runs on its own thread while the slow request is held. ServesRequests turning
  // false marks the point from which new requests get 503. Pause.get after the release waits for
  // the pause to finish.
  auto Pause = std::async(std::launch::async, [&] { M->SetActive(false); });
  ASSERT_TRUE(test::WaitFor([&] { return !M->ServesRequests(); }));
  const test::THttpReply Refused = test::Get(Port, "/new");
  EXPECT_EQ(Refused.Status, 503);
  EXPECT_EQ(Refused.Body, "<HTML><BODY><B>503 Service Unavailable</B></BODY></HTML>");
  Release.set_value();
  EXPECT_EQ(Slow.get().Body, "slow done");
  Pause.get();
  EXPECT_FALSE(M->GetActive());
  M->SetActive(true);
  EXPECT_TRUE(M->GetActive());
}

TEST_F(Routing, APausedListenerKeepsItsPortAndAnswers503UntilResumed) {
  M->OnHTTPCommand = [](THttpRequestInfo&, THttpResponseInfo& Rs, bool& Handled) {
    Rs.ContentText = "served";
    Handled = true;
  };
  M->Startup();
  const int Port = M->BoundPort();
  // The Port read before the pause is the one that serves 200 again after resuming, with no new
  // binding read in between.
  M->SetActive(false);
  EXPECT_FALSE(M->GetActive());
  // New connections after the pause are answered, not refused.
  for (int I = 0; I < 3; ++I) EXPECT_EQ(test::Get(Port, "/x").Status, 503);
  M->SetActive(true);
  EXPECT_TRUE(M->GetActive());
  const test::THttpReply Reply = test::Get(Port, "/x");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_EQ(Reply.Body, "served");
}

TEST_F(Routing, SessionPathWithoutSessionLayerIs503) {
  M->Startup();
  // With the session layer removed after the start, the root document, which goes to the session
  // path, gets 503 with the reason text. The active-request counter returns to zero.
  M->SetSessionLayer(nullptr);
  const test::THttpReply Reply = test::Get(M->BoundPort(), "/");
  EXPECT_EQ(Reply.Status, 503);
  EXPECT_EQ(Reply.Reason, "Session layer not available");
  EXPECT_EQ(M->Stats().ActiveRequests(), 0);
}

TEST_F(Routing, XFrameOptionsOnTheSessionPath) {
  // The header is added even to that 503 answer.
  M->ExOptions.XFrameOptions = uxoSameOrigin;
  M->Startup();
  M->SetSessionLayer(nullptr);
  EXPECT_EQ(test::Get(M->BoundPort(), "/").Header("X-Frame-Options"), "SAMEORIGIN");
}

// Pages may be framed by pages of the server only, unless a setting allows
// any site: on the session path, on error pages and on static HTML files.
TEST_F(Routing, PagesRefuseForeignFramesUnlessAllowed) {
  struct TCase {
    const char* Name;
    TZebXFrameOptions Option;
    const char* XFrame;  // "" : no headers
    const char* Ancestors;
  };
  // The default case takes its value from a fresh TZebExServerOptions, so a change of the default
  // shows up here. Each case gets its own folder and module so no setting carries over.
  for (const TCase& Case : {TCase{"default", TZebExServerOptions().XFrameOptions, "SAMEORIGIN", "frame-ancestors 'self'"},
                            TCase{"deny", uxoDeny, "DENY", "frame-ancestors 'none'"},
                            TCase{"embedding allowed", uxoDefault, "", ""}}) {
    SCOPED_TRACE(Case.Name);
    test::TTempFolder CaseFolder;
    TRoutingModule Module(CaseFolder.Path());
    Module.ExOptions.XFrameOptions = Case.Option;
    Module.OnHTTPCommand = [](THttpRequestInfo& Rq, THttpResponseInfo&, bool&) {
      if (Rq.Document == "/fail") throw std::runtime_error("failed");
    };
    Module.Startup();
    std::ofstream(CaseFolder.Path() + "files/page.html") << "<p>page</p>";
    const int Port = Module.BoundPort();
    // The three targets cover the session path, the exception page of /fail and a static HTML file
    // written after Startup.
    for (const char* Target : {"/", "/fail", "/files/page.html"}) {
      const test::THttpReply Reply = test::Get(Port, Target);
      EXPECT_EQ(Reply.Header("X-Frame-Options"), Case.XFrame) << Target;
      EXPECT_EQ(Reply.Header("Content-Security-Policy"), Case.Ancestors) << Target;
    }
    // Scripts and other files carry nothing of it.
    std::ofstream(CaseFolder.Path() + "files/a.js") << "var a;";
    EXPECT_FALSE(test::Get(Port, "/files/a.js").HasHeader("Content-Security-Policy"));
  }
}

// A session layer that knows no session at all.
class TNoSessions : public IZebSessionLayer {
 public:
  // Every lookup fails with the session exception, whatever the request.
  IZebSession* GetZebGUISession(THttpRequestInfo&, THttpResponseInfo&, bool, bool&) override {
    throw EZebSessionException("Invalid session or session Timeout.");
  }
};

TEST_F(Routing, ExpiredSessionGetsTheInvalidSessionPageOrOneRestart) {
  M->Startup();
  M->SetSessionLayer(std::make_unique<TNoSessions>());
  const int Port = M->BoundPort();
  // Without soRestartSessionOnTimeout, a plain request gets the invalid-session page with 200, not
  // the general exception page.
  const test::THttpReply Page = test::Get(Port, "/");
  EXPECT_EQ(Page.Status, 200);
  EXPECT_NE(Page.Body.find("Invalid session or session Timeout."), std::string::npos);
  EXPECT_EQ(Page.Body.find("An Exception has occured"), std::string::npos);

  M->Options.Include(soRestartSessionOnTimeout);
  const std::vector<std::string> Ajax{"X-Requested-With: XMLHttpRequest", "Referer: http://127.0.0.1/start"};
  // With the option set, the first Ajax request for a session id gets a script sending the browser
  // to its Referer. A repeat for the same id gets just two quote characters, while another id gets
  // a restart of its own.
  const test::THttpReply First = test::Get(Port, "/?_S_ID=ABCDEFGHIJ18C0", Ajax);
  EXPECT_EQ(First.Body,
            "_clat_();window.onunload=null;window.onbeforeunload=null;window.location=\"http://127.0.0.1/start\";");
  EXPECT_EQ(test::Get(Port, "/?_S_ID=ABCDEFGHIJ18C0", Ajax).Body, "\"\"");
  EXPECT_NE(test::Get(Port, "/?_S_ID=OTHERSESSION", Ajax).Body, "\"\"");
}

TEST(KeepAlive, ConnectionsAreRecycledByAgeAndPoolSize) {
  test::TTempFolder Folder;
  TRoutingModule M(Folder.Path());
  TZebIdContext Context(&M);
  // A context starts with a 120000 ms keep-alive limit. The first ShouldDisconnect starts the
  // clock; after 119000 ms it still answers false, after 121000 ms true, and that true answer
  // restarts the clock.
  EXPECT_EQ(Context.KeepAliveTimeoutMs(), 120000);
  EXPECT_FALSE(Context.ShouldDisconnect(120));  // first request: starts the clock
  Context.AgeBy(119000);
  EXPECT_FALSE(Context.ShouldDisconnect(120));
  Context.AgeBy(2000);
  EXPECT_TRUE(Context.ShouldDisconnect(120));
  EXPECT_FALSE(Context.ShouldDisconnect(120));  // the clock started again

  // The pool counts the connections of the client's own address: a context
  // outside a server has none, however many the server holds.
  M.HTTPServerOptions.MaxPoolSize = 2;
  TZebIdContext Pooled(&M);
  for (int I = 0; I < 3; ++I) M.Stats().AddStat(stHTTPConnections, 1);
  EXPECT_FALSE(Pooled.ShouldDisconnect(120));
}

TEST_F(Routing, KeepAlivePoolIsCountedPerClientAddress) {
  M->HTTPServerOptions.MaxPoolSize = 2;
  std::ofstream(Folder.Path() + "hello.txt") << "hello";
  M->Startup();
  const int Port = M->BoundPort();
  THttpServer& Listener = M->WebServer()->Server();
  // One address holds more connections than the pool.
  std::vector<int> Held;
  for (int I = 0; I < 3; ++I) Held.push_back(test::OpenConnection(Port, "127.0.0.2"));
  ASSERT_TRUE(test::WaitFor([&] { return Listener.ConnectionCount() == 3; }));
  const std::string Request = "GET /hello.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  // Its own connections are recycled after their answer...
  const test::THttpReply Crowded = test::SendRaw(Port, Request, "127.0.0.2");
  EXPECT_EQ(Crowded.Body, "hello");
  EXPECT_EQ(Crowded.Header("Connection"), "close");
  // ...while another address keeps its connection alive.
  const test::THttpReply Other = test::SendRaw(Port, Request, "127.0.0.3");
  EXPECT_EQ(Other.Body, "hello");
  EXPECT_EQ(Other.Status, 200);
  EXPECT_NE(Other.Header("Connection"), "close");
  for (int Socket : Held) ::close(Socket);
}

TEST(Tls, HttpsWithASelfSignedCertificateAndPerPortDecision) {
  test::TTempFolder Folder;
  ASSERT_TRUE(test::MakeSelfSignedCertificate(Folder.Path() + "cert.pem", Folder.Path() + "key.pem"));
  const int PlainPort = test::FreePort();
  // Two distinct free ports. The plain binding answers "plain" and the SSLPort binding answers
  // "secure", as Rq.Secure reports.
  int TlsPort = test::FreePort();
  while (TlsPort == PlainPort) TlsPort = test::FreePort();
  TRoutingModule M(Folder.Path());
  M.Port = static_cast<uint16_t>(PlainPort);
  M.SSL.Enabled = true;
  M.SSL.SSLPort = static_cast<uint16_t>(TlsPort);
  M.OnHTTPCommand = [](THttpRequestInfo& Rq, THttpResponseInfo& Rs, bool& Handled) {
    Rs.ContentText = Rq.Secure ? "secure" : "plain";
    Handled = true;
  };
  M.Startup();
  ASSERT_TRUE(M.GetActive()) << M.Log();
  EXPECT_EQ(M.WebServer()->BoundPorts().size(), 2u);
  const std::string Request = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  EXPECT_EQ(test::SendRawTls(TlsPort, Request).Body, "secure");
  EXPECT_EQ(test::SendRaw(PlainPort, Request).Body, "plain");
}

TEST(Tls, SSLPortZeroMakesTheOneBindingSpeakTls) {
  test::TTempFolder Folder;
  ASSERT_TRUE(test::MakeSelfSignedCertificate(Folder.Path() + "c.pem", Folder.Path() + "k.pem"));
  TRoutingModule M(Folder.Path());
  // No SSLPort is set, so the module binds once and that port speaks TLS. Certificate names are
  // resolved against the start path, the temporary folder.
  M.SSL.Enabled = true;
  M.SSL.SSLOptions.CertFile = "c.pem";  // relative to the start path
  M.SSL.SSLOptions.KeyFile = "k.pem";
  M.OnHTTPCommand = [](THttpRequestInfo&, THttpResponseInfo& Rs, bool& Handled) {
    Rs.ContentText = "hello";
    Handled = true;
  };
  M.Startup();
  ASSERT_EQ(M.WebServer()->BoundPorts().size(), 1u) << M.Log();
  EXPECT_EQ(test::SendRawTls(M.BoundPort(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").Body, "hello");
}

// A listener that cannot start stops the start: the program then ends with
// the one line (never a server running without its listener).
TEST(Tls, MissingCertificateStopsTheStart) {
  test::TTempFolder Folder;
  // No certificate exists in the folder, so Startup must throw with the loading error, leave the
  // module inactive and log under [InitWebServer].
  TRoutingModule M(Folder.Path());
  M.SSL.Enabled = true;
  try {
    M.Startup();
    ADD_FAILURE() << "the start went on without a listener";
  } catch (const std::exception& E) {
    EXPECT_NE(std::string(E.what()).find("Cannot load TLS certificate file"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(M.GetActive());
  EXPECT_NE(M.Log().find("[InitWebServer]:"), std::string::npos) << M.Log();
}

// A module serving TLS on one port with the certificates of the folder.
class TTlsModule : public TRoutingModule {
 public:
  // Turns SSL on, takes c.pem and k.pem from the folder that TlsSettings::SetUp fills, and
  // installs a command that answers every request with "hello".
  explicit TTlsModule(const std::string& Folder) : TRoutingModule(Folder) {
    SSL.Enabled = true;
    SSL.SSLOptions.CertFile = "c.pem";
    SSL.SSLOptions.KeyFile = "k.pem";
    OnHTTPCommand = [](THttpRequestInfo&, THttpResponseInfo& Rs, bool& Handled) {
      Rs.ContentText = "hello";
      Handled = true;
    };
  }
  // Returns the HTTP status of one TLS request, 0 when the connection is refused. The default
  // client offers no certificate.
  int Get(const test::TTlsClient& Client = {}) {
    return test::SendRawTls(BoundPort(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", Client).Status;
  }
};

class TlsSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp skips the test body when the certificate cannot be made.
    ASSERT_TRUE(test::MakeSelfSignedCertificate(Folder.Path() + "c.pem", Folder.Path() + "k.pem"));
  }
  test::TTempFolder Folder;
};

TEST_F(TlsSettings, VersionsSetTheLowestProtocolAccepted) {
  struct TCase {
    const char* Versions;
    int ClientMax;
    int Status;
  };
  // A TLS 1.1 setting is raised to 1.2, so a client capped at 1.1 is refused and one at 1.2 is
  // served. A 1.3-only setting refuses a 1.2 client, and sslvSSLv23 serves 1.2.
  const TCase Cases[] = {
      {"[sslvTLSv1_1]", TLS1_1_VERSION, 0},  // raised to TLS 1.2, logged
      {"[sslvTLSv1_1]", TLS1_2_VERSION, 200},
      {"[sslvTLSv1_2, sslvTLSv1_3]", TLS1_2_VERSION, 200},
      {"[sslvTLSv1_3]", TLS1_2_VERSION, 0},
      {"[sslvTLSv1_3]", TLS1_3_VERSION, 200},
      {"[sslvSSLv23]", TLS1_2_VERSION, 200},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Versions) + " client " + std::to_string(C.ClientMax));
    // A new module per case, so each Startup applies only that case's versions.
    TTlsModule M(Folder.Path());
    SetPropertyText(M, "SSL.SSLOptions.SSLVersions", C.Versions);
    M.Startup();
    ASSERT_TRUE(M.GetActive()) << M.Log();
    EXPECT_EQ(M.Get({"", "", C.ClientMax}), C.Status);
    if (std::string(C.Versions) == "[sslvTLSv1_1]") {
      EXPECT_NE(M.Log().find("TLS: sslvTLSv1_1 is not offered; the listener accepts TLS 1.2 and later."),
                std::string::npos);
    }
  }
}

TEST_F(TlsSettings, ClientCertificatesAreVerifiedAgainstTheRootWithTheDepth) {
  ASSERT_TRUE(test::MakeClientCertificates(Folder.Path()));
  const std::string F = Folder.Path();
  const test::TTlsClient None, Direct{F + "client.pem", F + "client.key"}, Chained{F + "chain.pem", F + "chain.key"},
      Stranger{F + "stranger.pem", F + "stranger.key"};
  struct TCase {
    const char* VerifyMode;
    int Depth;
    int None, Direct, Chained, Stranger;  // statuses; 0 = refused
  };
  // With sslvrfPeer, a certificate not issued under root.pem is refused while a client with no
  // certificate passes. FailIfNoPeerCert refuses that client too. Depth 0 leaves no room for the
  // intermediate of the chained client.
  const TCase Cases[] = {
      {"[]", 0, 200, 200, 200, 200},  // no client certificates asked for
      {"[sslvrfPeer]", 1, 200, 200, 200, 0},
      {"[sslvrfPeer, sslvrfFailIfNoPeerCert]", 1, 0, 200, 200, 0},
      {"[sslvrfPeer, sslvrfFailIfNoPeerCert, sslvrfClientOnce]", 0, 0, 200, 0, 0},  // no intermediate allowed
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.VerifyMode) + " depth " + std::to_string(C.Depth));
    TTlsModule M(F);
    M.SSL.SSLOptions.RootCertFile = "root.pem";
    SetPropertyText(M, "SSL.SSLOptions.VerifyMode", C.VerifyMode);
    M.SSL.SSLOptions.VerifyDepth = C.Depth;
    M.Startup();
    ASSERT_TRUE(M.GetActive()) << M.Log();
    EXPECT_EQ(M.Get(None), C.None);
    EXPECT_EQ(M.Get(Direct), C.Direct);
    EXPECT_EQ(M.Get(Chained), C.Chained);
    EXPECT_EQ(M.Get(Stranger), C.Stranger);
  }
}

TEST_F(TlsSettings, ValuesOpenSSLCannotHonourStopTheStartWithALogLine) {
  struct TCase {
    const char* Property;
    const char* Value;
    const char* Logged;
  };
  // Each value stops Startup with an exception, leaves the module inactive and logs a line under
  // [InitWebServer] naming the setting.
  const TCase Cases[] = {
      {"SSL.SSLOptions.SSLVersions", "[sslvSSLv3]", "SSL.SSLOptions.SSLVersions = [sslvSSLv3]: OpenSSL has no SSL 2 or 3"},
      {"SSL.SSLOptions.Method", "sslvSSLv2", "SSL.SSLOptions.SSLVersions = [sslvSSLv2]"},
      {"SSL.SSLOptions.Mode", "sslmClient", "SSL.SSLOptions.Mode = sslmClient cannot serve a listener"},
      {"SSL.SSLOptions.VerifyMode", "[sslvrfFailIfNoPeerCert]", "the flags need sslvrfPeer"},
      {"SSL.SSLOptions.VerifyMode", "[sslvrfPeer]", "(RootCertFile) is missing"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Property) + " = " + C.Value);
    TTlsModule M(Folder.Path());
    // SSLVersions is emptied first so that Method alone decides the versions. The log then reports
    // Method's value as SSL.SSLOptions.SSLVersions.
    if (std::string(C.Property) == "SSL.SSLOptions.Method") M.SSL.SSLOptions.SSLVersions = {};
    SetPropertyText(M, C.Property, C.Value);
    EXPECT_THROW(M.Startup(), std::exception);
    EXPECT_FALSE(M.GetActive());
    EXPECT_NE(M.Log().find("[InitWebServer]:"), std::string::npos) << M.Log();
    EXPECT_NE(M.Log().find(C.Logged), std::string::npos) << M.Log();
  }
  // A negative depth is outside the setting's range: refused by name, and
  // when the program sets it, before the listener is made.
  TTlsModule M(Folder.Path());
  // SetPropertyText checks the range and throws EPropertyError. Direct assignment bypasses that
  // check, so it is Startup that refuses the value, naming the range 0..100.
  EXPECT_THROW(SetPropertyText(M, "SSL.SSLOptions.VerifyDepth", "-1"), EPropertyError);
  M.SSL.SSLOptions.VerifyDepth = -1;
  try {
    M.Startup();
    ADD_FAILURE() << "the start went on";
  } catch (const std::exception& E) {
    EXPECT_EQ(std::string(E.what()), "SSL.SSLOptions.VerifyDepth = -1 is out of range (0..100), set by the program");
  }
  EXPECT_FALSE(M.GetActive());
}

}  // namespace
}  // namespace zeb
