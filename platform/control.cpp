/*
 * Keeps parent/child lists of controls apart from component ownership, along with bounds, hint,
 * ShowHint and BiDiMode. SetParent moves a control between parents' child lists; the destructor
 * unhooks the children and leaves its parent. ShowHint inheritance is pushed down: a parent that
 * changes it calls FollowParentShowHint on each following child, which recurses through
 * SetShowHint. BiDiMode inheritance is pulled up by walking the parents on each query.
 */
#include "platform/control.h"

#include <algorithm>

namespace zeb {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
  // Children go on existing, since their freeing is the owner's job. Clearing their FParent stops
  // them from calling RemoveChild on this control later.
  for (TControl* Child : FControls.Take()) Child->FParent = nullptr;
  if (FParent) FParent->RemoveChild(this);
}

void TControl::SetParent(TControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) FParent->RemoveChild(this);
  FParent = AParent;
  if (AParent) AParent->InsertChild(this);
  // Runs after the insertion, so the new parent's ShowHint is copied at once.
  if (AParent && FParentShowHint) FollowParentShowHint();
}

void TControl::SetShowHint(bool Value) {
  // Cleared before the equality check, so setting the same value still stops following the parent.
  // FollowParentShowHint sets the flag back to true after calling this.
  FParentShowHint = false;
  if (Value == FShowHint) return;
  FShowHint = Value;
  for (TControl* Child : FControls.View())
    if (Child->FParentShowHint) Child->FollowParentShowHint();
}

void TControl::SetParentShowHint(bool Value) {
  // Turning it on copies the parent's value at once; without a parent only the flag is recorded,
  // and SetParent copies the value later.
  if (Value && FParent) FollowParentShowHint();
  FParentShowHint = Value;
}

void TControl::FollowParentShowHint() {
  if (!FParent) return;
  if (FParent->FShowHint != FShowHint) SetShowHint(FParent->FShowHint);
  FParentShowHint = true;
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
}

const std::string& TControl::Hint() const {
  static const std::string None;
  // Only a non-empty hint is stored; otherwise a function-level static empty string is returned.
  return FHint ? *FHint : None;
}

void TControl::SetHint(const std::string& Value) {
  if (Value.empty())
    FHint.reset();
  else if (FHint)
    *FHint = Value;
  else
    FHint = std::make_unique<std::string>(Value);
}

bool TControl::IsRightToLeft() const {
  const TControl* C = this;
  while (C->FParentBiDiMode && C->FParent) C = C->FParent;
  return C->FBiDiMode != bdLeftToRight;
}

void TControl::InsertChild(TControl* Child) {
  // Duplicates are ignored, so a control is listed once however often it is inserted.
  if (std::find(FControls.begin(), FControls.end(), Child) == FControls.end()) FControls.Edit().push_back(Child);
}

void TControl::RemoveChild(TControl* Child) {
  if (FControls.empty()) return;
  auto& List = FControls.Edit();
  List.erase(std::remove(List.begin(), List.end(), Child), List.end());
  FControls.Trim();
}

}  // namespace zeb
