/*
 * Keeps item texts, ids and image indices in three parallel sequences indexed alike, and reports
 * each change to the owning control. A change first calls ItemsChanging, then one specific call
 * (inserted, replaced, deleted, cleared or reordered), then ItemsChanged. Sorting moves all three
 * sequences together, so an id and an image stay with their text.
 */
#include "controls/zeb_item_list.h"

#include <algorithm>
#include <numeric>

#include "controls/zeb_itemed_form_control.h"

namespace zeb {

std::string TZebStringList::Normalize(std::string_view Text) {
  std::size_t End = Text.size();
  while (End > 0 && (Text[End - 1] == '\t' || Text[End - 1] == '\n' || Text[End - 1] == '\r')) --End;
  std::string Out;
  Out.reserve(End);
  for (std::size_t I = 0; I < End; ++I) {
    const char C = Text[I];
    if (C == '\r') {
      // A CR LF pair becomes a single blank: "a\r\nb" gives "a b".
      if (I + 1 < End && Text[I + 1] == '\n') ++I;
      Out += ' ';
    } else if (C == '\n' || C == '\t') {
      Out += ' ';
    } else {
      Out += C;
    }
  }
  return Out;
}

int TZebStringList::Ids(int Index) const {
  (void)FList[Index];  // index checked
  return FIds[static_cast<std::size_t>(Index)];
}

int TZebStringList::AuxObjects(int Index) const {
  (void)FList[Index];
  return FAux[static_cast<std::size_t>(Index)];
}

void TZebStringList::SetAuxObjects(int Index, int ImageIndex) {
  (void)FList[Index];
  if (FAux[static_cast<std::size_t>(Index)] == ImageIndex) return;
  FAux[static_cast<std::size_t>(Index)] = ImageIndex;
  // ItemReplaced only resends a row's text, so an image change asks for every row again.
  FOwner->ItemsReordered();
}

int TZebStringList::IndexOfId(int Id) const {
  const auto It = std::find(FIds.begin(), FIds.end(), Id);
  return It == FIds.end() ? -1 : static_cast<int>(It - FIds.begin());
}

int TZebStringList::SortedPosition(const std::string& Text) const {
  // Upper-bound binary search: equal texts (as the list compares them) go after the existing ones,
  // so with "a","b","b","c" a new "b" lands at index 3.
  int Low = 0, High = FList.Count();
  while (Low < High) {
    const int Mid = (Low + High) / 2;
    if (FList.CompareStrings(FList[Mid], Text) <= 0)
      Low = Mid + 1;
    else
      High = Mid;
  }
  return Low;
}

void TZebStringList::InsertAt(int Index, const std::string& Text, int ImageIndex) {
  FOwner->ItemsChanging();
  FList.Insert(Index, Text);
  // Each insert takes the next counter value, so ids keep growing after deletes and are not
  // reused.
  FIds.insert(FIds.begin() + Index, FIdCounter++);
  FAux.insert(FAux.begin() + Index, ImageIndex);
  FOwner->ItemInserted(Index);
  FOwner->ItemsChanged();
}

int TZebStringList::Add(const std::string& Text) {
  const std::string Item = Normalize(Text);
  const int Index = FSorted ? SortedPosition(Item) : FList.Count();
  InsertAt(Index, Item, -1);
  return Index;
}

void TZebStringList::Insert(int Index, const std::string& Text) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > FList.Count())
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  InsertAt(Index, Normalize(Text), -1);
}

void TZebStringList::Put(int Index, const std::string& Text) {
  const std::string Item = Normalize(Text);
  if (FList[Index] == Item) return;
  FOwner->ItemsChanging();
  FList.SetStrings(Index, Item);
  if (FSorted) {
    // The item moves with its id: the browser gets the list again.
    SortItems();
    FOwner->ItemsReordered();
  } else {
    FOwner->ItemReplaced(Index);
  }
  FOwner->ItemsChanged();
}

void TZebStringList::Delete(int Index) {
  (void)FList[Index];
  FOwner->ItemsChanging();
  FList.Delete(Index);
  FIds.erase(FIds.begin() + Index);
  FAux.erase(FAux.begin() + Index);
  FOwner->ItemDeleted(Index);
  FOwner->ItemsChanged();
}

void TZebStringList::Clear() {
  FOwner->ItemsChanging();
  FList.Clear();
  FIds.clear();
  FAux.clear();
  // The counter restarts only here; Assign keeps counting from the last id handed out.
  FIdCounter = 0;
  FOwner->ItemsCleared();
  FOwner->ItemsChanged();
}

// Texts change places; ids and images stay with their rows, so the browser
// only needs both rows' texts again.
void TZebStringList::Exchange(int A, int B) {
  (void)FList[A];
  (void)FList[B];
  if (A == B) return;
  FOwner->ItemsChanging();
  const std::string First = FList[A];
  FList.SetStrings(A, FList[B]);
  FList.SetStrings(B, First);
  FOwner->ItemReplaced(A);
  FOwner->ItemReplaced(B);
  FOwner->ItemsChanged();
}

void TZebStringList::Assign(const TStringList& Lines) {
  // The lines are copied before FList is cleared, so assigning this list's own List() still works.
  std::vector<std::string> All;
  for (int I = 0; I < Lines.Count(); ++I) All.push_back(Lines[I]);
  FOwner->ItemsChanging();
  FList.Clear();
  FIds.clear();
  FAux.clear();
  for (const std::string& Line : All) {
    FList.Add(Normalize(Line));
    FIds.push_back(FIdCounter++);
    FAux.push_back(-1);
  }
  if (FSorted) SortItems();
  // A whole replacement goes to the browser as one full re-send, not as row calls.
  FOwner->ItemsReordered();
  FOwner->ItemsChanged();
}

void TZebStringList::AddStrings(const std::vector<std::string>& Lines) {
  // Updating() suppresses per-row mirroring during the adds, so the list is re-sent once.
  // EndUpdate also runs on a throw, so the update count always drops back.
  BeginUpdate();
  try {
    for (const std::string& Line : Lines) Add(Line);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TZebStringList::SetText(std::string_view Text) {
  TStringList Lines;
  Lines.SetText(Text);
  Assign(Lines);
}

void TZebStringList::SetSorted(bool Value) {
  if (Value == FSorted) return;
  FSorted = Value;
  // Turning sorting off keeps the current order, and fewer than two items need no sort.
  if (!Value || FList.Count() < 2) return;
  FOwner->ItemsChanging();
  SortItems();
  FOwner->ItemsReordered();
  FOwner->ItemsChanged();
}

// A stable sort that keeps ids and images with their texts.
void TZebStringList::SortItems() {
  std::vector<int> Order(static_cast<std::size_t>(FList.Count()));
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(),
                   [this](int A, int B) { return FList.CompareStrings(FList[A], FList[B]) < 0; });
  TStringList Texts;
  std::vector<int> Ids, Aux;
  for (int I : Order) {
    Texts.Add(FList[I]);
    Ids.push_back(FIds[static_cast<std::size_t>(I)]);
    Aux.push_back(FAux[static_cast<std::size_t>(I)]);
  }
  FList = Texts;
  FIds.swap(Ids);
  FAux.swap(Aux);
}

void TZebStringList::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored; only the outermost one tells the
  // owner.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) FOwner->UpdateEnded();
}

}  // namespace zeb
