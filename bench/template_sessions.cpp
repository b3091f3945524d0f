// The template application (its main module and main form with their stored
// descriptions) under the in-process server on a loopback port, one line per
// figure:
//   (a) the resident memory per session, each session having loaded its main
//       form (the start-up page), over 1,000 and then 5,000 sessions, with the
//       live heap per session beside it;
//   (b) full sessions (a new session's start-up page with its main form) per
//       second over 16 kept-alive connections, with the median and 99th
//       percentile latency;
//   (c) event round trips on 1 and on 16 live sessions: a click on the image
//       posted as the browser posts it, with the values of the edit, the memo,
//       the check box and the second combo box; a handler added for the
//       benchmark reads them on the server and shows them as the panel's
//       caption. Median and 99th percentile latency, and the server's CPU time
//       per event (the process's CPU time less that of the client threads),
//       with the part of it spent in the kernel;
//   (d) the orderly stop of the server with every session still live.
// Every line ends with the machine's load average (the benchmark shares it).
// Sessions that never come back are kept for the whole run (the short life of
// such sessions would otherwise make the counts depend on the machine's speed).
// Usage: bench_template_sessions [seconds per phase, default 5] [phases, default "abcd"]
// (a profiler run may pick one phase: "c").

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "bench/bench_server.h"
#include "bench/session_load.h"
#include "platform/http_util.h"
#include "support/apps/reporting_main_form.h"

namespace zeb {
namespace {

constexpr int kFullSessionConnections = 16;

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

// The one-minute load average, as uptime shows it.
std::string Load() {
  std::ifstream In("/proc/loadavg");
  std::string First;
  In >> First;
  return "; load " + First;
}

// Bytes the allocator has handed out and not taken back.
double LiveHeapBytes() {
  const struct mallinfo2 Info = ::mallinfo2();
  return static_cast<double>(Info.uordblks + Info.hblkhd);
}

void PrintMemory(int Sessions, long AddedKiB, double AddedHeap, int Live) {
  std::printf("(a) memory over %d sessions with the template main form: %.1f KiB resident per session (+%ld KiB), "
              "%.1f KiB live heap per session, live %d%s\n",
              Sessions, AddedKiB / static_cast<double>(Sessions), AddedKiB, AddedHeap / 1024.0 / Sessions, Live,
              Load().c_str());
}

void PrintEventLine(int Sessions, const TEventResult& R) {
  std::printf("(c) click events changing a caption on %d session%s: %.0f/s (%ld in %.2f s, failed %ld); latency p50 "
              "%.0f us, p99 %.0f us; server CPU %.1f us per event (%.1f in the kernel)%s\n",
              Sessions, Sessions == 1 ? "" : "s", R.PerSecond(), R.RoundTrips, R.Seconds, R.Failed, R.MedianUs,
              R.P99Us, R.ServerCpuPerEventUs(), R.ServerSystemPerEventUs(), Load().c_str());
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  const std::string Phases = argc > 2 ? argv[2] : "abcd";
  const auto Wanted = [&Phases](char Phase) { return Phases.find(Phase) != std::string::npos; };
  test::RegisterReportingMainForm();
  TBenchServer Server([](TZebGUIServerModule& Module) { Module.Options.Exclude(soWipeShadowSessions); });

  // Memory first, in a process whose allocator has not yet seen sessions.
  OpenSessions(Server.Port(), 1);
  const long Resident0 = ResidentKiB();
  const double Heap0 = LiveHeapBytes();
  int Opened = 0;
  for (int Sessions : {1000, 5000}) {
    if (!Wanted('a')) break;
    OpenSessions(Server.Port(), Sessions - Opened);
    Opened = Sessions;
    PrintMemory(Sessions, ResidentKiB() - Resident0, LiveHeapBytes() - Heap0, Server.LiveSessions());
  }

  if (Wanted('b')) {
    const TNewSessionsResult New = RunNewSessions(Server.Port(), Seconds, kFullSessionConnections);
    std::printf("(b) full sessions (start-up page with the main form) over %d connections: %.0f/s (%ld in %.2f s, "
                "failed %ld); latency p50 %.0f us, p99 %.0f us%s\n",
                kFullSessionConnections, New.PerSecond(), New.Created, New.Seconds, New.Failed, New.MedianUs,
                New.P99Us, Load().c_str());
  }

  for (int Sessions : {1, 16})
    if (Wanted('c'))
      PrintEventLine(Sessions, RunEvents(Server.Port(), Seconds, Sessions, FindTwins, PostClick, "|checked|Veli"));

  if (!Wanted('d')) return 0;
  const int Live = Server.LiveSessions();
  const auto Stop0 = std::chrono::steady_clock::now();
  Server.Module().Shutdown();
  std::printf("(d) orderly stop with %d live sessions: %.0f ms%s\n", Live, MicrosecondsSince(Stop0) / 1000.0,
              Load().c_str());
  return 0;
}
