// Paged, sortable, editable data set over one SQLite SELECT.

#include "platform/sqlite_query.h"

#include <algorithm>
#include <climits>

#include "platform/string_list.h"

namespace zeb {

namespace {

constexpr double kJulianDayOfEpoch = 2415018.5;  // 1899-12-30 00:00

// Field type from a declared column type, by SQLite's affinity rules with the
// date, time and boolean names added.
TFieldType TypeFromDecl(const std::string& decl, int& size) {
  const std::string d = UpperCase(decl);
  size = 0;
  if (d.empty()) return ftUnknown;
  auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
  if (has("BOOL")) return ftBoolean;
  if (has("DATETIME") || has("TIMESTAMP")) return ftDateTime;
  if (has("DATE")) return ftDate;
  if (has("TIME")) return ftTime;
  if (has("INT")) return ftInteger;
  if (has("CHAR") || has("CLOB") || has("TEXT")) {
    size_t open = d.find('(');
    if (open != std::string::npos) size = std::max(0, std::atoi(d.c_str() + open + 1));
    return ftString;
  }
  if (has("BLOB")) return ftBlob;
  if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL")) return ftFloat;
  return ftString;
}

TFieldType TypeFromValue(const TDataValue& v) {
  switch (v.Kind()) {
    case TDataKind::Integer: return ftInteger;
    case TDataKind::Float: return ftFloat;
    case TDataKind::Blob: return ftBlob;
    default: return ftString;
  }
}

const char* kInternalPrefix = ":zeb_";

}  // namespace

// Settings --------------------------------------------------------------------

void TSQLiteQuery::CheckClosed() const {
  if (Active()) throw EDatabaseError("Cannot change the query of an open dataset");
}

void TSQLiteQuery::SetDatabase(TSQLiteDatabase* db) { CheckClosed(); FDb = db; }
void TSQLiteQuery::SetSQL(std::string sql) { CheckClosed(); FSQL = std::move(sql); }
void TSQLiteQuery::SetParams(std::vector<TDataValue> values) { CheckClosed(); FParams = std::move(values); }
void TSQLiteQuery::SetParam(const std::string& name, TDataValue value) {
  CheckClosed();
  FNamedParams[name] = std::move(value);
}
void TSQLiteQuery::SetUpdateTable(std::string table) { CheckClosed(); FUpdateTableSetting = std::move(table); }
void TSQLiteQuery::SetKeyFields(std::vector<std::string> columns) { CheckClosed(); FKeySetting = std::move(columns); }
void TSQLiteQuery::SetPageSize(int rows) {
  CheckClosed();
  FPageSize = std::clamp(rows, 1, 100000);
}
void TSQLiteQuery::SetMaxCachedPages(int pages) { FMaxPages = std::max(1, pages); }

std::string TSQLiteQuery::Wrapped() const {
  std::string sql = FStatement;
  while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ' || sql.back() == '\n' ||
                          sql.back() == '\r' || sql.back() == '\t'))
    sql.pop_back();
  return "(\n" + sql + "\n)";  // line breaks so a trailing comment cannot swallow the bracket
}

// Opening ---------------------------------------------------------------------

std::vector<TFieldDef> TSQLiteQuery::InternalOpen() {
  if (!FDb) throw EDatabaseError("No database");
  if (FSQL.empty()) throw EDatabaseError("No SQL statement");
  TSQLiteStatement st(*FDb, FSQL);
  if (st.ColumnCount() == 0 || !st.ReadOnly()) throw EDatabaseError("The query must be a SELECT statement");
  st.BindAll(FParams, FNamedParams);
  FStatement = st.SQL();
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
    const bool row = st.Step();
    for (size_t c = 0; c < FColumns.size(); ++c)
      if (FColumns[c].Type == ftUnknown) FColumns[c].Type = row ? TypeFromValue(st.Column(static_cast<int>(c))) : ftString;
  }
  FindUpdateTarget();
  std::vector<TFieldDef> defs;
  for (size_t c = 0; c < FColumns.size(); ++c) {
    TFieldDef def;
    def.Name = FColumns[c].Name;
    def.DataType = FColumns[c].Type;
    def.Size = sizes[c];
    const bool fromTable = FReadOnlyReason.empty() && SameText(FColumns[c].OriginTable, FUpdateTable) &&
                           !FColumns[c].OriginName.empty();
    const bool isRowid = std::find(FKeyResult.begin(), FKeyResult.end(), static_cast<int>(c)) != FKeyResult.end() &&
                         SameText(FKeyColumns[0], "rowid");
    def.ReadOnly = !fromTable || isRowid;
    defs.push_back(std::move(def));
  }
  FOrderBy = OrderBy(PendingSort());
  Invalidate();
  FPagesRead = 0;
  return defs;
}

void TSQLiteQuery::FindUpdateTarget() {
  FUpdateTable = FUpdateTableSetting;
  FKeyColumns.clear();
  FKeyResult.clear();
  FReadOnlyReason.clear();
  if (FUpdateTable.empty()) {
    for (const TColumn& c : FColumns) {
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
      if (info.Column(1).AsInteger() > 0) pk.emplace_back(static_cast<int>(info.Column(1).AsInteger()), info.Column(0).AsString());
    }
  }
  if (!exists) {
    FReadOnlyReason = "table '" + FUpdateTable + "' not found";
    return;
  }
  std::sort(pk.begin(), pk.end());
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
      if ((fromTable && SameText(col.OriginName, key)) ||
          (SameText(key, "rowid") && (SameText(col.Name, "rowid") || SameText(col.Name, "_rowid_") || SameText(col.Name, "oid"))))
        found = static_cast<int>(c);
    }
    if (found < 0) {
      FKeyResult.clear();
      FReadOnlyReason = "the key column '" + key + "' of table '" + FUpdateTable + "' is not among the query's columns";
      return;
    }
    FKeyResult.push_back(found);
  }
}

void TSQLiteQuery::InternalClose() {
  FPages.clear();
  FCount = -1;
}

void TSQLiteQuery::Invalidate() {
  FPages.clear();
  FCount = -1;
}

// Order -------------------------------------------------------------------------

int TSQLiteQuery::ColumnByName(std::string_view name) const {
  for (size_t c = 0; c < FColumns.size(); ++c)
    if (SameText(FColumns[c].Name, name)) return static_cast<int>(c);
  return -1;
}

std::string TSQLiteQuery::OrderBy(const std::vector<TSortField>& sort) const {
  std::vector<int> used;
  std::string out;
  auto add = [&](int column, bool descending) {
    if (std::find(used.begin(), used.end(), column) != used.end()) return;
    used.push_back(column);
    out += (out.empty() ? " ORDER BY " : ", ") + QuoteIdentifier(FColumns[column].Name) + (descending ? " DESC" : "");
  };
  for (const TSortField& f : sort) {
    const int column = ColumnByName(f.FieldName);  // only real columns reach the SQL
    if (column < 0) throw EDatabaseError("Field '" + f.FieldName + "' not found");
    add(column, f.Descending);
  }
  // Equal sort values keep one order across pages; without a sort the query's
  // own order stands.
  if (!out.empty())
    for (int k : FKeyResult) add(k, false);
  return out;
}

// Every record with its 1-based position in the page order. All columns are
// read, like the pages do, so that a query without ORDER BY is scanned the
// same way (a narrower projection may pick another index and another order).
std::string TSQLiteQuery::Numbered() const {
  const std::string over = FOrderBy.empty() ? std::string() : FOrderBy.substr(1);
  return "SELECT zeb_rn FROM (SELECT *, row_number() OVER (" + over + ") AS zeb_rn FROM " + Wrapped() + ")";
}

void TSQLiteQuery::InternalSetSort(const std::vector<TSortField>& fields) {
  FOrderBy = OrderBy(fields);
  FPages.clear();
}

// Reading -----------------------------------------------------------------------

int TSQLiteQuery::InternalRecordCount() {
  if (FCount < 0) {
    TSQLiteStatement st(*FDb, "SELECT COUNT(*) FROM " + Wrapped());
    st.BindAll(FParams, FNamedParams);
    st.Step();
    FCount = static_cast<int>(std::clamp<int64_t>(st.Column(0).AsInteger(), 0, INT_MAX));
  }
  return FCount;
}

TDataValue TSQLiteQuery::FromStore(const TDataValue& raw, TFieldType type) const {
  if (raw.IsNull()) return raw;
  if ((type == ftDate || type == ftTime || type == ftDateTime) &&
      (raw.Kind() == TDataKind::Integer || raw.Kind() == TDataKind::Float))
    return TDataValue(TDateTime{raw.AsFloat() - kJulianDayOfEpoch});
  try {
    return ConvertForField(raw, type, {});
  } catch (const EDataValueError&) {
    return raw;  // what the store holds, unconverted, rather than nothing
  }
}

TDataValue TSQLiteQuery::ToStore(const TDataValue& v, TFieldType type) const {
  if (v.IsNull()) return v;
  switch (type) {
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
    b.Key.push_back(TDataValue(int64_t{index}));
  } else {
    for (int k : FKeyResult) b.Key.push_back(rawRow[k]);
  }
  return b;
}

const TSQLiteQuery::TPage& TSQLiteQuery::LoadPage(int page) {
  auto it = FPages.find(page);
  if (it != FPages.end()) {
    it->second.LastUse = ++FUseClock;
    return it->second;
  }
  while (static_cast<int>(FPages.size()) >= FMaxPages) {
    auto oldest = std::min_element(FPages.begin(), FPages.end(),
                                   [](const auto& a, const auto& b) { return a.second.LastUse < b.second.LastUse; });
    FPages.erase(oldest);
  }
  TSQLiteStatement st(*FDb, "SELECT * FROM " + Wrapped() + FOrderBy + " LIMIT :zeb_limit OFFSET :zeb_offset");
  st.BindAll(FParams, FNamedParams, kInternalPrefix);
  st.BindNamed(":zeb_limit", TDataValue(int64_t{FPageSize}));
  st.BindNamed(":zeb_offset", TDataValue(int64_t{page} * FPageSize));
  TPage p;
  std::vector<TDataValue> raw(FColumns.size());
  while (st.Step()) {
    for (size_t c = 0; c < FColumns.size(); ++c) raw[c] = st.Column(static_cast<int>(c));
    p.Bookmarks.push_back(BookmarkOf(raw, page * FPageSize + static_cast<int>(p.Rows.size())));
    for (size_t c = 0; c < FColumns.size(); ++c) raw[c] = FromStore(raw[c], FColumns[c].Type);
    p.Rows.push_back(raw);
  }
  p.LastUse = ++FUseClock;
  ++FPagesRead;
  return FPages[page] = std::move(p);
}

void TSQLiteQuery::InternalFetch(int index, std::vector<TDataValue>& values, TBookmark& bookmark) {
  const TPage& p = LoadPage(index / FPageSize);
  const size_t row = static_cast<size_t>(index % FPageSize);
  if (row < p.Rows.size()) {  // else the table shrank behind our back: an empty record
    values = p.Rows[row];
    bookmark = p.Bookmarks[row];
  }
}

int TSQLiteQuery::InternalIndexOf(const TBookmark& bookmark) {
  if (FKeyResult.empty()) {
    if (bookmark.Key.size() != 1 || bookmark.Key[0].Kind() != TDataKind::Integer) return -1;
    const int64_t i = bookmark.Key[0].AsInteger();
    return i >= 0 && i < InternalRecordCount() ? static_cast<int>(i) : -1;
  }
  if (bookmark.Key.size() != FKeyResult.size()) return -1;
  for (const auto& [page, p] : FPages)
    for (size_t i = 0; i < p.Bookmarks.size(); ++i)
      if (p.Bookmarks[i] == bookmark) return page * FPageSize + static_cast<int>(i);
  std::string where;
  for (size_t k = 0; k < FKeyResult.size(); ++k)
    where += (k ? " AND " : "") + QuoteIdentifier(FColumns[FKeyResult[k]].Name) + " IS :zeb_k" + std::to_string(k);
  TSQLiteStatement st(*FDb, Numbered() + " WHERE " + where);
  st.BindAll(FParams, FNamedParams, kInternalPrefix);
  for (size_t k = 0; k < FKeyResult.size(); ++k) st.BindNamed(":zeb_k" + std::to_string(k), bookmark.Key[k]);
  return st.Step() ? static_cast<int>(st.Column(0).AsInteger() - 1) : -1;
}

int TSQLiteQuery::InternalLocate(int field, const TDataValue& value) {
  TSQLiteStatement st(*FDb, Numbered() + " WHERE " + QuoteIdentifier(FColumns[field].Name) +
                                " IS :zeb_v ORDER BY zeb_rn LIMIT 1");
  st.BindAll(FParams, FNamedParams, kInternalPrefix);
  st.BindNamed(":zeb_v", ToStore(value, FColumns[field].Type));
  return st.Step() ? static_cast<int>(st.Column(0).AsInteger() - 1) : -1;
}

// Writing -------------------------------------------------------------------------

TBookmark TSQLiteQuery::RunWrite(const std::string& sql,
                                 const std::vector<std::pair<std::string, TDataValue>>& values) {
  TBookmark written;
  FDb->Execute("SAVEPOINT zeb_write");
  try {
    int rows = 0;
    {
      TSQLiteStatement st(*FDb, sql);
      for (const auto& [name, value] : values) st.BindNamed(name, value);
      while (st.Step())
        if (rows++ == 0)
          for (int c = 0; c < st.ColumnCount(); ++c) written.Key.push_back(st.Column(c));
    }
    if (rows == 0) throw EDatabaseError("Record not found or changed by another user");
    if (rows > 1) throw EDatabaseError("The key matches more than one record; nothing was changed");
  } catch (...) {
    try {
      FDb->Execute("ROLLBACK TO zeb_write");
      FDb->Execute("RELEASE zeb_write");
    } catch (...) {
      // the original failure is the one to report
    }
    throw;
  }
  FDb->Execute("RELEASE zeb_write");
  Invalidate();
  return written;
}

TBookmark TSQLiteQuery::InternalPost(const TRecordUpdate& update) {
  std::vector<std::pair<std::string, TDataValue>> values;
  std::string returning = " RETURNING ";
  for (size_t k = 0; k < FKeyColumns.size(); ++k) returning += (k ? ", " : "") + QuoteIdentifier(FKeyColumns[k]);
  std::string table = QuoteIdentifier(FUpdateTable);
  std::string columns, params, sets;
  for (int f = 0; f < FieldCount(); ++f) {
    if (Fields(f).ReadOnly()) continue;
    const bool wanted = update.Inserting ? (update.Modified[f] || !update.NewValues[f].IsNull()) : update.Modified[f];
    if (!wanted) continue;
    const std::string column = QuoteIdentifier(FColumns[f].OriginName);
    const std::string param = ":zeb_v" + std::to_string(f);
    values.emplace_back(param, ToStore(update.NewValues[f], FColumns[f].Type));
    columns += (columns.empty() ? "" : ", ") + column;
    params += (params.empty() ? "" : ", ") + param;
    sets += (sets.empty() ? "" : ", ") + column + " = " + param;
  }
  if (update.Inserting) {
    const std::string sql = columns.empty() ? "INSERT INTO " + table + " DEFAULT VALUES" + returning
                                            : "INSERT INTO " + table + " (" + columns + ") VALUES (" + params + ")" + returning;
    return RunWrite(sql, values);
  }
  if (sets.empty()) return update.Bookmark;  // nothing changed
  std::string where;
  for (size_t k = 0; k < FKeyColumns.size(); ++k) {
    where += (k ? " AND " : "") + QuoteIdentifier(FKeyColumns[k]) + " IS :zeb_k" + std::to_string(k);
    values.emplace_back(":zeb_k" + std::to_string(k), update.Bookmark.Key.at(k));
  }
  return RunWrite("UPDATE " + table + " SET " + sets + " WHERE " + where + returning, values);
}

void TSQLiteQuery::InternalDelete(int, const TBookmark& bookmark) {
  std::vector<std::pair<std::string, TDataValue>> values;
  std::string where, returning;
  for (size_t k = 0; k < FKeyColumns.size(); ++k) {
    const std::string column = QuoteIdentifier(FKeyColumns[k]);
    where += (k ? " AND " : "") + column + " IS :zeb_k" + std::to_string(k);
    returning += (k ? ", " : " RETURNING ") + column;
    values.emplace_back(":zeb_k" + std::to_string(k), bookmark.Key.at(k));
  }
  RunWrite("DELETE FROM " + QuoteIdentifier(FUpdateTable) + " WHERE " + where + returning, values);
}

}  // namespace zeb
