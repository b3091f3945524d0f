// Cursor, state and edit buffer of a data set; the store does the rest.

#include "platform/data_set.h"

#include <algorithm>

#include "platform/data_source.h"
#include "platform/handler_call.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

// Cuts `text` to at most `chars` UTF-8 characters (a declared field size).
std::string CutToCharacters(std::string text, int chars) {
  // A byte of the form 10xxxxxx continues a character and is skipped, so only lead bytes are
  // counted; the text is cut before the lead byte of character chars+1. For "héllo" with chars 2,
  // 'h' and 'é' count 1 and 2, and 'l' at byte 3 finds count 2, giving "hé". With chars 0 the
  // first byte cuts everything.
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count++ == chars) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// FieldValue returns a reference, so a shared null that lives as long as the program stands in
// when there is no record.
const TDataValue kNull;

}  // namespace

const TPublishedClass& TDataSet::StaticPublished() {
  using C = TDataSet;
  static const TPublishedClass Table = TPublishedBuilder<C>(TComponent::StaticPublished())
                                           .Bool("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
                                           .Bool("Active", &C::Active, &C::SetActive)
                                           .Build();
  return Table;
}

TDataSet::~TDataSet() {
  // Each linked source loses its pointer to this data set, so it does not keep a pointer to a
  // destroyed data set.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) s->FDataSet = nullptr;
}

void TDataSet::SetActive(bool active) {
  // While a description is read, other components it names may not exist yet, so opening waits for
  // Loaded.
  if (IsLoading()) {
    FStreamedActive = active;
    return;
  }
  active ? Open() : Close();
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  if (FStreamedActive) {
    FStreamedActive = false;
    Open();
  }
}

// Fields ----------------------------------------------------------------------

TField& TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EDatabaseError("Field index out of range: " + std::to_string(index));
  return *FFields[index];
}

TField* TDataSet::FindField(std::string_view name) const {
  // A linear scan in field order; the first match wins, and retired fields are never found.
  for (const auto& f : FFields)
    if (SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

TField& TDataSet::FieldByName(std::string_view name) const {
  if (TField* f = FindField(name)) return *f;
  throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

const TDataValue& TDataSet::FieldValue(int index) const {
  // While editing, the edit buffer is returned, so controls show values not yet posted; an empty
  // data set (FIndex -1) reads null.
  if (!Active() || index < 0 || index >= FieldCount()) return kNull;
  if (Editing()) return FEditBuffer[index];
  if (FIndex < 0) return kNull;
  return FCurrent[index];
}

void TDataSet::SetFieldValue(int index, const TDataValue& value) {
  // The checks run in this order: active, index, edit state, read-only; only then is the value
  // converted. A string longer than Size is cut, so Size 3 stores "abc" for "abcdef". FModified
  // tells Post which fields this edit set.
  CheckActive();
  TField& field = Fields(index);
  if (!Editing()) throw EDatabaseError("Dataset not in edit or insert mode");
  if (field.ReadOnly()) throw EDatabaseError("Field '" + field.FieldName() + "' cannot be modified");
  TDataValue v = ConvertForField(value, field.DataType(), field.FieldName());
  if (field.DataType() == ftString && field.Size() > 0 && v.Kind() == TDataKind::String)
    v = TDataValue(CutToCharacters(v.AsString(), field.Size()));
  FEditBuffer[index] = std::move(v);
  FModified[index] = true;
  Notify(TDataEvent::RecordChanged, &field);
}

// State -----------------------------------------------------------------------

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

bool TDataSet::CheckBrowseMode() {
  // Posting may run handlers that free this data set; TLifeWatch notices that, and false tells the
  // caller to touch nothing more. A Post that throws passes the exception on, and the cursor does
  // not move.
  CheckActive();
  if (!Editing()) return true;
  TLifeWatch Self(this);
  Post();
  return Self.Alive();
}

void TDataSet::CheckCanModify() const {
  if (!CanModify()) throw EDatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::SetState(TDataSetState state) {
  // Setting the same state again sends no StateChanged.
  if (FState == state) return;
  FState = state;
  Notify(TDataEvent::StateChanged);
}

void TDataSet::Open() {
  if (Active()) return;
  // InternalOpen runs outside the try, so when it throws nothing here has changed; any later
  // failure closes the store again and leaves the data set inactive.
  std::vector<TFieldDef> defs = InternalOpen();
  try {
    std::vector<std::unique_ptr<TField>> fields;
    for (size_t i = 0; i < defs.size(); ++i) {
      auto old = std::find_if(FFields.begin(), FFields.end(),
                              [&](const auto& f) { return f && SameText(f->FieldName(), defs[i].Name); });
      if (old == FFields.end()) {
        fields.push_back(std::make_unique<TField>(*this, static_cast<int>(i), defs[i]));
        continue;
      }
      // Keep the object and what the application set on it.
      std::unique_ptr<TField> field = std::move(*old);
      TFieldDef def = std::move(defs[i]);
      def.DisplayLabel = field->FDef.DisplayLabel;
      def.Visible = field->FDef.Visible;
      def.DisplayWidth = field->FDef.DisplayWidth;
      // A read-only flag set by the application survives a reopen, but one set by the store cannot
      // be cleared by it.
      def.ReadOnly = def.ReadOnly || field->FDef.ReadOnly;
      field->FDef = std::move(def);
      field->FIndex = static_cast<int>(i);
      fields.push_back(std::move(field));
    }
    // Fields gone from the store stay alive for those holding them, reading null.
    for (auto& f : FFields)
      if (f) {
        // Index -1 fails FieldValue's range check, so a retired field held elsewhere reads null
        // instead of another field's value.
        f->FIndex = -1;
        FRetiredFields.push_back(std::move(f));
      }
    FFields = std::move(fields);
    FState = dsBrowse;
    // A negative count from the store is treated as zero records.
    FCount = std::max(0, InternalRecordCount());
    FIndex = -1;
    (void)MoveTo(FCount > 0 ? 0 : -1, false);  // runs no handler
    FBof = true;
    FEof = FCount == 0;
  } catch (...) {
    FState = dsInactive;
    InternalClose();
    throw;
  }
  // A false from Notify means a handler freed this data set, so AfterOpen and the second event are
  // skipped.
  if (!Notify(TDataEvent::ActiveChanged) || !Notify(TDataEvent::StateChanged)) return;
  ZebCallHandler(this, "AfterOpen", AfterOpen, *this);
}

void TDataSet::Close() {
  if (!Active()) return;
  // Not while the data set is destroyed (it closes then): the handler would
  // find it whole.
  if (!IsDestroying() && !ZebCallHandler(this, "BeforeClose", BeforeClose, *this)) return;
  // A pending edit is dropped here without Cancel's notifications, and all cursor state is reset
  // before the store closes.
  FState = dsInactive;
  FEditBuffer.clear();
  FModified.clear();
  FExpected.clear();
  FCurrent.clear();
  FCurrentBookmark = {};
  FCount = 0;
  FIndex = -1;
  FEof = FBof = true;
  InternalClose();
  if (Notify(TDataEvent::ActiveChanged)) Notify(TDataEvent::StateChanged);
}

// Cursor ----------------------------------------------------------------------

int TDataSet::RecNo() const noexcept {
  if (!Active()) return 0;
  if (FState == dsInsert) return -1;
  return FIndex + 1;
}

// The fetched values are resized to the field count, so a store that fills fewer or more values
// still leaves one per field. With notify false, or on the same index, no event or handler runs
// and the result is true.
bool TDataSet::MoveTo(int index, bool notify) {
  const int old = FIndex;
  FIndex = index;
  FCurrent.assign(FFields.size(), TDataValue());
  FCurrentBookmark = {};
  if (index >= 0) {
    InternalFetch(index, FCurrent, FCurrentBookmark);
    FCurrent.resize(FFields.size());
  }
  if (!notify || old == index) return true;
  return Notify(TDataEvent::DataSetScrolled, nullptr, index - old) &&
         ZebCallHandler(this, "AfterScroll", AfterScroll, *this);
}

void TDataSet::SetRecNo(int recNo) {
  if (!CheckBrowseMode() || FCount == 0) return;
  // Out-of-range numbers are clamped: on 5 records, 0 goes to record 1 and 100 to record 5.
  if (!MoveTo(std::clamp(recNo, 1, FCount) - 1, true)) return;
  FBof = FEof = false;
}

void TDataSet::First() {
  if (!CheckBrowseMode() || !MoveTo(FCount > 0 ? 0 : -1, true)) return;
  FBof = true;
  FEof = FCount == 0;
}

void TDataSet::Last() {
  if (!CheckBrowseMode() || !MoveTo(FCount - 1, true)) return;
  FEof = true;
  FBof = FCount == 0;
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

int TDataSet::MoveBy(int distance) {
  if (!CheckBrowseMode()) return 0;
  if (FCount == 0) {
    FEof = FBof = true;
    return 0;
  }
  // Widening to 64 bits keeps FIndex + distance from overflowing. With FIndex 3, FCount 5 and
  // distance 4: wanted 7, target 4, moved 1, Eof set, Bof cleared. A distance of 0 clears both
  // flags.
  const int64_t wanted = int64_t{FIndex} + distance;
  const int target = static_cast<int>(std::clamp<int64_t>(wanted, 0, FCount - 1));
  const int moved = target - FIndex;
  FEof = wanted > FCount - 1 && distance > 0;
  FBof = wanted < 0 && distance < 0;
  if (distance > 0 && !FEof) FBof = false;
  if (distance < 0 && !FBof) FEof = false;
  (void)MoveTo(target, true);  // the last step: nothing of this is touched after it
  return moved;
}

// Bookmarks -------------------------------------------------------------------

TBookmark TDataSet::GetBookmark() const {
  if (!Active() || FState == dsInsert || FIndex < 0) return {};
  return FCurrentBookmark;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
  // Empty bookmarks and closed data sets are invalid without asking the store.
  return Active() && !bookmark.Empty() && InternalIndexOf(bookmark) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  if (!CheckBrowseMode()) return;
  const int index = bookmark.Empty() ? -1 : InternalIndexOf(bookmark);
  // The store's position must also lie within the records counted at open or at the last refresh.
  if (index < 0 || index >= FCount) throw EDatabaseError("Record not found");
  if (!MoveTo(index, true)) return;
  FBof = FEof = false;
}

int TDataSet::InternalLocate(int field, const TDataValue& value) {
  // Fetches every record from the first and compares the one field; the first equal record wins,
  // so the cost grows with the record count.
  std::vector<TDataValue> values;
  TBookmark bookmark;
  for (int i = 0; i < FCount; ++i) {
    values.assign(FFields.size(), TDataValue());
    InternalFetch(i, values, bookmark);
    if (Compare(values[field], value) == 0) return i;
  }
  return -1;
}

bool TDataSet::InternalReadRecord(const TBookmark& bookmark, TRecordImage& image) {
  const int index = InternalIndexOf(bookmark);
  // The store's own count is asked afresh rather than FCount, and Stored gets a copy of Values
  // because the default store holds values in their field form.
  if (index < 0 || index >= std::max(0, InternalRecordCount())) return false;
  TBookmark found;
  image.Values.assign(FFields.size(), TDataValue());
  InternalFetch(index, image.Values, found);
  image.Values.resize(FFields.size());
  image.Stored = image.Values;
  return true;
}

bool TDataSet::ReadRecord(const TBookmark& bookmark, TRecordImage& image) {
  CheckActive();
  // The image is cleared first, so on false it is empty.
  image = {};
  if (bookmark.Empty()) return false;
  return InternalReadRecord(bookmark, image);
}

bool TDataSet::GotoKey(const TBookmark& bookmark, TRecordImage* image) {
  // A handler that freed this data set leaves no record to be on.
  if (!CheckBrowseMode()) return false;
  TRecordImage fresh;
  if (bookmark.Empty() || !InternalReadRecord(bookmark, fresh)) return false;
  const int index = InternalIndexOf(bookmark);
  // A record the store still has but that lies past FCount is treated as gone.
  if (index < 0 || index >= FCount) return false;
  if (!MoveTo(index, true)) return false;
  fresh.Values.resize(FFields.size());
  // MoveTo has already fetched the record; the freshly read values replace what it fetched, and
  // RecordChanged is sent only when they differ.
  const bool changed = !(FCurrent == fresh.Values);
  FCurrent = fresh.Values;
  FCurrentBookmark = bookmark;
  FBof = FEof = false;
  if (changed && !Notify(TDataEvent::RecordChanged)) return false;
  if (image) *image = std::move(fresh);
  return true;
}

bool TDataSet::Locate(std::string_view fieldName, const TDataValue& value) {
  if (!CheckBrowseMode()) return false;
  TField& field = FieldByName(fieldName);
  TDataValue wanted;
  try {
    // Conversion lets text "12" find the integer 12.
    wanted = ConvertForField(value, field.DataType(), field.FieldName());
  } catch (const EDataValueError&) {
    return false;  // "abc" in an integer field matches nothing
  }
  const int index = InternalLocate(field.Index(), wanted);
  if (index < 0) return false;
  if (!MoveTo(index, true)) return false;
  FBof = FEof = false;
  return true;
}

// Editing ---------------------------------------------------------------------

void TDataSet::Edit() {
  CheckActive();
  if (Editing()) return;
  CheckCanModify();
  if (FCount == 0) {
    Append();
    return;
  }
  // The current values seed the buffer; no field counts as modified and nothing is expected yet.
  FEditBuffer = FCurrent;
  FModified.assign(FFields.size(), false);
  FExpected.assign(FFields.size(), std::nullopt);
  SetState(dsEdit);
}

void TDataSet::BeginInsert(bool append) {
  if (!CheckBrowseMode()) return;
  CheckCanModify();
  // The cursor position is kept as the insert hint and as the record Cancel returns to.
  FInsertIndex = FIndex;
  FInsertAppend = append;
  FEditBuffer.assign(FFields.size(), TDataValue());
  FModified.assign(FFields.size(), false);
  FExpected.assign(FFields.size(), std::nullopt);
  TLifeWatch Self(this);
  SetState(dsInsert);
  // OnNewRecord runs last, so values it sets land in the fresh buffer and count as modified.
  if (!Self.Alive() || !Notify(TDataEvent::DataSetChanged)) return;
  ZebCallHandler(this, "OnNewRecord", OnNewRecord, *this);
}

void TDataSet::Append() { BeginInsert(true); }
void TDataSet::Insert() { BeginInsert(false); }

void TDataSet::ExpectStored(int fieldIndex, const TDataValue& stored) {
  CheckActive();
  // Called only for its range check, which throws on a bad index.
  Fields(fieldIndex);
  if (FState != dsEdit) throw EDatabaseError("Dataset not in edit mode");
  FExpected[fieldIndex] = stored;
}

void TDataSet::Post() {
  if (!Active() || !Editing()) return;
  // AutoInc fields are exempt because the store gives their value.
  for (const auto& f : FFields)
    if (f->Required() && FEditBuffer[f->Index()].IsNull() && f->DataType() != ftAutoInc)
      throw EDatabaseError("Field '" + f->FieldName() + "' must have a value");
  if (BeforePost) {
    if (!ZebCallHandler(this, "BeforePost", BeforePost, *this)) return;
    if (!Editing()) return;  // the handler cancelled
  }
  TRecordUpdate update;
  update.Inserting = FState == dsInsert;
  update.Index = update.Inserting ? FInsertIndex : FIndex;
  update.Append = update.Inserting && FInsertAppend;
  update.Bookmark = update.Inserting ? TBookmark{} : FCurrentBookmark;
  if (!update.Inserting) update.OldValues = FCurrent;
  update.NewValues = FEditBuffer;
  update.Modified = FModified;
  if (!update.Inserting) update.Expected = FExpected;
  // Everything above only read state, so a throw leaves the edit buffer and edit state intact.
  const TBookmark written = InternalPost(update);  // throws: nothing changed here either
  // An insert into an empty data set has FInsertIndex -1, so the fallback is 0.
  const int fallback = update.Inserting ? std::max(FInsertIndex, 0) : FIndex;
  FEditBuffer.clear();
  FModified.clear();
  FExpected.clear();
  FState = dsBrowse;
  Reposition(written, fallback);
  if (!Notify(TDataEvent::StateChanged) || !Notify(TDataEvent::DataSetChanged)) return;
  ZebCallHandler(this, "AfterPost", AfterPost, *this);
}

void TDataSet::Cancel() {
  if (!Active() || !Editing()) return;
  const bool inserting = FState == dsInsert;
  FEditBuffer.clear();
  FModified.clear();
  FExpected.clear();
  FState = dsBrowse;
  // An insert is abandoned by returning to the record it started from, or to the last record when
  // that position is gone.
  if (inserting) (void)MoveTo(FInsertIndex < FCount ? FInsertIndex : FCount - 1, false);
  if (Notify(TDataEvent::StateChanged)) Notify(TDataEvent::DataSetChanged);
}

void TDataSet::Delete() {
  CheckActive();
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  // A pending edit is cancelled first; its handlers may free this data set.
  if (FState == dsEdit) {
    TLifeWatch Self(this);
    Cancel();
    if (!Self.Alive()) return;
  }
  if (FCount == 0) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  if (!ZebCallHandler(this, "BeforeDelete", BeforeDelete, *this)) return;
  InternalDelete(FIndex, FCurrentBookmark);  // throws: nothing changed
  FCount = std::max(0, InternalRecordCount());
  (void)MoveTo(std::min(FIndex, FCount - 1), false);
  FEof = FBof = FCount == 0;
  if (!Notify(TDataEvent::DataSetChanged)) return;
  ZebCallHandler(this, "AfterDelete", AfterDelete, *this);
}

void TDataSet::Reposition(const TBookmark& bookmark, int fallbackIndex) {
  FCount = std::max(0, InternalRecordCount());
  int index = bookmark.Empty() ? -1 : InternalIndexOf(bookmark);
  // When the bookmarked record is gone, the fallback is used, clamped to the last record: fallback
  // 7 on 5 records gives index 4; a fallback of -1 on a non-empty set becomes 0.
  if (index < 0 || index >= FCount) index = std::min(fallbackIndex, FCount - 1);
  if (index < 0 && FCount > 0) index = 0;
  (void)MoveTo(index, false);  // runs no handler
  FBof = FCount == 0;
  FEof = FCount == 0;
}

// Order and refresh -----------------------------------------------------------------

void TDataSet::InternalSetSort(const std::vector<TSortField>&) {
  // Stores that cannot sort keep this default; CanSort also returns false for them.
  throw EDatabaseError("This dataset cannot be sorted");
}

void TDataSet::SetSort(std::vector<TSortField> fields, bool keepCurrent) {
  if (!CanSort()) throw EDatabaseError("This dataset cannot be sorted");
  if (Active()) {
    // Every name is checked before the edit is posted, so an unknown name throws with nothing
    // changed; a closed data set only records the order, which a store can read through
    // PendingSort.
    for (const TSortField& f : fields) FieldByName(f.FieldName);
    if (!CheckBrowseMode()) return;
    const TBookmark current = keepCurrent ? GetBookmark() : TBookmark{};
    InternalSetSort(fields);
    FSort = std::move(fields);
    Reposition(current, 0);
    Notify(TDataEvent::DataSetChanged);
  } else {
    FSort = std::move(fields);
  }
}

void TDataSet::Refresh() {
  if (!CheckBrowseMode()) return;
  const TBookmark current = GetBookmark();
  InternalRefresh();
  Reposition(current, FIndex);
  Notify(TDataEvent::DataSetChanged);
}

// Linked controls -----------------------------------------------------------------

void TDataSet::EnableControls() {
  // An EnableControls without a matching DisableControls is ignored. The flags are reset before
  // the notifications, which may run handlers that disable or enable again.
  if (FDisableCount == 0 || --FDisableCount > 0) return;
  const bool active = FMissedActive, change = FMissedChange;
  FMissedActive = FMissedChange = false;
  if (active && !Notify(TDataEvent::ActiveChanged)) return;
  if (change) Notify(TDataEvent::DataSetChanged);
}

bool TDataSet::Notify(TDataEvent event, TField* field, int info) {
  if (FDisableCount > 0) {
    (event == TDataEvent::ActiveChanged ? FMissedActive : FMissedChange) = true;
    return true;
  }
  // A handler that hears the event may free a source, or this data set.
  TLifeWatch Self(this);
  // The sources are iterated over a copy, and each is checked to be still linked before it hears
  // the event, since a handler may unlink or free a source.
  for (TDataSource* s : std::vector<TDataSource*>(FSources)) {
    if (!Self.Alive()) return false;
    if (std::find(FSources.begin(), FSources.end(), s) != FSources.end()) s->DataEvent(event, field, info);
  }
  return Self.Alive();
}

}  // namespace zeb
