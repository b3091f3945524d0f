#pragma once
// The data set: a cursor over the records of a store with typed fields, as
// data-aware controls (grids, lists) use it. The base class keeps the state
// (closed, browsing, editing, inserting), the cursor, the current record and
// the edit buffer, and tells the linked data sources about changes; a
// concrete store (TMemoryDataSet, TSQLiteQuery) supplies records by position,
// writes edits and locates bookmarks.
//
// Cursor: records are numbered in the current order; RecNo is 1-based (0 on
// an empty data set, -1 while inserting). Bof is set by First and by Prior on
// the first record, Eof by Last and by Next on the last record; both are set on
// an empty data set. Moving while editing posts the edit first.
//
// Editing: Edit, Append or Insert open an edit buffer; field values are set
// through TField::SetValue; Post writes it to the store. A write that fails
// throws and leaves both the store and the edit buffer as they were, still in
// edit or insert state, so the caller can correct the values or Cancel.
//
// Records by key: ReadRecord reads one record afresh from the store by its
// key (never from a cache), for writers that must know what is stored now;
// ExpectStored makes Post write only when a field still holds the value the
// writer saw, so that nobody else's change is overwritten unseen.
//
// A data set is a component, so that stored descriptions can name it
// (`Active = True` there opens it once every reference is resolved).
//
// Not thread-safe: one data set belongs to one session at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/data_field.h"
#include "platform/data_value.h"
#include "platform/published_properties.h"

namespace zeb {

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Identifies a record for GotoBookmark; stable across sorting and other
// records' changes where the store has keys (memory rows, SQLite keys).
struct TBookmark {
  std::vector<TDataValue> Key;
  bool Empty() const noexcept { return Key.empty(); }
  friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

struct TSortField {
  std::string FieldName;
  bool Descending = false;
};

enum class TDataEvent { ActiveChanged, LayoutChanged, DataSetChanged, DataSetScrolled, RecordChanged, StateChanged };

// What a store refuses a write with when the record is gone or a field no
// longer holds the value the writer expected.
inline constexpr const char* kRecordChangedMessage = "Record not found or changed by another user";

// One record as the store holds it now: its field values, and the same
// values in the store's own form (what ExpectStored compares with).
struct TRecordImage {
  std::vector<TDataValue> Values;
  std::vector<TDataValue> Stored;
};

// What Post hands to the store.
struct TRecordUpdate {
  bool Inserting = false;
  int Index = -1;                  // current record (edit) or the insert position hint
  bool Append = false;             // inserting at the end rather than before Index
  TBookmark Bookmark;              // of the record being edited
  std::vector<TDataValue> OldValues;  // before the edit (empty when inserting)
  std::vector<TDataValue> NewValues;
  std::vector<bool> Modified;      // per field: set during this edit
  // Per field (editing only): the write must not happen unless the store
  // still holds this value (in its own form); empty when not asked.
  std::vector<std::optional<TDataValue>> Expected;
};

class TDataSet : public TComponent {
  ZEB_PUBLISHED_CLASS(TDataSet)
 public:
  explicit TDataSet(TComponent* owner = nullptr) : TComponent(owner) {}
  // Concrete data sets close themselves in their own destructor.
  ~TDataSet() override;
  // An `Active = True` read from a description takes effect here.
  void Loaded() override;

  // Fields -------------------------------------------------------------------
  // Field objects exist from the first Open and stay valid for the data set's
  // life; a reopen keeps the objects (and their labels, visibility and text
  // handlers) of fields that still exist by name.
  int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
  TField& Fields(int index) const;
  TField* FindField(std::string_view name) const;  // ASCII case-insensitive
  TField& FieldByName(std::string_view name) const;  // throws "Field 'x' not found"

  // State --------------------------------------------------------------------
  bool Active() const noexcept { return FState != dsInactive; }
  // While a description is being read, remembered until Loaded.
  void SetActive(bool active);
  void Open();
  void Close();  // cancels a pending edit
  TDataSetState State() const noexcept { return FState; }
  bool Editing() const noexcept { return FState == dsEdit || FState == dsInsert; }
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool v) noexcept { FReadOnly = v; }
  bool CanModify() const { return !FReadOnly && InternalCanModify(); }
  // Record numbers are meaningful (every store here is sequenced).
  virtual bool IsSequenced() const { return true; }

  // Cursor -------------------------------------------------------------------
  int RecordCount() const noexcept { return Active() ? FCount : 0; }
  bool IsEmpty() const noexcept { return RecordCount() == 0; }
  int RecNo() const noexcept;
  void SetRecNo(int recNo);  // clamped to the records there are
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // returns the distance actually moved
  bool Eof() const noexcept { return !Active() || FEof; }
  bool Bof() const noexcept { return !Active() || FBof; }

  // Bookmarks ----------------------------------------------------------------
  TBookmark GetBookmark() const;  // empty on an empty data set or while inserting
  bool BookmarkValid(const TBookmark& bookmark);
  void GotoBookmark(const TBookmark& bookmark);  // throws "Record not found"
  // Moves to the first record whose field equals `value`; false (cursor
  // unchanged) when there is none, or when a handler of the move freed
  // this data set.
  bool Locate(std::string_view fieldName, const TDataValue& value);
  // The record with this key as the store holds it now, read afresh; false
  // when the data set holds no such record any more (deleted, or changed so
  // that it no longer belongs to the data set). The cursor does not move.
  bool ReadRecord(const TBookmark& bookmark, TRecordImage& image);
  // Moves to the record with this key and reads it afresh from the store
  // (the image, when asked for, gets what was read); false, the cursor
  // unchanged, when the data set holds no such record any more (or when a
  // handler of the move freed this data set).
  bool GotoKey(const TBookmark& bookmark, TRecordImage* image = nullptr);

  // Editing ------------------------------------------------------------------
  void Edit();    // on an empty data set: Append
  void Append();
  void Insert();  // before the current record where the store keeps an order of its own
  // While editing a record (not inserting): Post writes only if the store
  // still holds `stored` (a TRecordImage::Stored value) in the field, and
  // throws EDatabaseError kRecordChangedMessage otherwise.
  void ExpectStored(int fieldIndex, const TDataValue& stored);
  void Post();    // nothing when not editing
  void Cancel();  // nothing when not editing
  void Delete();  // the current record; while inserting: Cancel

  // Order --------------------------------------------------------------------
  virtual bool CanSort() const { return false; }
  // Field names must exist; the current record stays current, or, with
  // keepCurrent false, the first record becomes current without looking up
  // where the old one went (a scan of the whole result on a large query).
  void SetSort(std::vector<TSortField> fields, bool keepCurrent = true);
  const std::vector<TSortField>& Sort() const noexcept { return FSort; }

  // Re-reads the store; the current record stays current when it still exists.
  void Refresh();

  // Linked controls ----------------------------------------------------------
  // While disabled, data sources hear nothing; enabling again sends one
  // DataSetChanged (and ActiveChanged when the data set opened or closed).
  void DisableControls() noexcept { ++FDisableCount; }
  void EnableControls();
  bool ControlsDisabled() const noexcept { return FDisableCount > 0; }

  // Events -------------------------------------------------------------------
  std::function<void(TDataSet&)> AfterOpen, BeforeClose, OnNewRecord, BeforePost, AfterPost,
      BeforeDelete, AfterDelete, AfterScroll;

  // For TField.
  const TDataValue& FieldValue(int index) const;
  void SetFieldValue(int index, const TDataValue& value);

 protected:
  // The store --------------------------------------------------------------
  virtual std::vector<TFieldDef> InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual int InternalRecordCount() = 0;
  // Record at 0-based position `index` (0 <= index < InternalRecordCount()).
  virtual void InternalFetch(int index, std::vector<TDataValue>& values, TBookmark& bookmark) = 0;
  // Writes; returns the bookmark of the written record. Must throw and change
  // nothing when the write fails.
  virtual TBookmark InternalPost(const TRecordUpdate& update) = 0;
  virtual void InternalDelete(int index, const TBookmark& bookmark) = 0;
  // Position of the bookmarked record in the current order, -1 when gone.
  virtual int InternalIndexOf(const TBookmark& bookmark) = 0;
  virtual bool InternalCanModify() const { return true; }
  virtual void InternalSetSort(const std::vector<TSortField>& fields);
  virtual void InternalRefresh() {}
  // Index of the first record from `from` on whose field equals `value`.
  virtual int InternalLocate(int field, const TDataValue& value);
  // The record with this key read from the store itself; the default finds
  // its position and fetches it (a store with caches overrides).
  virtual bool InternalReadRecord(const TBookmark& bookmark, TRecordImage& image);

  // For stores that check sort names before opening.
  const std::vector<TSortField>& PendingSort() const noexcept { return FSort; }
  void CheckActive() const;

 private:
  friend class TDataSource;
  // These run handlers (the data set's own, and those of the sources and
  // their controls): false when one of them freed this data set, which the
  // caller then touches no more.
  [[nodiscard]] bool CheckBrowseMode();
  void CheckCanModify() const;
  void BeginInsert(bool append);
  [[nodiscard]] bool MoveTo(int index, bool notify);
  void Reposition(const TBookmark& bookmark, int fallbackIndex);
  void SetState(TDataSetState state);
  bool Notify(TDataEvent event, TField* field = nullptr, int info = 0);

  TDataSetState FState = dsInactive;
  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<std::unique_ptr<TField>> FRetiredFields;
  int FCount = 0;
  int FIndex = -1;
  bool FEof = true, FBof = true;
  std::vector<TDataValue> FCurrent;
  TBookmark FCurrentBookmark;
  std::vector<TDataValue> FEditBuffer;
  std::vector<bool> FModified;
  std::vector<std::optional<TDataValue>> FExpected;
  int FInsertIndex = -1;
  bool FInsertAppend = false;
  bool FReadOnly = false;
  bool FStreamedActive = false;
  std::vector<TSortField> FSort;
  int FDisableCount = 0;
  bool FMissedChange = false, FMissedActive = false;
  std::vector<TDataSource*> FSources;
};

}  // namespace zeb
