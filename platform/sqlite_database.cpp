// Thin RAII layer over the SQLite C interface.

#include "platform/sqlite_database.h"

#include <sqlite3.h>

#include <cstdlib>

namespace zeb {

// Wraps the name in double quotes and doubles each quote inside it, so SQLite reads the result as
// one identifier whatever it holds: my"col becomes "my""col". A NUL would cut the text short once
// it reaches the C interface, so such a name is refused.
std::string QuoteIdentifier(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) throw EDatabaseError("Invalid identifier");
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

TSQLiteDatabase::TSQLiteDatabase(const std::string& path, int busyTimeoutMs) {
  // SQLITE_OPEN_CREATE makes a missing file into a new empty database rather than an error.
  const int rc = sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // On failure SQLite may still hand back a handle that holds the message and has to be closed.
    // When no handle comes back, the text comes from the result code alone.
    std::string message = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(rc);
    sqlite3_close(FDb);
    FDb = nullptr;
    throw ESQLiteError("Cannot open database '" + path + "': " + message, rc);
  }
  // From here on, the codes given to Fail and kept in ESQLiteError are extended ones, which tell
  // apart cases such as the different kinds of constraint failure.
  sqlite3_extended_result_codes(FDb, 1);
  // While another connection holds a lock, SQLite retries for up to this many milliseconds before
  // a step reports the database as busy.
  sqlite3_busy_timeout(FDb, busyTimeoutMs);
}

// The _v2 close lets the handle go even while statements are still unfinalized; SQLite finishes
// closing once the last one is finalized.
TSQLiteDatabase::~TSQLiteDatabase() { sqlite3_close_v2(FDb); }

void TSQLiteDatabase::Fail(int code) const { throw ESQLiteError(sqlite3_errmsg(FDb), code); }

void TSQLiteDatabase::ReleaseMemory() noexcept { sqlite3_db_release_memory(FDb); }

// Any rows the statement returns are stepped through and dropped. Because the named map is empty,
// a named parameter in the text makes BindAll throw.
void TSQLiteDatabase::Execute(std::string_view sql, const std::vector<TDataValue>& params) {
  TSQLiteStatement st(*this, sql);
  st.BindAll(params, {});
  while (st.Step()) {
  }
}

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& db, std::string_view sql) : FDb(db) {
  const char* tail = nullptr;
  // The tail is left at the first character after the statement SQLite prepared.
  const int rc = sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &FStmt, &tail);
  if (rc != SQLITE_OK) db.Fail(rc);
  // SQLite prepares text holding only whitespace or comments to a null statement and reports no
  // error.
  if (!FStmt) throw EDatabaseError("Empty SQL statement");
  const char* end = sql.data() + sql.size();
  // Separators after the first statement are skipped. The first other character is tested once,
  // and then the loop ends.
  for (const char* p = tail; p && p < end; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') continue;
    // Whatever follows must not be a second statement (comments alone are fine).
    sqlite3_stmt* next = nullptr;
    const char* rest = nullptr;
    const int rc2 = sqlite3_prepare_v2(db.Handle(), p, static_cast<int>(end - p), &next, &rest);
    // "SELECT 1; DROP TABLE t" yields a second statement and is refused. "SELECT 1; -- done"
    // prepares to nothing and is accepted. Text that fails to prepare is refused as well.
    const bool another = rc2 != SQLITE_OK || next != nullptr;
    sqlite3_finalize(next);
    if (another) {
      // A constructor that throws gets no destructor call, so the first statement has to be
      // finalized here.
      sqlite3_finalize(FStmt);
      FStmt = nullptr;
      throw EDatabaseError("Only one SQL statement is allowed");
    }
    break;
  }
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(FStmt); }

std::string TSQLiteStatement::SQL() const {
  const char* text = sqlite3_sql(FStmt);
  return text ? text : "";
}

int TSQLiteStatement::ParamCount() const noexcept { return sqlite3_bind_parameter_count(FStmt); }

std::string TSQLiteStatement::ParamName(int index) const {
  const char* n = sqlite3_bind_parameter_name(FStmt, index);
  return n ? n : "";
}

void TSQLiteStatement::Bind(int index, const TDataValue& v) {
  int rc = SQLITE_OK;
  switch (v.Kind()) {
    case TDataKind::Null: rc = sqlite3_bind_null(FStmt, index); break;
    case TDataKind::Boolean:
    // Booleans are stored as 0 or 1 integers.
    case TDataKind::Integer: rc = sqlite3_bind_int64(FStmt, index, v.AsInteger()); break;
    case TDataKind::Float: rc = sqlite3_bind_double(FStmt, index, v.AsFloat()); break;
    case TDataKind::DateTime:
    case TDataKind::String: {
      const std::string s = v.AsString();
      // SQLITE_TRANSIENT makes SQLite copy the bytes, which matters because s goes away when this
      // case ends. Date-times go in as their string form.
      rc = sqlite3_bind_text64(FStmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case TDataKind::Blob: {
      const std::string b = v.AsBytes();
      rc = sqlite3_bind_blob64(FStmt, index, b.data(), b.size(), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) FDb.Fail(rc);
}

bool TSQLiteStatement::BindNamed(const std::string& name, const TDataValue& value) {
  const int index = sqlite3_bind_parameter_index(FStmt, name.c_str());
  if (index == 0) return false;
  Bind(index, value);
  return true;
}

void TSQLiteStatement::BindAll(const std::vector<TDataValue>& positional,
                               const std::map<std::string, TDataValue>& named, std::string_view skipPrefix) {
  const int count = ParamCount();
  for (int i = 1; i <= count; ++i) {
    const std::string name = ParamName(i);
    // Parameters with the skip prefix are left unbound here, so the caller can set them with
    // BindNamed.
    if (!skipPrefix.empty() && name.starts_with(skipPrefix)) continue;
    if (name.empty() || name[0] == '?') {
      // A plain "?" takes the value at its own index, and "?NNN" takes value NNN. For example,
      // "?3" with only two positional values throws.
      long n = name.empty() ? i : std::strtol(name.c_str() + 1, nullptr, 10);
      if (n < 1 || n > static_cast<long>(positional.size()))
        throw EDatabaseError("No value for parameter " + (name.empty() ? "?" + std::to_string(i) : name));
      Bind(i, positional[n - 1]);
      continue;
    }
    // Names are looked up with their prefix, so map keys must be written like ":name".
    auto it = named.find(name);
    if (it == named.end()) throw EDatabaseError("No value for parameter " + name);
    Bind(i, it->second);
  }
}

bool TSQLiteStatement::Step() {
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Fail never returns, so every code other than ROW and DONE ends as an ESQLiteError.
  FDb.Fail(rc);
}

void TSQLiteStatement::Reset() {
  // Bindings are cleared as well, so every parameter must be bound again before the next Step, or
  // it reads as NULL.
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

int TSQLiteStatement::ColumnCount() const noexcept { return sqlite3_column_count(FStmt); }

namespace {
// Null strings from SQLite, such as the origin table of an expression column, become "".
std::string Text(const char* s) { return s ? s : ""; }
}  // namespace

std::string TSQLiteStatement::ColumnName(int c) const { return Text(sqlite3_column_name(FStmt, c)); }
std::string TSQLiteStatement::ColumnDeclType(int c) const { return Text(sqlite3_column_decltype(FStmt, c)); }
std::string TSQLiteStatement::ColumnOriginTable(int c) const { return Text(sqlite3_column_table_name(FStmt, c)); }
std::string TSQLiteStatement::ColumnOriginName(int c) const { return Text(sqlite3_column_origin_name(FStmt, c)); }
bool TSQLiteStatement::ReadOnly() const noexcept { return sqlite3_stmt_readonly(FStmt) != 0; }

TDataValue TSQLiteStatement::Column(int c) const {
  switch (sqlite3_column_type(FStmt, c)) {
    case SQLITE_INTEGER: return TDataValue(static_cast<int64_t>(sqlite3_column_int64(FStmt, c)));
    case SQLITE_FLOAT: return TDataValue(sqlite3_column_double(FStmt, c));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, c));
      return TDataValue(std::string(p, sqlite3_column_bytes(FStmt, c)));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(FStmt, c));
      const int n = sqlite3_column_bytes(FStmt, c);
      // A zero-length blob can come back as a null pointer, which becomes an empty blob.
      return TDataValue(TBlob{std::string(p ? p : "", p ? n : 0)});
    }
    // SQLITE_NULL gives a null TDataValue.
    default: return TDataValue();
  }
}

}  // namespace zeb
