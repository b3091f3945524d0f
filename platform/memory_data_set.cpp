// Rows in a vector, kept in the order of the sort or index in force.

#include "platform/memory_data_set.h"

#include <algorithm>

#include "platform/string_list.h"

namespace zeb {

namespace {

// Splits on ";" and trims spaces (not tabs) from each part, dropping empty parts: "a; b;;" gives
// {"a", "b"} and "" gives none. The loop runs while start <= size, so the part after a final ";"
// is still examined.
std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) names.emplace_back(part);
    start = end + 1;
  }
  return names;
}

}  // namespace

// Adds KeyFields on top of the TDataSet table; its setter goes through SetKeyFields, so writing it
// while open throws.
const TPublishedClass& TMemoryDataSet::StaticPublished() {
  using C = TMemoryDataSet;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TDataSet::StaticPublished())
          .Str("KeyFields", &C::KeyFields, [](C& d, const std::string& v) { d.SetKeyFields(v); })
          .Build();
  return Table;
}

void TMemoryDataSet::AddFieldDef(std::string name, TFieldType type, int size, bool required) {
  TFieldDef def;
  def.Name = std::move(name);
  def.DataType = type;
  def.Size = size;
  def.Required = required;
  // An ftAutoInc field is filled in by InternalPost, so it is marked read-only.
  def.ReadOnly = type == ftAutoInc;
  FFieldDefs.push_back(std::move(def));
}

void TMemoryDataSet::AddIndex(std::string name, std::string_view fields, bool unique, bool descending) {
  TMemoryIndex index;
  index.Name = std::move(name);
  // Names are not checked against the fields here; InternalOpen resolves them and throws for an
  // unknown one.
  for (std::string& f : SplitNames(fields)) index.Fields.push_back({std::move(f), descending});
  if (index.Fields.empty()) throw EDatabaseError("Index '" + index.Name + "' has no fields");
  index.Unique = unique;
  FIndexes.push_back(std::move(index));
}

void TMemoryDataSet::SetKeyFields(std::string_view names) {
  // The names become field numbers only in InternalOpen, so a change while open would not reach
  // FKeyFields.
  if (Active()) throw EDatabaseError("Cannot change the key fields of an open dataset");
  FKeyFieldNames = std::string(names);
}

void TMemoryDataSet::SetIndexName(std::string_view name) {
  std::vector<TSortField> fields;
  if (!name.empty()) {
    // Matches names ignoring ASCII case. An unknown name throws before the sort or FIndexName
    // changes.
    auto it = std::find_if(FIndexes.begin(), FIndexes.end(), [&](const auto& i) { return SameText(i.Name, name); });
    if (it == FIndexes.end()) throw EDatabaseError("Index '" + std::string(name) + "' not found");
    fields = it->Fields;
  }
  SetSort(std::move(fields));
  // Set only after SetSort returns, so a sort that throws keeps the old name.
  FIndexName = std::string(name);
}

void TMemoryDataSet::CreateDataSet() {
  Close();
  FRows.clear();
  Open();
}

void TMemoryDataSet::EmptyDataSet() {
  CheckActive();
  // An edit in progress is cancelled first, as its record is about to vanish.
  Cancel();
  FRows.clear();
  Refresh();
}

// Maps names to positions in FActiveDefs, the open definitions, not FFieldDefs. With defs {id,
// name}, {"NAME"} gives {1}. The first unknown name throws.
std::vector<int> TMemoryDataSet::ResolveFields(const std::vector<TSortField>& fields) const {
  std::vector<int> numbers;
  for (const TSortField& f : fields) {
    auto it = std::find_if(FActiveDefs.begin(), FActiveDefs.end(),
                           [&](const TFieldDef& d) { return SameText(d.Name, f.FieldName); });
    if (it == FActiveDefs.end()) throw EDatabaseError("Field '" + f.FieldName + "' not found");
    numbers.push_back(static_cast<int>(it - FActiveDefs.begin()));
  }
  return numbers;
}

std::vector<TFieldDef> TMemoryDataSet::InternalOpen() {
  if (FFieldDefs.empty()) throw EDatabaseError("No fields defined");
  for (size_t i = 0; i < FFieldDefs.size(); ++i) {
    if (FFieldDefs[i].Name.empty()) throw EDatabaseError("Field name missing");
    for (size_t j = 0; j < i; ++j)
      if (SameText(FFieldDefs[i].Name, FFieldDefs[j].Name))
        throw EDatabaseError("Duplicate field name '" + FFieldDefs[i].Name + "'");
  }
  // Rows from an earlier open survive only when the field count is unchanged; otherwise their
  // value vectors would not match the new definitions.
  if (!FActiveDefs.empty() && FActiveDefs.size() != FFieldDefs.size()) FRows.clear();
  FActiveDefs = FFieldDefs;
  // Resolved only so that an index naming an unknown field fails the open.
  for (const TMemoryIndex& index : FIndexes) ResolveFields(index.Fields);
  // Resolved before FOrder is assigned, so a bad sort name leaves the order fields and FOrder
  // unassigned.
  FOrderFields = ResolveFields(PendingSort());
  FOrder = PendingSort();
  std::vector<TSortField> keys;
  for (std::string& name : SplitNames(FKeyFieldNames)) keys.push_back({std::move(name), false});
  FKeyFields = ResolveFields(keys);
  ApplyOrder();
  return FActiveDefs;
}

// Compares by each order field in turn, flipping for descending ones. Ties fall back to the row
// id, so equal rows keep creation order (id 3 before id 7) and the order is strict. With no order,
// every pair is equal.
bool TMemoryDataSet::Less(const TRow& a, const TRow& b) const {
  for (size_t i = 0; i < FOrderFields.size(); ++i) {
    int c = Compare(a.Values[FOrderFields[i]], b.Values[FOrderFields[i]]);
    if (c != 0) return FOrder[i].Descending ? c > 0 : c < 0;
  }
  return FOrder.empty() ? false : a.Id < b.Id;
}

void TMemoryDataSet::ApplyOrder() {
  if (FOrder.empty()) return;  // keep the order rows were put in
  std::sort(FRows.begin(), FRows.end(), [this](const TRowPtr& a, const TRowPtr& b) { return Less(*a, *b); });
}

void TMemoryDataSet::InternalSetSort(const std::vector<TSortField>& fields) {
  std::vector<int> numbers = ResolveFields(fields);
  FOrder = fields;
  FOrderFields = std::move(numbers);
  // Clearing the sort puts rows back in id order, which is the order they were created in.
  if (FOrder.empty())
    std::sort(FRows.begin(), FRows.end(), [](const TRowPtr& a, const TRowPtr& b) { return a->Id < b->Id; });
  ApplyOrder();
}

// With no key fields the key is the row id alone; otherwise it holds the key field values in the
// order named, e.g. "a;b" gives {a, b}.
TBookmark TMemoryDataSet::KeyOf(const TRow& row) const {
  TBookmark key;
  if (FKeyFields.empty()) key.Key = {TDataValue(row.Id)};
  for (int f : FKeyFields) key.Key.push_back(row.Values[f]);
  return key;
}

void TMemoryDataSet::InternalFetch(int index, std::vector<TDataValue>& values, TBookmark& bookmark) {
  // at() throws std::out_of_range for an index past the rows.
  const TRow& row = *FRows.at(index);
  values = row.Values;
  bookmark = KeyOf(row);
}

// A linear search by key. With key fields that are not unique, the first row with that key is
// found.
int TMemoryDataSet::InternalIndexOf(const TBookmark& bookmark) {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (KeyOf(*FRows[i]) == bookmark) return static_cast<int>(i);
  return -1;
}

// selfId skips the row being edited; an insert passes -1, which matches no row since ids start at
// 1. Fields are resolved again on each call.
void TMemoryDataSet::CheckUnique(const std::vector<TDataValue>& values, int64_t selfId) const {
  for (const TMemoryIndex& index : FIndexes) {
    if (!index.Unique) continue;
    const std::vector<int> fields = ResolveFields(index.Fields);
    for (const TRowPtr& row : FRows) {
      if (row->Id == selfId) continue;
      bool same = true;
      for (int f : fields)
        if (Compare(row->Values[f], values[f]) != 0) {
          same = false;
          break;
        }
      if (same) throw EDatabaseError("Key violation: a record with this key already exists (index '" + index.Name + "')");
    }
  }
}

TBookmark TMemoryDataSet::InternalPost(const TRecordUpdate& update) {
  std::vector<TDataValue> values = update.NewValues;
  // Pads a short update to one value per field.
  values.resize(FActiveDefs.size());
  // Every check comes before the first change, so a refused write changes nothing.
  for (size_t f = 0; f < FActiveDefs.size(); ++f) {
    // Only ftAutoInc fields left null are filled. An edit keeps the old value; an insert takes one
    // more than the highest stored value. Stored 3 and 7 give 8, and an empty set gives 1.
    if (FActiveDefs[f].DataType != ftAutoInc || !values[f].IsNull()) continue;
    if (!update.Inserting) {
      values[f] = update.OldValues[f];
      continue;
    }
    int64_t next = 1;
    for (const TRowPtr& row : FRows)
      if (!row->Values[f].IsNull()) next = std::max(next, row->Values[f].AsInteger() + 1);
    values[f] = TDataValue(next);
  }
  int64_t selfId = -1;
  int at = -1;
  if (!update.Inserting) {
    // The row is found by bookmark; if it is gone, or a value in Expected no longer equals the
    // stored one, the record changed since it was read.
    at = InternalIndexOf(update.Bookmark);
    if (at < 0) throw EDatabaseError(kRecordChangedMessage);
    selfId = FRows[at]->Id;
    for (std::size_t f = 0; f < update.Expected.size() && f < FRows[at]->Values.size(); ++f)
      if (update.Expected[f] && !(*update.Expected[f] == FRows[at]->Values[f])) throw EDatabaseError(kRecordChangedMessage);
  }
  // The last check, so a key violation leaves every row untouched.
  CheckUnique(values, selfId);

  auto less = [this](const TRowPtr& a, const TRowPtr& b) { return Less(*a, *b); };
  if (!update.Inserting) {
    TRow& row = *FRows[at];
    row.Values = std::move(values);
    // When the row now belongs before earlier rows, upper_bound over [begin, self) finds its place
    // and rotate shifts it left; otherwise lower_bound after it finds the first row not less and
    // it shifts right. Rows priced 1,5,9,12 with 5 edited to 10 become 1,9,10,12.
    if (!FOrder.empty()) {  // move the row to its new place without reallocating
      auto self = FRows.begin() + at;
      auto before = std::upper_bound(FRows.begin(), self, *self, less);
      if (before != self) {
        std::rotate(before, self, self + 1);
      } else {
        auto after = std::lower_bound(self + 1, FRows.end(), *self, less);
        std::rotate(self, self + 1, after);
      }
    }
    // Recomputed, since the edit may have changed a key field.
    return KeyOf(row);
  }
  auto row = std::make_unique<TRow>(TRow{FNextId, std::move(values)});
  std::vector<TRowPtr>::iterator pos;
  // A sorted set places the row by the order. Otherwise it goes at update.Index, or at the end
  // when appending or when the index is out of range.
  if (!FOrder.empty())
    pos = std::upper_bound(FRows.begin(), FRows.end(), row, less);
  else if (update.Append || update.Index < 0 || update.Index >= static_cast<int>(FRows.size()))
    pos = FRows.end();
  else
    pos = FRows.begin() + update.Index;
  // Taken before the row is moved into FRows.
  TBookmark key = KeyOf(*row);
  FRows.insert(pos, std::move(row));
  // Ids only grow and are never reused, even after deletes.
  ++FNextId;
  return key;
}

void TMemoryDataSet::InternalDelete(int index, const TBookmark& bookmark) {
  // The position argument is not used; the row is found by its bookmark.
  int at = InternalIndexOf(bookmark);
  if (at < 0) throw EDatabaseError("Record not found");
  FRows.erase(FRows.begin() + at);
}

}  // namespace zeb
