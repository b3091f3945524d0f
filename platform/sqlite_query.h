#pragma once
// A data set over an SQLite query. The query text is one SELECT with its
// values bound as parameters; its fields come from the statement's columns.
// Records are read a page at a time, two pages kept; the record count comes
// from COUNT(*) once and is kept (writes through the data set keep it true,
// Refresh reads it again after changes made elsewhere).
//
// Order and paging. A query whose rows have a key (below) is read in a
// defined order: the sort asked for, then the key (or the key alone when no
// sort is asked and the query text has no ORDER BY of its own). How a page at
// any position is found depends on whether SQLite can walk that order in an
// index (it asks the query planner):
//   - Seek: it can, and every column of the order is NOT NULL. A page is read
//     from the first or last row of a page read before (WHERE (sort, key) >
//     that row), from the start, or backwards from the end, so the last page
//     costs what the first does. A jump far from every known row counts its
//     way from the nearest one (OFFSET) once.
//   - Keys: it cannot (an unindexed column, NULLs, mixed directions). The
//     first page is SQLite's own (LIMIT without OFFSET: one pass over the
//     rows). For any other page the keys of all rows are sorted once into a
//     temporary table of this connection (positions = its rowids); a page
//     joins a slice of it to the query. The table is sorted again after a
//     Refresh and after a write through this data set that can move rows
//     (an insert, a delete, a changed key or sort column). A temporary table
//     rather than an index of ours on the table: no schema change in the
//     application's database, no lock on it for other programs, and gone
//     with the connection.
//   - Offset: without a key, or when the query's own ORDER BY stands: LIMIT
//     and OFFSET, as SQLite reads it.
//
// Edits are written to one table (the update table: given, or the one table
// all columns come from) and find their row by its key: the table's primary
// key, else its rowid, which the query must then select. Every write binds its
// values and runs in a savepoint: a failure (a constraint, a row that vanished
// or changed under an ExpectStored check) rolls back and throws ESQLiteError
// with SQLite's message or EDatabaseError kRecordChangedMessage. Without an
// update table and key among the columns the data set is read-only.
//
// Dates and times are stored as ISO text; numbers read into a date field are
// Julian day numbers (SQLite's own convention).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/data_set.h"
#include "platform/sqlite_database.h"
#include "platform/string_list.h"

namespace zeb {

class TSQLiteConnection;

class TSQLiteQuery : public TDataSet {
  ZEB_PUBLISHED_CLASS(TSQLiteQuery)
 public:
  // How pages are found in the current order (see above).
  enum class TReadMode { Offset, Seek, Keys };

  explicit TSQLiteQuery(TSQLiteDatabase* db) : FDb(db) {}
  explicit TSQLiteQuery(TComponent* owner = nullptr) : TDataSet(owner) {}
  ~TSQLiteQuery() override;

  // Settings, changed only while closed (EDatabaseError otherwise).
  void SetDatabase(TSQLiteDatabase* db);
  // A connection component instead of a database (descriptions); it opens
  // its file when this query opens.
  TSQLiteConnection* Connection() const noexcept { return FConnection; }
  void SetConnection(TSQLiteConnection* connection);
  const std::string& SQL() const noexcept { return FSQL; }
  void SetSQL(std::string sql);
  // The SQL text as lines (descriptions: SQL.Strings = (...)).
  const TStringList& SQLLines() const;
  void SetSQLLines(const TStringList& lines);
  // Values of "?" / "?NNN" parameters by number (1-based in SQL, 0-based here).
  void SetParams(std::vector<TDataValue> values);
  // Value of a named parameter, with its prefix: ":id", "@id", "$id".
  void SetParam(const std::string& name, TDataValue value);
  const std::string& UpdateTableSetting() const noexcept { return FUpdateTableSetting; }
  void SetUpdateTable(std::string table);
  // Table columns that identify a row (default: the primary key, else rowid).
  void SetKeyFields(std::vector<std::string> columns);
  // The same as one text, names separated by ";".
  std::string KeyFieldsText() const;
  void SetKeyFieldsText(const std::string& names);
  int PageSize() const noexcept { return FPageSize; }
  void SetPageSize(int rows);
  void SetMaxCachedPages(int pages);

  bool CanSort() const override { return true; }
  // Why the data set cannot be edited ("" when it can); known once open.
  const std::string& ReadOnlyReason() const noexcept { return FReadOnlyReason; }
  const std::string& UpdateTable() const noexcept { return FUpdateTable; }
  // Pages read from the database since opening (for tests and statistics).
  int PagesRead() const noexcept { return FPagesRead; }
  // How pages are read in the current order (decided on the first read).
  TReadMode ReadMode();

 protected:
  std::vector<TFieldDef> InternalOpen() override;
  void InternalClose() override;
  int InternalRecordCount() override;
  void InternalFetch(int index, std::vector<TDataValue>& values, TBookmark& bookmark) override;
  TBookmark InternalPost(const TRecordUpdate& update) override;
  void InternalDelete(int index, const TBookmark& bookmark) override;
  int InternalIndexOf(const TBookmark& bookmark) override;
  bool InternalCanModify() const override { return FReadOnlyReason.empty(); }
  void InternalSetSort(const std::vector<TSortField>& fields) override;
  void InternalRefresh() override;
  int InternalLocate(int field, const TDataValue& value) override;
  bool InternalReadRecord(const TBookmark& bookmark, TRecordImage& image) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  struct TColumn {
    std::string Name;        // result column name
    std::string OriginTable;
    std::string OriginName;  // column of the update table, "" when not from it
    TFieldType Type = ftString;
    bool NotNull = false;    // declared NOT NULL in its table (or a key)
  };
  struct TPage {
    std::vector<std::vector<TDataValue>> Rows;
    std::vector<TBookmark> Bookmarks;
    uint64_t LastUse = 0;
  };
  struct TOrderTerm {
    int Column;
    bool Descending;
  };
  // A row at a known position in the current order: the raw values of the
  // order's columns (Seek reads from it).
  struct TMark {
    std::vector<TDataValue> Values;
    uint64_t LastUse = 0;
  };
  using TBinds = std::vector<std::pair<std::string, TDataValue>>;

  // sqlite_query.cpp: settings, opening, writes.
  void CheckClosed() const;
  std::string Wrapped() const;  // "(\n<sql>\n)"
  int ColumnByName(std::string_view name) const;
  void FindUpdateTarget();
  TDataValue FromStore(const TDataValue& raw, TFieldType type) const;
  TDataValue ToStore(const TDataValue& value, TFieldType type) const;
  TBookmark BookmarkOf(const std::vector<TDataValue>& rawRow, int index) const;
  // " WHERE <qualifier>key1 IS :zeb_key0 AND ..." with the key's values in `binds`.
  std::string KeyCondition(const TBookmark& bookmark, const std::string& qualifier, TBinds& binds) const;
  // Runs `sql` (a write with RETURNING of the key) in a savepoint; exactly one
  // row must be affected.
  TBookmark RunWrite(const std::string& sql, const TBinds& values);
  // After a write through this data set: what it can have changed.
  void Written(bool rowsMoved, int countChange);

  // sqlite_query_pages.cpp: order, pages and positions.
  void SetOrder(const std::vector<TSortField>& sort);
  std::string OrderText(bool reversed) const;
  std::string Numbered() const;  // "SELECT zeb_rn FROM (...)" to filter by a column
  void DecideReadMode();
  void Invalidate();
  const TPage& LoadPage(int page);
  void ReadRows(int start, int count, TPage& page);
  void ReadOffset(int start, int count, TPage& page);
  void ReadSeek(int start, int count, TPage& page);
  void ReadKeys(int start, int count, TPage& page);
  // Seek: rows after (or before, reversed) the mark, `skip` of them left out.
  void SeekFrom(const TMark* mark, bool reversed, int skip, int count, TPage& page,
                std::vector<std::vector<TDataValue>>& raw);
  void ReadStatement(TSQLiteStatement& st, int firstIndex, TPage& page, std::vector<std::vector<TDataValue>>* raw);
  void Remember(int position, const std::vector<TDataValue>& rawRow);
  std::string AfterCondition(const TMark& mark, bool reversed, TBinds& binds) const;
  void BuildKeys();
  void DropKeys();
  int PositionOfKey(const TBookmark& bookmark);
  void BindQuery(TSQLiteStatement& st) const;
  void BindAll(TSQLiteStatement& st, const TBinds& binds) const;

  TSQLiteDatabase* FDb = nullptr;
  TSQLiteConnection* FConnection = nullptr;
  std::string FSQL;
  mutable TStringList FSQLLines;
  std::vector<TDataValue> FParams;
  std::map<std::string, TDataValue> FNamedParams;
  std::string FUpdateTableSetting;
  std::vector<std::string> FKeySetting;
  int FPageSize = 100;
  int FMaxPages = 2;  // the page shown and the cursor's

  std::string FStatement;  // the one statement of FSQL, as SQLite read it
  bool FOwnOrder = false;  // it has an ORDER BY of its own
  std::vector<TColumn> FColumns;
  std::string FUpdateTable;
  std::vector<std::string> FKeyColumns;  // table column names
  std::vector<int> FKeyResult;           // their result columns
  std::string FReadOnlyReason;

  std::vector<TOrderTerm> FOrder;  // empty: the query's own order
  TReadMode FMode = TReadMode::Offset;
  bool FModeKnown = false;
  int FCount = -1;
  std::map<int, TPage> FPages;
  std::map<int, TMark> FMarks;
  uint64_t FUseClock = 0;
  int FPagesRead = 0;
  std::string FKeysTable;  // temp table of the Keys order, "" until made
  bool FKeysReady = false;
};

}  // namespace zeb
