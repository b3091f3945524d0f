#pragma once
// A pointer to a component that the holder does not own (a mask's target, a
// drop-down menu, an image list): it clears itself when that component is
// freed, whoever frees it and whenever. The holder needs no Notification of
// its own; a small watcher component receives the free notification.
//
//   TComponentRef<TZebPopupMenu> FMenu;
//   FMenu.Set(Menu);
//   if (TZebPopupMenu* M = FMenu.Get()) ...   // nullptr once the menu is gone

#include <memory>

#include "platform/component.h"

namespace zeb {

namespace component_ref_detail {

// Told when the watched component is freed; clears the reference's slot.
class TRefWatcher final : public TComponent {
 public:
  explicit TRefWatcher(TComponent** Slot) noexcept : FSlot(Slot) {}
  std::string ClassName() const override { return "TRefWatcher"; }
  void Notification(TComponent* Component, TOperation Operation) override {
    if (Operation == opRemove && *FSlot == Component) *FSlot = nullptr;
  }

 private:
  TComponent** FSlot;
};

}  // namespace component_ref_detail

template <class T = TComponent>
class TComponentRef {
 public:
  TComponentRef() = default;
  ~TComponentRef() { Set(nullptr); }
  TComponentRef(const TComponentRef&) = delete;
  TComponentRef& operator=(const TComponentRef&) = delete;

  T* Get() const noexcept { return FComponent ? static_cast<T*>(FComponent) : nullptr; }
  explicit operator bool() const noexcept { return FComponent != nullptr; }
  void Set(T* Value) {
    TComponent* Next = Value;
    if (Next == FComponent) return;
    if (FComponent) FComponent->RemoveFreeNotification(FWatcher.get());
    FComponent = Next;
    if (!FComponent) return;
    if (!FWatcher) FWatcher = std::make_unique<component_ref_detail::TRefWatcher>(&FComponent);
    FComponent->FreeNotification(FWatcher.get());
  }

 private:
  TComponent* FComponent = nullptr;
  std::unique_ptr<component_ref_detail::TRefWatcher> FWatcher;
};

}  // namespace zeb
