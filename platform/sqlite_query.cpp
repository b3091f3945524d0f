// Sortable, editable data set over one SQLite SELECT: settings, opening,
// records by key and writes. Pages and positions: sqlite_query_pages.cpp.

#include "platform/sqlite_query.h"

#include <algorithm>

#include "platform/sqlite_connection.h"

namespace zeb {

namespace {

// Subtracting this from a Julian day number gives a TDateTime day count: 2415020.0 becomes 1.5,
// one and a half days after the epoch named here.
constexpr double kJulianDayOfEpoch = 2415018.5;  // 1899-12-30 00:00

// Field type from a declared column type, by SQLite's affinity rules with the
// date, time and boolean names added.
TFieldType TypeFromDecl(const std::string& decl, int& size) {
  // Matching is by substring of the upper-cased declared type, so the order of the tests decides
  // the result. "DATETIME" also contains "DATE" and "TIME", so it is tested first.
  const std::string d = UpperCase(decl);
  size = 0;
  // An empty declared type, as an expression column has, is settled later from a row value.
  if (d.empty()) return ftUnknown;
  auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
  if (has("BOOL")) return ftBoolean;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("INT")) return ftInteger;
  if (has("CHAR") || has("CLOB") || has("TEXT")) {
    size_t open = d.find('(');
    // "VARCHAR(40)" gives ftString with size 40. With no bracket, or a negative number, the size
    // stays 0.
    if (open != std::string::npos) size = std::max(0, std::atoi(d.c_str() + open + 1));
    return ftString;
  }
  if (has("BLOB")) return ftBlob;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) return ftFloat;
  // Declared names that match none of the tests are read as strings.
  return ftString;
}

TFieldType TypeFromValue(const TDataValue& v) {
  switch (v.Kind()) {
    case TDataKind::Integer: return ftInteger;
    case TDataKind::Float: return ftFloat;
    case TDataKind::Blob: return ftBlob;
    // Null, string and all other kinds become ftString.
    default: return ftString;
  }
}

bool IsRowidName(std::string_view name) {
  return SameText(name, "rowid") || SameText(name, "_rowid_") || SameText(name, "oid");
}

// Whether the statement orders its rows itself: ORDER BY outside brackets,
// string literals, quoted names and comments.
bool HasOwnOrderBy(std::string_view sql) {
  // Depth counts round brackets, so ORDER BY inside a subquery or an OVER clause is ignored.
  // "SELECT * FROM (SELECT a FROM t ORDER BY a)" gives false.
  int depth = 0;
  std::string previous;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    // Quoted text is skipped. A doubled quote stays inside the text, except in square brackets,
    // which end at the first ']'.
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      for (++i; i < sql.size(); ++i)
        if (sql[i] == close) {
          if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
            ++i;
            continue;
          }
          break;
        }
      // This steps past the closing character. Clearing previous keeps a quoted "ORDER" from
      // pairing with a later BY.
      ++i;
      previous.clear();
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else if (c == '(' || c == ')') {
      depth += c == '(' ? 1 : -1;
      ++i;
      previous.clear();
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') {
      std::size_t end = i;
      while (end < sql.size() && ((sql[end] >= 'A' && sql[end] <= 'Z') || (sql[end] >= 'a' && sql[end] <= 'z') ||
                                  (sql[end] >= '0' && sql[end] <= '9') || sql[end] == '_' || sql[end] == '$'))
        ++end;
      const std::string word = UpperCase(sql.substr(i, end - i));
      if (depth == 0 && previous == "ORDER" && word == "BY") return true;
      previous = word;
      i = end;
    } else {
      // Whitespace keeps the previous word, while any other symbol, such as a comma, breaks the
      // pair.
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') previous.clear();
      ++i;
    }
  }
  return false;
}

}  // namespace

const TPublishedClass& TSQLiteQuery::StaticPublished() {
  using C = TSQLiteQuery;
  // The range given for PageSize matches the clamp in SetPageSize.
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TDataSet::StaticPublished())
          .Component("Connection", &C::Connection, &C::SetConnection)
          .Strings("SQL", &C::SQLLines, &C::SetSQLLines)
          .Str("UpdateTable", &C::UpdateTableSetting, [](C& q, const std::string& v) { q.SetUpdateTable(v); })
          .Str("KeyFields", &C::KeyFieldsText, &C::SetKeyFieldsText)
          .Int("PageSize", &C::PageSize, &C::SetPageSize, 1, 100000)
          .Build();
  return Table;
}

TSQLiteQuery::~TSQLiteQuery() {
  // Marked first: the notices of the closing reach handlers, which see it
  // going; what they raise cannot leave a destructor.
  Destroying();
  // A destructor must not throw, so failures during the closing are dropped.
  try {
    Close();
  } catch (...) {
  }
  // After Close the query is inactive, so CheckClosed in SetConnection passes and the query leaves
  // the connection's list.
  SetConnection(nullptr);
}

// Settings --------------------------------------------------------------------

void TSQLiteQuery::CheckClosed() const {
  // Every setting of the statement, its parameters, the update table, the keys and the page size
  // goes through this check. SetMaxCachedPages does not.
  if (Active()) throw EDatabaseError("Cannot change the query of an open dataset");
}

void TSQLiteQuery::SetDatabase(TSQLiteDatabase* db) { CheckClosed(); FDb = db; }

void TSQLiteQuery::SetConnection(TSQLiteConnection* connection) {
  // Setting the same connection again does nothing, even while the query is open.
  if (connection == FConnection) return;
  CheckClosed();
  if (FConnection) {
    // The query leaves the old connection's list and stops its free notices, so that connection no
    // longer closes or notifies it.
    std::erase(FConnection->FQueries, this);
    FConnection->RemoveFreeNotification(this);
    FDb = nullptr;  // it was the connection's
  }
  FConnection = connection;
  if (FConnection) {
    // The list lets the connection close this query before the connection itself closes. The free
    // notice brings opRemove to Notification when the connection is destroyed.
    FConnection->FQueries.push_back(this);
    FConnection->FreeNotification(this);
  }
}

void TSQLiteQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  // The connection is going, so the query closes and forgets it and its database. The query is not
  // erased from the connection's list here.
  if (operation == opRemove && component == FConnection) {
    Close();
    FConnection = nullptr;
    FDb = nullptr;
  }
}

void TSQLiteQuery::SetSQL(std::string sql) { CheckClosed(); FSQL = std::move(sql); }

const TStringList& TSQLiteQuery::SQLLines() const {
  // The line list is rebuilt from FSQL on each call, so it always matches the last SetSQL.
  FSQLLines.SetText(FSQL);
  return FSQLLines;
}

void TSQLiteQuery::SetSQLLines(const TStringList& lines) {
  std::string sql;
  // Lines are joined with "\n" and no trailing break: {"SELECT *", "FROM t"} gives "SELECT *\nFROM
  // t".
  for (int i = 0; i < lines.Count(); ++i) sql += (i ? "\n" : "") + lines[i];
  SetSQL(std::move(sql));
}

void TSQLiteQuery::SetParams(std::vector<TDataValue> values) { CheckClosed(); FParams = std::move(values); }
void TSQLiteQuery::SetParam(const std::string& name, TDataValue value) {
  CheckClosed();
  FNamedParams[name] = std::move(value);
}
void TSQLiteQuery::SetUpdateTable(std::string table) { CheckClosed(); FUpdateTableSetting = std::move(table); }
void TSQLiteQuery::SetKeyFields(std::vector<std::string> columns) { CheckClosed(); FKeySetting = std::move(columns); }

std::string TSQLiteQuery::KeyFieldsText() const {
  std::string text;
  // Keys are joined with ';', the form that SetKeyFieldsText reads back.
  for (const std::string& k : FKeySetting) text += (text.empty() ? "" : ";") + k;
  return text;
}

void TSQLiteQuery::SetKeyFieldsText(const std::string& names) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  // The text is split on ';', each name is trimmed of spaces, and empty names are dropped: " id ;
  // ;code;" gives {"id", "code"}. The loop runs while start <= size, so the last segment is read
  // too.
  while (start <= names.size()) {
    std::size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string name = names.substr(start, end - start);
    // For a name of only spaces, find_first_not_of gives npos, and the whole string is cleared.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    if (!name.empty()) columns.push_back(std::move(name));
    start = end + 1;
  }
  SetKeyFields(std::move(columns));
}

void TSQLiteQuery::SetPageSize(int rows) {
  CheckClosed();
  FPageSize = std::clamp(rows, 1, 100000);
}
// There is no CheckClosed here, so the cache limit may change while the query is open. It is
// always at least one page.
void TSQLiteQuery::SetMaxCachedPages(int pages) { FMaxPages = std::max(1, pages); }

std::string TSQLiteQuery::Wrapped() const {
  std::string sql = FStatement;
  // Trailing semicolons and whitespace are dropped so the statement can stand as a subquery:
  // "SELECT * FROM t;\n" becomes "(\nSELECT * FROM t\n)".
  while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ' || sql.back() == '\n' ||
                          sql.back() == '\r' || sql.back() == '\t'))
    sql.pop_back();
  return "(\n" + sql + "\n)";  // line breaks so a trailing comment cannot swallow the bracket
}

// Parameters that start with ":zeb_" are the query's own key and value slots, and they are bound
// by name after this.
void TSQLiteQuery::BindQuery(TSQLiteStatement& st) const { st.BindAll(FParams, FNamedParams, ":zeb_"); }

void TSQLiteQuery::BindAll(TSQLiteStatement& st, const TBinds& binds) const {
  BindQuery(st);
  // BindNamed ignores names the statement lacks, so one bind list can serve statements that use
  // only part of it.
  for (const auto& [name, value] : binds) st.BindNamed(name, value);
}

// Opening ---------------------------------------------------------------------

std::vector<TFieldDef> TSQLiteQuery::InternalOpen() {
  // The connection's database is opened here when first needed, and this may throw ESQLiteError.
  if (FConnection) FDb = &FConnection->Database();
  if (!FDb) throw EDatabaseError("No database");
  if (FSQL.empty()) throw EDatabaseError("No SQL statement");
  TSQLiteStatement st(*FDb, FSQL);
  // A statement with no result columns is refused, as is one that writes, such as INSERT ...
  // RETURNING.
  if (st.ColumnCount() == 0 || !st.ReadOnly()) throw EDatabaseError("The query must be a SELECT statement");
  // Parameters are bound here because the type peek below steps this statement.
  st.BindAll(FParams, FNamedParams);
  // FStatement keeps the one statement SQLite prepared, without anything that followed it. Wrapped
  // builds later statements from it.
  FStatement = st.SQL();
  FOwnOrder = HasOwnOrderBy(FStatement);
  FColumns.clear();
  bool peek = false;
  std::vector<int> sizes;
  for (int c = 0; c < st.ColumnCount(); ++c) {
    TColumn col;
    col.Name = st.ColumnName(c);
    col.OriginTable = st.ColumnOriginTable(c);
    col.OriginName = st.ColumnOriginName(c);
    int size = 0;
    col.Type = TypeFromDecl(st.ColumnDeclType(c), size);
    peek = peek || col.Type == ftUnknown;
    sizes.push_back(size);
    FColumns.push_back(std::move(col));
  }
  if (peek) {  // expressions: take the type of the first row's value
    // Only the first row is read. If there are no rows, every untyped column becomes a string.
    const bool row = st.Step();
    for (size_t c = 0; c < FColumns.size(); ++c)
      if (FColumns[c].Type == ftUnknown) FColumns[c].Type = row ? TypeFromValue(st.Column(static_cast<int>(c))) : ftString;
  }
  // Columns that can hold no NULL (the Seek order relies on it).
  for (TColumn& col : FColumns) {
    if (col.OriginTable.empty() || col.OriginName.empty()) continue;
    TSQLiteStatement info(*FDb, "SELECT \"notnull\", pk, type FROM pragma_table_info(?1) WHERE name = ?2");
    info.Bind(1, TDataValue(col.OriginTable));
    info.Bind(2, TDataValue(col.OriginName));
    if (!info.Step()) {
      // When the table declares no column by that name, a rowid name means the table's own rowid,
      // which is never null.
      col.NotNull = IsRowidName(col.OriginName);  // the rowid itself
      continue;
    }
    // The column counts as not null when it is declared NOT NULL, or when it is first in the
    // primary key and has type INTEGER.
    col.NotNull = info.Column(0).AsInteger() != 0 ||
                  (info.Column(1).AsInteger() == 1 && SameText(info.Column(2).AsString(), "INTEGER"));
  }
  FindUpdateTarget();
  std::vector<TFieldDef> defs;
  for (size_t c = 0; c < FColumns.size(); ++c) {
    TFieldDef def;
    def.Name = FColumns[c].Name;
    def.DataType = FColumns[c].Type;
    def.Size = sizes[c];
    // A field is writable only when the query is updatable, the field comes by name from the
    // update table, and it is not the rowid key, which SQLite assigns itself.
    const bool fromTable = FReadOnlyReason.empty() && SameText(FColumns[c].OriginTable, FUpdateTable) &&
                           !FColumns[c].OriginName.empty();
    const bool isRowid = std::find(FKeyResult.begin(), FKeyResult.end(), static_cast<int>(c)) != FKeyResult.end() &&
                         IsRowidName(FKeyColumns[0]);
    def.ReadOnly = !fromTable || isRowid;
    defs.push_back(std::move(def));
  }
  FPagesRead = 0;
  // The sort that was held before opening is applied now that the columns are known.
  SetOrder(PendingSort());
  return defs;
}

void TSQLiteQuery::FindUpdateTarget() {
  // Results of the previous open are cleared first, so a reason or key from it never survives a
  // reopen.
  FUpdateTable = FUpdateTableSetting;
  FKeyColumns.clear();
  FKeyResult.clear();
  FReadOnlyReason.clear();
  if (FUpdateTable.empty()) {
    for (const TColumn& c : FColumns) {
      // With no UpdateTable setting, every column must name the same origin table, ignoring case.
      // A single expression column, or a join taking columns from two tables, makes the query
      // read-only with this reason.
      if (c.OriginTable.empty() || (!FUpdateTable.empty() && !SameText(c.OriginTable, FUpdateTable))) {
        FUpdateTable.clear();
        FReadOnlyReason = "the query's columns do not all come from one table";
        return;
      }
      FUpdateTable = c.OriginTable;
    }
  }
  std::vector<std::pair<int, std::string>> pk;
  bool exists = false;
  {
    TSQLiteStatement info(*FDb, "SELECT name, pk FROM pragma_table_info(?1)");
    info.Bind(1, TDataValue(FUpdateTable));
    while (info.Step()) {
      exists = true;
      // The pk value is the column's position in the primary key, counting from 1. A value of 0
      // means the column is not part of the key.
      if (info.Column(1).AsInteger() > 0) pk.emplace_back(static_cast<int>(info.Column(1).AsInteger()), info.Column(0).AsString());
    }
  }
  if (!exists) {
    FReadOnlyReason = "table '" + FUpdateTable + "' not found";
    return;
  }
  std::sort(pk.begin(), pk.end());
  // The keys come from the KeyFields setting first, then from the declared primary key in key
  // order, and otherwise from the rowid.
  if (!FKeySetting.empty())
    FKeyColumns = FKeySetting;
  else if (!pk.empty())
    for (auto& [n, name] : pk) FKeyColumns.push_back(name);
  else
    FKeyColumns = {"rowid"};
  for (const std::string& key : FKeyColumns) {
    int found = -1;
    for (size_t c = 0; c < FColumns.size() && found < 0; ++c) {
      const TColumn& col = FColumns[c];
      const bool fromTable = SameText(col.OriginTable, FUpdateTable);
      // A rowid key also matches a result column named rowid, _rowid_ or oid, whatever its origin.
      if ((fromTable && SameText(col.OriginName, key)) || (IsRowidName(key) && IsRowidName(col.Name)))
        found = static_cast<int>(c);
    }
    if (found < 0) {
      // When any key column is missing, the query is read-only and BookmarkOf bookmarks records by
      // their position.
      FKeyResult.clear();
      FReadOnlyReason = "the key column '" + key + "' of table '" + FUpdateTable + "' is not among the query's columns";
      return;
    }
    FKeyResult.push_back(found);
    FColumns[found].NotNull = FColumns[found].NotNull || IsRowidName(key);
  }
}

void TSQLiteQuery::InternalClose() {
  DropKeys();
  Invalidate();
  // A count of -1 marks the record count as unknown, and Written adjusts the count only when it is
  // known.
  FCount = -1;
  FModeKnown = false;
}

int TSQLiteQuery::ColumnByName(std::string_view name) const {
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (SameText(FColumns[c].Name, name)) return static_cast<int>(c);
  return -1;
}

// Values ------------------------------------------------------------------------

TDataValue TSQLiteQuery::FromStore(const TDataValue& raw, TFieldType type) const {
  // Nulls pass through unchanged, whatever the field type.
  if (raw.IsNull()) return raw;
  // A number in a date or time field is read as a Julian day number and converted through
  // kJulianDayOfEpoch.
  if ((type == ftDate || type == ftTime || type == ftDateTime) &&
      (raw.Kind() == TDataKind::Integer || raw.Kind() == TDataKind::Float))
    return TDataValue(TDateTime{raw.AsFloat() - kJulianDayOfEpoch});
  try {
    // Text dates and all other values go through ConvertForField.
    return ConvertForField(raw, type, {});
  } catch (const EDataValueError&) {
    return raw;  // what the store holds, unconverted, rather than nothing
  }
}

TDataValue TSQLiteQuery::ToStore(const TDataValue& v, TFieldType type) const {
  if (v.IsNull()) return v;
  switch (type) {
    // Dates and times are written as ISO text and booleans as 0 or 1, forms that FromStore reads
    // back.
    case ftDate: return TDataValue(DateToISO(v.AsDateTime()));
    case ftTime: return TDataValue(TimeToISO(v.AsDateTime()));
    case ftDateTime: return TDataValue(DateTimeToISO(v.AsDateTime()));
    case ftBoolean: return TDataValue(int64_t{v.AsBoolean() ? 1 : 0});
    default: return v;
  }
}

TBookmark TSQLiteQuery::BookmarkOf(const std::vector<TDataValue>& rawRow, int index) const {
  TBookmark b;
  if (FKeyResult.empty()) {
    // With no key, the record's position is its bookmark.
    b.Key.push_back(TDataValue(int64_t{index}));
  } else {
    // Key values are kept as stored, unconverted, so they compare equal to what SQLite returns and
    // bind back unchanged.
    for (int k : FKeyResult) b.Key.push_back(rawRow[k]);
  }
  return b;
}

std::string TSQLiteQuery::KeyCondition(const TBookmark& bookmark, const std::string& qualifier, TBinds& binds) const {
  std::string where;
  for (size_t k = 0; k < FKeyResult.size(); ++k) {
    const std::string name = ":zeb_key" + std::to_string(k);
    where += (k ? " AND " : " WHERE ") + qualifier + QuoteIdentifier(FColumns[FKeyResult[k]].Name) + " IS " + name;
    // at() throws when the bookmark holds fewer values than there are keys.
    binds.emplace_back(name, bookmark.Key.at(k));
  }
  return where;
}

bool TSQLiteQuery::InternalReadRecord(const TBookmark& bookmark, TRecordImage& image) {
  if (FKeyResult.empty()) return TDataSet::InternalReadRecord(bookmark, image);
  if (bookmark.Key.size() != FKeyResult.size()) return false;
  TBinds binds;
  // The record is read through the query itself, so a row that no longer meets the query's
  // conditions reads as missing.
  TSQLiteStatement st(*FDb, "SELECT * FROM " + Wrapped() + " AS zeb_q" + KeyCondition(bookmark, "zeb_q.", binds) +
                                " LIMIT 2");
  BindAll(st, binds);
  if (!st.Step()) return false;
  for (size_t c = 0; c < FColumns.size(); ++c) {
    image.Stored.push_back(st.Column(static_cast<int>(c)));
    image.Values.push_back(FromStore(image.Stored.back(), FColumns[c].Type));
  }
  // A cached copy of the record shows what was just read.
  for (auto& [number, page] : FPages)
    for (size_t i = 0; i < page.Bookmarks.size(); ++i)
      if (page.Bookmarks[i] == bookmark) page.Rows[i] = image.Values;
  return true;
}

// Writing -------------------------------------------------------------------------

TBookmark TSQLiteQuery::RunWrite(const std::string& sql, const TBinds& values) {
  TBookmark written;
  // The savepoint lets a write that touched no row, or several rows, be undone. It also nests
  // inside a transaction the caller already has open.
  FDb->Execute("SAVEPOINT zeb_write");
  try {
    int rows = 0;
    {
      TSQLiteStatement st(*FDb, sql);
      for (const auto& [name, value] : values) st.BindNamed(name, value);
      // Each row that RETURNING gives counts as one written record, and the first row's values
      // become the bookmark key.
      while (st.Step())
        if (rows++ == 0)
          for (int c = 0; c < st.ColumnCount(); ++c) written.Key.push_back(st.Column(c));
    }
    // No row here means the key, or the expected values, no longer match the stored record.
    if (rows == 0) throw EDatabaseError(kRecordChangedMessage);
    if (rows > 1) throw EDatabaseError("The key matches more than one record; nothing was changed");
  } catch (...) {
    try {
      // Rolling back to a savepoint keeps it open, so it is released afterwards as well.
      FDb->Execute("ROLLBACK TO zeb_write");
      FDb->Execute("RELEASE zeb_write");
    } catch (...) {
      // the original failure is the one to report
    }
    throw;
  }
  FDb->Execute("RELEASE zeb_write");
  return written;
}

void TSQLiteQuery::Written(bool rowsMoved, int countChange) {
  Invalidate();
  if (rowsMoved) {
    // Inserts, deletes and moves change record positions, so kept positions and keys are dropped.
    // A change that moves nothing only invalidates the pages.
    FMarks.clear();
    FKeysReady = false;
  }
  // For example, a known count of 10 with countChange -1 gives 9. The count never drops below 0.
  if (FCount >= 0) FCount = std::max(0, FCount + countChange);
}

TBookmark TSQLiteQuery::InternalPost(const TRecordUpdate& update) {
  TBinds values;
  std::string returning = " RETURNING ";
  // Returning the key columns in key order gives the written record's bookmark, including a rowid
  // that the insert assigned.
  for (size_t k = 0; k < FKeyColumns.size(); ++k) returning += (k ? ", " : "") + QuoteIdentifier(FKeyColumns[k]);
  std::string table = QuoteIdentifier(FUpdateTable);
  std::string columns, params, sets, expected;
  bool moves = update.Inserting;
  for (int f = 0; f < FieldCount(); ++f) {
    if (Fields(f).ReadOnly()) continue;
    // An insert writes each field that was set or holds a non-null value. An update writes only
    // modified fields.
    const bool wanted = update.Inserting ? (update.Modified[f] || !update.NewValues[f].IsNull()) : update.Modified[f];
    if (!wanted) continue;
    const std::string column = QuoteIdentifier(FColumns[f].OriginName);
    // Parameters are named by field number, so field 3 uses :zeb_v3.
    const std::string param = ":zeb_v" + std::to_string(f);
    values.emplace_back(param, ToStore(update.NewValues[f], FColumns[f].Type));
    columns += (columns.empty() ? "" : ", ") + column;
    params += (params.empty() ? "" : ", ") + param;
    sets += (sets.empty() ? "" : ", ") + column + " = " + param;
    // Any insert can move the record, and so can a change to a sort field or a key field.
    for (const TOrderTerm& t : FOrder) moves = moves || t.Column == f;
    moves = moves || std::find(FKeyResult.begin(), FKeyResult.end(), f) != FKeyResult.end();
  }
  if (update.Inserting) {
    // With no fields to write, the insert takes the table's default values.
    const std::string sql = columns.empty() ? "INSERT INTO " + table + " DEFAULT VALUES" + returning
                                            : "INSERT INTO " + table + " (" + columns + ") VALUES (" + params + ")" + returning;
    const TBookmark written = RunWrite(sql, values);
    TRecordImage image;
    // The new row is counted only when it is visible through the query.
    Written(true, InternalReadRecord(written, image) ? 1 : 0);
    return written;
  }
  if (sets.empty()) return update.Bookmark;  // nothing changed
  std::string where;
  for (size_t k = 0; k < FKeyColumns.size(); ++k) {
    where += (k ? " AND " : "") + QuoteIdentifier(FKeyColumns[k]) + " IS :zeb_k" + std::to_string(k);
    values.emplace_back(":zeb_k" + std::to_string(k), update.Bookmark.Key.at(k));
  }
  // Only while the fields still hold what the writer saw.
  for (size_t f = 0; f < update.Expected.size() && f < FColumns.size(); ++f) {
    // Expected values are checked only for fields that have an origin column. If someone else
    // changed such a field, the update matches no row and RunWrite reports the record as changed.
    if (!update.Expected[f] || FColumns[f].OriginName.empty()) continue;
    where += " AND " + QuoteIdentifier(FColumns[f].OriginName) + " IS :zeb_e" + std::to_string(f);
    values.emplace_back(":zeb_e" + std::to_string(f), *update.Expected[f]);
  }
  const TBookmark written = RunWrite("UPDATE " + table + " SET " + sets + " WHERE " + where + returning, values);
  // A row that no longer matches the query's conditions leaves it.
  TRecordImage image;
  const bool stays = InternalReadRecord(written, image);
  // A row that no longer meets the query's conditions is treated as moved and lowers the count by
  // one.
  Written(moves || !stays, stays ? 0 : -1);
  return written;
}

// The position argument is unused, because the key alone finds the row.
void TSQLiteQuery::InternalDelete(int, const TBookmark& bookmark) {
  TBinds values;
  std::string where, returning;
  for (size_t k = 0; k < FKeyColumns.size(); ++k) {
    const std::string column = QuoteIdentifier(FKeyColumns[k]);
    where += (k ? " AND " : "") + column + " IS :zeb_k" + std::to_string(k);
    // RETURNING lets RunWrite count the deleted rows, so a missing record, or a key that matches
    // several records, is reported and undone.
    returning += (k ? ", " : " RETURNING ") + column;
    values.emplace_back(":zeb_k" + std::to_string(k), bookmark.Key.at(k));
  }
  RunWrite("DELETE FROM " + QuoteIdentifier(FUpdateTable) + " WHERE " + where + returning, values);
  Written(true, -1);
}

}  // namespace zeb
