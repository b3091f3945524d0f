/*
 * Implements component ownership, naming, free notifications and life watches. An owner lists its
 * components and deletes them last-first in DestroyComponents. Free notifications are paired,
 * counted entries kept in both components' lists. The destructor tells each distinct partner once
 * and strips itself from that partner's list. Stack TLifeWatch objects form a singly linked list
 * on the component, which the destructor walks to mark each one gone. A thread-local counter rises
 * with each destruction, so comparing two readings shows whether anything may have been freed in
 * between.
 */
#include "platform/component.h"

#include <algorithm>

#include "platform/handler_call.h"
#include "platform/published_properties.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

// The first character must be a letter or '_', the rest letters, digits or '_', ASCII only: "_a1"
// passes, while "1a" and "a-b" fail.
bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(s[0])) return false;
  for (char c : s)
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Frees on this thread, and the waits in which other threads could free.
thread_local uint64_t tComponentsFreed = 0;

}  // namespace

uint64_t ComponentsFreedSoFar() noexcept { return tComponentsFreed; }

// Bumps the counter without any free, so a reader comparing readings treats time spent waiting on
// other threads as a possible free.
void NoteOtherThreadsRan() noexcept { ++tComponentsFreed; }

const TPublishedClass& TComponent::StaticPublished() {
  static const TPublishedClass table =
      TPublishedBuilder<TComponent>("TComponent", &TPersistent::StaticPublished())
          .Str("Name", &TComponent::Name, [](TComponent& c, const std::string& v) { c.SetName(v); })
          .Int("Tag", &TComponent::Tag)
          .Build();
  return table;
}

// The owner's Notification(opInsert) runs while only the TComponent part of the new object is
// built, so virtual calls on it reach TComponent's versions.
TComponent::TComponent(TComponent* owner) {
  if (owner) {
    if (owner->IsDesigning()) FComponentState |= csDesigning;
    owner->InsertComponent(this);
  }
}

// Pushes onto the front of the component's list. A null component leaves the watch unlinked, and
// Alive() stays true.
TLifeWatch::TLifeWatch(TComponent* component) noexcept : FComponent(component) {
  if (!component) return;
  FNext = component->FLifeWatches;
  component->FLifeWatches = this;
}

TLifeWatch::~TLifeWatch() {
  // The destructor of a watched component cleared FComponent, so the watch skips unlinking from a
  // list that no longer exists.
  if (!FComponent) return;
  // Walking by link pointer lets removal work the same at the head and in the middle, whatever
  // order the watches are destroyed in.
  for (TLifeWatch** link = &FComponent->FLifeWatches; *link; link = &(*link)->FNext) {
    if (*link == this) {
      *link = FNext;
      break;
    }
  }
}

TComponent::~TComponent() {
  Destroying();
  ++tComponentsFreed;
  // Handlers still running learn that their component is gone.
  for (TLifeWatch* watch = FLifeWatches; watch; watch = watch->FNext) {
    watch->FComponent = nullptr;
    watch->FGone = true;
  }
  FLifeWatches = nullptr;
  // Tell everybody who asked (once each), then drop the links both ways.
  std::vector<TComponent*> notifies = FFreeNotifies.Take();
  for (size_t i = 0; i < notifies.size(); ++i) {
    TComponent* other = notifies[i];
    // Skips a partner already handled earlier in the list: two FreeNotification calls with the
    // same partner leave it listed twice, but it is told once.
    if (std::find(notifies.begin(), notifies.begin() + static_cast<std::ptrdiff_t>(i), other) !=
        notifies.begin() + static_cast<std::ptrdiff_t>(i))
      continue;
    auto& back = other->FFreeNotifies.Edit();
    // Removes every entry pointing back to this component, not just one, since nothing will undo
    // them later.
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
    other->FFreeNotifies.Trim();
    other->Notification(this, opRemove);
  }
  // Owned components are freed after the notices are sent; only then does this component leave its
  // own owner's list.
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& name) {
  if (name == FName) return;
  // Empty names skip both checks, so several unnamed components may share an owner.
  if (!name.empty() && !IsIdentifier(name))
    throw EComponentError("Component name \"" + name + "\" is not a valid identifier");
  if (!name.empty() && FOwner) {
    TComponent* other = FOwner->FindComponent(name);
    // Comparison ignores case, so renaming to "button1" fails when a sibling is named "Button1".
    // Changing only the case of its own name passes, because other == this.
    if (other && other != this) throw EComponentError("A component named " + name + " already exists");
  }
  FName = name;
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EComponentError("List index out of bounds (" + std::to_string(index) + ")");
  return FComponents.View()[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents.View();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  // A component already owned here gets no second opInsert notice.
  if (!component || component->FOwner == this) return;
  if (!component->FName.empty()) {
    TComponent* other = FindComponent(component->FName);
    if (other) throw EComponentError("A component named " + component->FName + " already exists");
  }
  // The old owner gets its opRemove notice before this owner takes the component.
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // The owner is told while the component is still listed.
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  FComponents.Edit().push_back(component);
  component->FOwner = this;
}

void TComponent::Remove(TComponent* component) {
  auto& list = FComponents.Edit();
  list.erase(std::remove(list.begin(), list.end(), component), list.end());
  FComponents.Trim();
  component->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // Last created first; each deletion removes itself from the list.
  while (!FComponents.empty()) {
    // Remove clears last->FOwner before the delete, so the destructor does not call back into this
    // list. Each pass removes the entry itself, which ends the loop.
    TComponent* last = FComponents.View().back();
    // One whose destructor runs further up the stack (it ran a handler that
    // freed this owner) finishes on its own, without its owner.
    const bool going = last->IsDestroying();
    if (!going) last->BeforeDestruction();
    Remove(last);
    Notification(last, opRemove);
    if (!going) delete last;
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Counted: one component may keep several references to another (an image
  // list that is also a mask's target); each is given up on its own.
  FFreeNotifies.Edit().push_back(component);
  // Both sides get an entry so either destructor can tell the other. Calling twice with B lists B
  // twice here and this component twice in B.
  component->FFreeNotifies.Edit().push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  // Undoes one FreeNotification call by removing one entry from each side.
  if (FFreeNotifies.empty()) return;
  auto& mineList = FFreeNotifies.Edit();
  auto mine = std::find(mineList.begin(), mineList.end(), component);
  if (mine == mineList.end()) return;
  mineList.erase(mine);
  FFreeNotifies.Trim();
  if (component->FFreeNotifies.empty()) return;
  auto& back = component->FFreeNotifies.Edit();
  auto theirs = std::find(back.begin(), back.end(), this);
  if (theirs != back.end()) back.erase(theirs);
  component->FFreeNotifies.Trim();
}

void TComponent::SetDesigning(bool value) {
  if (value)
    FComponentState |= csDesigning;
  else
    FComponentState &= ~csDesigning;
  // Recurses depth first through every owned component.
  for (TComponent* c : FComponents) c->SetDesigning(value);
}

void TComponent::SetLoading(bool value) noexcept {
  if (value)
    FComponentState |= csLoading;
  else
    FComponentState &= ~csLoading;
}

void TComponent::SetReading(bool value) noexcept {
  if (value)
    FComponentState |= csReading;
  else
    FComponentState &= ~csReading;
}

// Clears only csLoading; csReading is left to SetReading.
void TComponent::Loaded() { FComponentState &= ~csLoading; }

}  // namespace zeb
