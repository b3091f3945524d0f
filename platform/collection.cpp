/*
 * Owns its items through unique_ptrs in a vector, so deleting or clearing frees them. Each item
 * keeps a back-pointer to its collection; Add sets it, and Index uses it to find the item's
 * position by a linear IndexOf search. New items come only from the factory given at construction.
 * Assign rebuilds the list by adding one factory item per source item and assigning it from the
 * item at the same position.
 */
#include "platform/collection.h"

#include "platform/published_properties.h"

namespace zeb {

const TPublishedClass& TCollectionItem::StaticPublished() {
  static const TPublishedClass table("TCollectionItem", &TPersistent::StaticPublished());
  return table;
}

// Returns -1 for an item that belongs to no collection.
int TCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

const TPublishedClass& TCollection::StaticPublished() {
  static const TPublishedClass table("TCollection", &TPersistent::StaticPublished());
  return table;
}

TCollection::TCollection(TItemFactory factory, TPersistent* owner) : FFactory(std::move(factory)), FOwner(owner) {}

TCollectionItem& TCollection::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EConvertError("List index out of bounds (" + std::to_string(index) + ")");
  return *FItems[static_cast<size_t>(index)];
}

TCollectionItem& TCollection::Add() {
  std::unique_ptr<TCollectionItem> item = FFactory();
  item->FCollection = this;
  FItems.push_back(std::move(item));
  return *FItems.back();
}

void TCollection::Delete(int index) {
  // Called only for its bounds check, which throws EConvertError before erase can see a bad index.
  Items(index);
  FItems.erase(FItems.begin() + index);
}

void TCollection::Move(int from, int to) {
  Items(from);
  Items(to);
  if (from == to) return;
  // After erasing at from, inserting at to leaves the item at index to in the final list: moving
  // from 0 to 2 in [A,B,C] gives [B,C,A].
  auto item = std::move(FItems[from]);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + to, std::move(item));
}

int TCollection::IndexOf(const TCollectionItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

void TCollection::Assign(const TPersistent& source) {
  // Returns early on self-assignment, because Clear would otherwise free the very items about to
  // be copied.
  if (&source == this) return;
  auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other) throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
  Clear();
  for (const auto& item : other->FItems) Add().Assign(*item);
}

}  // namespace zeb
