#include "hostile/hostile_driver.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "hostile/hostile_session_view.h"
#include "hostile/hostile_values.h"
#include "support/http_test_client.h"
#include "support/server/in_process_server.h"

namespace zeb::hostile {

void THostileStats::Fault(const std::string& Text) {
  std::lock_guard<std::mutex> Guard(Lock);
  Faults.push_back(Text);
}

bool THostileStats::Failed() {
  std::lock_guard<std::mutex> Guard(Lock);
  return !Faults.empty();
}

namespace {

constexpr int kSessionsPerClient = 3;

long long MsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
}

// ZEB_HOSTILE_TRACE=1 prints every event with its answer and time.
bool Trace() {
  static const bool On = std::getenv("ZEB_HOSTILE_TRACE") != nullptr;
  return On;
}

std::string Hex(int Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "%X", Value);
  return Text;
}

// An event request as the client script sends it: a POST of its parameters
// (or, sometimes, the same as a query).
test::THttpReply SendRawEvent(int Port, const std::string& Body, bool AsQuery) {
  const std::string Head = "User-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n"
                           "X-Requested-With: XMLHttpRequest\r\n";
  if (AsQuery)
    return test::SendRaw(Port, "GET /HandleEvent?" + Body + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Head +
                                   "Connection: close\r\n\r\n");
  return test::SendRaw(Port, "POST /HandleEvent HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Head +
                                 "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
                                 "Content-Length: " + std::to_string(Body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + Body);
}

// The requests waiting for their answer, with their start; a watchdog names
// one that waits more than kSlowSeconds (the client gives up after 30 s).
constexpr int kSlowSeconds = 10;
struct TInFlight {
  std::string What;
  std::chrono::steady_clock::time_point Start;
  bool Reported = false;
};
std::mutex gInFlightLock;
std::map<uint64_t, TInFlight> gInFlight;
uint64_t gInFlightNext = 0;

template <class F>
test::THttpReply Timed(const std::string& What, F&& Request) {
  uint64_t Id;
  {
    std::lock_guard<std::mutex> Guard(gInFlightLock);
    Id = gInFlightNext++;
    gInFlight[Id] = {What.substr(0, 300), std::chrono::steady_clock::now()};
  }
  test::THttpReply Reply = Request();
  std::lock_guard<std::mutex> Guard(gInFlightLock);
  gInFlight.erase(Id);
  return Reply;
}

void ReportSlowRequests() {
  std::lock_guard<std::mutex> Guard(gInFlightLock);
  for (auto& [Id, Request] : gInFlight) {
    if (Request.Reported || std::chrono::steady_clock::now() - Request.Start < std::chrono::seconds(kSlowSeconds)) continue;
    Request.Reported = true;
    std::printf("hostile_events: SLOW %s waits for its answer\n", Request.What.c_str());
    std::fflush(stdout);
  }
}

// The same, watched.
test::THttpReply SendEvent(int Port, const std::string& Body, bool AsQuery) {
  return Timed(Body, [&] { return SendRawEvent(Port, Body, AsQuery); });
}

// One planned request of a session.
struct TPlanned {
  std::string Body;
  std::string What;  // for a fault report
  bool AsQuery = false;
  int Seq = -1;      // the session's number it carries (-1: none of the session's)
};

class TClient {
 public:
  TClient(const THostileTarget& Target, THostileStats& Stats, uint64_t Seed)
      : FTarget(Target), FStats(Stats), FRng(Seed) {}

  void Step() {
    if (FSessions.empty() || (FSessions.size() < kSessionsPerClient && Chance(FRng, 3)) || Chance(FRng, 1)) {
      OpenPage();
      return;
    }
    auto& View = *FSessions[static_cast<std::size_t>(Below(FRng, static_cast<int>(FSessions.size())))];
    const int Kind = Below(FRng, 100);
    if (Kind < 2) {
      ReloadPage(View);
    } else if (Kind < 8) {
      Burst(View);
    } else {
      if (Kind < 60)
        Send(View, ListenerEvent(View, 0));
      else if (Kind < 78)
        Send(View, OddEvent(View));
      else if (Kind < 93)
        Send(View, ListenerEvent(View, 35));
      else
        SequenceGame(View);
    }
    Harvest(false);
    Drop();
  }

  // The end of the run: every answer is in.
  void Finish() { Harvest(true); }

 private:
  void OpenPage() {
    auto View = std::make_unique<THostileSessionView>();
    View->Page = Pick(FRng, FTarget.Pages);
    // "{seed}": a number of the client's own sequence.
    if (const std::size_t At = View->Page.find("{seed}"); At != std::string::npos)
      View->Page.replace(At, 6, std::to_string(FRng() % 1000000000u));
    const auto Start = std::chrono::steady_clock::now();
    const test::THttpReply Page =
        Timed("page " + View->Page, [&] { return test::BrowserGet(FTarget.Port, View->Page, false); });
    if (Trace()) std::printf("  page %s -> %d in %lld ms\n", View->Page.c_str(), Page.Status, MsSince(Start));
    ++FStats.Requests;
    ++FStats.Pages;
    View->Id = Page.Header("session_id");
    // A session whose first form freed itself as it was made ends at once,
    // with its end page.
    if (Page.Status == 200 && View->Id.empty() && FTarget.FormsMayEndAtCreation &&
        Page.Body.find("Exception") == std::string::npos && Page.Body.find("dc.write(") != std::string::npos) {
      ++FStats.SessionsEnded;
      return;
    }
    if (Page.Status != 200 || View->Id.empty()) {
      FStats.Fault(FTarget.Name + ": page " + View->Page + " answered " + std::to_string(Page.Status) + " without a session: " +
                   Page.Body.substr(0, 1200));
      return;
    }
    View->Absorb(Page.Body);
    if (FSessions.size() >= kSessionsPerClient) {
      // The oldest browser goes, as its page does when closed.
      const test::THttpReply Closed = SendEvent(FTarget.Port, "_S_ID=" + FSessions.front()->Id + "&Ajax=1&X_PLAYBACK_TERM=1",
                                                Chance(FRng, 50));
      ++FStats.Requests;
      Check(*FSessions.front(), Closed, "page closed");
      FSessions.erase(FSessions.begin());
    }
    FSessions.push_back(std::move(View));
  }

  // The page loaded again in the same session.
  void ReloadPage(THostileSessionView& View) {
    const test::THttpReply Page =
        Timed("reload " + View.Id, [&] { return test::BrowserGet(FTarget.Port, "/?_S_ID=" + View.Id, false); });
    ++FStats.Requests;
    ++FStats.Pages;
    Check(View, Page, "reload");
    if (Page.Status == 200) {
      View.Objects.clear();
      View.Listeners.clear();
      View.Fields.clear();
      View.Gone.clear();
      View.NextSeq = 0;
      View.Absorb(Page.Body);
    }
  }

  std::string Head(THostileSessionView& View, const std::string& Obj, const std::string& Evt, TPlanned& P) {
    P.Seq = View.NextSeq++;
    return "_S_ID=" + View.Id + "&_seq_=" + Hex(P.Seq) + "&IsEvent=1&Obj=" + Encoded(Obj) + "&Evt=" + Encoded(Evt);
  }

  // A request refused before the session saw it leaves its number unused:
  // the next event takes it again (an old number is answered at once anyway).
  void Resync(THostileSessionView& View, const TPlanned& P, const test::THttpReply& Reply) {
    if (Reply.Status >= 400 && Reply.Status < 500 && P.Seq >= 0 && P.Seq < View.NextSeq) View.NextSeq = P.Seq;
  }

  std::string Fields(THostileSessionView& View, int HostilePercent) {
    std::vector<std::string> Names(View.Fields.begin(), View.Fields.end());
    return "&_fp_=" + FieldBlock(FRng, Names, View.Id, HostilePercent);
  }

  // An event a listener of the page would send, with plausible values (or
  // hostile ones with the given chance).
  TPlanned ListenerEvent(THostileSessionView& View, int HostilePercent) {
    if (View.Listeners.empty()) return OddEvent(View);
    THostileListener L;
    if (Chance(FRng, 50)) {
      auto It = View.Listeners.begin();
      std::advance(It, Below(FRng, static_cast<int>(View.Listeners.size())));
      L = *It;
    } else {
      // An event name first, so that the rare kinds (a grid's action click,
      // a menu's check) come as often as the clicks of many buttons.
      std::map<std::string, std::vector<const THostileListener*>> ByEvent;
      for (const THostileListener& Each : View.Listeners) ByEvent[Each.Evt].push_back(&Each);
      auto Kind = ByEvent.begin();
      std::advance(Kind, Below(FRng, static_cast<int>(ByEvent.size())));
      L = *Pick(FRng, Kind->second);
    }
    TPlanned P;
    P.Body = Head(View, L.Obj, L.Evt, P);
    for (const std::string& Param : L.Params) {
      if (Chance(FRng, 5)) continue;
      // The twin a tab change or a tool item names is one made about when the listener's was.
      const bool Twin = (Param == "tab" || Param == "th") && !Chance(FRng, HostilePercent);
      P.Body += "&" + Encoded(Param) + "=" +
                Encoded(Twin ? NearbyObject(View, L.Obj) : ValueFor(FRng, Param, L.Obj, HostilePercent));
    }
    if (Chance(FRng, 70)) P.Body += Fields(View, HostilePercent);
    if (Chance(FRng, HostilePercent / 2)) P.Body += "&" + Encoded(HostileValue(FRng)) + "=" + Encoded(HostileValue(FRng));
    P.What = L.Obj + "." + L.Evt;
    P.AsQuery = Chance(FRng, 10);
    return P;
  }

  // A twin of the session whose number is close to Obj's (Obj itself when
  // none is known).
  std::string NearbyObject(THostileSessionView& View, const std::string& Obj) {
    const long Number = Obj.size() > 1 ? std::strtol(Obj.c_str() + 1, nullptr, 16) : 0;
    for (int Try = 0; Try < 8; ++Try) {
      char Name[24];
      std::snprintf(Name, sizeof Name, "O%lX", std::max(1L, Number - 20 + Below(FRng, 80)));
      if (View.Objects.count(Name)) return Name;
    }
    return Obj;
  }

  // A known event on any twin (also freed ones, and names from another
  // session), or an unknown name.
  TPlanned OddEvent(THostileSessionView& View) {
    std::string Obj;
    if (!View.Gone.empty() && Chance(FRng, 20)) {
      auto It = View.Gone.begin();
      std::advance(It, Below(FRng, static_cast<int>(View.Gone.size())));
      Obj = *It;
    } else if (!View.Objects.empty() && Chance(FRng, 80)) {
      auto It = View.Objects.begin();
      std::advance(It, Below(FRng, static_cast<int>(View.Objects.size())));
      Obj = *It;
    } else if (FSessions.size() > 1 && Chance(FRng, 50)) {
      const auto& Other = *FSessions[static_cast<std::size_t>(Below(FRng, static_cast<int>(FSessions.size())))];
      Obj = Other.Objects.empty() ? "O1" : *Other.Objects.rbegin();
    } else {
      Obj = UnknownName(FRng);
    }
    const std::string Evt = Chance(FRng, 90) ? Pick(FRng, KnownEvents()) : UnknownName(FRng);
    TPlanned P;
    P.Body = Head(View, Obj, Evt, P);
    static const std::vector<std::string> Params = {"this", "w", "h", "x", "y", "ButtonID", "text", "key", "shift",
                                                    "start", "limit", "sort", "R", "C", "checked", "newValue",
                                                    "ci", "idle", "el_name", "id"};
    for (int I = Below(FRng, 5); I > 0; --I) {
      const std::string& Param = Pick(FRng, Params);
      P.Body += "&" + Param + "=" + Encoded(ValueFor(FRng, Param, Obj, 20));
    }
    if (Chance(FRng, 50)) P.Body += Fields(View, 20);
    P.What = "odd " + Obj + "." + Evt;
    return P;
  }

  // Repeated, old, missing and malformed sequence numbers (sent at once),
  // and numbers ahead of the session's (sent in the background: the server
  // holds them until the numbers before them arrive, or gives up on them).
  void SequenceGame(THostileSessionView& View) {
    TPlanned P = ListenerEvent(View, 10);
    const std::size_t At = P.Body.find("&_seq_=");
    const std::size_t End = P.Body.find('&', At + 1);
    if (At == std::string::npos || End == std::string::npos) return Send(View, P);
    const int Mine = View.NextSeq - 1;
    // The number is not used up: the next event takes it.
    View.NextSeq = Mine;
    P.Seq = -1;
    std::string Seq;
    bool Ahead = false;
    // Numbers ahead wait in the background, two at a time at most.
    switch (Below(FRng, FBackground.size() >= 2 ? 5 : 8)) {
      case 0: Seq = Hex(std::max(0, Mine - 1)); break;                        // repeated
      case 1: Seq = Hex(std::max(0, Mine - 5)); break;                        // old
      case 2: Seq = ""; break;                                                // none
      case 3: Seq = "zz"; break;                                              // not a number
      case 4: Seq = "-1"; break;                                              // negative
      case 5: Seq = "FFFFFFFFFF"; Ahead = true; break;                        // beyond 32 bits
      case 6: Seq = "7FFFFFFF"; Ahead = true; break;                          // far ahead
      default: Seq = Hex(Mine + 1 + Below(FRng, 3)); Ahead = true; break;     // just ahead
    }
    P.Body = P.Body.substr(0, At) + (Seq.empty() ? "" : "&_seq_=" + Seq) + P.Body.substr(End);
    P.What += " seq=" + Seq;
    if (!Ahead) return Send(View, P);
    FBackground.push_back({std::async(std::launch::async, [Port = FTarget.Port, Body = P.Body, AsQuery = P.AsQuery] {
                             return SendEvent(Port, Body, AsQuery);
                           }),
                           View.Id, P.What});
  }

  // Answers of the events sent in the background (all of them when Wait).
  void Harvest(bool Wait) {
    for (std::size_t I = 0; I < FBackground.size();) {
      auto& B = FBackground[I];
      if (!Wait && B.Reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        ++I;
        continue;
      }
      const test::THttpReply Reply = B.Reply.get();
      ++FStats.Requests;
      ++FStats.Events;
      bool Ended = false;
      CheckReply(B.SessionId, Reply, "background " + B.What, Ended);
      for (auto& View : FSessions)
        if (View->Id == B.SessionId && Ended) View->Ended = true;
      FBackground.erase(FBackground.begin() + static_cast<std::ptrdiff_t>(I));
    }
  }

  // Two or three events of one session at once, sometimes out of order: the
  // server answers them one by one, in sequence order.
  void Burst(THostileSessionView& View) {
    std::vector<TPlanned> Planned;
    for (int I = 2 + Below(FRng, 2); I > 0; --I) Planned.push_back(Chance(FRng, 70) ? ListenerEvent(View, 10) : OddEvent(View));
    if (Chance(FRng, 50)) std::swap(Planned.front(), Planned.back());
    ++FStats.Bursts;
    const auto Start = std::chrono::steady_clock::now();
    std::vector<std::future<test::THttpReply>> Replies;
    for (const TPlanned& P : Planned)
      Replies.push_back(std::async(std::launch::async, [this, Body = P.Body, AsQuery = P.AsQuery] {
        return SendEvent(FTarget.Port, Body, AsQuery);
      }));
    for (std::size_t I = 0; I < Replies.size(); ++I) {
      const test::THttpReply Reply = Replies[I].get();
      ++FStats.Requests;
      ++FStats.Events;
      Check(View, Reply, "burst " + Planned[I].What);
      Resync(View, Planned[I], Reply);
      if (Reply.Status == 200) View.Absorb(Reply.Body);
    }
    if (Trace()) std::printf("  burst of %zu -> in %lld ms\n", Planned.size(), MsSince(Start));
  }

  void Send(THostileSessionView& View, const TPlanned& P) {
    const auto Start = std::chrono::steady_clock::now();
    const test::THttpReply Reply = SendEvent(FTarget.Port, P.Body, P.AsQuery);
    if (Trace()) std::printf("  %s -> %d in %lld ms\n", P.What.c_str(), Reply.Status, MsSince(Start));
    ++FStats.Requests;
    ++FStats.Events;
    Check(View, Reply, P.What);
    Resync(View, P, Reply);
    if (Reply.Status == 200) View.Absorb(Reply.Body);
  }

  void Check(THostileSessionView& View, const test::THttpReply& Reply, const std::string& What) {
    bool Ended = false;
    CheckReply(View.Id, Reply, What, Ended);
    if (Ended) View.Ended = true;
  }

  void CheckReply(const std::string& SessionId, const test::THttpReply& Reply, const std::string& What, bool& Ended) {
    if (Reply.Status == 0) {
      FStats.Fault(FTarget.Name + ": no answer to " + What + " (session " + SessionId + ")");
    } else if (Reply.Status >= 500) {
      if (FTarget.SessionEnded && FTarget.SessionEnded(SessionId)) {
        ++FStats.EndedSessionAnswers;
        Ended = true;
      } else {
        FStats.Fault(FTarget.Name + ": " + std::to_string(Reply.Status) + " for " + What + " (session " + SessionId +
                     "): " + Reply.Body.substr(0, 200));
      }
    } else if (Reply.Status >= 400) {
      ++FStats.ClientErrors;
    } else {
      ++FStats.Ok;
    }
  }

  // Ended sessions are given up (their names go with them).
  void Drop() {
    for (std::size_t I = 0; I < FSessions.size();) {
      if (FSessions[I]->Ended) {
        ++FStats.SessionsEnded;
        FSessions.erase(FSessions.begin() + static_cast<std::ptrdiff_t>(I));
      } else {
        ++I;
      }
    }
  }

  const THostileTarget& FTarget;
  THostileStats& FStats;
  TRng FRng;
  std::vector<std::unique_ptr<THostileSessionView>> FSessions;
  struct TBackground {
    std::future<test::THttpReply> Reply;
    std::string SessionId, What;
  };
  std::vector<TBackground> FBackground;
};

}  // namespace

void THostileDriver::Client(uint64_t Seed, std::chrono::steady_clock::time_point Deadline) {
  TClient Client(FTarget, FStats, Seed);
  while (std::chrono::steady_clock::now() < Deadline && !FStats.Failed()) Client.Step();
  Client.Finish();
}

void THostileDriver::Run(uint64_t Seed, int Threads, std::chrono::steady_clock::time_point Deadline) {
  std::atomic<bool> Done{false};
  std::thread Watchdog([&Done] {
    while (!Done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ReportSlowRequests();
    }
  });
  std::vector<std::thread> Clients;
  for (int I = 0; I < Threads; ++I)
    Clients.emplace_back([this, Deadline, ClientSeed = Seed * 1000003u + static_cast<uint64_t>(I) * 7919u] {
      Client(ClientSeed, Deadline);
    });
  for (std::thread& T : Clients) T.join();
  Done = true;
  Watchdog.join();
}

}  // namespace zeb::hostile
