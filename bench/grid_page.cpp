// The data-set grid's data replies over SQLite (a table of 1,000 people with
// six columns): the time and bytes of a page of 100 rows, and the time to
// page to row 900. "Cold" runs open a new query each time, so that the
// record count and the rows are read from the database; "warm" runs reuse
// the query's page cache.
#include <benchmark/benchmark.h>

#include <string>

#include "grid_bench_rig.h"

namespace {

using namespace zeb;
using bench::TGridRig;
using bench::TPeopleTable;

TPeopleTable& People() {
  static TPeopleTable Instance(1000);
  return Instance;
}

void PageReply(benchmark::State& State, int Start, bool Cold) {
  TGridRig Rig(People(), 100);
  std::size_t Bytes = 0;
  for (auto _ : State) {
    if (Cold) {
      State.PauseTiming();
      Rig.Attach(nullptr);
      State.ResumeTiming();
      Rig.Attach(People().Open());
    }
    const std::string Reply = Rig.Grid->DataReply(Start, 100);
    Bytes = Reply.size();
    benchmark::DoNotOptimize(Bytes);
  }
  State.counters["reply_bytes"] = static_cast<double>(Bytes);
  State.SetItemsProcessed(State.iterations() * 100);
}

void BM_DBGridPage100Warm(benchmark::State& State) { PageReply(State, 0, false); }
void BM_DBGridPage100Cold(benchmark::State& State) { PageReply(State, 0, true); }
void BM_DBGridPageToRow900Warm(benchmark::State& State) { PageReply(State, 900, false); }
void BM_DBGridPageToRow900Cold(benchmark::State& State) { PageReply(State, 900, true); }
BENCHMARK(BM_DBGridPage100Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DBGridPage100Cold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DBGridPageToRow900Warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DBGridPageToRow900Cold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
