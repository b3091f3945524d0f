#pragma once
// A connection to an SQLite database and its prepared statements, with values
// bound as parameters (never pasted into SQL text) and every failure raised as
// ESQLiteError carrying SQLite's own message.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zeb {

class ESQLiteError : public EDatabaseError {
 public:
  ESQLiteError(const std::string& message, int code) : EDatabaseError(message), FCode(code) {}
  int Code() const noexcept { return FCode; }  // SQLite's (extended) result code

 private:
  int FCode;
};

// "name" -> "\"name\"" with inner quotes doubled; throws for names holding
// NUL characters. The one way identifiers enter SQL text.
std::string QuoteIdentifier(std::string_view name);

class TSQLiteDatabase {
 public:
  // Opens (creating when missing) the database file; ":memory:" for a private
  // in-memory database. Waits up to `busyTimeoutMs` for other writers.
  explicit TSQLiteDatabase(const std::string& path, int busyTimeoutMs = 5000);
  TSQLiteDatabase(const TSQLiteDatabase&) = delete;
  TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;
  ~TSQLiteDatabase();

  sqlite3* Handle() const noexcept { return FDb; }
  // Runs statements that return no rows (schema, transactions); values go
  // through `params` as ?1, ?2...
  void Execute(std::string_view sql, const std::vector<TDataValue>& params = {});
  // Throws ESQLiteError with the connection's last message.
  [[noreturn]] void Fail(int code) const;
  // Gives the cached pages nobody uses back to the heap (after a large sort,
  // say); the connection reads them again when it needs them.
  void ReleaseMemory() noexcept;

 private:
  sqlite3* FDb = nullptr;
};

// One prepared statement. Prepare refuses text holding more than one
// statement, so nothing can ride along after a semicolon.
class TSQLiteStatement {
 public:
  TSQLiteStatement(TSQLiteDatabase& db, std::string_view sql);
  TSQLiteStatement(const TSQLiteStatement&) = delete;
  TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;
  ~TSQLiteStatement();

  sqlite3_stmt* Handle() const noexcept { return FStmt; }
  // The text of this one statement (without what followed it).
  std::string SQL() const;
  int ParamCount() const noexcept;
  // "" for a plain "?"; otherwise the name with its prefix (":x", "?3").
  std::string ParamName(int index) const;
  void Bind(int index, const TDataValue& value);  // 1-based
  // Binds a named parameter when the statement has it; false otherwise.
  bool BindNamed(const std::string& name, const TDataValue& value);
  // Application parameters: a plain "?" takes positional[index - 1], "?NNN"
  // positional[NNN - 1], a named one named[name]; names in `skip` are left for
  // the caller. Throws when a parameter has no value.
  void BindAll(const std::vector<TDataValue>& positional, const std::map<std::string, TDataValue>& named,
               std::string_view skipPrefix = {});

  bool Step();  // true: a row is ready
  void Reset();
  int ColumnCount() const noexcept;
  std::string ColumnName(int column) const;
  std::string ColumnDeclType(int column) const;   // "" for expressions
  std::string ColumnOriginTable(int column) const;
  std::string ColumnOriginName(int column) const;
  TDataValue Column(int column) const;            // by SQLite's storage class
  bool ReadOnly() const noexcept;

 private:
  TSQLiteDatabase& FDb;
  sqlite3_stmt* FStmt = nullptr;
};

}  // namespace zeb
