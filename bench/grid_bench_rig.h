#pragma once
// The grid benchmarks' fixture: a table of people in SQLite (six columns,
// built once in the temp folder in one transaction, deleted with the
// object) and a paged data-set grid on a query of it, inside a bench
// session, optionally sorted as a browser's sort text asks.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench_session.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_db_grid_columns.h"
#include "js/thread_scope.h"
#include "platform/sqlite_query.h"

namespace zeb::bench {

class TPeopleTable {
 public:
  explicit TPeopleTable(int Rows) : FRows(Rows) {
    FPath = (std::filesystem::temp_directory_path() /
             ("zeb_bench_grid_" + std::to_string(Rows) + "_" + std::to_string(::getpid()) + ".db"))
                .string();
    std::filesystem::remove(FPath);
    Db = std::make_unique<TSQLiteDatabase>(FPath);
    Db->Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER, city TEXT, "
                "born DATE, score REAL)");
    Db->Execute("BEGIN");
    Db->Execute("INSERT INTO people (name, age, city, born, score) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                "SELECT i + 1 FROM n WHERE i < " + std::to_string(Rows) + ") SELECT printf('Person %07d', "
                "(i * 7919) % 1000003), (i * 37) % 100, "
                "CASE i % 3 WHEN 0 THEN 'Bern' WHEN 1 THEN 'Basel' ELSE 'Chur' END, "
                "date('1950-01-01', '+' || (i % 25000) || ' days'), i * 0.25 FROM n");
    Db->Execute("COMMIT");
  }
  ~TPeopleTable() {
    Db.reset();
    std::filesystem::remove(FPath);
  }
  TPeopleTable(const TPeopleTable&) = delete;
  TPeopleTable& operator=(const TPeopleTable&) = delete;

  int Rows() const { return FRows; }
  std::unique_ptr<TSQLiteQuery> Open() {
    auto Q = std::make_unique<TSQLiteQuery>(Db.get());
    Q->SetSQL("SELECT id, name, age, city, born, score FROM people");
    Q->Open();
    return Q;
  }

  std::unique_ptr<TSQLiteDatabase> Db;

 private:
  int FRows;
  std::string FPath;
};

enum class TGridSort { None, IdDesc, NameAsc };

// A paged grid on a query of the table, in a session context.
struct TGridRig {
  BenchRequest Request;
  BenchSession Session;
  std::unique_ptr<TComponent> Form;
  std::unique_ptr<TSQLiteQuery> Query;
  TDataSource Source;
  TZebDBGrid* Grid = nullptr;

  TGridRig(TPeopleTable& Table, int PageSize, TGridSort Sort = TGridSort::None) : FSort(Sort) {
    Session.BeginRequest(&Request);
    Form = std::make_unique<TComponent>();
    Grid = new TZebDBGrid(Form.get());
    Grid->WebOptions().Paged = true;
    Grid->WebOptions().PageSize = PageSize;
    Grid->SetDataSource(&Source);
    Attach(Table.Open());
  }
  ~TGridRig() {
    Form.reset();
    Source.SetDataSet(nullptr);
    Query.reset();
    Session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }
  TGridRig(const TGridRig&) = delete;
  TGridRig& operator=(const TGridRig&) = delete;

  // A new query (nullptr: none); the sort goes through the grid as a
  // browser's sort text.
  void Attach(std::unique_ptr<TSQLiteQuery> Q) {
    Source.SetDataSet(Q.get());
    Query = std::move(Q);
    if (!Query || FSort == TGridSort::None) return;
    const char* Field = FSort == TGridSort::IdDesc ? "id" : "name";
    const char* Direction = FSort == TGridSort::IdDesc ? "desc" : "asc";
    TZebDBGridColumns& Shown = Grid->ShownColumns();
    for (int I = 0; I < Shown.Count(); ++I)
      if (Shown.Items(I).FieldName() == Field) {
        Grid->ApplySort("");  // forget the last text: the new query is unsorted
        Grid->ApplySort("[{\"property\":\"" + std::to_string(Shown.Items(I).ColID()) + "\",\"direction\":\"" +
                        Direction + "\"}]");
      }
  }

 private:
  TGridSort FSort;
};

}  // namespace zeb::bench
