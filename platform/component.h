#pragma once
// Components: named objects owned by another component and freed with it.
//
// Ownership: `new TFoo(owner)` hands the object to `owner`, which deletes it
// in its destructor (owned components in reverse order of creation). A
// component without owner is the caller's to delete (or may live on the
// stack). Deleting an owned component removes it from its owner first.
//
// A derived class whose owned components need its derived parts while they
// are freed calls DestroyComponents() at the start of its own destructor.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/persistent.h"
#include "platform/pointer_list.h"

namespace zeb {

enum TComponentStateFlag : uint32_t {
  csLoading = 1u << 0,     // a stored description is being applied; cleared by Loaded()
  csReading = 1u << 1,     // its own properties are being read
  csDesigning = 1u << 2,   // design mode: only defaults, no side effects
  csDestroying = 1u << 3,  // the destructor is running
};
using TComponentState = uint32_t;

enum TOperation { opInsert, opRemove };

class TComponent;

// Watches a component from the stack while code runs that may destroy it (an
// application's event handler): Alive() turns false once the component is
// destroyed. The code that called the handler touches the component again
// only while Alive(), so a handler may free the very object it belongs to.
//
//   TLifeWatch Watch(this);
//   OnClick(this);
//   if (!Watch.Alive()) return;   // freed by its own handler
class TLifeWatch {
 public:
  explicit TLifeWatch(TComponent* component) noexcept;
  ~TLifeWatch();
  TLifeWatch(const TLifeWatch&) = delete;
  TLifeWatch& operator=(const TLifeWatch&) = delete;
  // True until the component is destroyed (always, when it watches nothing).
  bool Alive() const noexcept { return !FGone; }

 private:
  friend class TComponent;
  TComponent* FComponent;
  TLifeWatch* FNext = nullptr;
  bool FGone = false;
};

// Runs Step, which may destroy Component; false when it did (and then the
// caller must not touch Component any more).
template <class F>
bool RunWhileAlive(TComponent* Component, F&& Step) {
  TLifeWatch Watch(Component);
  Step();
  return Watch.Alive();
}

class EComponentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string ClassName() const override { return "TComponent"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }

  TComponent* Owner() const noexcept { return FOwner; }

  const std::string& Name() const noexcept { return FName; }
  // Empty, or an identifier (letter or '_' then letters, digits, '_') that no
  // other component of the same owner uses (compared case-insensitively).
  // Throws EComponentError otherwise.
  virtual void SetName(const std::string& name);

  int ComponentCount() const noexcept { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;  // index checked
  int ComponentIndex() const;               // position in the owner's list, -1 without owner
  // Owned component by name (case-insensitive, direct children only); nullptr when absent.
  TComponent* FindComponent(std::string_view name) const;
  template <class T>
  T* FindComponentAs(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }

  // Takes `component` over from its current owner.
  void InsertComponent(TComponent* component);
  // Gives up ownership without deleting.
  void RemoveComponent(TComponent* component);
  // Deletes every owned component, last created first (one already being
  // destroyed is only let go: its destructor, further up the stack, ran a
  // handler that freed this owner).
  void DestroyComponents();

  // Told when a component is added to or removed from this owner, and when a
  // component registered through FreeNotification is destroyed.
  virtual void Notification(TComponent* component, TOperation operation) {}
  // Ask `component` to tell this one (Notification opRemove) when it is
  // destroyed (and the other way round). Counted: every call is undone by
  // one RemoveFreeNotification; the notice itself comes once.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Parent of a nested object in a stored description (the enclosing object);
  // visual classes override. The default ignores it.
  virtual void SetParentComponent(TComponent* parent) {}

  TComponentState ComponentState() const noexcept { return FComponentState; }
  bool IsDesigning() const noexcept { return (FComponentState & csDesigning) != 0; }
  bool IsLoading() const noexcept { return (FComponentState & csLoading) != 0; }
  bool IsDestroying() const noexcept { return (FComponentState & csDestroying) != 0; }
  // Design mode also marks every owned component.
  void SetDesigning(bool value);
  void SetLoading(bool value) noexcept;
  void SetReading(bool value) noexcept;

  // Runs before the component is freed by its owner or by Free(), while the
  // whole object still exists (an override may use virtual calls). A plain
  // `delete` skips it.
  virtual void BeforeDestruction() {}
  // BeforeDestruction, then delete.
  void Free() {
    BeforeDestruction();
    delete this;
  }

  // Called after a stored description was applied (after every reference was
  // resolved). The base clears csLoading; overrides call it.
  virtual void Loaded();

  intptr_t Tag = 0;

 protected:
  // Marks csDestroying; called by the destructor, may be called earlier
  // (first thing in a destructor that runs handlers, so that they and the
  // owner see the component going).
  void Destroying() noexcept { FComponentState |= csDestroying; }

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  TComponent* FOwner = nullptr;
  std::string FName;
  TPointerList<TComponent> FComponents;
  TPointerList<TComponent> FFreeNotifies;
  TComponentState FComponentState = 0;
  // Watches on the stack of running handlers (TLifeWatch), told when this goes.
  TLifeWatch* FLifeWatches = nullptr;
  friend class TLifeWatch;
};

}  // namespace zeb
