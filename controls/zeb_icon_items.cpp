/*
 * Ties each icon item to the combo box entry at the same index. When the collection has a combo
 * box, Caption and ImageIndex read and write that entry's text and aux value, and the setters
 * first pad Items with empty strings. Without a combo box, the item keeps its own fields.
 * TZebIconItems keeps both lists the same length on Add (outside loading) and on Delete.
 */
#include "controls/zeb_icon_items.h"

#include "controls/zeb_combo_box.h"

namespace zeb {

const TPublishedClass& TZebIconItem::StaticPublished() {
  using C = TZebIconItem;
  static const TPublishedClass Table = TPublishedBuilder<C>(TCollectionItem::StaticPublished())
                                           .Str("Caption", &C::Caption, &C::SetCaption)
                                           .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
                                           .Build();
  return Table;
}

TZebCustomComboBox* TZebIconItem::Combo() const {
  // An item whose collection is not a TZebIconItems has no combo box and falls back to its own
  // fields.
  auto* Items = dynamic_cast<TZebIconItems*>(Collection());
  return Items ? Items->Combo() : nullptr;
}

// Pads the combo's Items until this index exists. For example, index 3 with one entry adds three
// empty strings.
void TZebIconItem::EnsureItem() const {
  TZebCustomComboBox* C = Combo();
  if (!C) return;
  while (C->Items().Count() <= Index()) C->Items().Add("");
}

std::string TZebIconItem::Caption() const {
  TZebCustomComboBox* C = Combo();
  if (!C) return FCaption;
  return Index() < C->Items().Count() ? C->Items()[Index()] : std::string();
}

void TZebIconItem::SetCaption(const std::string& Value) {
  TZebCustomComboBox* C = Combo();
  if (!C) {
    FCaption = Value;
    return;
  }
  EnsureItem();
  C->Items().Put(Index(), Value);
}

int TZebIconItem::ImageIndex() const {
  TZebCustomComboBox* C = Combo();
  if (!C) return FImageIndex;
  return Index() < C->Items().Count() ? C->Items().AuxObjects(Index()) : -1;
}

void TZebIconItem::SetImageIndex(int Value) {
  TZebCustomComboBox* C = Combo();
  if (!C) {
    FImageIndex = Value;
    return;
  }
  EnsureItem();
  // Any negative value is stored as -1, so -5 becomes -1.
  C->Items().SetAuxObjects(Index(), Value < 0 ? -1 : Value);
}

TZebIconItems::TZebIconItems(TZebCustomComboBox* Combo)
    : TCollection(FactoryOf<TZebIconItem>(), Combo), FCombo(Combo) {}

TZebIconItem& TZebIconItems::Add() {
  auto& Item = static_cast<TZebIconItem&>(TCollection::Add());
  // Outside reading a stored description every icon item has its item.
  if (!FCombo->IsLoading())
    while (FCombo->Items().Count() < Count()) FCombo->Items().Add("");
  return Item;
}

void TZebIconItems::Delete(int Index) {
  TCollection::Delete(Index);
  // Checked against the combo's count, since a combo with fewer entries than icon items has
  // nothing at that index to delete.
  if (Index < FCombo->Items().Count()) FCombo->Items().Delete(Index);
}

}  // namespace zeb
