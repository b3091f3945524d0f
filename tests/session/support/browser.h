/*
 * TBrowser loads the main page once, keeping the session id from its "session_id" header and a map
 * from button label to JavaScript object name parsed from the body. Each event then goes out as an
 * Ajax GET carrying that id and a sequence number that starts at 0 and rises by one per event.
 * WaitUntil polls a condition that handler threads on the server make true.
 */
#pragma once
// A browser as the session tests drive it: opens the page, then sends
// numbered events; and a wait for a condition that other threads make true.

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "session/support/http_client.h"
#include "session/support/test_app.h"

namespace zeb::test {

// Polls every 10 ms and checks once more after the deadline, so a condition that turns true just
// as time runs out still returns true.
template <class F>
bool WaitUntil(F Predicate, std::chrono::milliseconds Timeout = std::chrono::seconds(15)) {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  while (std::chrono::steady_clock::now() < Deadline) {
    if (Predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return Predicate();
}

struct TBrowser {
  TTestServer& Server;
  std::string Source;
  std::string Id;
  std::map<std::string, std::string> Buttons;
  // Incremented only by Event, so the first event is sent with _seq_=0.
  int NextSeq = 0;

  explicit TBrowser(TTestServer& S, std::string From = "") : Server(S), Source(std::move(From)) {}

  TReply Open() {
    TReply Page = HttpGet(Server.Port(), "/", false, Source);
    Id = Page.Header("session_id");
    Buttons = RegisteredButtons(Page.Body);
    return Page;
  }
  std::string EventTarget(const std::string& Obj, const std::string& Evt, int Seq, const std::string& Extra = "") {
    std::string Target = "/HandleEvent?IsEvent=1&Obj=" + Obj + "&Evt=" + Evt + "&_S_ID=" + Id;
    // A negative Seq leaves out the _seq_ parameter, so tests can send an event without any
    // sequence number.
    if (Seq >= 0) {
      char Hex[16];
      // The number is written in lowercase hex, so Seq 26 becomes "_seq_=1a".
      std::snprintf(Hex, sizeof Hex, "%x", Seq);
      Target += "&_seq_=" + std::string(Hex);
    }
    return Target + Extra;
  }
  TReply Event(const std::string& Obj, const std::string& Evt, const std::string& Extra = "") {
    return HttpGet(Server.Port(), EventTarget(Obj, Evt, NextSeq++, Extra), true, Source);
  }
  TReply Click(const std::string& Button, const std::string& Extra = "") {
    // Buttons.at throws std::out_of_range for a label the opened page did not register, so Open
    // must come first.
    return Event(Buttons.at(Button), "click", Extra);
  }
};

}  // namespace zeb::test
