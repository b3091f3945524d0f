// The template application (its main module and main form with their stored
// descriptions) under the in-process server on a loopback port:
//   (a) the resident memory that 1,000 sessions add, each having loaded its
//       main form (the start-up page);
//   (b) new sessions per second over 50 kept-alive connections, and the
//       bytes of the start-up page;
//   (c) event round trips per second on 50 live sessions: a click on the
//       image posted as the browser posts it, with the values of the edit,
//       the memo, the check box and the second combo box; a handler added
//       for the benchmark reads them on the server and shows them as the
//       panel's caption.
// Usage: bench_template_sessions [seconds per phase, default 5]

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "bench/bench_server.h"
#include "bench/session_load.h"
#include "platform/http_util.h"
#include "support/apps/reporting_main_form.h"

namespace zeb {
namespace {

constexpr int kConnections = 50;
constexpr int kSessions = 1000;

// A field as the browser's client script posts it: the name, and the value
// encoded twice (the server decodes the block, then every value), with the
// submit state of a value the user changed.
std::string Field(const std::string& Name, const std::string& Value, unsigned State) {
  char Prefix[16];
  std::snprintf(Prefix, sizeof Prefix, "\x02%X\x02\x02", State);
  return HttpPercentEncode(Name) + "=" + HttpPercentEncode(HttpPercentEncode(Prefix + Value));
}

// Twins in the start-up page: image, edit, memo, check box, second combo box.
void FindTwins(TEventSession& S) {
  for (const char* Name : {"ZebImage1", "ZebEdit1", "ZebMemo1", "ZebCheckBox1", "ZebComboBox2"})
    S.Twins.push_back(FindInPage(S.Page, std::regex(std::string("_cdo_\\(\"") + Name + "\",(O[0-9A-F]+)")));
}

bool PostClick(TConnection& C, const TEventSession& S, unsigned Seq, std::string& Body) {
  const std::string& Image = S.Twins[0];
  char Head[160];
  std::snprintf(Head, sizeof Head, "_S_ID=%s&_seq_=%X&IsEvent=1&Obj=%s&Evt=click&this=%s", S.Id.c_str(), Seq,
                Image.c_str(), Image.c_str());
  const std::string Block = Field(S.Twins[1], "typed text " + std::to_string(Seq), Seq + 1) + "%26" +
                            Field(S.Twins[2], "line one\nline two", Seq + 1) + "%26" +
                            Field(S.Twins[3], "true", Seq + 1) + "%26" +
                            Field(S.Twins[4], "Veli", Seq + 1) + "%26_S_ID=" + S.Id;
  return C.Post("/HandleEvent", std::string(Head) + "&_fp_=" + Block, Body);
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  test::RegisterReportingMainForm();
  TBenchServer Server;
  // Memory first, in a process whose allocator has not yet seen sessions.
  const long Added = IdleSessionsKiB(Server.Port(), kSessions);
  PrintIdleMemory("(a)", Added, kSessions, " with the template main form", Server.LiveSessions());
  std::string Page;
  TConnection(Server.Port()).Get("/", false, Page);
  const TNewSessionsResult New = RunNewSessions(Server.Port(), Seconds, kConnections);
  PrintNewSessions("(b)", New, kConnections, Server.LiveSessions(),
                   "; start-up page " + std::to_string(Page.size()) + " bytes");
  PrintEvents("(c)", " with four field values",
              RunEvents(Server.Port(), Seconds, kConnections, FindTwins, PostClick, "|checked|Veli"), kConnections,
              ", a failure is a reply without the posted values");
  return 0;
}
