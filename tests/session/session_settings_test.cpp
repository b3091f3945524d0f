// Server settings that change how sessions end and how their replies are
// encoded, against the real server module on a free loopback port.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "http/compression.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/zeb_gui_session.h"
#include "session/support/browser.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"
#include "support/inflate.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;

class SessionSettings : public ::testing::Test {
 protected:
  // ResetTestApp() runs before every test of this fixture, so each test starts from the same
  // test-application state whatever order the tests run in.
  void SetUp() override { ResetTestApp(); }
};

// Ends one session the way the purge loop does and waits until it is freed.
void EndSession(TTestServer& Server, const std::string& Id) {
  // FindSession looks the session up by the id the browser received on Open; a null result ends
  // the helper before it can dereference it.
  TZebGUISession* Session = Server.FindSession(Id);
  ASSERT_NE(Session, nullptr);
  // A delay of 0 makes the session due at once; it is the purge on the next line that actually
  // ends it.
  Session->TerminateAfterSecs(0, trUserTerminated);
  // The purge is called by hand, so the test does not have to wait for the purge loop's own
  // timing.
  Server.Layer().Manager()->Sessions().PurgeStaleSessions(false);
  // The session can be freed after PurgeStaleSessions returns, so the helper polls FindSession for
  // up to 10 seconds; an ASSERT inside a void helper leaves only the helper, so the calling test
  // goes on after a failure here.
  ASSERT_TRUE(WaitUntil([&] { return !Server.FindSession(Id); }, 10s));
}

TEST_F(SessionSettings, TerminateOnSessionWaitsForTheLastSession) {
  TTestServer Server([](TZebGUIServerModule& M) { M.Options.Include(soTerminateOnSession); });
  TBrowser First(Server), Second(Server);
  First.Open();
  Second.Open();
  ASSERT_FALSE(First.Id.empty());
  ASSERT_FALSE(Second.Id.empty());

  EndSession(Server, First.Id);
  // With one of the two sessions ended, the module must not have terminated yet.
  EXPECT_FALSE(Server.Module().GetTerminated()) << "one session is still active";
  // The surviving session still serves events: its first click on the counter must come back with
  // counter(1).
  const TReply Reply = Second.Click("counter");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_NE(Reply.Body.find("counter(1);"), std::string::npos) << Reply.Body;

  EndSession(Server, Second.Id);
  // Ending the last remaining session is what sets the module's terminated flag.
  EXPECT_TRUE(Server.Module().GetTerminated());
}

// The same steps without soTerminateOnSession: the module must stay up with no sessions left.
TEST_F(SessionSettings, WithoutTheOptionTheServerOutlivesItsSessions) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  EndSession(Server, Browser.Id);
  EXPECT_FALSE(Server.Module().GetTerminated());
}

// The reply text is sent in the character set the server names, plain and
// compressed; a character the set lacks becomes "?".
TEST_F(SessionSettings, RepliesAreEncodedInTheServerCharSet) {
  struct TCase {
    const char* CharSet;
    bool Compress;
    std::string Expected;
  };
  // Each case gives a character set, whether to compress, and the reply text expected after
  // decoding; the last character of that text has no ISO-8859-1 byte and so becomes "?", while
  // windows-1252 gives it a single byte.
  const TCase Cases[] = {
      {"utf-8", false, "accent(\"caf\xC3\xA9 \xE2\x82\xAC\");"},
      {"ISO-8859-1", false, "accent(\"caf\xE9 ?\");"},
      {"ISO-8859-1", true, "accent(\"caf\xE9 ?\");"},
      {"windows-1252", false, "accent(\"caf\xE9 \x80\");"},
  };
  for (const TCase& C : Cases) {
    // All four cases run inside one test, so the trace labels each failure with its character set
    // and compression.
    SCOPED_TRACE(std::string(C.CharSet) + (C.Compress ? " compressed" : ""));
    // A fresh server for every case keeps one case's character set and compression threshold from
    // reaching the next.
    TTestServer Server([&C](TZebGUIServerModule& M) {
      M.CharSet = C.CharSet;
      // The accent reply is longer than 4 bytes and far shorter than 100000, so only the
      // compressed case passes the threshold and is sent with gzip.
      M.Compression().MinTextSize = C.Compress ? 4 : 100000;
    });
    TBrowser Browser(Server);
    const TReply Page = Browser.Open();
    // The start page already names the configured set in its Content-Type, before any event is
    // sent.
    EXPECT_NE(Page.Header("Content-Type").find(std::string("charset=") + C.CharSet), std::string::npos)
        << Page.Header("Content-Type");
    std::vector<std::string> Headers;
    // gzip is offered only in the compressed case; a request that does not offer it must come back
    // with no Content-Encoding at all.
    if (C.Compress) Headers.push_back("Accept-Encoding: gzip");
    const TReply Reply = HttpGet(
        Server.Port(), Browser.EventTarget(Browser.Buttons.at("accent"), "click", Browser.NextSeq++), true, "", Headers);
    ASSERT_EQ(Reply.Status, 200);
    EXPECT_NE(Reply.Header("Content-Type").find(std::string("charset=") + C.CharSet), std::string::npos)
        << Reply.Header("Content-Type");
    std::string Body = Reply.Body;
    if (C.Compress) {
      ASSERT_EQ(Reply.Header("Content-Encoding"), "gzip");
      Body = Inflate(Body, true);
    } else {
      EXPECT_TRUE(Reply.Header("Content-Encoding").empty());
    }
    // The search runs on the inflated body, so the check covers the character-set conversion as
    // the client sees it once gzip is undone.
    EXPECT_NE(Body.find(C.Expected), std::string::npos) << Body;
  }
}

}  // namespace
}  // namespace zeb::test
