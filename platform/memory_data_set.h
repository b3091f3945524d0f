#pragma once
// A data set held in memory (the session list of the server monitor, small
// lookup tables). Define the fields, create the data set, then append rows.
// Rows keep their append order unless a sort or an index orders them; a
// unique index refuses a second row with the same key.
//
// A record's key (its bookmark, what grids name rows by) is an id the data
// set gives each appended row, never reused. A data set refilled from
// elsewhere (emptied and appended again) names its key fields instead, so
// that a row keeps its key across refills: SetKeyFields("session_id").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_set.h"

namespace zeb {

struct TMemoryIndex {
  std::string Name;
  std::vector<TSortField> Fields;
  bool Unique = false;
};

class TMemoryDataSet : public TDataSet {
  ZEB_PUBLISHED_CLASS(TMemoryDataSet)
 public:
  explicit TMemoryDataSet(TComponent* owner = nullptr) : TDataSet(owner) {}
  // Marked first: the notices of the closing reach handlers, which see it
  // going; what they raise cannot leave a destructor.
  ~TMemoryDataSet() override {
    Destroying();
    try {
      Close();
    } catch (...) {
    }
  }

  // Field definitions, used by the next CreateDataSet.
  std::vector<TFieldDef>& FieldDefs() noexcept { return FFieldDefs; }
  void AddFieldDef(std::string name, TFieldType type, int size = 0, bool required = false);
  // Field names separated by ";" (ASCII case-insensitive); `descending`
  // applies to all of them.
  void AddIndex(std::string name, std::string_view fields, bool unique = false, bool descending = false);
  // Field names separated by ";" whose values are the records' keys ("":
  // the row ids). Set while closed.
  void SetKeyFields(std::string_view names);
  const std::string& KeyFields() const noexcept { return FKeyFieldNames; }
  // Orders the rows by the named index ("" = append order). Usable before and
  // after the data set is open.
  void SetIndexName(std::string_view name);
  const std::string& IndexName() const noexcept { return FIndexName; }

  // Drops any rows and opens the data set with the current field definitions.
  void CreateDataSet();
  // Removes every row (the data set stays open).
  void EmptyDataSet();

  bool CanSort() const override { return true; }

 protected:
  std::vector<TFieldDef> InternalOpen() override;
  void InternalClose() override {}
  int InternalRecordCount() override { return static_cast<int>(FRows.size()); }
  void InternalFetch(int index, std::vector<TDataValue>& values, TBookmark& bookmark) override;
  TBookmark InternalPost(const TRecordUpdate& update) override;
  void InternalDelete(int index, const TBookmark& bookmark) override;
  int InternalIndexOf(const TBookmark& bookmark) override;
  void InternalSetSort(const std::vector<TSortField>& fields) override;

 private:
  struct TRow {
    int64_t Id;
    std::vector<TDataValue> Values;
  };
  using TRowPtr = std::unique_ptr<TRow>;
  std::vector<int> ResolveFields(const std::vector<TSortField>& fields) const;
  bool Less(const TRow& a, const TRow& b) const;
  void ApplyOrder();
  void CheckUnique(const std::vector<TDataValue>& values, int64_t selfId) const;
  TBookmark KeyOf(const TRow& row) const;

  std::vector<TFieldDef> FFieldDefs;
  std::vector<TMemoryIndex> FIndexes;
  std::string FIndexName;
  std::vector<TRowPtr> FRows;            // in the current order
  std::vector<TSortField> FOrder;        // the sort or index in force
  std::vector<int> FOrderFields;         // its field numbers
  std::string FKeyFieldNames;
  std::vector<int> FKeyFields;           // their numbers once open; empty: row ids
  int64_t FNextId = 1;
  std::vector<TFieldDef> FActiveDefs;    // the definitions the rows were made with
};

}  // namespace zeb
