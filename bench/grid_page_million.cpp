// The data-set grid's pages over a table of 1,000,000 people in SQLite, as a
// user pages through it: 100-row data replies at the first, the middle and
// the last position, unsorted, sorted by the key (descending) and sorted by
// an unindexed text column. Each measured reply is a page the query has not
// read yet (a walk of consecutive pages from that position: forwards from
// the first and the middle, backwards from the last), so every one reads
// SQLite. Prints, per case,
//
//   grid_page position=last sort=key p50_ms=0.61 p99_ms=0.93
//
// (wall time; grid_page_cpu the same in CPU time of the thread), the cost of
// the first and the second page of a new unindexed sort (grid_sort; the
// second puts the order in place), of a jump to the middle without a
// neighbouring page (grid_jump), and the resident memory a session
// holding the grid adds (grid_session_memory, several sessions averaged,
// measured first).
//
//   build/bench/bench_grid_page_million [pages per case, default 60] [sessions, default 8]
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "grid_bench_rig.h"
#include "session_load.h"

namespace {

using namespace zeb;
using bench::TGridRig;
using bench::TGridSort;
using bench::TPeopleTable;

constexpr int kRows = 1'000'000;
constexpr int kPage = 100;

double ThreadCpuMs() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return T.tv_sec * 1e3 + T.tv_nsec / 1e6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct TSamples {
  std::vector<double> Wall, Cpu;
  void Add(double W, double C) {
    Wall.push_back(W);
    Cpu.push_back(C);
  }
};

double Percentile(std::vector<double> V, double P) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const std::size_t I = std::min(V.size() - 1, static_cast<std::size_t>(P * (V.size() - 1) + 0.5));
  return V[I];
}

const char* SortName(TGridSort Sort) {
  return Sort == TGridSort::None ? "none" : Sort == TGridSort::IdDesc ? "key" : "unindexed";
}

void Print(const char* What, const std::string& Labels, const std::vector<double>& V) {
  std::printf("%s %s p50_ms=%.3f p99_ms=%.3f\n", What, Labels.c_str(), Percentile(V, 0.5), Percentile(V, 0.99));
  std::fflush(stdout);
}

// One reply, timed.
std::size_t Reply(TGridRig& Rig, int Start, TSamples& Out) {
  const double W = WallMs(), C = ThreadCpuMs();
  const std::size_t Bytes = Rig.Grid->DataReply(Start, kPage).size();
  Out.Add(WallMs() - W, ThreadCpuMs() - C);
  if (Bytes < 1000) {
    std::fprintf(stderr, "short reply at %d: %zu bytes\n", Start, Bytes);
    std::exit(1);
  }
  return Bytes;
}

void Pages(TPeopleTable& People, TGridSort Sort, int Samples) {
  const std::string SortLabel = std::string("sort=") + SortName(Sort);
  for (const char* Position : {"first", "middle", "last"}) {
    // A new grid and query for each walk: no page of it has been read.
    TGridRig Rig(People, kPage, Sort);
    Rig.Grid->DataReply(0, kPage);  // the grid shows its first page, as when it opens
    // Pages are measured once the order is in place: an unindexed one is
    // sorted with the first page after the first (grid_sort second_page).
    if (Sort == TGridSort::NameAsc) Rig.Grid->DataReply(kRows / 4, kPage);
    TSamples Walk;
    const std::string Where = std::string("position=") + Position;
    if (std::string(Position) == "middle") {
      TSamples Jump;
      Reply(Rig, kRows / 2, Jump);
      Print("grid_jump", Where + " " + SortLabel, Jump.Wall);
      Print("grid_jump_cpu", Where + " " + SortLabel, Jump.Cpu);
      for (int I = 1; I <= Samples; ++I) Reply(Rig, kRows / 2 + I * kPage, Walk);
    } else if (std::string(Position) == "first") {
      for (int I = 1; I <= Samples; ++I) Reply(Rig, I * kPage, Walk);
    } else {
      for (int I = 1; I <= Samples; ++I) Reply(Rig, kRows - I * kPage, Walk);
    }
    Print("grid_page", Where + " " + SortLabel, Walk.Wall);
    Print("grid_page_cpu", Where + " " + SortLabel, Walk.Cpu);
  }
}

// The first page after a header click on an unsorted column: the sort is put
// in place and the first page read.
void NewSort(TPeopleTable& People, int Runs) {
  TSamples First, Second;
  for (int I = 0; I < Runs; ++I) {
    TGridRig Rig(People, kPage, TGridSort::None);
    Rig.Grid->DataReply(0, kPage);
    const double W = WallMs(), C = ThreadCpuMs();
    Rig.Grid->ApplySort(I % 2 ? "[{\"property\":\"1\",\"direction\":\"desc\"}]"
                              : "[{\"property\":\"1\",\"direction\":\"asc\"}]");
    Rig.Grid->DataReply(0, kPage);
    First.Add(WallMs() - W, ThreadCpuMs() - C);
    Reply(Rig, kPage, Second);  // the next page: the order is put in place
  }
  Print("grid_sort", "sort=unindexed first_page", First.Wall);
  Print("grid_sort_cpu", "sort=unindexed first_page", First.Cpu);
  Print("grid_sort", "sort=unindexed second_page", Second.Wall);
  Print("grid_sort_cpu", "sort=unindexed second_page", Second.Cpu);
}

// Memory per session holding the grid after showing the first, the middle
// and the last page: the resident memory the process grew by, and the heap in
// use (what the sessions hold, whatever the allocator keeps of freed memory).
void Memory(TPeopleTable& People, TGridSort Sort, int Sessions) {
  // One session first, not counted: the connection (shared by the sessions
  // here) caches the table's pages it reads, and a sort's scratch memory
  // stays with the allocator; neither belongs to a session.
  {
    TGridRig Warm(People, kPage, Sort);
    for (int Start : {0, kRows / 2, kRows - kPage}) Warm.Grid->DataReply(Start, kPage);
  }
  const long Before = ResidentKiB();
  const std::size_t HeapBefore = mallinfo2().uordblks;
  std::vector<std::unique_ptr<TGridRig>> Rigs;
  for (int I = 0; I < Sessions; ++I) {
    Rigs.push_back(std::make_unique<TGridRig>(People, kPage, Sort));
    for (int Start : {0, kRows / 2, kRows - kPage}) Rigs.back()->Grid->DataReply(Start, kPage);
  }
  const long After = ResidentKiB();
  const std::size_t HeapAfter = mallinfo2().uordblks;
  std::printf("grid_session_memory sort=%s sessions=%d rss_kib_per_session=%.1f heap_kib_per_session=%.1f\n",
              SortName(Sort), Sessions, static_cast<double>(After - Before) / Sessions,
              (static_cast<double>(HeapAfter) - static_cast<double>(HeapBefore)) / 1024.0 / Sessions);
  std::fflush(stdout);
  // Each grid goes inside its own session, the last made first.
  while (!Rigs.empty()) {
    SetCurrentSessionThread(&Rigs.back()->Session);
    Rigs.pop_back();
  }
}

}  // namespace

int main(int Argc, char** Argv) {
  const int Samples = Argc > 1 ? std::max(5, std::atoi(Argv[1])) : 60;
  const int Sessions = Argc > 2 ? std::max(1, std::atoi(Argv[2])) : 8;
  TPeopleTable People(kRows);
  for (TGridSort Sort : {TGridSort::None, TGridSort::IdDesc, TGridSort::NameAsc}) Memory(People, Sort, Sessions);
  for (TGridSort Sort : {TGridSort::None, TGridSort::IdDesc, TGridSort::NameAsc}) Pages(People, Sort, Samples);
  NewSort(People, 6);
  return 0;
}
