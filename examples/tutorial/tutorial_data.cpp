#include "tutorial_data.h"

#include <filesystem>
#include <mutex>

#include "platform/sqlite_database.h"
#include "server/path_translation.h"

namespace tutorial {

using namespace zeb;

std::string TutorialDatabasePath() { return ExecutableFolder() + "data/tutorial.db"; }

void PrepareTutorialDatabase(const std::string& Path) {
  // One preparation at a time in this process; SQLite's own locking covers
  // other processes sharing the folder (the transaction below).
  static std::mutex Lock;
  std::lock_guard<std::mutex> Guard(Lock);
  std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
  TSQLiteDatabase Db(Path);
  Db.Execute("BEGIN IMMEDIATE");
  try {
    Db.Execute(
        "CREATE TABLE IF NOT EXISTS products ("
        "id INTEGER PRIMARY KEY, name TEXT NOT NULL, category TEXT NOT NULL, "
        "price REAL NOT NULL CHECK (price >= 0), stock INTEGER NOT NULL CHECK (stock >= 0))");
    bool Empty = false;
    {
      TSQLiteStatement Count(Db, "SELECT COUNT(*) FROM products");
      Count.Step();
      Empty = Count.Column(0).AsInteger() == 0;
    }
    if (Empty) {
      // Generated rows: names in order, the other columns spread so that
      // sorting by any of them reorders the list.
      Db.Execute(
          "INSERT INTO products (name, category, price, stock) "
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
          "SELECT printf('Product %03d', i), "
          "CASE i % 4 WHEN 0 THEN 'Tools' WHEN 1 THEN 'Garden' WHEN 2 THEN 'Kitchen' ELSE 'Office' END, "
          "((i * 37) % 500) / 10.0 + 0.5, (i * 13) % 120 FROM n",
          {TDataValue(kSampleProducts)});
    }
    Db.Execute("COMMIT");
  } catch (...) {
    Db.Execute("ROLLBACK");
    throw;
  }
}

}  // namespace tutorial
