// Requests that wait for their session's turn (numbered ahead of the
// session's sequence, or queued behind a running handler) against the real
// server module in this process: they hold no one else up, however many
// there are, and "upload" is only a real file upload.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "http/server_limits.h"
#include "http/server_stats.h"
#include "server/server_module.h"
#include "session/support/browser.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"
#include "session/zeb_gui_session.h"
#include "support/latency_report.h"

namespace zeb::test {
namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

class SequenceWait : public ::testing::Test {
 protected:
  void SetUp() override { ResetTestApp(); }
};

bool Ready(std::future<TReply>& Reply) { return Reply.wait_for(0ms) == std::future_status::ready; }

// A POST of an event with a body of the given type.
TReply PostEvent(int Port, const std::string& Target, const std::string& ContentType, const std::string& Body) {
  return SendRaw(Port, "POST " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                       "X-Requested-With: XMLHttpRequest\r\nContent-Type: " + ContentType +
                       "\r\nContent-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body);
}

// Sessions of one client send requests numbered far ahead of their turn, so
// that each waits in its session (ServerLimits.MaxRequests is 6, below what
// they are). Another client opens a page and clicks meanwhile: it is served
// while every one of them still waits, and what exceeds a session's queue is
// refused at once.
TEST_F(SequenceWait, RequestsWaitingForTheirTurnHoldUpNoOtherSession) {
  struct TAttack {
    const char* Name;
    int Sessions;
    int PerSession;
    const char* Event;
    int Waiting;  // of them, waiting in their session; the rest refused (503)
  };
  const int Queue = TZebGUISession::kMaxPendingRequests;
  for (const TAttack& Attack : {TAttack{"events ahead of their turn", 2, Queue, "click", 2 * Queue},
                                TAttack{"uploads in name only", 1, Queue + 5, "upload", Queue}}) {
    SCOPED_TRACE(Attack.Name);
    AppRecord().Reset();
    auto Server = std::make_unique<TTestServer>([](TZebGUIServerModule& M) { M.ServerLimits().MaxRequests = 6; });
    const int Port = Server->Port();
    std::vector<std::future<TReply>> Held;
    for (int S = 0; S < Attack.Sessions; ++S) {
      TBrowser Attacker(*Server);
      Attacker.Open();
      ASSERT_FALSE(Attacker.Id.empty());
      for (int I = 0; I < Attack.PerSession; ++I) {
        const std::string Target = Attacker.EventTarget(Attacker.Buttons.at("counter"), Attack.Event, 0x40 + I);
        Held.push_back(std::async(std::launch::async, [Port, Target] { return HttpGet(Port, Target, true); }));
      }
    }
    // Until every request waits in its session or was refused (a server that
    // holds some of them at its door never gets there: the clicks below show it).
    auto Settled = [&] {
      int Waiting = 0, Refused = 0;
      for (auto& Reply : Held) Ready(Reply) ? ++Refused : ++Waiting;
      return Refused == static_cast<int>(Held.size()) - Attack.Waiting &&
             Server->Module().Stats().ActiveRequests() == Attack.Waiting;
    };
    WaitUntil(Settled, 5s);

    std::vector<double> Latencies;
    TBrowser Victim(*Server, "127.0.0.2");
    auto Start = TClock::now();
    Victim.Open();
    Latencies.push_back(MillisecondsSince(Start));
    ASSERT_FALSE(Victim.Id.empty());
    for (int I = 1; I <= 3; ++I) {
      Start = TClock::now();
      const TReply Click = Victim.Click("counter");
      Latencies.push_back(MillisecondsSince(Start));
      EXPECT_NE(Click.Body.find("counter(" + std::to_string(I) + ");"), std::string::npos) << Click.Body;
    }
    ReportLatencies(std::string("other_session_while_") + Attack.Event + "_requests_wait", Latencies);

    // Served while the others still wait; the surplus was refused at once.
    int Waiting = 0;
    for (auto& Reply : Held) {
      if (!Ready(Reply)) {
        ++Waiting;
        continue;
      }
      EXPECT_EQ(Reply.get().Status, 503);
    }
    EXPECT_EQ(Waiting, Attack.Waiting);
    EXPECT_EQ(AppRecord().Clicks, 3);
    // A server that stops answers the waiting requests.
    Server.reset();
    for (auto& Reply : Held) {
      if (Reply.valid()) {
        EXPECT_NE(Reply.get().Status, 200);
      }
    }
  }
}

// "upload" is a file upload only with a multipart body and its boundary:
// such a request may pass a session's full queue by a few places, any other
// takes its place in the queue like any event.
TEST_F(SequenceWait, OnlyARealUploadPassesAFullQueue) {
  struct TKind {
    const char* Name;
    bool Post;
    const char* ContentType;
    int Extra;  // places beyond the queue it may take
  };
  const std::string Multipart = "--b0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
                                "Content-Type: text/plain\r\n\r\nhello\r\n--b0undary--\r\n";
  for (const TKind& Kind : {TKind{"GET", false, "", 0},
                            TKind{"multipart without boundary", true, "multipart/form-data", 0},
                            TKind{"empty boundary", true, "multipart/form-data; boundary=", 0},
                            TKind{"form fields", true, "application/x-www-form-urlencoded", 0},
                            TKind{"multipart", true, "multipart/form-data; boundary=b0undary",
                                  TZebGUISession::kExtraPendingUploads},
                            TKind{"multipart, quoted boundary", true, "Multipart/Form-Data; charset=utf-8; boundary=\"b0undary\"",
                                  TZebGUISession::kExtraPendingUploads}}) {
    SCOPED_TRACE(Kind.Name);
    AppRecord().Reset();
    TTestServer Server;
    TBrowser Browser(Server);
    Browser.Open();
    TZebGUISession* Session = Server.FindSession(Browser.Id);
    ASSERT_NE(Session, nullptr);
    // A handler holds the session; the queue fills behind it.
    std::vector<std::future<TReply>> Held;
    Held.push_back(std::async(std::launch::async, [&] {
      return HttpGet(Server.Port(), Browser.EventTarget(Browser.Buttons.at("slow"), "click", 0), true);
    }));
    ASSERT_TRUE(WaitUntil([] {
      std::lock_guard<std::mutex> Guard(AppRecord().Lock);
      return AppRecord().SlowRunning == 1;
    }));
    const int Queue = TZebGUISession::kMaxPendingRequests;
    for (int Seq = 1; Seq < Queue; ++Seq)
      Held.push_back(std::async(std::launch::async, [&, Seq] {
        return HttpGet(Server.Port(), Browser.EventTarget(Browser.Buttons.at("counter"), "click", Seq), true);
      }));
    ASSERT_TRUE(WaitUntil([&] { return Session->PendingRequests() == Queue; }));
    // Uploads of this kind until one is refused.
    int Taken = 0;
    for (int Seq = Queue; Seq < Queue + 5; ++Seq) {
      const std::string Target = Browser.EventTarget(Browser.Buttons.at("counter"), "upload", Seq);
      auto Reply = std::async(std::launch::async, [&, Target] {
        return Kind.Post ? PostEvent(Server.Port(), Target, Kind.ContentType, Multipart)
                         : HttpGet(Server.Port(), Target, true);
      });
      const int Before = Session->PendingRequests();
      ASSERT_TRUE(WaitUntil([&] { return Ready(Reply) || Session->PendingRequests() > Before; }));
      if (Ready(Reply)) {
        EXPECT_EQ(Reply.get().Status, 503);
        break;
      }
      ++Taken;
      Held.push_back(std::move(Reply));
    }
    EXPECT_EQ(Taken, Kind.Extra);
    {
      std::lock_guard<std::mutex> Guard(AppRecord().Lock);
      AppRecord().SlowReleased = true;
    }
    AppRecord().Changed.notify_all();
    for (auto& Reply : Held) EXPECT_EQ(Reply.get().Status, 200);
  }
}

}  // namespace
}  // namespace zeb::test
