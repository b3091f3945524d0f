#pragma once
// What a browser knows of its session, read from the server's replies the
// way the client script would use them: the session id, the next sequence
// number, the JS names of the twins, the browser listeners with the event
// and the parameters they post, and the names of the input fields whose
// values go with every event ("_fp_").

#include <set>
#include <string>
#include <vector>

namespace zeb::hostile {

struct THostileListener {
  std::string Obj, Evt;
  std::vector<std::string> Params;  // parameter names the listener posts
  bool operator<(const THostileListener& O) const { return Obj != O.Obj ? Obj < O.Obj : Evt < O.Evt; }
};

struct THostileSessionView {
  std::string Id;
  std::string Page;  // the page target it was opened with
  int NextSeq = 0;
  bool Ended = false;
  std::set<std::string> Objects;
  std::set<THostileListener> Listeners;
  std::set<std::string> Fields;
  // Twins the server destroyed: their listeners are dropped (events for
  // them still go out now and then as odd ones).
  std::set<std::string> Gone;

  // Takes in the names and listeners of a page or reply, and drops the
  // destroyed twins; a reply that replaces the page (terminate page,
  // redirect) ends the view.
  void Absorb(const std::string& Reply);
};

}  // namespace zeb::hostile
