// TSQLiteQuery: the order of the rows, pages at any position (Seek, Keys or
// Offset, see sqlite_query.h), record counts and positions of keys.

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/sqlite_query.h"

namespace zeb {

namespace {

// Rows at known positions kept for Seek reads (two per page read).
constexpr std::size_t kMaxMarks = 32;

}  // namespace

// Order -----------------------------------------------------------------------------

void TSQLiteQuery::SetOrder(const std::vector<TSortField>& sort) {
  std::vector<TOrderTerm> order;
  auto add = [&](int column, bool descending) {
    for (const TOrderTerm& t : order)
      if (t.Column == column) return;
    order.push_back({column, descending});
  };
  for (const TSortField& f : sort) {
    const int column = ColumnByName(f.FieldName);  // only real columns reach the SQL
    if (column < 0) throw EDatabaseError("Field '" + f.FieldName + "' not found");
    add(column, f.Descending);
  }
  // The key makes the order total (equal sort values keep one order across
  // pages), in the direction of the last term so that SQLite can walk an
  // index in one direction. Without a sort the query's own ORDER BY stands.
  if (!(order.empty() && FOwnOrder)) {
    const bool descending = !order.empty() && order.back().Descending;
    for (int k : FKeyResult) add(k, descending);
  }
  FOrder = std::move(order);
  DropKeys();
  Invalidate();
  FMarks.clear();
  FModeKnown = false;
}

void TSQLiteQuery::InternalSetSort(const std::vector<TSortField>& fields) { SetOrder(fields); }

std::string TSQLiteQuery::OrderText(bool reversed) const {
  std::string out;
  for (const TOrderTerm& t : FOrder)
    out += (out.empty() ? " ORDER BY " : ", ") + QuoteIdentifier(FColumns[t.Column].Name) +
           (t.Descending != reversed ? " DESC" : "");
  return out;
}

// Every record with its 1-based position in the page order. All columns are
// read, like the pages do, so that a query without ORDER BY is scanned the
// same way (a narrower projection may pick another index and another order).
std::string TSQLiteQuery::Numbered() const {
  const std::string order = OrderText(false);
  const std::string over = order.empty() ? std::string() : order.substr(1);
  return "SELECT zeb_rn FROM (SELECT *, row_number() OVER (" + over + ") AS zeb_rn FROM " + Wrapped() + ")";
}

TSQLiteQuery::TReadMode TSQLiteQuery::ReadMode() {
  CheckActive();
  DecideReadMode();
  return FMode;
}

void TSQLiteQuery::DecideReadMode() {
  if (FModeKnown) return;
  FModeKnown = true;
  FMode = TReadMode::Offset;
  if (FKeyResult.empty() || FOrder.empty()) return;
  bool seekable = true;
  for (const TOrderTerm& t : FOrder)
    seekable = seekable && t.Descending == FOrder[0].Descending && FColumns[t.Column].NotNull;
  if (seekable) {
    // The planner tells whether it walks an index in this order or sorts.
    TSQLiteStatement plan(*FDb, "EXPLAIN QUERY PLAN SELECT * FROM " + Wrapped() + OrderText(false));
    BindQuery(plan);
    while (plan.Step())
      if (plan.Column(3).AsString().find("TEMP B-TREE") != std::string::npos) seekable = false;
  }
  FMode = seekable ? TReadMode::Seek : TReadMode::Keys;
}

// Pages -----------------------------------------------------------------------------

void TSQLiteQuery::Invalidate() { FPages.clear(); }

void TSQLiteQuery::InternalRefresh() {
  Invalidate();
  FMarks.clear();
  FKeysReady = false;
  FCount = -1;
}

int TSQLiteQuery::InternalRecordCount() {
  // Counted once; the sorted keys (Keys) count again when they are made.
  if (FCount < 0) {
    TSQLiteStatement st(*FDb, "SELECT COUNT(*) FROM " + Wrapped());
    BindQuery(st);
    st.Step();
    FCount = static_cast<int>(std::clamp<int64_t>(st.Column(0).AsInteger(), 0, INT_MAX));
  }
  return FCount;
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
  TPage p;
  ReadRows(page * FPageSize, FPageSize, p);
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

void TSQLiteQuery::ReadRows(int start, int count, TPage& page) {
  DecideReadMode();
  switch (FMode) {
    case TReadMode::Seek: ReadSeek(start, count, page); break;
    case TReadMode::Keys: ReadKeys(start, count, page); break;
    default: ReadOffset(start, count, page); break;
  }
}

void TSQLiteQuery::ReadStatement(TSQLiteStatement& st, int firstIndex, TPage& page,
                                 std::vector<std::vector<TDataValue>>* rawRows) {
  std::vector<TDataValue> raw(FColumns.size());
  while (st.Step()) {
    for (size_t c = 0; c < FColumns.size(); ++c) raw[c] = st.Column(static_cast<int>(c));
    page.Bookmarks.push_back(BookmarkOf(raw, firstIndex + static_cast<int>(page.Rows.size())));
    if (rawRows) rawRows->push_back(raw);
    for (size_t c = 0; c < FColumns.size(); ++c) raw[c] = FromStore(raw[c], FColumns[c].Type);
    page.Rows.push_back(raw);
  }
}

void TSQLiteQuery::ReadOffset(int start, int count, TPage& page) {
  TSQLiteStatement st(*FDb, "SELECT * FROM " + Wrapped() + OrderText(false) + " LIMIT :zeb_limit OFFSET :zeb_offset");
  BindAll(st, {{":zeb_limit", TDataValue(int64_t{count})}, {":zeb_offset", TDataValue(int64_t{start})}});
  ReadStatement(st, start, page, nullptr);
}

// Seek: from the nearest row whose position is known -- the rows just before
// or after the page (a neighbouring page read before), the start, or the end.
void TSQLiteQuery::ReadSeek(int start, int count, TPage& page) {
  const int total = InternalRecordCount();
  const int end = std::min(start + count, total);
  if (end <= start) return;
  int fromPos = -1;
  const TMark* from = nullptr;
  auto after = FMarks.lower_bound(start);
  if (after != FMarks.begin()) {
    auto before = std::prev(after);
    fromPos = before->first;
    from = &before->second;
  }
  int backPos = total;
  const TMark* back = nullptr;
  if (auto it = FMarks.lower_bound(end); it != FMarks.end()) {
    backPos = it->first;
    back = &it->second;
  }
  const int forwardSkip = start - fromPos - 1;
  const int backwardSkip = backPos - end;
  std::vector<std::vector<TDataValue>> raw;
  const bool backwards = backwardSkip < forwardSkip;
  SeekFrom(backwards ? back : from, backwards, backwards ? backwardSkip : forwardSkip, end - start, page, raw);
  if (backwards) {
    std::reverse(page.Rows.begin(), page.Rows.end());
    std::reverse(page.Bookmarks.begin(), page.Bookmarks.end());
    std::reverse(raw.begin(), raw.end());
  }
  if (raw.empty()) return;
  Remember(start, raw.front());
  Remember(start + static_cast<int>(raw.size()) - 1, raw.back());
}

std::string TSQLiteQuery::AfterCondition(const TMark& mark, bool reversed, TBinds& binds) const {
  std::string columns, values;
  for (size_t i = 0; i < FOrder.size(); ++i) {
    const std::string name = ":zeb_m" + std::to_string(i);
    columns += (i ? ", " : "") + QuoteIdentifier(FColumns[FOrder[i].Column].Name);
    values += (i ? ", " : "") + name;
    binds.emplace_back(name, mark.Values[i]);
  }
  // All terms go one way (Seek needs it): "after" is ">" ascending.
  const bool greater = FOrder[0].Descending == reversed;
  return " WHERE (" + columns + ") " + (greater ? ">" : "<") + " (" + values + ")";
}

void TSQLiteQuery::SeekFrom(const TMark* mark, bool reversed, int skip, int count, TPage& page,
                            std::vector<std::vector<TDataValue>>& raw) {
  TBinds binds{{":zeb_limit", TDataValue(int64_t{count})}, {":zeb_offset", TDataValue(int64_t{skip})}};
  std::string where;
  if (mark) where = AfterCondition(*mark, reversed, binds);
  TSQLiteStatement st(*FDb, "SELECT * FROM " + Wrapped() + where + OrderText(reversed) +
                                " LIMIT :zeb_limit OFFSET :zeb_offset");
  BindAll(st, binds);
  ReadStatement(st, 0, page, &raw);
}

void TSQLiteQuery::Remember(int position, const std::vector<TDataValue>& rawRow) {
  TMark mark;
  for (const TOrderTerm& t : FOrder) {
    if (rawRow[t.Column].IsNull()) return;  // NULLs do not compare: no mark
    mark.Values.push_back(rawRow[t.Column]);
  }
  mark.LastUse = ++FUseClock;
  FMarks[position] = std::move(mark);
  while (FMarks.size() > kMaxMarks)
    FMarks.erase(std::min_element(FMarks.begin(), FMarks.end(),
                                  [](const auto& a, const auto& b) { return a.second.LastUse < b.second.LastUse; }));
}

// Keys: the order's keys sorted once into a temporary table whose rowids are
// the positions; a page is a slice of it joined to the query.
void TSQLiteQuery::BuildKeys() {
  if (FKeysReady) return;
  static std::atomic<unsigned> Serial{0};
  if (FKeysTable.empty()) FKeysTable = "zeb_keys_" + std::to_string(++Serial);
  const std::string table = "temp." + QuoteIdentifier(FKeysTable);
  std::string columns, keys;
  for (size_t k = 0; k < FKeyResult.size(); ++k) {
    columns += ", k" + std::to_string(k);
    keys += (k ? ", " : "") + QuoteIdentifier(FColumns[FKeyResult[k]].Name);
  }
  FDb->Execute("DROP TABLE IF EXISTS " + table);
  FDb->Execute("CREATE TABLE " + table + " (pos INTEGER PRIMARY KEY" + columns + ")");
  {
    TSQLiteStatement st(*FDb, "INSERT INTO " + table + " (" + columns.substr(2) + ") SELECT " + keys + " FROM " +
                                  Wrapped() + OrderText(false));
    BindQuery(st);
    st.Step();
  }
  TSQLiteStatement count(*FDb, "SELECT COALESCE(MAX(pos), 0) FROM " + table);
  count.Step();
  FCount = static_cast<int>(std::clamp<int64_t>(count.Column(0).AsInteger(), 0, INT_MAX));
  FKeysReady = true;
  Invalidate();
  // The sort filled the connection's cache; a session keeps only what it reads.
  FDb->ReleaseMemory();
}

void TSQLiteQuery::DropKeys() {
  FKeysReady = false;
  if (FKeysTable.empty() || !FDb) return;
  try {
    FDb->Execute("DROP TABLE IF EXISTS temp." + QuoteIdentifier(FKeysTable));
  } catch (const std::exception&) {
    // a busy connection keeps it until it closes; it is never read again
  }
}

void TSQLiteQuery::ReadKeys(int start, int count, TPage& page) {
  // The first page of a new order needs no sorted keys: SQLite finds the
  // first rows of it in one pass. The keys are sorted when a later page is
  // asked for.
  if (!FKeysReady && start == 0) {
    ReadOffset(start, count, page);
    return;
  }
  BuildKeys();
  std::string join;
  for (size_t k = 0; k < FKeyResult.size(); ++k)
    join += (k ? " AND " : "") + std::string("zeb_q.") + QuoteIdentifier(FColumns[FKeyResult[k]].Name) + " = zeb_o.k" +
            std::to_string(k);
  // A row that left the query since (changed elsewhere) is left out; Refresh
  // sorts again.
  TSQLiteStatement st(*FDb, "SELECT zeb_q.* FROM temp." + QuoteIdentifier(FKeysTable) + " AS zeb_o JOIN " + Wrapped() +
                                " AS zeb_q ON " + join +
                                " WHERE zeb_o.pos > :zeb_offset ORDER BY zeb_o.pos LIMIT :zeb_limit");
  BindAll(st, {{":zeb_limit", TDataValue(int64_t{count})}, {":zeb_offset", TDataValue(int64_t{start})}});
  ReadStatement(st, start, page, nullptr);
}

// Positions -------------------------------------------------------------------------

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
  return PositionOfKey(bookmark);
}

int TSQLiteQuery::PositionOfKey(const TBookmark& bookmark) {
  DecideReadMode();
  TBinds binds;
  if (FMode == TReadMode::Keys) {
    BuildKeys();
    std::string where;
    for (size_t k = 0; k < FKeyResult.size(); ++k) {
      where += (k ? " AND " : " WHERE ") + std::string("k") + std::to_string(k) + " IS :zeb_key" + std::to_string(k);
      binds.emplace_back(":zeb_key" + std::to_string(k), bookmark.Key[k]);
    }
    TSQLiteStatement st(*FDb, "SELECT pos FROM temp." + QuoteIdentifier(FKeysTable) + where);
    BindAll(st, binds);
    return st.Step() ? static_cast<int>(st.Column(0).AsInteger() - 1) : -1;
  }
  if (FMode == TReadMode::Seek) {
    // The rows before it in the order: its order values, then a count.
    std::string columns;
    for (const TOrderTerm& t : FOrder) columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(FColumns[t.Column].Name);
    TSQLiteStatement find(*FDb, "SELECT " + columns + " FROM " + Wrapped() + " AS zeb_q" +
                                    KeyCondition(bookmark, "zeb_q.", binds));
    BindAll(find, binds);
    if (!find.Step()) return -1;
    TMark mark;
    for (size_t i = 0; i < FOrder.size(); ++i) mark.Values.push_back(find.Column(static_cast<int>(i)));
    for (const TDataValue& v : mark.Values)
      if (v.IsNull()) return -1;
    TBinds countBinds;
    TSQLiteStatement count(*FDb, "SELECT COUNT(*) FROM " + Wrapped() + AfterCondition(mark, true, countBinds));
    BindAll(count, countBinds);
    count.Step();
    return static_cast<int>(count.Column(0).AsInteger());
  }
  std::string where;
  for (size_t k = 0; k < FKeyResult.size(); ++k) {
    where += (k ? " AND " : "") + QuoteIdentifier(FColumns[FKeyResult[k]].Name) + " IS :zeb_key" + std::to_string(k);
    binds.emplace_back(":zeb_key" + std::to_string(k), bookmark.Key[k]);
  }
  TSQLiteStatement st(*FDb, Numbered() + " WHERE " + where);
  BindAll(st, binds);
  return st.Step() ? static_cast<int>(st.Column(0).AsInteger() - 1) : -1;
}

int TSQLiteQuery::InternalLocate(int field, const TDataValue& value) {
  TSQLiteStatement st(*FDb, Numbered() + " WHERE " + QuoteIdentifier(FColumns[field].Name) +
                                " IS :zeb_v ORDER BY zeb_rn LIMIT 1");
  BindAll(st, {{":zeb_v", ToStore(value, FColumns[field].Type)}});
  return st.Step() ? static_cast<int>(st.Column(0).AsInteger() - 1) : -1;
}

}  // namespace zeb
