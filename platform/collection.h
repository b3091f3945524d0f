#pragma once
// A list of published items of one class (listener bindings, button items...),
// read from stored descriptions as `Name = < item ... end >`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/persistent.h"

namespace zeb {

class TCollection;

class TCollectionItem : public TPersistent {
 public:
  std::string ClassName() const override { return "TCollectionItem"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }

  TCollection* Collection() const noexcept { return FCollection; }
  int Index() const;

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
};

class TCollection : public TPersistent {
 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>()>;

  // `owner` is the object that holds the collection (may be null).
  explicit TCollection(TItemFactory factory, TPersistent* owner = nullptr);
  template <class Item>
  static TItemFactory FactoryOf() {
    return [] { return std::unique_ptr<TCollectionItem>(new Item()); };
  }
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  std::string ClassName() const override { return "TCollection"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }

  TPersistent* Owner() const noexcept { return FOwner; }
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  TCollectionItem& Items(int index) const;  // index checked
  template <class Item>
  Item& ItemAs(int index) const {
    return dynamic_cast<Item&>(Items(index));
  }
  // A new item made by the factory, appended.
  TCollectionItem& Add();
  void Delete(int index);
  // Moves the item at index from to index to (both checked).
  void Move(int from, int to);
  void Clear() noexcept { FItems.clear(); }
  int IndexOf(const TCollectionItem* item) const;

  // Replaces the items by copies of the source's (each new item Assign()ed).
  void Assign(const TPersistent& source) override;

 private:
  TItemFactory FFactory;
  TPersistent* FOwner;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
};

}  // namespace zeb
