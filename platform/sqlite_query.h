#pragma once
// A data set over an SQLite query. The query text is one SELECT with its
// values bound as parameters; its fields come from the statement's columns.
// Records are read a page at a time (LIMIT/OFFSET, a few pages kept), the
// record count comes from COUNT(*), and sorting wraps the query in an ORDER BY
// on quoted names of its real columns.
//
// Edits are written to one table (the update table: given, or the one table
// all columns come from) and find their row by its key: the table's primary
// key, else its rowid, which the query must then select. Every write binds its
// values and runs in a savepoint: a failure (a constraint, a row that vanished)
// rolls back and throws ESQLiteError with SQLite's message. Without an update
// table and key among the columns the data set is read-only.
//
// Dates and times are stored as ISO text; numbers read into a date field are
// Julian day numbers (SQLite's own convention). The count and the pages are
// read once; Refresh re-reads them after changes made elsewhere.

#include <map>
#include <string>
#include <vector>

#include "platform/data_set.h"
#include "platform/sqlite_database.h"

namespace zeb {

class TSQLiteQuery : public TDataSet {
 public:
  explicit TSQLiteQuery(TSQLiteDatabase* db = nullptr) : FDb(db) {}
  ~TSQLiteQuery() override { Close(); }

  // Settings, changed only while closed (EDatabaseError otherwise).
  void SetDatabase(TSQLiteDatabase* db);
  const std::string& SQL() const noexcept { return FSQL; }
  void SetSQL(std::string sql);
  // Values of "?" / "?NNN" parameters by number (1-based in SQL, 0-based here).
  void SetParams(std::vector<TDataValue> values);
  // Value of a named parameter, with its prefix: ":id", "@id", "$id".
  void SetParam(const std::string& name, TDataValue value);
  void SetUpdateTable(std::string table);
  // Table columns that identify a row (default: the primary key, else rowid).
  void SetKeyFields(std::vector<std::string> columns);
  int PageSize() const noexcept { return FPageSize; }
  void SetPageSize(int rows);
  void SetMaxCachedPages(int pages);

  bool CanSort() const override { return true; }
  // Why the data set cannot be edited ("" when it can); known once open.
  const std::string& ReadOnlyReason() const noexcept { return FReadOnlyReason; }
  const std::string& UpdateTable() const noexcept { return FUpdateTable; }
  // Pages read from the database since opening (for tests and statistics).
  int PagesRead() const noexcept { return FPagesRead; }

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
  void InternalRefresh() override { Invalidate(); }
  int InternalLocate(int field, const TDataValue& value) override;

 private:
  struct TColumn {
    std::string Name;        // result column name
    std::string OriginTable;
    std::string OriginName;  // column of the update table, "" when not from it
    TFieldType Type = ftString;
  };
  struct TPage {
    std::vector<std::vector<TDataValue>> Rows;
    std::vector<TBookmark> Bookmarks;
    uint64_t LastUse = 0;
  };

  void CheckClosed() const;
  std::string Wrapped() const;  // "(\n<sql>\n)"
  std::string OrderBy(const std::vector<TSortField>& sort) const;
  std::string Numbered() const;  // "SELECT zeb_rn FROM (...)" to filter by a column
  int ColumnByName(std::string_view name) const;
  void FindUpdateTarget();
  TDataValue FromStore(const TDataValue& raw, TFieldType type) const;
  TDataValue ToStore(const TDataValue& value, TFieldType type) const;
  TBookmark BookmarkOf(const std::vector<TDataValue>& rawRow, int index) const;
  // Runs `sql` (a write with RETURNING of the key) in a savepoint; exactly one
  // row must be affected.
  TBookmark RunWrite(const std::string& sql, const std::vector<std::pair<std::string, TDataValue>>& values);
  void Invalidate();
  const TPage& LoadPage(int page);

  TSQLiteDatabase* FDb;
  std::string FSQL;
  std::vector<TDataValue> FParams;
  std::map<std::string, TDataValue> FNamedParams;
  std::string FUpdateTableSetting;
  std::vector<std::string> FKeySetting;
  int FPageSize = 100;
  int FMaxPages = 16;

  std::string FStatement;  // the one statement of FSQL, as SQLite read it
  std::vector<TColumn> FColumns;
  std::string FUpdateTable;
  std::vector<std::string> FKeyColumns;  // table column names
  std::vector<int> FKeyResult;           // their result columns
  std::string FReadOnlyReason;
  std::string FOrderBy;                  // " ORDER BY ..." or ""
  int FCount = -1;
  std::map<int, TPage> FPages;
  uint64_t FUseClock = 0;
  int FPagesRead = 0;
};

}  // namespace zeb
