#pragma once
// TZebIconItems: the images of a combo box's items. An icon item stores
// nothing itself: its Caption is the item of the same index in the combo
// box's Items, its ImageIndex that item's image index. Adding an icon item
// (outside reading a stored description) adds an empty item when there are
// fewer items than icon items; deleting one deletes its item.

#include <string>

#include "platform/collection.h"
#include "platform/published_properties.h"

namespace zeb {

class TZebCustomComboBox;

class TZebIconItem : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TZebIconItem)
 public:
  std::string Caption() const;
  // Past the end of the items, empty items are added first.
  void SetCaption(const std::string& Value);
  int ImageIndex() const;
  void SetImageIndex(int Value);

 private:
  TZebCustomComboBox* Combo() const;
  void EnsureItem() const;
  // Kept while the item has no combo box (a detached copy).
  std::string FCaption;
  int FImageIndex = -1;
};

class TZebIconItems : public TCollection {
 public:
  explicit TZebIconItems(TZebCustomComboBox* Combo);
  std::string ClassName() const override { return "TZebIconItems"; }
  TZebCustomComboBox* Combo() const { return FCombo; }
  TZebIconItem& Add();
  void Delete(int Index);
  TZebIconItem& operator[](int Index) const { return ItemAs<TZebIconItem>(Index); }

 private:
  TZebCustomComboBox* FCombo;
};

}  // namespace zeb
