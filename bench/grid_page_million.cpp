// The data-set grid's data requests over a table of 1,000,000 people in
// SQLite: a page of 100 rows at the first, a middle and the last page, with
// no sort, sorted by the primary key (descending, served by the index) and
// sorted by an unindexed text column. "Fresh" runs open a new query each
// time (record count and rows read from the database, as after a reopen);
// "repeat" runs ask the same page again (the query's page cache). A last
// benchmark reports the resident memory a session holding the grid open adds.
//
// The table is built once per process in the temp folder, in one
// transaction, before any timed loop; it is deleted at exit.
#include <benchmark/benchmark.h>

#include <string>

#include "grid_bench_rig.h"
#include "session_load.h"

namespace {

using namespace zeb;
using bench::TGridRig;
using bench::TGridSort;
using bench::TPeopleTable;

constexpr int kRows = 1'000'000;
constexpr int kPage = 100;

TPeopleTable& People() {
  static TPeopleTable Instance(kRows);
  return Instance;
}

int StartOf(int Which) { return Which == 0 ? 0 : Which == 1 ? kRows / 2 : kRows - kPage; }

void PageReply(benchmark::State& State, bool Fresh) {
  const int Start = StartOf(static_cast<int>(State.range(0)));
  TGridRig Rig(People(), kPage, static_cast<TGridSort>(State.range(1)));
  std::size_t Bytes = Rig.Grid->DataReply(Start, kPage).size();
  for (auto _ : State) {
    if (Fresh) {
      State.PauseTiming();
      Rig.Attach(nullptr);
      State.ResumeTiming();
      Rig.Attach(People().Open());
    }
    const std::string Reply = Rig.Grid->DataReply(Start, kPage);
    Bytes = Reply.size();
    benchmark::DoNotOptimize(Bytes);
  }
  State.counters["reply_bytes"] = static_cast<double>(Bytes);
  State.counters["requests_per_s"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
  State.SetItemsProcessed(State.iterations() * kPage);
}

void BM_Grid1MPageFresh(benchmark::State& State) { PageReply(State, true); }
void BM_Grid1MPageRepeat(benchmark::State& State) { PageReply(State, false); }

// Args: page (0 first, 1 middle, 2 last), sort (0 none, 1 id desc, 2 name asc).
void PageArgs(benchmark::internal::Benchmark* B) {
  B->ArgNames({"page", "sort"});
  for (int Sort = 0; Sort < 3; ++Sort)
    for (int Page = 0; Page < 3; ++Page) B->Args({Page, Sort});
}
BENCHMARK(BM_Grid1MPageFresh)->Apply(PageArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Grid1MPageRepeat)->Apply(PageArgs)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory a session adds while it holds the grid open on the table
// and has shown the first, the middle and the last page.
void BM_Grid1MSessionMemory(benchmark::State& State) {
  People();
  const long Before = ResidentKiB();
  long Open = 0, Paged = 0;
  for (auto _ : State) {
    TGridRig Rig(People(), kPage, static_cast<TGridSort>(State.range(0)));
    benchmark::DoNotOptimize(Rig.Grid->DataReply(0, kPage));
    Open = ResidentKiB() - Before;
    benchmark::DoNotOptimize(Rig.Grid->DataReply(StartOf(1), kPage));
    benchmark::DoNotOptimize(Rig.Grid->DataReply(StartOf(2), kPage));
    Paged = ResidentKiB() - Before;
  }
  State.counters["rss_kib_first_page"] = static_cast<double>(Open);
  State.counters["rss_kib_after_3_pages"] = static_cast<double>(Paged);
}
BENCHMARK(BM_Grid1MSessionMemory)->ArgName("sort")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
