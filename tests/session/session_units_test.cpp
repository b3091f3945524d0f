// Parts of the session layer on their own: ids, Base64, platform bits,
// cookies, client facts, and a session's reply cache, layouts, alerts and
// idle time (a session of a running test server, used on this thread).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "http/server_limits.h"
#include "js/thread_scope.h"
#include "session/base64.h"
#include "session/session_id.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"
#include "session/session_worker.h"
#include "session/session_types.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"

namespace zeb::test {
namespace {

// 2000 candidates must each match the id layout: 10 characters drawn from letters and the digits 1
// to 9, then 8 to 10 upper-case hex digits, with none of the 2000 repeated.
TEST(SessionIds, FormatRandomPartAndUniqueness) {
  std::set<std::string> Seen;
  const std::regex Format("[A-Za-z1-9]{10}[0-9A-F]{8,10}");
  for (int I = 0; I < 2000; ++I) {
    const std::string Id = ZebNewSessionIdCandidate();
    ASSERT_TRUE(std::regex_match(Id, Format)) << Id;
    // The regex already keeps '0' out of the first 10 characters; this check names the offending
    // id on its own if that part ever changes.
    EXPECT_EQ(Id.substr(0, 10).find('0'), std::string::npos) << Id;
    // Every candidate the generator returns must also pass the same well-formedness test that
    // incoming ids are checked with.
    EXPECT_TRUE(ZebIsWellFormedSessionId(Id));
    Seen.insert(Id);
  }
  // A std::set drops repeats, so a size of exactly 2000 means no two candidates were equal.
  EXPECT_EQ(Seen.size(), 2000u);
}

TEST(SessionIds, ProcessTagLeadsTheIdAndTheRestStaysRandom) {
  // The tags cover a capital letter, a lower-case letter, a digit and a two-character tag, the
  // valid shapes ZebIsValidProcessTag accepts below.
  for (const std::string Tag : {"A", "z", "9", "Q7"}) {
    std::set<std::string> Seen;
    std::map<char, int> Drawn;  // characters of the random part
    const std::regex Format("[A-Za-z1-9]{10}[0-9A-F]{8,10}");
    constexpr int kIds = 3000;
    for (int I = 0; I < kIds; ++I) {
      const std::string Id = ZebNewSessionIdCandidate(Tag);
      ASSERT_TRUE(std::regex_match(Id, Format)) << Id;
      // The tag is written as the leading characters of the id, so ids of one tagged process share
      // a prefix.
      ASSERT_EQ(Id.substr(0, Tag.size()), Tag) << Id;
      // Only characters after the tag and before kSessionIdRandomLength are counted, so the fixed
      // tag does not skew the spread.
      for (std::size_t At = Tag.size(); At < kSessionIdRandomLength; ++At) ++Drawn[Id[At]];
      Seen.insert(Id);
    }
    EXPECT_EQ(Seen.size(), static_cast<std::size_t>(kIds)) << Tag;
    // Every one of the 61 characters turns up behind the tag, each about
    // equally often (some 400 to 450 draws; 30 % is six standard deviations).
    EXPECT_EQ(Drawn.size(), 61u) << Tag;
    EXPECT_EQ(Drawn.count('0'), 0u) << Tag;
    // kIds times the number of random positions, spread over 61 characters; if the random part is
    // 10 long, tag "A" gives 3000 * 9 / 61, about 443, and tag "Q7" gives 3000 * 8 / 61, about
    // 393, and the 30 % band around 443 is about 133.
    const double Expected = kIds * (kSessionIdRandomLength - Tag.size()) / 61.0;
    for (const auto& [C, N] : Drawn) EXPECT_NEAR(N, Expected, Expected * 0.3) << Tag << " " << C;
  }
}

TEST(SessionIds, ProcessTags) {
  // A tag must be one or two characters from letters and 1 to 9: empty, '0', three characters,
  // punctuation, a leading space and two bytes outside that set are refused.
  const std::pair<const char*, bool> Cases[] = {
      {"A", true},    {"z", true},   {"9", true},  {"AB", true}, {"x1", true},  {"", false},
      {"0", false},   {"A0", false}, {"ABC", false}, {"-", false}, {"A/", false}, {"\xc3\xa9", false},
      {" A", false}};
  for (const auto& [Tag, Ok] : Cases) EXPECT_EQ(ZebIsValidProcessTag(Tag), Ok) << Tag;
  // The generator does not fall back to an untagged id for a bad tag; it throws
  // std::invalid_argument.
  EXPECT_THROW(ZebNewSessionIdCandidate("0"), std::invalid_argument);
  EXPECT_THROW(ZebNewSessionIdCandidate("ABC"), std::invalid_argument);
}

// The first text is 10 letters plus 8 characters of digits and capitals, the minimal valid shape;
// the others fail on length, a slash, a percent sign, a path, or being 43 characters long.
TEST(SessionIds, OnlyWellFormedTextsAreLookedUp) {
  const struct {
    const char* Text;
    bool Ok;
  } Cases[] = {{"abcdefghij1234ABCD", true}, {"", false},         {"abcdefghij", false},
               {"abc/efghij1234ABCD", false}, {"abcdefghij1234AB%0", false}, {"../../etc/passwd123", false},
               {"abcdefghij1234ABCDabcdefghij1234ABCDabcdefg", false}};
  for (const auto& Case : Cases) EXPECT_EQ(ZebIsWellFormedSessionId(Case.Text), Case.Ok) << Case.Text;
}

TEST(Base64, RoundTripsAndRefusesForeignCharacters) {
  // Lengths 0 to 4 cover every remainder of a length divided by 3, and the three-byte string is
  // built with an explicit length so its leading NUL is kept.
  const std::vector<std::string> Texts = {"", "a", "ab", "abc", "abcd", "_S_ID=x&Obj=O1&Evt=click",
                                         std::string("\0\xff\x10", 3)};
  for (const std::string& Text : Texts)
    EXPECT_EQ(ZebBase64Decode(ZebBase64Encode(Text)).value_or("?"), Text);
  EXPECT_EQ(ZebBase64Encode("Man"), "TWFu");
  // Input without '=' padding still decodes: the three characters give the two bytes "Ma".
  EXPECT_EQ(ZebBase64Decode("TWE").value_or("?"), "Ma");
  // A character outside the Base64 alphabet, or '=' in the middle of the text, makes the whole
  // decode fail rather than being skipped.
  EXPECT_FALSE(ZebBase64Decode("TW*u").has_value());
  EXPECT_FALSE(ZebBase64Decode("TW=u").has_value());
}

TEST(SessionTypes, ReasonTextsAndPlatformBits) {
  EXPECT_STREQ(ZebTerminateReasonText(trUnknown), "Unknown");
  EXPECT_STREQ(ZebTerminateReasonText(trLimitPerPC), "Limitation: One Session Per PC.");
  // A value outside the enumeration falls back to the same "Unknown" text as trUnknown.
  EXPECT_STREQ(ZebTerminateReasonText(static_cast<TZebTerminateReason>(200)), "Unknown");
  const struct {
    const char* Agent;
    TZebPlatform Bits;
  } Cases[] = {{"Mozilla/5.0 (X11; Linux x86_64) Chrome/120", upDesktop},
               {"Mozilla/5.0 (iPhone; CPU iPhone OS 16_0)", upPhone | upiPhone | upMobile | upiOS},
               {"Mozilla/5.0 (iPad; CPU OS 16_0)", upTablet | upiPad | upMobile | upiOS},
               {"Mozilla/5.0 (Linux; Android 13) Mobile Safari", upPhone | upMobile | upAndroid},
               {"", upDesktop}};
  for (const auto& Case : Cases) EXPECT_EQ(ZebPlatformOf(Case.Agent), Case.Bits) << Case.Agent;
}

TEST(SessionCookies, SetCookieTextCannotBeSplit) {
  TZebGUICookies Jar;
  Jar.Ajax = true;
  // The name loses its ';' and the value loses its CR, LF and space, so neither can start a second
  // header; the empty name on the next line is dropped, which is why only one cookie changed.
  Jar.SetCookie("a;b", "x\r\nSet-Cookie: y=1", 0, true, true, "/");
  Jar.SetCookie("", "ignored");
  const auto Changed = Jar.ChangedCookies(true);
  ASSERT_EQ(Changed.size(), 1u);
  // With expiry 0 no expires attribute is written; the two true flags and "/" give the path,
  // secure and HttpOnly attributes.
  EXPECT_EQ(Changed[0].SetCookieText(), "ab=xSet-Cookie:y=1; path=/; secure; HttpOnly");
  // Ajax is set, so the jar can also give the change as a script that assigns document.cookie.
  EXPECT_NE(Jar.AjaxText(true).find("document.cookie="), std::string::npos);
  EXPECT_TRUE(Jar.Changed());
  // Changed() reports true once and then false, so reading it consumes the flag.
  EXPECT_FALSE(Jar.Changed());
}

class SessionUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    Server = std::make_unique<TTestServer>();
    SetZebServerInstance(&Server->Module());
    Session = Server->Layer().Manager()->Sessions().zebCreateUniqueSession("127.0.0.1", DesktopSessionClass());
    SetThreadScope(Session);
  }
  // TearDown undoes SetUp in reverse: the thread scope goes first, the session's busy mark is
  // cleared, and only then is the server, which owns the session's manager, destroyed.
  void TearDown() override {
    SetThreadScope(nullptr);
    Session->ClearSessionBusy();
    Server.reset();
  }
  std::unique_ptr<TTestServer> Server;
  TZebGUISession* Session = nullptr;
};

TEST_F(SessionUnits, ReplyCacheKeepsSixtyFourRepliesInMemoryWithoutFolders) {
  const std::string Long(300, 'x');
  TZebReplyBudget& Budget = *Server->Layer().Manager()->ReplyBudget();
  const int64_t Before = Budget.Used();
  // Id -1 is never stored, as RequestCached(-1) shows below.
  Session->PushRequest(-1, "never");
  Session->PushRequest(0, "short");
  Session->PushRequest(1, Long);
  // A second reply under an id already stored is ignored: id 1 keeps the 300-byte text, not
  // "again".
  Session->PushRequest(1, "again");
  EXPECT_EQ(Session->GetRequest(0), "short");
  EXPECT_EQ(Session->GetRequest(1), Long);
  EXPECT_FALSE(Session->RequestCached(-1));
  int64_t Kept = 0;
  // Ids 0 to 69 make 70 replies; the cache keeps the newest 64, ids 6 to 69, so ids 0 to 5 are
  // evicted, including "short" and the first long reply.
  for (int Id = 2; Id < 70; ++Id) {
    Session->PushRequest(Id, Long + std::to_string(Id));
    // Kept adds up the bytes of the replies that stay: ids 6 to 9 are 301 bytes each and ids 10 to
    // 69 are 302, giving 4 * 301 + 60 * 302 = 19324.
    if (Id >= 6) Kept += static_cast<int64_t>(Long.size() + std::to_string(Id).size());
  }
  EXPECT_EQ(Session->CachedReplies(), 64);
  EXPECT_FALSE(Session->RequestCached(5));
  EXPECT_EQ(Session->GetRequest(6), Long + "6");
  EXPECT_EQ(Session->GetRequest(69), Long + "69");
  // An id that was never stored reads as an empty string, not an error.
  EXPECT_EQ(Session->GetRequest(1000), "");
  // Within the server's budget nothing reaches the file system, not even the session's folder.
  EXPECT_EQ(Session->Replies().FilesKept(), 0);
  EXPECT_FALSE(std::filesystem::exists(Session->LocalCacheFolder()));
  // The budget counts only the replies still held, so the bytes of evicted replies were given back
  // to it.
  EXPECT_EQ(Budget.Used() - Before, Kept);
}

TEST_F(SessionUnits, ReplyCacheBeyondTheServersBudgetUsesFilesNamedByNumber) {
  const std::string Long(300, 'x');
  TZebReplyBudget& Budget = *Server->Layer().Manager()->ReplyBudget();
  // The limit leaves exactly 301 bytes, so reply 0 (301 bytes) fits in memory and reply 1 does
  // not.
  Budget.SetLimit(Budget.Used() + 301);
  Session->PushRequest(0, Long + "a");  // in memory
  Session->PushRequest(1, Long + "b");  // would pass the budget: a file
  EXPECT_EQ(Session->Replies().FilesKept(), 1);
  // A reply past the budget is written to a file named by its id in SeqCacheFolder; the in-memory
  // reply 0 has no file.
  EXPECT_TRUE(std::filesystem::exists(Session->SeqCacheFolder() + "1"));
  EXPECT_FALSE(std::filesystem::exists(Session->SeqCacheFolder() + "0"));
  EXPECT_EQ(Session->GetRequest(0), Long + "a");
  EXPECT_EQ(Session->GetRequest(1), Long + "b");
  for (int Id = 2; Id < 64; ++Id) Session->PushRequest(Id, Long);
  // Ids 1 to 63 are files, 63 of them; memory still holds only reply 0.
  EXPECT_EQ(Session->Replies().FilesKept(), 63);
  // The oldest reply makes room: its memory takes the next one.
  Session->PushRequest(64, Long);
  EXPECT_FALSE(Session->RequestCached(0));
  EXPECT_EQ(Session->Replies().FilesKept(), 63);
  EXPECT_EQ(Session->GetRequest(64), Long);
  // An old reply in a file goes with its file.
  Session->PushRequest(65, Long);
  EXPECT_EQ(Session->CachedReplies(), 64);
  EXPECT_FALSE(Session->RequestCached(1));
  EXPECT_FALSE(std::filesystem::exists(Session->SeqCacheFolder() + "1"));
  EXPECT_TRUE(std::filesystem::exists(Session->SeqCacheFolder() + "65"));
  EXPECT_EQ(Session->GetRequest(65), Long);
  // A file that went missing reads as no reply.
  std::filesystem::remove(Session->SeqCacheFolder() + "65");
  // A reply whose file was removed behind the cache's back reads as empty, like an unknown id.
  EXPECT_EQ(Session->GetRequest(65), "");
}

TEST_F(SessionUnits, LayoutSuspensionWritesOnce) {
  Session->Response.clear();
  // The second call writes nothing, so a nested suspension does not emit a second
  // Ext.suspendLayouts.
  Session->SuspendLayouts(false);
  Session->SuspendLayouts(false);
  EXPECT_EQ(Session->Response.str(), "Ext.suspendLayouts();");
  Session->ManualResumeLayouts();
  // Likewise only the first manual resume writes; the second finds layouts already resumed.
  Session->ManualResumeLayouts();
  EXPECT_EQ(Session->Response.str(), "Ext.suspendLayouts();Ext.resumeLayouts(true);");
  Session->Response.clear();
  // The call with true followed by ResumeLayouts must give the same suspend and resume pair as the
  // manual calls above.
  Session->SuspendLayouts(true);
  Session->ResumeLayouts();
  EXPECT_EQ(Session->Response.str(), "Ext.suspendLayouts();Ext.resumeLayouts(true);");
}

TEST_F(SessionUnits, AlertsWrapTheReplyAndEndWithAFullStop) {
  Session->Response = "a();";
  // The message holds quotes and a script end tag to check that the alert text cannot leave its
  // string or the page's script element.
  Session->ShowAlert("Broken \"quote\" </script>");
  // The earlier reply runs inside try and the alert in finally, so the alert shows even if the
  // earlier script throws.
  EXPECT_EQ(Session->Response.str().rfind("try{a();}finally{alert(", 0), 0u);
  EXPECT_EQ(Session->Response.str().find("</script>"), std::string::npos);
  Session->Response = "b();";
  Session->ShowAlert("Done.");
  // "Done." already ends with a full stop, so no second one is added.
  EXPECT_EQ(Session->Response.str(), "try{b();}finally{alert(\"Done.\");}");
  // With alerts disabled the reply is left exactly as it was, with no try wrapper.
  Session->FAlertDisabled = true;
  Session->Response = "c();";
  Session->ShowAlert("Kept");
  EXPECT_EQ(Session->Response.str(), "c();");
}

TEST_F(SessionUnits, IdleTimeCountsUntilReset) {
  Session->ResetIdleCounter();
  // The idle timer counts milliseconds; checking for at least 25 after a 30 ms sleep leaves room
  // for timer granularity.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(Session->GetIdleTimer(), 25);
  Session->ResetIdleCounter();
  // Reset brings the count back near zero, under the 25 ms just passed.
  EXPECT_LT(Session->GetIdleTimer(), 25);
}

TEST_F(SessionUnits, TerminateAfterSecsKeepsItsDeadline) {
  const int64_t Now = TZebGUISession::SteadyNowMs();
  // A fresh session has no deadline, so it is not stale even now.
  EXPECT_FALSE(Session->IsStale(Now));
  Session->TerminateAfterSecs(2, trUserTerminated);
  // Asking for an end freezes the session at once, before the deadline is reached.
  EXPECT_TRUE(Session->Frozen());
  // The deadline is 2 seconds after the call: not yet stale 1000 ms later, stale 2500 ms later.
  EXPECT_FALSE(Session->IsStale(Now + 1000));
  EXPECT_TRUE(Session->IsStale(Now + 2500));
  EXPECT_EQ(Session->TerminateReason(), trUserTerminated);
  // Ending it again later does not put the end off; ending it sooner brings it forward.
  Session->TerminateAfterSecs(60, trUnknown);
  // A later request for 60 seconds leaves the earlier 2-second deadline in place.
  EXPECT_TRUE(Session->IsStale(Now + 2500));
  Session->TerminateAfterSecs(0, trLimitPerIP);
  // A delay of 0 moves the deadline to now, so the session is stale at the current time.
  EXPECT_TRUE(Session->IsStale(TZebGUISession::SteadyNowMs()));
}

TEST(SessionClientInfo, FlagsFromTheClientText) {
  TTestServer Server;
  SetZebServerInstance(&Server.Module());
  TZebGUISession* Session =
      Server.Layer().Manager()->Sessions().zebCreateUniqueSession("127.0.0.1", DesktopSessionClass());
  TZebGUIApplication App(Session, "127.0.0.1");
  // Fields are name=value pairs split by ';'; this text must give the IE, IE9 and Windows flags,
  // width 1024 and browser type "ie".
  App.SetClientInfo("br=4;os=4;bv=9;ww=1024;wh=768");
  EXPECT_EQ(App.ClientInfo(), ciIE | ciIE9 | ciWindows);
  EXPECT_EQ(App.ScreenWidth(), 1024);
  EXPECT_EQ(App.ClientInfoRec().BrowserType, "ie");
  // Unparseable, empty, out-of-range and negative values and pieces without '=' yield no flags,
  // and the bad width leaves the earlier 1024 in place.
  App.SetClientInfo("br=abc;os=;bv=99999999999;ww=-5;junk;==;");
  EXPECT_EQ(App.ClientInfo(), 0u);
  EXPECT_EQ(App.ScreenWidth(), 1024);
  // The session is created by hand, outside the fixture, so its busy mark is cleared here.
  Session->ClearSessionBusy();
}

// Applications start from the process-wide formats as they are then; one
// that changes its formats changes only its own, and a later change of the
// process-wide formats reaches only applications made after it.
TEST(SessionFormats, EachApplicationKeepsTheFormatsItStartedWith) {
  // The process-wide formats are saved and restored at the end; every check is an EXPECT, so the
  // restore always runs.
  const TFormatSettings Saved = ZebDefaultFormatSettings();
  ZebDefaultFormatSettings().ShortDateFormat = "dd.mm.yyyy";
  TZebGUIApplication First(nullptr, "127.0.0.1");
  TZebGUIApplication Second(nullptr, "127.0.0.1");
  const TZebGUIApplication& ReadFirst = First;
  EXPECT_EQ(ReadFirst.FormatSettings().ShortDateFormat, "dd.mm.yyyy");
  First.FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(ReadFirst.FormatSettings().DecimalSeparator, ',');
  EXPECT_EQ(ReadFirst.FormatSettings().ShortDateFormat, "dd.mm.yyyy");
  // Second shares nothing with First: its separator is still '.', as are the process-wide formats.
  EXPECT_EQ(std::as_const(Second).FormatSettings().DecimalSeparator, '.');
  EXPECT_EQ(ZebDefaultFormatSettings().DecimalSeparator, '.');
  ZebDefaultFormatSettings().ShortDateFormat = "yyyy-mm-dd";
  TZebGUIApplication Third(nullptr, "127.0.0.1");
  // Changing the process-wide format after Second was made leaves Second's copy as it was; Third,
  // made afterwards, picks up the new format.
  EXPECT_EQ(std::as_const(Second).FormatSettings().ShortDateFormat, "dd.mm.yyyy");
  EXPECT_EQ(std::as_const(Third).FormatSettings().ShortDateFormat, "yyyy-mm-dd");
  ZebDefaultFormatSettings() = Saved;
}

// The request hooks reach every form of the main module's list once, in
// its order; a form a hook frees is passed over, a form a hook makes waits
// for the next walk.
TEST(SessionForms, EachFormOnceWhateverTheHooksFreeOrMake) {
  struct TCase {
    const char* Name;
    // FreeAt deletes the forms at indices I + 1 and I + 2 from inside the hook.
    int FreeAt;  // when the hook reaches this form, it frees the next two (-1: none)
    int MakeAt;  // ... or makes a new form (-1: none)
    std::vector<int> Visited;
  };
  // Traces: freeing at 1 removes forms 2 and 3, so 0, 1, 4, 5 are visited; a form made at 2 is not
  // visited in this walk; freeing at 3 removes 4 and 5, and the form made at 0 is not visited
  // either.
  for (const TCase& Case : {TCase{"nothing changes", -1, -1, {0, 1, 2, 3, 4, 5}},
                            TCase{"a hook frees later forms", 1, -1, {0, 1, 4, 5}},
                            TCase{"a hook makes a form", -1, 2, {0, 1, 2, 3, 4, 5}},
                            TCase{"a hook frees and makes", 3, 0, {0, 1, 2, 3}}}) {
    SCOPED_TRACE(Case.Name);
    TZebGUIApplication App(nullptr, "127.0.0.1");
    auto* Module = new TZebMainModuleBase(&App);
    App.SetMainModule(Module);
    std::vector<TZebFormBase*> Forms;
    for (int I = 0; I < 6; ++I) {
      Forms.push_back(new TZebFormBase(&App));
      Module->RegisterFormInstance(Forms.back(), false, false);
    }
    std::vector<int> Visited;
    App.ForEachForm([&](TZebFormBase* Form) {
      // Visited forms are mapped back to their index in Forms by pointer; a form made by the hook
      // is not in Forms, so it must never be reached in this walk.
      const int I = static_cast<int>(std::find(Forms.begin(), Forms.end(), Form) - Forms.begin());
      Visited.push_back(I);
      if (I == Case.FreeAt) {
        delete Forms[I + 1];
        delete Forms[I + 2];
      }
      if (I == Case.MakeAt) Module->RegisterFormInstance(new TZebFormBase(&App), false, false);
    });
    EXPECT_EQ(Visited, Case.Visited);
    int Walked = 0;
    // A second walk must count exactly the forms the main module's list still holds, so freed
    // forms are gone from it and made forms are in it.
    App.ForEachForm([&](TZebFormBase*) { ++Walked; });
    EXPECT_EQ(Walked, static_cast<int>(Module->FormList().size()));
  }
}

TEST(SessionWorkers, ExhaustedPoolGivesTheErrorToTheWaitingRequest) {
  AppRecord().Reset();
  // SynchronousOps is switched off again at the end, since AppSettings() is not reset by the
  // server.
  AppSettings().SynchronousOps = true;
  TTestServer Server([](TZebGUIServerModule& M) {
    // A pool of one worker lets a single held request use up all workers.
    M.ServerLimits().ThreadPoolSize = 1;
    M.AjaxTimeout = 3000;  // a waiting request gives up after one second
  });
  auto Open = [&Server] {
    const TReply Page = HttpGet(Server.Port(), "/");
    // Each open yields a separate session: its id from the session_id header and the page's
    // registered buttons by name.
    return std::make_pair(Page.Header("session_id"), RegisteredButtons(Page.Body));
  };
  auto [IdA, ButtonsA] = Open();
  auto [IdB, ButtonsB] = Open();
  auto Click = [&Server](const std::string& Id, const std::string& Obj, int Seq) {
    return HttpGet(Server.Port(),
                   "/HandleEvent?IsEvent=1&Evt=click&Obj=" + Obj + "&_S_ID=" + Id + "&_seq_=" + std::to_string(Seq),
                   true);
  };
  // A's handler waits for its browser and keeps the only worker.
  EXPECT_NE(Click(IdA, ButtonsA.at("modal"), 0).Body.find("modal_begin("), std::string::npos);
  const TReply B = Click(IdB, ButtonsB.at("counter"), 0);
  // B gets the pool's error text in its reply, and the counter handler never ran.
  EXPECT_NE(B.Body.find("Unable to create more worker threads."), std::string::npos) << B.Body;
  EXPECT_EQ(AppRecord().Clicks, 0);
  // The closer ends A's modal, so A's handler can finish and give its worker back.
  EXPECT_NE(Click(IdA, ButtonsA.at("closer"), 1).Body.find("modal_end("), std::string::npos);
  // With the worker back in the pool, B is served.
  EXPECT_NE(Click(IdB, ButtonsB.at("counter"), 1).Body.find("counter(1);"), std::string::npos);
  AppSettings().SynchronousOps = false;
}

// A worker whose round failed rests for a second before the next one; an
// event that arrives before or during the rest is not lost: it ends the rest
// and stays signalled for the worker's loop.
TEST(SessionWorkers, TheRestAfterAFailedRoundKeepsTheWakeUp) {
  EXPECT_EQ(TZebSessionWorkerThread::kFailedRoundPauseMs, 1000u);
  TZebEvent Before(false, false);
  Before.SetEvent();
  // An event already set before the pause ends it early and is still set afterwards, so the
  // worker's loop sees it.
  TZebSessionWorkerThread::PauseAfterFailedRound(Before);
  EXPECT_TRUE(Before.IsSignaled());

  TZebEvent During(false, false);
  // The other thread may set the event before or during the pause; either way it must still be
  // signalled after the pause and join.
  std::thread Pusher([&During] { During.SetEvent(); });
  TZebSessionWorkerThread::PauseAfterFailedRound(During);
  Pusher.join();
  EXPECT_TRUE(During.IsSignaled());

  TZebEvent Quiet(false, false);
  // A second argument of 1 keeps the quiet case short; with nothing set, the pause runs out and
  // the event stays unsignalled.
  TZebSessionWorkerThread::PauseAfterFailedRound(Quiet, 1);
  EXPECT_FALSE(Quiet.IsSignaled());
}

}  // namespace
}  // namespace zeb::test
