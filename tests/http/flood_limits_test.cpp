#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "http/address_backoff.h"
#include "http/flood_list.h"
#include "http/server_limits.h"
#include "http/server_limits_access.h"
#include "http/server_resources.h"
#include "http/server_stats.h"
#include "platform/critical_section.h"
#include "platform/http_response_info.h"
#include "platform/published_properties.h"
#include "platform/string_list.h"

namespace zeb {
namespace {

struct FloodFixture : ::testing::Test {
  TZebCriticalSection lock;
  std::int64_t now = 1000000;
  TZebFloodList list{lock, [this] { return now; }};
};

TEST_F(FloodFixture, FirstCallRecordsSecondWithinTimeoutIsFlood) {
  EXPECT_FALSE(list.CheckFloodRecord("10.0.0.1", 5000));
  EXPECT_EQ(list.Count(), 1u);
  now += 4999;
  EXPECT_TRUE(list.CheckFloodRecord("10.0.0.1", 5000));
  now += 5000;  // exactly the time-out after the renewal: still alive
  EXPECT_TRUE(list.CheckFloodRecord("10.0.0.1", 5000));
  now += 5001;  // past it: expired, recorded anew
  EXPECT_FALSE(list.CheckFloodRecord("10.0.0.1", 5000));
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(FloodFixture, AntiFloodRefusalRenewsTheRecord) {
  // AntiFloodPerIP 2000: attempts at 0 s, 1 s and 2.5 s.
  EXPECT_FALSE(list.CheckFloodRecord("NEW_10.0.0.7", 2000));
  now += 1000;
  EXPECT_TRUE(list.CheckFloodRecord("NEW_10.0.0.7", 2000));
  now += 1500;  // 2.5 s after the first, but 1.5 s after the refused one
  EXPECT_TRUE(list.CheckFloodRecord("NEW_10.0.0.7", 2000));
}

TEST_F(FloodFixture, ZeroTimeoutForgetsTheId) {
  EXPECT_FALSE(list.CheckFloodRecord("10.0.0.2", 5000));
  EXPECT_FALSE(list.CheckFloodRecord("10.0.0.2", 0));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_FALSE(list.CheckFloodRecord("10.0.0.2", 5000));  // passes again at once
}

TEST_F(FloodFixture, EmptyOrBlankIdAnswersFalseAndRecordsNothing) {
  for (const char* id : {"", "   ", "\t"}) {
    EXPECT_FALSE(list.CheckFloodRecord(id, 5000));
    EXPECT_FALSE(list.CheckFloodRecord(id, 5000));
  }
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(FloodFixture, ExpiredRecordsOfOtherIdsAreDropped) {
  list.CheckFloodRecord("a", 100);
  list.CheckFloodRecord("b", 100000);
  now += 200;
  EXPECT_FALSE(list.CheckFloodRecord("c", 100));
  const auto records = list.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Id, "b");
  EXPECT_EQ(records[1].Id, "c");
}

TEST_F(FloodFixture, LongIdsAreCutTo80Characters) {
  const std::string longId(200, 'x');
  EXPECT_FALSE(list.CheckFloodRecord(longId, 5000));
  EXPECT_EQ(list.Records()[0].Id.size(), 80u);
  // Two ids that share their first 80 characters are the same client.
  EXPECT_TRUE(list.CheckFloodRecord(std::string(80, 'x') + "different", 5000));
  // Cut by characters, never inside a UTF-8 sequence.
  std::string wide;
  for (int i = 0; i < 100; ++i) wide += "\xC3\xA9";
  EXPECT_EQ(TZebFloodList::StoredId(wide).size(), 160u);
}

struct LimitsFixture : ::testing::Test {
  TZebCriticalSection lock;
  TZebGUIServerStats stats;
  TZebGUIServerResources resources{false};
  TZebGUIServerLimits limits{stats, &resources, lock};
};

TEST_F(LimitsFixture, Defaults) {
  EXPECT_EQ(limits.ThreadPoolSize, 250);
  EXPECT_EQ(limits.MaxSessions, 5000);
  EXPECT_EQ(limits.SessionsPerIPLimit(), 500);
  EXPECT_EQ(limits.SessionsPerNetworkLimit(), 1250);
  EXPECT_EQ(limits.MaxRequests, 50);
  EXPECT_EQ(limits.MaxConnections, 500);
  EXPECT_EQ(limits.MaxGDIObjects, 10000);
  EXPECT_EQ(limits.SessionRestrict, srNone);
  EXPECT_EQ(limits.AntiFloodPerIP, 0);
  EXPECT_EQ(limits.MaxFormsPerSession, 300);
}

TEST_F(LimitsFixture, FormsPerSessionRefusedAtTheLimitUnlessOff) {
  limits.MaxFormsPerSession = 3;
  EXPECT_NO_THROW(limits.CheckNewForm(2));
  try {
    limits.CheckNewForm(3);
    FAIL() << "no refusal";
  } catch (const EZebLimitError& e) {
    EXPECT_STREQ(e.what(), "Can not create more forms in this session: [Max= 3] (ServerLimits.MaxFormsPerSession)");
  }
  limits.MaxFormsPerSession = 0;  // no limit
  EXPECT_NO_THROW(limits.CheckNewForm(100000));
  // A setting beyond the range stops the start.
  EXPECT_THROW(SetPropertyText(limits, "MaxFormsPerSession", "-1"), std::exception);
  EXPECT_THROW(SetPropertyText(limits, "MaxFormsPerSession", "100001"), std::exception);
  SetPropertyText(limits, "MaxFormsPerSession", "500");
  EXPECT_EQ(limits.MaxFormsPerSession, 500);
}

TEST_F(LimitsFixture, SessionsPerNetworkFollowTheTableUnlessSet) {
  struct TCase {
    int MaxSessions, PerIP, PerNetwork, Expected;
  } cases[] = {{5000, -1, -1, 1250}, {40, -1, -1, 10}, {12, -1, -1, 10}, {40, 0, -1, 10},
               {40, -1, 7, 7},       {40, -1, 0, 0},  {0, -1, -1, 0}};
  for (const TCase& c : cases) {
    limits.MaxSessions = c.MaxSessions;
    limits.MaxSessionsPerIP = c.PerIP;
    limits.MaxSessionsPerNetwork = c.PerNetwork;
    EXPECT_EQ(limits.SessionsPerNetworkLimit(), c.Expected) << c.MaxSessions << " / " << c.PerIP << " / " << c.PerNetwork;
  }
}

TEST_F(LimitsFixture, SessionsPerAddressFollowTheTableUnlessSet) {
  struct TCase {
    int MaxSessions, PerIP, Expected;
  } cases[] = {{250, -1, 25}, {1000, -1, 100}, {40, -1, 10}, {4, -1, 4}, {0, -1, 0}, {250, 7, 7}, {250, 0, 0}};
  for (const TCase& c : cases) {
    limits.MaxSessions = c.MaxSessions;
    limits.MaxSessionsPerIP = c.PerIP;
    EXPECT_EQ(limits.SessionsPerIPLimit(), c.Expected) << c.MaxSessions << " / " << c.PerIP;
  }
}

TEST(AddressBackoff, PausesDoubleAfterTheFreeFailuresPerAddress) {
  std::int64_t now = 1000000;
  TZebAddressBackoff backoff(3, 60000, [&now] { return now; });
  // Three failures pass; the third makes the next attempt wait 1 s.
  for (int i = 1; i <= 3; ++i) {
    const auto a = backoff.Begin("192.0.2.7");
    EXPECT_TRUE(a.Allowed);
    EXPECT_EQ(a.Failures, i);
    EXPECT_EQ(a.NextWaitMs, i < 3 ? 0 : 1000);
  }
  auto held = backoff.Begin("192.0.2.7");
  EXPECT_FALSE(held.Allowed);
  EXPECT_EQ(held.WaitMs, 1000);
  // Another address, and another host of an IPv6 /64 counts as its own.
  EXPECT_TRUE(backoff.Begin("192.0.2.8").Allowed);
  for (int i = 0; i < 3; ++i) backoff.Begin("2001:db8::1");
  EXPECT_FALSE(backoff.Begin("2001:db8::ffff").Allowed);
  // The pauses double up to the longest.
  const std::int64_t expected[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000};
  for (std::int64_t wait : expected) {
    now += 70000;  // beyond the pause, well within ForgetMs
    const auto a = backoff.Begin("192.0.2.7");
    EXPECT_TRUE(a.Allowed);
    EXPECT_EQ(a.NextWaitMs, wait);
  }
  // Attempts made at the same moment count before they end: the second waits.
  now += 70000;
  backoff.Succeeded("192.0.2.7");
  for (int i = 0; i < 2; ++i) backoff.Begin("192.0.2.7");
  EXPECT_TRUE(backoff.Begin("192.0.2.7").Allowed);
  EXPECT_FALSE(backoff.Begin("192.0.2.7").Allowed);
  // A success starts afresh; an address idle for long is forgotten.
  backoff.Succeeded("192.0.2.7");
  EXPECT_EQ(backoff.Begin("192.0.2.7").Failures, 1);
  now += TZebAddressBackoff::ForgetMs + 120000;
  backoff.Begin("192.0.2.9");  // sweeps
  EXPECT_EQ(backoff.Count(), 1u);
}

TEST_F(LimitsFixture, MaxSessionsRefusesWithLimitAndCurrent) {
  limits.MaxSessions = 2;
  stats.AddStat(stActiveSessions, 1);
  EXPECT_NO_THROW(limits.CheckLimits(false));
  stats.AddStat(stActiveSessions, 1);
  try {
    limits.CheckLimits(false);
    FAIL() << "no refusal";
  } catch (const EZebLimitError& e) {
    EXPECT_STREQ(e.what(), "Can not create more sessions: [Max= 2, Current= 2]");
  }
  // The server monitor still opens, up to its own allowance.
  EXPECT_NO_THROW(limits.CheckLimits(true));
  for (int i = 0; i < 25; ++i) stats.AddStat(stServerMonitors, 1);
  EXPECT_THROW(limits.CheckLimits(true), EZebLimitError);
  limits.MaxSessions = 0;  // no limit
  EXPECT_NO_THROW(limits.CheckLimits(false));
  EXPECT_GT(resources.GetPeakHandles(), 0);  // sampled for the peak
  EXPECT_GT(resources.GetPeakProcessMemory(), 0u);
}

TEST_F(LimitsFixture, CheckWaitRequestDelaysUntilARequestEnds) {
  limits.MaxRequests = 1;
  EXPECT_TRUE(limits.CheckWaitRequest());
  stats.AddStat(stActiveRequests, 1);
  std::atomic<bool> passed{false};
  std::thread waiter([&] {
    limits.CheckWaitRequest();
    passed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_FALSE(passed.load());
  stats.AddStat(stActiveRequests, -1);
  waiter.join();
  EXPECT_TRUE(passed.load());
  // A stop condition ends the wait.
  stats.AddStat(stActiveRequests, 1);
  EXPECT_FALSE(limits.CheckWaitRequest([] { return true; }));
}

// Requests waiting for their session's turn do not count: a new request
// passes at once although the active ones are at the limit.
TEST_F(LimitsFixture, CheckWaitRequestLetsPassWhileTheOthersWaitForTheirTurn) {
  limits.MaxRequests = 2;
  stats.AddStat(stActiveRequests, 1);
  stats.AddStat(stActiveRequests, 1);
  stats.AddStat(stWaitingRequests, 1);
  int Waited = 0;
  auto Stop = [&] { return ++Waited > 0; };  // ends any wait at its first step
  EXPECT_TRUE(limits.CheckWaitRequest(Stop));
  EXPECT_EQ(Waited, 0);
  // Once it works again, it counts.
  stats.AddStat(stWaitingRequests, -1);
  EXPECT_FALSE(limits.CheckWaitRequest(Stop));
  EXPECT_EQ(Waited, 1);
  EXPECT_EQ(stats.ActiveRequests(), 2);
  EXPECT_EQ(stats.WaitingRequests(), 0);
}

TEST(AddressAccess, WhiteListWinsOverBlockedList) {
  struct Case {
    std::vector<std::string> white, blocked;
    const char* address;
    bool refused;
  } cases[] = {
      {{}, {}, "10.0.0.6", false},
      {{"10.0.0.5"}, {}, "10.0.0.6", true},
      {{"10.0.0.5"}, {"10.0.0.5"}, "10.0.0.5", false},  // blocked list not consulted
      {{}, {"10.0.0.9"}, "10.0.0.9", true},
      {{}, {"10.0.0.9"}, "10.0.0.90", false},           // whole lines only
      {{"10.0.0.5 "}, {}, "10.0.0.5", false},
      {{""}, {"::1"}, "::1", true},                     // a blank white list is empty
  };
  for (const auto& c : cases) {
    TStringList white, blocked;
    for (const auto& a : c.white) white.Add(a);
    for (const auto& a : c.blocked) blocked.Add(a);
    EXPECT_EQ(ZebIsAddressRefused(white, blocked, c.address), c.refused) << c.address;
  }
}

TEST(AddressAccess, RefusalAnswerNamesTheAddress) {
  TStringList white{"10.0.0.5"}, blocked;
  THttpResponseInfo response;
  response.ResponseNo = 404;
  EXPECT_TRUE(ZebCheckAddressAccess(white, blocked, "10.0.0.6", false, response));
  EXPECT_EQ(response.ResponseNo, 200);
  EXPECT_EQ(response.ContentType, "text/html; charset=utf-8");
  EXPECT_NE(response.ContentText.find("Access denied 10.0.0.6."), std::string::npos);
  EXPECT_EQ(response.ContentText.rfind("<script", 0), 0u);
  THttpResponseInfo ajax;
  EXPECT_TRUE(ZebCheckAddressAccess(white, blocked, "10.0.0.6", true, ajax));
  EXPECT_NE(ajax.ContentText.find("_clat_();"), std::string::npos);
  EXPECT_EQ(ajax.ContentText.find("<script"), std::string::npos);
  THttpResponseInfo allowed;
  EXPECT_FALSE(ZebCheckAddressAccess(white, blocked, "10.0.0.5", false, allowed));
  EXPECT_TRUE(allowed.ContentText.empty());
}

}  // namespace
}  // namespace zeb
