#pragma once
// A list of pointers that costs one pointer while it is empty: components
// and controls each keep a few such lists (owned components, children,
// free notifications) that stay empty for most of them.

#include <memory>
#include <vector>

namespace zeb {

template <class T>
class TPointerList {
 public:
  // The entries, read-only; an empty list while nothing was added.
  const std::vector<T*>& View() const {
    static const std::vector<T*> None;
    return FItems ? *FItems : None;
  }
  // The entries to change; made on first use. Call Trim after removals.
  std::vector<T*>& Edit() {
    if (!FItems) FItems = std::make_unique<std::vector<T*>>();
    return *FItems;
  }
  // Gives the storage back once the list is empty.
  void Trim() {
    if (FItems && FItems->empty()) FItems.reset();
  }
  // Takes every entry out, leaving the list empty.
  std::vector<T*> Take() {
    std::vector<T*> Items;
    if (FItems) Items.swap(*FItems);
    FItems.reset();
    return Items;
  }

  std::size_t size() const { return FItems ? FItems->size() : 0; }
  bool empty() const { return !FItems || FItems->empty(); }
  auto begin() const { return View().begin(); }
  auto end() const { return View().end(); }

 private:
  std::unique_ptr<std::vector<T*>> FItems;
};

}  // namespace zeb
