// The data-set grid's data replies over SQLite (a table of 1,000 people with
// six columns): the time and bytes of a page of 100 rows, and the time to
// page to row 900. "Cold" runs open a new query each time, so that the
// record count and the rows are read from the database; "warm" runs reuse
// the query's page cache.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_session.h"
#include "controls/zeb_db_grid.h"
#include "js/thread_scope.h"
#include "platform/sqlite_query.h"

namespace {

using namespace zeb;

class TPeople {
 public:
  TPeople() {
    FPath = (std::filesystem::temp_directory_path() / ("zeb_bench_grid_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(FPath);
    Db = std::make_unique<TSQLiteDatabase>(FPath);
    Db->Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER, city TEXT, "
                "born DATE, score REAL)");
    Db->Execute("INSERT INTO people (name, age, city, born, score) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                "SELECT i + 1 FROM n WHERE i < 1000) SELECT printf('Person %04d', i), (i * 37) % 100, "
                "CASE i % 3 WHEN 0 THEN 'Bern' WHEN 1 THEN 'Basel' ELSE 'Chur' END, "
                "date('1950-01-01', '+' || (i * 11) || ' days'), i * 0.25 FROM n");
  }
  ~TPeople() {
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

TPeople& People() {
  static TPeople Instance;
  return Instance;
}

// A paged grid of 100 rows on a query, in a session context.
struct TGridRig {
  bench::BenchRequest Request;
  bench::BenchSession Session;
  std::unique_ptr<TComponent> Form;
  std::unique_ptr<TSQLiteQuery> Query;
  TDataSource Source;
  TZebDBGrid* Grid = nullptr;
  TGridRig() {
    Session.BeginRequest(&Request);
    Form = std::make_unique<TComponent>();
    Grid = new TZebDBGrid(Form.get());
    Grid->WebOptions().Paged = true;
    Grid->WebOptions().PageSize = 100;
    Grid->SetDataSource(&Source);
    Attach(People().Open());
  }
  void Attach(std::unique_ptr<TSQLiteQuery> Q) {
    Source.SetDataSet(Q.get());
    Query = std::move(Q);
  }
  ~TGridRig() {
    Form.reset();
    Source.SetDataSet(nullptr);
    Query.reset();
    Session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }
};

void PageReply(benchmark::State& State, int Start, bool Cold) {
  TGridRig Rig;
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
