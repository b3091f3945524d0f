#pragma once
// TZebStringList: the items of a list control. Every item has a stable
// numeric id (the row id of the browser's store) and an image index (-1:
// none). Ids are handed out from a counter and never reused until the list
// is cleared, which starts the counter at 0 again.
//
// Item texts are one line: trailing TAB, LF and CR characters are dropped,
// then every CR LF, CR, LF and TAB becomes a blank.
//
// Each change is reported to the owning control, which mirrors it to the
// browser's store (see TZebItemedFormControl); BeginUpdate/EndUpdate collect
// many changes into one re-send of the whole list.

#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"

namespace zeb {

class TZebItemedFormControl;

class TZebStringList {
 public:
  explicit TZebStringList(TZebItemedFormControl* Owner) : FOwner(Owner) {}
  TZebStringList(const TZebStringList&) = delete;
  TZebStringList& operator=(const TZebStringList&) = delete;

  TZebItemedFormControl* OwnerControl() const { return FOwner; }
  int Count() const { return FList.Count(); }
  bool Empty() const { return FList.Empty(); }
  const std::string& operator[](int Index) const { return FList[Index]; }
  const std::string& Strings(int Index) const { return FList[Index]; }
  // The id of the item at Index.
  int Ids(int Index) const;
  // The image index of the item at Index (-1: none).
  int AuxObjects(int Index) const;
  void SetAuxObjects(int Index, int ImageIndex);
  int IdCounter() const { return FIdCounter; }
  // The items as a plain list (what stored descriptions read and write).
  const TStringList& List() const { return FList; }

  // Case-insensitive, as string lists compare; -1 when absent.
  int IndexOf(std::string_view Text) const { return FList.IndexOf(Text); }
  int IndexOfId(int Id) const;

  // A sorted list puts the item at its sorted place.
  int Add(const std::string& Text);
  void Insert(int Index, const std::string& Text);
  // Replaces the text at Index (a sorted list moves the item).
  void Put(int Index, const std::string& Text);
  void Delete(int Index);
  // Empties the list; ids start at 0 again.
  void Clear();
  void Exchange(int A, int B);
  // Replaces every item (new ids after the last one handed out).
  void Assign(const TStringList& Lines);
  void AddStrings(const std::vector<std::string>& Lines);
  void SetText(std::string_view Text);
  std::string Text() const { return FList.Text(); }

  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);

  // Changes inside an update block are not mirrored one by one; the last
  // EndUpdate re-sends the whole list.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }
  // Changes are not mirrored at all (the browser fills its store otherwise).
  bool Paused() const { return FPaused; }
  void SetPaused(bool Value) { FPaused = Value; }

  // The one-line form of an item text (see the top of this file).
  static std::string Normalize(std::string_view Text);

 private:
  int SortedPosition(const std::string& Text) const;
  void InsertAt(int Index, const std::string& Text, int ImageIndex);
  void SortItems();

  TZebItemedFormControl* FOwner;
  TStringList FList;
  std::vector<int> FIds;
  std::vector<int> FAux;
  int FIdCounter = 0;
  bool FSorted = false;
  bool FPaused = false;
  int FUpdateCount = 0;
};

}  // namespace zeb
