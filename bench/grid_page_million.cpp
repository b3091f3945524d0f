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

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_session.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_db_grid_columns.h"
#include "js/thread_scope.h"
#include "platform/sqlite_query.h"

namespace {

using namespace zeb;

constexpr int kRows = 1'000'000;
constexpr int kPage = 100;

class TMillionPeople {
 public:
  TMillionPeople() {
    FPath = (std::filesystem::temp_directory_path() / ("zeb_bench_grid_1m_" + std::to_string(::getpid()) + ".db"))
                .string();
    std::filesystem::remove(FPath);
    Db = std::make_unique<TSQLiteDatabase>(FPath);
    Db->Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER, city TEXT, "
                "born DATE, score REAL)");
    Db->Execute("BEGIN");
    Db->Execute("INSERT INTO people (name, age, city, born, score) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                "SELECT i + 1 FROM n WHERE i < " + std::to_string(kRows) + ") SELECT printf('Person %07d', "
                "(i * 7919) % 1000003), (i * 37) % 100, "
                "CASE i % 3 WHEN 0 THEN 'Bern' WHEN 1 THEN 'Basel' ELSE 'Chur' END, "
                "date('1950-01-01', '+' || (i % 25000) || ' days'), i * 0.25 FROM n");
    Db->Execute("COMMIT");
  }
  ~TMillionPeople() {
    Db.reset();
    std::filesystem::remove(FPath);
  }
  std::unique_ptr<TSQLiteQuery> Open() {
    auto Q = std::make_unique<TSQLiteQuery>(Db.get());
    Q->SetSQL("SELECT id, name, age, city, born, score FROM people");
    Q->Open();
    return Q;
  }
  std::unique_ptr<TSQLiteDatabase> Db;

 private:
  std::string FPath;
};

TMillionPeople& People() {
  static TMillionPeople Instance;
  return Instance;
}

long ResidentKiB() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmRSS:", 0) == 0) return std::stol(Line.substr(6));
  return -1;
}

enum class TSort { None, IdDesc, NameAsc };

// A paged grid of 100 rows on a query, in a session context.
struct TGridRig {
  bench::BenchRequest Request;
  bench::BenchSession Session;
  std::unique_ptr<TComponent> Form;
  std::unique_ptr<TSQLiteQuery> Query;
  TDataSource Source;
  TZebDBGrid* Grid = nullptr;
  explicit TGridRig(TSort Sort) : FSort(Sort) {
    Session.BeginRequest(&Request);
    Form = std::make_unique<TComponent>();
    Grid = new TZebDBGrid(Form.get());
    Grid->WebOptions().Paged = true;
    Grid->WebOptions().PageSize = kPage;
    Grid->SetDataSource(&Source);
    Attach(People().Open());
  }
  // A new query; the sort goes through the grid as a browser's sort text.
  void Attach(std::unique_ptr<TSQLiteQuery> Q) {
    Source.SetDataSet(Q.get());
    Query = std::move(Q);
    if (!Query || FSort == TSort::None) return;
    const char* Field = FSort == TSort::IdDesc ? "id" : "name";
    const char* Direction = FSort == TSort::IdDesc ? "desc" : "asc";
    TZebDBGridColumns& Shown = Grid->ShownColumns();
    for (int I = 0; I < Shown.Count(); ++I)
      if (Shown.Items(I).FieldName() == Field) {
        Grid->ApplySort("");  // forget the last text: the new query is unsorted
        Grid->ApplySort("[{\"property\":\"" + std::to_string(Shown.Items(I).ColID()) + "\",\"direction\":\"" +
                        Direction + "\"}]");
      }
  }
  ~TGridRig() {
    Form.reset();
    Source.SetDataSet(nullptr);
    Query.reset();
    Session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }

 private:
  TSort FSort;
};

int StartOf(int Which) { return Which == 0 ? 0 : Which == 1 ? kRows / 2 : kRows - kPage; }

void PageReply(benchmark::State& State, bool Fresh) {
  const int Start = StartOf(static_cast<int>(State.range(0)));
  TGridRig Rig(static_cast<TSort>(State.range(1)));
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
    TGridRig Rig(static_cast<TSort>(State.range(0)));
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
