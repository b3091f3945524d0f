/*
 * Absorb scans the text of a server reply for fixed patterns and grows the view's sets of object
 * names, listeners and input fields. It also moves destroyed names into Gone. The small helpers
 * around it locate names without parsing the script. Names are "O" followed by upper-case hex
 * digits, so a name found in one pattern can be matched against the others. The only removals
 * happen in the destroy scan at the end, and Ended is only ever set here, never cleared.
 */
#include "hostile/hostile_session_view.h"

#include <cctype>

namespace zeb::hostile {

namespace {

// Only upper-case A-F count, so "O1F" is a name but "O1f" is not.
bool IsHex(char C) { return std::isdigit(static_cast<unsigned char>(C)) || (C >= 'A' && C <= 'F'); }

// A JS name ("O" and upper-case hex digits) starting at At, or "".
std::string NameAt(const std::string& Text, std::size_t At) {
  if (At >= Text.size() || Text[At] != 'O') return "";
  std::size_t End = At + 1;
  while (End < Text.size() && IsHex(Text[End])) ++End;
  // A bare "O" with no digits is not a name, and the boundary checks below reject it inside a
  // longer word, so "FOO12" and "O12x" give "".
  if (End == At + 1) return "";
  // Not part of a longer identifier.
  if (At > 0 && (std::isalnum(static_cast<unsigned char>(Text[At - 1])) || Text[At - 1] == '_')) return "";
  if (End < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[End])) || Text[End] == '_')) return "";
  return Text.substr(At, End - At);
}

// An identifier starting at At.
std::string WordAt(const std::string& Text, std::size_t At) {
  std::size_t End = At;
  while (End < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[End])) || Text[End] == '_')) ++End;
  return Text.substr(At, End - At);
}

// Parameter names of a posted text: every "name=" after a quote or "&".
std::vector<std::string> ParamNames(const std::string& Expression) {
  std::vector<std::string> Names;
  for (std::size_t I = 0; I < Expression.size(); ++I) {
    if (Expression[I] != '"' && Expression[I] != '&') continue;
    const std::string Word = WordAt(Expression, I + 1);
    // For the text "a=1&bb=2" this gives a and bb; a word at the very end with no "=" after it is
    // skipped.
    if (!Word.empty() && I + 1 + Word.size() < Expression.size() && Expression[I + 1 + Word.size()] == '=')
      Names.push_back(Word);
  }
  return Names;
}

// Member names of an object literal "{a:1,b:x}" starting at At ("" when none).
std::vector<std::string> MemberNames(const std::string& Text, std::size_t At) {
  std::vector<std::string> Names;
  if (At >= Text.size() || Text[At] != '{') return Names;
  int Depth = 0;
  // The scan stops 400 characters past the brace. Depth keeps nested members out, so
  // "{a:1,b:{c:2}}" gives a and b.
  for (std::size_t I = At; I < Text.size() && I < At + 400; ++I) {
    if (Text[I] == '{') ++Depth;
    if (Text[I] == '}' && --Depth == 0) break;
    if (Depth == 1 && (Text[I] == '{' || Text[I] == ',')) {
      const std::string Word = WordAt(Text, I + 1);
      if (!Word.empty() && I + 1 + Word.size() < Text.size() && Text[I + 1 + Word.size()] == ':')
        Names.push_back(Word);
    }
  }
  return Names;
}

}  // namespace

void THostileSessionView::Absorb(const std::string& Reply) {
  // A reply that replaces the page: the session is over (or starts again).
  if (Reply.find("_clat_()") != std::string::npos) Ended = true;
  for (std::size_t At = Reply.find('O'); At != std::string::npos; At = Reply.find('O', At + 1)) {
    const std::string Name = NameAt(Reply, At);
    if (Name.empty()) continue;
    const std::size_t After = At + Name.size();
    // "O12=x" counts as a definition, but "O12==x" is a comparison and is skipped.
    if (Reply.compare(After, 1, "=") == 0 && Reply.compare(After, 2, "==") != 0) Objects.insert(Name);
  }
  // Listener functions: Ext.xR(<posted text>,<object>,"<event>")
  for (std::size_t At = Reply.find("Ext.xR("); At != std::string::npos; At = Reply.find("Ext.xR(", At + 1)) {
    const std::size_t Close = Reply.find(");", At);
    if (Close == std::string::npos) break;
    const std::string Call = Reply.substr(At + 7, Close - At - 7);
    const std::size_t Quote = Call.rfind(",\"");
    // The last `,"` starts the event argument, and the comma before it starts the object. So
    // Ext.xR("a=1",O5,"click"); gives object O5, event click and parameter a.
    const std::size_t Comma = Quote == std::string::npos ? std::string::npos : Call.rfind(',', Quote - 1);
    if (Comma == std::string::npos) continue;
    THostileListener L;
    L.Obj = NameAt(Call, Comma + 1);
    L.Evt = WordAt(Call, Quote + 2);
    L.Params = ParamNames(Call.substr(0, Comma));
    if (!L.Obj.empty() && !L.Evt.empty()) Listeners.insert(L);
  }
  // Global requests: ajaxRequest(<object>,"<event>"[,{members}])
  for (std::size_t At = Reply.find("ajaxRequest("); At != std::string::npos;
       At = Reply.find("ajaxRequest(", At + 1)) {
    const std::string Obj = NameAt(Reply, At + 12);
    if (Obj.empty()) continue;
    std::size_t Q = Reply.find('"', At + 12 + Obj.size());
    // The quote must come within eight characters after the name, or the call is not taken as a
    // request of that object.
    if (Q == std::string::npos || Q > At + 20 + Obj.size()) continue;
    THostileListener L;
    L.Obj = Obj;
    L.Evt = WordAt(Reply, Q + 1);
    const std::size_t Brace = Reply.find('{', Q);
    // Members are read only when the brace follows the event name closely; otherwise the listener
    // has no parameters.
    if (Brace != std::string::npos && Brace < Q + L.Evt.size() + 4) L.Params = MemberNames(Reply, Brace);
    if (!L.Evt.empty()) Listeners.insert(L);
  }
  // Data stores: "...Obj=<object>&Evt=<event>..."
  for (std::size_t At = Reply.find("Obj=O"); At != std::string::npos; At = Reply.find("Obj=O", At + 1)) {
    const std::string Obj = NameAt(Reply, At + 4);
    if (Obj.empty() || Reply.compare(At + 4 + Obj.size(), 5, "&Evt=") != 0) continue;
    THostileListener L;
    L.Obj = Obj;
    L.Evt = WordAt(Reply, At + 9 + Obj.size());
    L.Params = {"start", "limit", "page", "sort", "query"};
    if (!L.Evt.empty()) Listeners.insert(L);
  }
  // Input fields: name:"O12"
  for (std::size_t At = Reply.find("name:\"O"); At != std::string::npos; At = Reply.find("name:\"O", At + 1)) {
    const std::string Name = NameAt(Reply, At + 6);
    if (!Name.empty()) Fields.insert(Name);
  }
  // Destroyed twins: O12.destroy()
  for (std::size_t At = Reply.find(".destroy("); At != std::string::npos; At = Reply.find(".destroy(", At + 1)) {
    std::size_t Begin = At;
    while (Begin > 0 && IsHex(Reply[Begin - 1])) --Begin;
    if (Begin == 0 || Reply[Begin - 1] != 'O') continue;
    const std::string Name = NameAt(Reply, Begin - 1);
    if (Name.empty()) continue;
    Gone.insert(Name);
    Objects.erase(Name);
    Fields.erase(Name);
    // A destroyed object keeps no listeners, so later events on it come only from OddEvent's
    // choice of Gone names.
    for (auto It = Listeners.begin(); It != Listeners.end();) It = It->Obj == Name ? Listeners.erase(It) : std::next(It);
  }
}

}  // namespace zeb::hostile
