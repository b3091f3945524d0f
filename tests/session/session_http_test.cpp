// The session layer over HTTP against the real server module, started in
// this process on a free loopback port with the test application.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <regex>
#include <unistd.h>
#include <fstream>
#include <thread>

#include "http/server_limits.h"
#include "platform/http_util.h"
#include "session/base64.h"
#include "session/session_id.h"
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

// Drives the session layer end to end: each test starts a TTestServer and talks to it over
// loopback through a TBrowser or raw HttpGet calls. It checks both the HTTP replies and the
// server's own state through FindSession, SessionCount, the session manager and the log. The test
// application's buttons (counter, filler, slow, ender, modal and others) report into the shared
// AppRecord, so handler runs are counted there and not only read from replies. Tests that need a
// handler to hold a session click slow, then release it by setting SlowReleased under
// AppRecord().Lock and notifying Changed. ResetTestApp runs before every test, and exact counts
// such as Clicks rely on it.
class SessionHttp : public ::testing::Test {
 protected:
  void SetUp() override { ResetTestApp(); }
};

TEST_F(SessionHttp, FirstRequestCreatesSessionAndPage) {
  TTestServer Server;
  TBrowser Browser(Server);
  const TReply Page = Browser.Open();
  EXPECT_EQ(Page.Status, 200);
  // Ten characters from letters and digits 1-9, then eight to ten upper-case hex digits; the stale
  // ids built below as "abcdefghij" plus ZebSessionTimeStamp() take the same shape.
  ASSERT_TRUE(std::regex_match(Browser.Id, std::regex("[A-Za-z1-9]{10}[0-9A-F]{8,10}"))) << Browser.Id;
  EXPECT_EQ(Page.Header("Cache-Control"), "max-age=0, no-cache, no-store, must-revalidate, proxy-revalidate");
  EXPECT_EQ(Page.Header("Pragma"), "no-cache");
  EXPECT_TRUE(Page.HasHeader("Expires"));
  EXPECT_TRUE(Page.HasHeader("Last-Modified"));
  EXPECT_NE(Page.Body.find("<html"), std::string::npos);
  // The page hands the id to its script as the _S_ID variable, whose value is already the query
  // pair "_S_ID=<id>".
  EXPECT_NE(Page.Body.find("_S_ID=\"_S_ID=" + Browser.Id + "\";"), std::string::npos);
  // TBrowser reads the registered buttons from the page, and the test application registers eight.
  EXPECT_EQ(Browser.Buttons.size(), 8u);
  EXPECT_EQ(Server.SessionCount(), 1);
  // Markers never reach the browser.
  EXPECT_EQ(Page.Body.find('\x03'), std::string::npos);
  EXPECT_EQ(Page.Body.find('\x04'), std::string::npos);
  // The session's cache folder is made only when something is put in it.
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  EXPECT_FALSE(std::filesystem::exists(Session->LocalCacheFolder()));
  // Its events reach the handlers; the reply kept for a resend stays in memory.
  const TReply Reply = Browser.Click("counter");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_NE(Reply.Body.find("counter(1);"), std::string::npos) << Reply.Body;
  // One reply is now held for a possible resend, yet the folder still does not exist, so that
  // reply is kept in memory.
  EXPECT_EQ(Session->CachedReplies(), 1);
  EXPECT_FALSE(std::filesystem::exists(Session->LocalCacheFolder()));
  // Event replies carry no session_id header; other tests read it from page replies.
  EXPECT_FALSE(Reply.HasHeader("session_id"));
  // A Base64-wrapped reply, as the client asks for it.
  const TReply Wrapped = Browser.Click("counter", "&base64=1");
  // The wrapped body is the 12-character marker "___BASE64___" followed by Base64 of the
  // percent-encoded script, so substr(12) drops the marker. A failed decode yields an empty
  // string, and the comparison then fails.
  ASSERT_EQ(Wrapped.Body.rfind("___BASE64___", 0), 0u) << Wrapped.Body;
  EXPECT_EQ(HttpPercentDecode(ZebBase64Decode(Wrapped.Body.substr(12)).value_or(""), false), "counter(2);");
}

TEST_F(SessionHttp, OneSessionPerBrowserByCookie) {
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().SessionRestrict = srOnePerPC; });
  TBrowser First(Server);
  const TReply Page = First.Open();
  bool CookieSet = false;
  // Only a Set-Cookie that starts with this session's id and path=/ counts; further attributes may
  // follow it.
  for (const auto& [Name, Value] : Page.Headers)
    if (Name == "Set-Cookie" && Value.rfind("ZEB_GUI_SESSION_ID=" + First.Id + "; path=/", 0) == 0) CookieSet = true;
  EXPECT_TRUE(CookieSet);
  // A fresh page request carrying the cookie gets a new session. With srOnePerPC the session the
  // cookie named is ended afterwards, which takes a while, hence the wait of up to 8 seconds.
  const TReply Second = HttpGet(Server.Port(), "/", false, "", {"Cookie: ZEB_GUI_SESSION_ID=" + First.Id});
  EXPECT_FALSE(Second.Header("session_id").empty());
  EXPECT_TRUE(WaitUntil([&] { return !Server.FindSession(First.Id); }, 8s));
  EXPECT_NE(Server.FindSession(Second.Header("session_id")), nullptr);
}

TEST_F(SessionHttp, UnknownIdsGetSessionNotFoundAndCreateNothing) {
  TTestServer Server;
  // A well-formed id that the server never issued, so the lookup fails and not the format check.
  const std::string Stale = "abcdefghij" + ZebSessionTimeStamp();
  struct TCase {
    std::string Target;
    bool Ajax;
  } Cases[] = {{"/?_S_ID=" + Stale, false},
               {"/HandleEvent?IsEvent=1&Obj=O1&Evt=click&_S_ID=" + Stale, true},
               {"/?_fp_=a%3D1%26_S_ID%3D" + Stale, false}};
  // Three ways an id can arrive: a page query, an Ajax event, and _fp_, whose percent-encoded
  // value decodes to a=1&_S_ID=<id>. Each gets the 200 reply with the not-found text.
  for (const TCase& Case : Cases) {
    const TReply Reply = HttpGet(Server.Port(), Case.Target, Case.Ajax);
    EXPECT_EQ(Reply.Status, 200) << Case.Target;
    EXPECT_NE(Reply.Body.find("Session not found: " + Stale + " )"), std::string::npos) << Reply.Body;
  }
  // Client text is escaped wherever it lands.
  const TReply Hostile = HttpGet(Server.Port(), "/?_S_ID=%3Cscript%3Ealert(1)%3C/script%3E");
  EXPECT_NE(Hostile.Body.find("Session not found"), std::string::npos);
  EXPECT_EQ(Hostile.Body.find("<script>alert(1)"), std::string::npos) << Hostile.Body;
  // An unknown path is refused as an invalid URI, again without the decoded <b> in the reply.
  const TReply Uri = HttpGet(Server.Port(), "/nothinghere%3Cb%3E");
  EXPECT_NE(Uri.Body.find("Invalid URI"), std::string::npos) << Uri.Body;
  EXPECT_EQ(Uri.Body.find("<b>"), std::string::npos);
  // None of the requests above created a session.
  EXPECT_EQ(Server.SessionCount(), 0);
}

TEST_F(SessionHttp, AnotherAddressIsRefusedUnlessSeveralAreAllowed) {
  for (bool AllowMultiIP : {false, true}) {
    TTestServer Server([&](TZebGUIServerModule& M) { M.AllowMultiIP = AllowMultiIP; });
    TBrowser Browser(Server);
    Browser.Open();
    TBrowser Other(Server, "127.0.0.2");
    // Other reuses the first browser's id and buttons, so its click reaches the first browser's
    // session from 127.0.0.2.
    Other.Id = Browser.Id;
    Other.Buttons = Browser.Buttons;
    const TReply Reply = Other.Click("counter");
    if (AllowMultiIP) {
      EXPECT_NE(Reply.Body.find("counter(1);"), std::string::npos) << Reply.Body;
    } else {
      EXPECT_NE(Reply.Body.find("(Session IP Address Mismatch)"), std::string::npos) << Reply.Body;
      // Refused before any handler ran.
      EXPECT_EQ(AppRecord().Clicks, 0);
    }
  }
}

TEST_F(SessionHttp, OneSessionPerAddress) {
  TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().SessionRestrict = srOnePerIP; });
  TBrowser First(Server), Second(Server), Elsewhere(Server, "127.0.0.3");
  First.Open();
  Elsewhere.Open();
  // A creation in progress for this address refuses another one.
  Server.Module().CheckFloodRecord("127.0.0.1", 5000);
  EXPECT_NE(HttpGet(Server.Port(), "/").Body.find("Server Limit Exceeded: One Session Per IP Address."),
            std::string::npos);
  Server.Module().CheckFloodRecord("127.0.0.1", 0);
  // A new session ends the older ones of its address, not those of others.
  Second.Open();
  ASSERT_FALSE(Second.Id.empty());
  EXPECT_TRUE(WaitUntil([&] { return !Server.FindSession(First.Id); }, 8s));
  EXPECT_NE(Server.FindSession(Second.Id), nullptr);
  EXPECT_NE(Server.FindSession(Elsewhere.Id), nullptr);
}

TEST_F(SessionHttp, BehindATrustedBalancerEveryClientCountsByItsOwnAddress) {
  TTestServer Server([](TZebGUIServerModule& M) {
    M.TrustedProxyList.Add("127.0.0.1");
    M.ServerLimits().AntiFloodPerIP = 60000;
    M.AllowMultiIP = false;
    M.ProcessTag = "K";
  });
  auto Via = [](const std::string& Client) { return std::vector<std::string>{"X-Forwarded-For: " + Client}; };
  const TReply First = HttpGet(Server.Port(), "/", false, "", Via("203.0.113.1"));
  const std::string Id = First.Header("session_id");
  ASSERT_EQ(Id.substr(0, 1), "K") << First.Body;
  ASSERT_NE(Server.FindSession(Id), nullptr);
  EXPECT_EQ(Server.FindSession(Id)->RemoteHost(), "203.0.113.1");
  // Another client through the same balancer is not a flood of the balancer.
  EXPECT_FALSE(HttpGet(Server.Port(), "/", false, "", Via("203.0.113.2")).Header("session_id").empty());
  EXPECT_NE(HttpGet(Server.Port(), "/", false, "", Via("203.0.113.1")).Body.find(
                "Session flood detected, IP: 203.0.113.1"),
            std::string::npos);
  // The session belongs to its client, not to the balancer.
  const std::string Counter = RegisteredButtons(First.Body).at("counter");
  const std::string Event = "/HandleEvent?IsEvent=1&Obj=" + Counter + "&Evt=click&_S_ID=" + Id + "&_seq_=0";
  EXPECT_NE(HttpGet(Server.Port(), Event, true, "", Via("203.0.113.2")).Body.find("(Session IP Address Mismatch)"),
            std::string::npos);
  EXPECT_NE(HttpGet(Server.Port(), Event, true, "", Via("203.0.113.1")).Body.find("counter(1);"), std::string::npos);
  // A header from an address that is not trusted proves nothing.
  EXPECT_FALSE(HttpGet(Server.Port(), "/", false, "127.0.0.2", Via("203.0.113.3")).Header("session_id").empty());
  EXPECT_NE(HttpGet(Server.Port(), "/", false, "127.0.0.2", Via("203.0.113.4")).Body.find(
                "Session flood detected, IP: 127.0.0.2"),
            std::string::npos);
  EXPECT_EQ(Server.SessionCount(), 3);
}

TEST_F(SessionHttp, SessionFloodAndMaxSessions) {
  {
    TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().AntiFloodPerIP = 2000; });
    EXPECT_FALSE(TBrowser(Server).Open().Header("session_id").empty());
    EXPECT_NE(HttpGet(Server.Port(), "/").Body.find("Session flood detected, IP: 127.0.0.1"), std::string::npos);
    EXPECT_FALSE(TBrowser(Server, "127.0.0.2").Open().Header("session_id").empty());
    EXPECT_EQ(Server.SessionCount(), 2);
  }
  {
    TTestServer Server([](TZebGUIServerModule& M) { M.ServerLimits().MaxSessions = 2; });
    // Browsers that run their pages (a session whose page never called back
    // would make room for a new one).
    for (int I = 0; I < 2; ++I) {
      TBrowser Browser(Server);
      Browser.Open();
      EXPECT_EQ(Browser.Click("counter").Status, 200);
    }
    // Both places are held by sessions that called back, so the third page request is refused and
    // the count stays at two.
    const TReply Third = HttpGet(Server.Port(), "/");
    EXPECT_NE(Third.Body.find("Can not create more sessions: [Max= 2, Current= 2]"), std::string::npos)
        << Third.Body;
    EXPECT_EQ(Server.SessionCount(), 2);
    // The server monitor still gets its session, from an address that has
    // not used up its own share of the table (the monitor counts in it).
    EXPECT_NE(HttpGet(Server.Port(), "/server").Body.find("Can not create more sessions from IP: 127.0.0.1"),
              std::string::npos);
    const TReply Monitor = HttpGet(Server.Port(), "/server", false, "127.0.0.2");
    EXPECT_EQ(Monitor.Body.find("Can not create more sessions"), std::string::npos);
    EXPECT_EQ(Server.SessionCount(), 3);
  }
}

TEST_F(SessionHttp, LoadBalancerProbeIsDroppedSilently) {
  TTestServer Server;
  // The probe is recognised in query and path form and in either case; it gets an empty 200 and
  // creates no session.
  for (const char* Target : {"/?DUMMYTEST=1", "/DUMMYTEST", "/dummytest"}) {
    const TReply Reply = HttpGet(Server.Port(), Target);
    EXPECT_EQ(Reply.Status, 200) << Target;
    EXPECT_EQ(Reply.Body, "") << Target;
  }
  EXPECT_EQ(Server.SessionCount(), 0);
}

TEST_F(SessionHttp, RequestsAreProcessedInSequenceOrder) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  // These clicks use _seq_ 0 to 4, so the session expects 5 next.
  for (int I = 0; I < 5; ++I) Browser.Click("counter");
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  const std::string Counter = Browser.Buttons.at("counter");
  // Seq 6 arrives early and must wait in the session; PendingRequests reaching 1 shows it is
  // queued before seq 5 is sent.
  auto Six = std::async(std::launch::async, [&] {
    return HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 6), true);
  });
  ASSERT_TRUE(WaitUntil([&] { return Session->PendingRequests() == 1; }));
  const TReply Five = HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 5), true);
  const TReply SixReply = Six.get();
  // Seq 5 runs first as the sixth click and seq 6 follows as the seventh; the recorded numbers run
  // from 0 to 6 in order.
  EXPECT_NE(Five.Body.find("counter(6);"), std::string::npos) << Five.Body;
  EXPECT_NE(SixReply.Body.find("counter(7);"), std::string::npos) << SixReply.Body;
  const std::vector<std::string> Expected = {"0", "1", "2", "3", "4", "5", "6"};
  EXPECT_EQ(AppRecord().Sequence, Expected);
}

// The events a request carries after its own ("_bn_", "_b1_", ...) run in
// order in that request, each with its own parameters and nothing of the
// one before; once the session ends the rest are not run; a count that is no
// count runs none of them and is logged.
TEST_F(SessionHttp, EventsThatTravelTogetherRunInOneRequest) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  const std::string Counter = Browser.Buttons.at("counter");
  const std::string Filler = Browser.Buttons.at("filler");
  // Builds the follower parameters: _bn_ is the count, and _b1_, _b2_ and so on each carry one
  // percent-encoded event query.
  auto Follow = [](const std::vector<std::string>& Events) {
    std::string Extra = "&_bn_=" + std::to_string(Events.size());
    for (std::size_t I = 0; I < Events.size(); ++I)
      Extra += "&_b" + std::to_string(I + 1) + "_=" + HttpPercentEncode(Events[I]);
    return Extra;
  };
  // The request's own counter click carries len=30, and no follower inherits it.
  const TReply Three = Browser.Event(Counter, "click",
      "&len=30" + Follow({"IsEvent=1&Obj=" + Counter + "&Evt=click", "IsEvent=1&Obj=" + Filler + "&Evt=click&len=9",
                          "IsEvent=1&Obj=" + Filler + "&Evt=click"}));
  // f("xxx"); is nine characters, matching the second follower's len=9, while the third filler,
  // given no len, yields f(""). The counter's own click records _seq_ 0, and its follower click,
  // which has no _seq_, records an empty one.
  EXPECT_NE(Three.Body.find("counter(1);counter(2);f(\"xxx\");f(\"\");"), std::string::npos) << Three.Body;
  EXPECT_EQ(AppRecord().Sequence, (std::vector<std::string>{"0", ""}));

  // A bad count runs only the request's own event.
  for (const char* Count : {"0", "33", "-1", "x", "1x"}) {
    const TReply Reply = Browser.Event(Counter, "click", std::string("&_bn_=") + Count + "&_b1_=" +
                                                             HttpPercentEncode("IsEvent=1&Obj=" + Counter + "&Evt=click"));
    EXPECT_EQ(Reply.Status, 200) << Count;
  }
  // Two clicks from the first request plus the own click of each of the five requests with a bad
  // count.
  EXPECT_EQ(AppRecord().Clicks, 7);
  EXPECT_NE(Server.LogText().find("Events refused: a request named no valid count of further events"),
            std::string::npos);

  // The session ends in the second event: the third does not run.
  const std::string Ender = Browser.Buttons.at("ender");
  const TReply Ended = Browser.Event(Counter, "click", Follow({"IsEvent=1&Obj=" + Ender + "&Evt=click",
                                                               "IsEvent=1&Obj=" + Counter + "&Evt=click"}));
  // The ender's text arrives escaped, and Clicks rises by one, the request's own click, so the
  // counter click after the ender never ran.
  EXPECT_NE(Ended.Body.find("Good bye &lt;b&gt;"), std::string::npos) << Ended.Body;
  EXPECT_EQ(AppRecord().Clicks, 8);
}

TEST_F(SessionHttp, EighthConcurrentRequestGets503) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  // One handler holds the session; six more requests wait behind it.
  std::vector<std::future<TReply>> Waiting;
  // The slow handler blocks until SlowReleased is set, keeping the session busy so that later
  // events queue behind it.
  Waiting.push_back(std::async(std::launch::async, [&] {
    return HttpGet(Server.Port(), Browser.EventTarget(Browser.Buttons.at("slow"), "click", 0), true);
  }));
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::mutex> Guard(AppRecord().Lock);
    return AppRecord().SlowRunning == 1;
  }));
  for (int Seq = 1; Seq <= 6; ++Seq)
    Waiting.push_back(std::async(std::launch::async, [&, Seq] {
      return HttpGet(Server.Port(), Browser.EventTarget(Browser.Buttons.at("counter"), "click", Seq), true);
    }));
  // The running slow request plus the six queued ones make seven pending.
  ASSERT_TRUE(WaitUntil([&] { return Session->PendingRequests() == 7; }));
  const TReply Eighth = HttpGet(Server.Port(), Browser.EventTarget(Browser.Buttons.at("counter"), "click", 7), true);
  // A further request while seven are pending is refused at once instead of queued.
  EXPECT_EQ(Eighth.Status, 503);
  {
    std::lock_guard<std::mutex> Guard(AppRecord().Lock);
    AppRecord().SlowReleased = true;
  }
  AppRecord().Changed.notify_all();
  // After the release all seven, the slow one included, finish with 200; the six queued counter
  // clicks ran and the refused one did not.
  for (auto& F : Waiting) EXPECT_EQ(F.get().Status, 200);
  EXPECT_EQ(AppRecord().Clicks, 6);
}

TEST_F(SessionHttp, RetriedRequestIsAnsweredFromTheReplyCache) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  const std::string Counter = Browser.Buttons.at("counter");
  const TReply First = HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 0), true);
  // _f_=1 marks a retry of seq 0: the kept reply is sent again and the handler does not run a
  // second time.
  const TReply Again = HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 0, "&_f_=1"), true);
  EXPECT_EQ(Again.Status, 200);
  EXPECT_EQ(Again.Body, First.Body);
  EXPECT_EQ(AppRecord().Clicks, 1);
  // At most 64 replies are kept.
  for (int Seq = 1; Seq <= 80; ++Seq) HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", Seq), true);
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  // After 81 replies in all, only 64 are kept.
  EXPECT_EQ(Session->CachedReplies(), 64);
}

TEST_F(SessionHttp, MissingRequestIsGivenUpInRecoveryMode) {
  // Ajax time-out 1000 ms: the missing request is given up 1500 ms after the first failure.
  TTestServer Server([](TZebGUIServerModule& M) { M.AjaxTimeout = 1000; });
  TBrowser Browser(Server);
  Browser.Open();
  const std::string Counter = Browser.Buttons.at("counter");
  // Seq 1 arrives while 0 is expected: the first retry gets 401 with an empty body, the second 401
  // with "F", and no click runs.
  const TReply First = HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 1, "&_f_=1"), true);
  EXPECT_EQ(First.Status, 401);
  EXPECT_EQ(First.Body, "");
  const TReply Second = HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 1, "&_f_=1"), true);
  EXPECT_EQ(Second.Status, 401);
  EXPECT_EQ(Second.Body, "F");
  EXPECT_EQ(AppRecord().Clicks, 0);
  // The numbers go on from the retried one.
  EXPECT_NE(HttpGet(Server.Port(), Browser.EventTarget(Counter, "click", 2), true).Body.find("counter(1);"),
            std::string::npos);
  // After the give-up, the next number, seq 2, ran above as the first click, counter(1). The log
  // records the reset to sequence 0 and the request the session had expected.
  const std::string Log = Server.LogText();
  EXPECT_NE(Log.find("Failed Sequence Reset to: 0"), std::string::npos);
  EXPECT_NE(Log.find("Missing Sequence: Exp:0"), std::string::npos);
}

TEST_F(SessionHttp, UnknownObjectsAndFailingHandlers) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  // O999 is no object of the session: a click gets an alert naming it, a resize an empty reply,
  // and a data request "{[]}".
  const TReply Click = Browser.Event("O999", "click");
  EXPECT_NE(Click.Body.find("alert("), std::string::npos);
  EXPECT_NE(Click.Body.find("Event:click, Object: O999 not found in session list. It could be timed out, refresh "
                            "page and try again."),
            std::string::npos)
      << Click.Body;
  EXPECT_EQ(Browser.Event("O999", "resize").Body, "");
  EXPECT_EQ(Browser.Event("O999", "data").Body, "{[]}");
  const TReply Thrown = Browser.Click("thrower");
  // The script the thrower produced before failing is kept, wrapped so that the alert runs in a
  // finally block.
  EXPECT_EQ(Thrown.Body, "try{before();}finally{alert(\"Handler failed.\");}");
  // A hostile method name below the session is a 404 with a quoted alert.
  const TReply Method = HttpGet(Server.Port(), "/nofile%22);x(%22?_S_ID=" + Browser.Id, true);
  EXPECT_EQ(Method.Status, 404);
  EXPECT_EQ(Method.Body.find("\");x(\""), std::string::npos) << Method.Body;
}

TEST_F(SessionHttp, TerminatedSessionEndsWithinSecondsAndItsFolderGoes) {
  // A session timeout of 540000 ms keeps the session alive apart from the termination requested
  // below.
  TTestServer Server([](TZebGUIServerModule& M) { M.SessionTimeout = 540000; });
  TBrowser Browser(Server);
  Browser.Open();
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  const std::string Folder = Session->LocalCacheFolder();
  EXPECT_TRUE(Server.Layer().Manager()->Sessions().IdTaken(Browser.Id));
  const auto Start = std::chrono::steady_clock::now();
  // A two-second termination; the test accepts an end between 1.5 and 9 seconds later.
  Session->TerminateAfterSecs(2, trUserTerminated);
  ASSERT_TRUE(WaitUntil([&] { return !Server.FindSession(Browser.Id); }, 12s));
  const auto Took = std::chrono::steady_clock::now() - Start;
  EXPECT_GE(Took, 1500ms);
  EXPECT_LE(Took, 9s);
  EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(Folder); }, 5s));
  // The id is free again only once its folder is gone.
  EXPECT_TRUE(WaitUntil([&] { return !Server.Layer().Manager()->Sessions().IdTaken(Browser.Id); }, 5s));
  // Once freed, the id is unknown to the server.
  EXPECT_EQ(HttpGet(Server.Port(), "/?_S_ID=" + Browser.Id).Body.find("Session not found") != std::string::npos, true);
}

TEST_F(SessionHttp, SessionsIconCopyAndFolderAreMadeWhenTheBrowserAsksForTheIcon) {
  TTestServer Server;
  TBrowser Browser(Server);
  const TReply Page = Browser.Open();
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  std::smatch Link;
  ASSERT_TRUE(std::regex_search(Page.Body, Link, std::regex("SHORTCUT ICON\" HREF=\"([^\"]*)\""))) << Page.Body;
  const std::string Icon = Link[1];
  EXPECT_TRUE(Icon.ends_with("/" + Browser.Id + "/favicon.ico")) << Icon;
  EXPECT_FALSE(std::filesystem::exists(Session->LocalCacheFolder()));
  // Requests that must make nothing: another session's id, another file, a path outside.
  const std::string Other = "abcdefghij" + ZebSessionTimeStamp();
  // Strips the id and "/favicon.ico" (12 characters) from the icon link, leaving the path prefix
  // up to the id.
  const std::string Base = Icon.substr(0, Icon.size() - Browser.Id.size() - 12);
  // Another session's id, another file name, a ../ escape and a path outside any session must each
  // get 404 and must not create a folder for the other id.
  for (const std::string& Target : {Base + Other + "/favicon.ico", Base + Browser.Id + "/other.ico",
                                    Base + Browser.Id + "/../" + Other + "/favicon.ico", Base + "res/favicon.ico"}) {
    EXPECT_EQ(HttpGet(Server.Port(), Target).Status, 404) << Target;
    EXPECT_FALSE(std::filesystem::exists(Server.Module().GetGlobalCachePath() + Other)) << Target;
  }
  EXPECT_FALSE(std::filesystem::exists(Session->LocalCacheFolder()));
  // The browser asks for the icon: the session's copy is made then.
  const TReply Got = HttpGet(Server.Port(), Icon);
  EXPECT_EQ(Got.Status, 200);
  // The session's copy must match the global favicon.ico byte for byte.
  std::ifstream Global(Server.Module().GetGlobalCachePath() + "favicon.ico", std::ios::binary);
  const std::string Expected((std::istreambuf_iterator<char>(Global)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(Expected.empty());
  EXPECT_EQ(Got.Body, Expected);
  EXPECT_TRUE(std::filesystem::is_regular_file(Session->LocalCacheFolder() + "favicon.ico"));
  // A second request gets the same bytes.
  EXPECT_EQ(HttpGet(Server.Port(), Icon).Body, Expected);
}

TEST_F(SessionHttp, BusySessionIsNotPurgedUntilReleased) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  auto Slow = std::async(std::launch::async, [&] { return Browser.Click("slow"); });
  ASSERT_TRUE(WaitUntil([] {
    std::lock_guard<std::mutex> Guard(AppRecord().Lock);
    return AppRecord().SlowRunning == 1;
  }));
  // Asks for termination at once while the slow handler still runs; the purge that follows must
  // keep the busy session.
  Session->TerminateAfterSecs(0, trUserTerminated);
  TZebGUISessions& Sessions = Server.Layer().Manager()->Sessions();
  Sessions.PurgeStaleSessions(false);
  EXPECT_TRUE(Sessions.QuerySession(Browser.Id));
  {
    std::lock_guard<std::mutex> Guard(AppRecord().Lock);
    AppRecord().SlowReleased = true;
  }
  AppRecord().Changed.notify_all();
  // The router releases the session before the reply goes out.
  EXPECT_EQ(Slow.get().Status, 200);
  // Once the reply is back the session is no longer busy, so the same purge removes it.
  Sessions.PurgeStaleSessions(false);
  EXPECT_FALSE(Sessions.QuerySession(Browser.Id));
}

TEST_F(SessionHttp, ApplicationEndsTheSessionWithTheTerminatePage) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  const TReply Bye = Browser.Click("ender");
  // The terminate page arrives escaped, and the session then ends asynchronously.
  EXPECT_NE(Bye.Body.find("Good bye &lt;b&gt;"), std::string::npos) << Bye.Body;
  EXPECT_TRUE(WaitUntil([&] { return !Server.FindSession(Browser.Id); }, 12s));
}

TEST_F(SessionHttp, ModalWaitOnWorkerResumesOnTheNextRequest) {
  // Set before the server is built; the modal handler's reply below is expected to begin a wait
  // without ending it.
  AppSettings().SynchronousOps = true;
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  const TReply Begin = Browser.Click("modal");
  std::smatch Match;
  // The number in modal_begin(...) identifies the worker, and the same number must come back in
  // closer(...) and modal_end(...).
  ASSERT_TRUE(std::regex_search(Begin.Body, Match, std::regex(R"(modal_begin\((\d+)\))"))) << Begin.Body;
  const std::string Worker = Match[1].str();
  EXPECT_EQ(Begin.Body.find("modal_end"), std::string::npos);
  // The modal wait ends only within this next request, whose reply carries both the closer's
  // output and the modal end.
  const TReply End = Browser.Click("closer");
  EXPECT_NE(End.Body.find("closer(" + Worker + ");"), std::string::npos) << End.Body;
  EXPECT_NE(End.Body.find("modal_end(" + Worker + ");"), std::string::npos) << End.Body;
  // Between the two, the worker was given back to the pool.
  EXPECT_TRUE(WaitUntil([&] { return Server.Layer().Manager()->RunningThreads() == 0; }));
  // None runs and one is pooled.
  EXPECT_EQ(Server.Layer().Manager()->PooledThreads(), 1u);
}

TEST_F(SessionHttp, AbandonedModalWaitEndsWithItsSession) {
  AppSettings().SynchronousOps = true;
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  EXPECT_NE(Browser.Click("modal").Body.find("modal_begin("), std::string::npos);
  TZebSessionLayer& Layer = Server.Layer();
  // The modal handler still holds its worker while the browser does not answer.
  EXPECT_EQ(Layer.Manager()->RunningThreads(), 1u);
  // The browser never answers; the session ends and its handler unwinds.
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  // Ending the session with no delay must unwind the waiting handler and return its worker to the
  // pool.
  Session->TerminateAfterSecs(0, trBrowserClosed);
  ASSERT_TRUE(WaitUntil([&] { return !Server.FindSession(Browser.Id); }, 12s));
  EXPECT_TRUE(WaitUntil([&] { return Layer.Manager()->RunningThreads() == 0; }));
  EXPECT_EQ(Layer.Manager()->PooledThreads(), 1u);
}

TEST_F(SessionHttp, CallbacksFromExternalWindowsPostIntoTheHiddenFrame) {
  TTestServer Server;
  TBrowser Browser(Server);
  Browser.Open();
  // __EXCB__=1 asks for a page that posts the callback into the session's hidden frame; Evt
  // carries "><b> to test escaping.
  const TReply Direct =
      HttpGet(Server.Port(), "/HandleEvent?_S_ID=" + Browser.Id + "&Obj=O1&Evt=x%22%3E%3Cb%3E&__EXCB__=1");
  // The form's action drops __EXCB__, writes & as &amp; and targets the frame FRM_<id>.
  EXPECT_EQ(Direct.Body.rfind("<html><form id=\"private\" method=\"POST\" action=\"", 0), 0u) << Direct.Body;
  EXPECT_NE(Direct.Body.find("target=\"FRM_" + Browser.Id + "\""), std::string::npos);
  EXPECT_NE(Direct.Body.find("/HandleEvent?_S_ID=" + Browser.Id + "&amp;Obj=O1"), std::string::npos) << Direct.Body;
  EXPECT_EQ(Direct.Body.find("__EXCB__"), std::string::npos);
  EXPECT_EQ(Direct.Body.find("\"><b>"), std::string::npos);
  // The same parameters Base64-encoded after --EXECURL--.
  const std::string Encoded = ZebBase64Encode("HandleEvent?_S_ID=" + Browser.Id + "&Obj=O1&Evt=click");
  const TReply Wrapped = HttpGet(Server.Port(), "/?r=--EXECURL--" + Encoded + "&state=42");
  EXPECT_NE(Wrapped.Body.find("action=\"http://127.0.0.1"), std::string::npos) << Wrapped.Body;
  EXPECT_NE(Wrapped.Body.find("Obj=O1&amp;Evt=click&amp;state=42"), std::string::npos) << Wrapped.Body;
  // Only the browser's own session exists, so neither callback created one.
  EXPECT_EQ(Server.SessionCount(), 1);
}

TEST_F(SessionHttp, ShutdownEndsSessionsWithTheManagersLogLines) {
  std::string Log;
  {
    // soLogSessionTerminate adds a log line for each session that ends, shutdown included.
    TTestServer Server([](TZebGUIServerModule& M) { M.Options.Include(soLogSessionTerminate); });
    TBrowser Browser(Server);
    Browser.Open();
    Server.Module().Shutdown();
    Log = Server.LogText();
    EXPECT_NE(Log.find("Session <" + Browser.Id + "> Terminated. Reason: Server Shutdown."), std::string::npos);
  }
  // Each line is searched from where the previous one was found, so the manager's lines must
  // appear in this order. A missing line leaves the start unchanged, so the lines after it are
  // still checked.
  size_t At = 0;
  for (const char* Line : {"Terminating Session manager.", "Stopping Cache Eraser...", "Cache Eraser Stopped.",
                           "Destroying Worker Threads.", "Session manager terminated."}) {
    const size_t Found = Log.find(Line, At);
    EXPECT_NE(Found, std::string::npos) << Line;
    if (Found != std::string::npos) At = Found;
  }
}

// The session takes its theme's metrics from the installed style sheets; a
// theme that is not installed falls back to the default one.
TEST_F(SessionHttp, SessionUsesInstalledThemeMetricsOrTheDefaultTheme) {
  // A framework root for each process id holds two style sheets, whose window-header-height values
  // appear as the session's BandHeight.
  const std::filesystem::path Framework =
      std::filesystem::temp_directory_path() / ("zebthemes" + std::to_string(::getpid()));
  std::filesystem::create_directories(Framework / "css");
  auto Write = [&](const std::string& Name, const std::string& Css) {
    std::ofstream(Framework / "css" / Name) << Css;
  };
  Write("zeb-xtheme-classic.css", ".zebgui_theme { window-header-height: 28px; }");
  Write("zeb-xtheme-gray.css", ".zebgui_theme { window-header-height: 31px; }");
  struct TCase {
    std::string Asked, Theme;
    int BandHeight;
  };
  // An unknown theme, a path that climbs out of css, and "default" all fall back to classic at 28.
  for (const TCase& Case : {TCase{"gray", "gray", 31}, TCase{"nosuchtheme", "classic", 28},
                            TCase{"../../etc", "classic", 28}, TCase{"default", "classic", 28}}) {
    AppSettings().Theme = Case.Asked;
    // Each case builds its own server against the temporary root after storing the asked theme in
    // AppSettings.
    TTestServer Server([&](TZebGUIServerModule& Module) { Module.SetZebRoot(Framework.string() + "/"); });
    TBrowser Browser(Server);
    ASSERT_EQ(Browser.Open().Status, 200);
    TZebGUISession* Session = Server.FindSession(Browser.Id);
    ASSERT_NE(Session, nullptr);
    EXPECT_EQ(Session->Theme(), Case.Theme) << Case.Asked;
    EXPECT_EQ(Session->ThemeProps().BandHeight, Case.BandHeight) << Case.Asked;
  }
  // Removes the temporary root with both style sheets.
  std::filesystem::remove_all(Framework);
}

// Session replies longer than MinTextSize (512 characters) are compressed as
// the browser allows; shorter ones go out as they are.
TEST_F(SessionHttp, RepliesAboveMinTextSizeAreCompressed) {
  TTestServer Server;
  TBrowser Browser(Server);
  ASSERT_EQ(Browser.Open().Status, 200);
  struct TCase {
    int Length;
    std::string AcceptEncoding, Encoding;
  };
  // 512 is the largest length sent uncompressed and 513 the smallest compressed. With both
  // encodings offered gzip is chosen, and without Accept-Encoding nothing is compressed, even at
  // 2000.
  for (const TCase& Case : {TCase{512, "gzip", ""}, TCase{513, "gzip", "gzip"}, TCase{513, "deflate", "deflate"},
                            TCase{513, "deflate, gzip", "gzip"}, TCase{2000, "", ""}}) {
    // NextSeq is advanced by hand because HttpGet bypasses the browser, and this keeps each
    // request on its session's next number. The len parameter sets the exact length of the reply
    // text.
    const std::string Target =
        Browser.EventTarget(Browser.Buttons.at("filler"), "click", Browser.NextSeq++, "&len=" + std::to_string(Case.Length));
    std::vector<std::string> Headers;
    if (!Case.AcceptEncoding.empty()) Headers.push_back("Accept-Encoding: " + Case.AcceptEncoding);
    const TReply Reply = HttpGet(Server.Port(), Target, true, "", Headers);
    ASSERT_EQ(Reply.Status, 200);
    EXPECT_EQ(Reply.Header("Content-Encoding"), Case.Encoding) << Case.Length << " " << Case.AcceptEncoding;
    // Inflate is told whether the body is gzip or raw deflate; the decoded text must have the
    // asked length and start with the filler's f("x output.
    const std::string Text = Case.Encoding.empty() ? Reply.Body : Inflate(Reply.Body, Case.Encoding == "gzip");
    EXPECT_EQ(Text.size(), static_cast<size_t>(Case.Length));
    EXPECT_EQ(Text.rfind("f(\"x", 0), 0u);
  }
}

}  // namespace
}  // namespace zeb::test
