/*
 * Implements the menu item tree and its properties. Each item holds its children in order plus a
 * parent pointer, and only the root item carries FMenu, which links the tree to its menu. Insert
 * and Delete, and the caption, enabled, visible, image and checked setters, tell that menu through
 * ItemInserted, ItemRemoving and ItemChanged; the menu is found by walking up the parents. Checks
 * and clicks from the browser come in through SetCheckedFromBrowser and Click, which run the
 * item's handlers or its action.
 */
#include "controls/zeb_menu_item.h"

#include <algorithm>

#include "controls/zeb_menu.h"
#include "js/js_string_utils.h"
#include "platform/handler_call.h"

namespace zeb {

const TPublishedClass& TZebMenuItem::StaticPublished() {
  using C = TZebMenuItem;
  static const TPublishedClass Table = TPublishedBuilder<C>(TComponent::StaticPublished())
                                           .Str("Caption", &C::Caption, &C::SetCaption)
                                           .Str("Hint", &C::Hint, &C::SetHint)
                                           .Bool("Enabled", &C::Enabled, &C::SetEnabled)
                                           .Bool("Visible", &C::Visible, &C::SetVisible)
                                           .Bool("Checked", &C::Checked, &C::SetChecked)
                                           .Bool("CheckItem", &C::CheckItem, &C::SetCheckItem)
                                           .Bool("RadioItem", &C::RadioItem, &C::SetRadioItem)
                                           .Int("GroupIndex", &C::GroupIndex, &C::SetGroupIndex)
                                           .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
                                           .Bool("HideOnClick", &C::HideOnClick, &C::SetHideOnClick)
                                           .Component("Action", &C::Action, &C::SetAction)
                                           .Event("OnClick", &C::OnClick)
                                           .Event("OnCheck", &C::OnCheck)
                                           .Event("OnAdvancedDrawItem", &C::OnAdvancedDrawItem)
                                           .Ignore("ShortCut")
                                           .Build();
  return Table;
}

TZebMenuItem::TZebMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Each deleted child calls Remove on this item from its own destructor, which takes it out of
// FItems and so ends the loop. Exceptions from Remove, such as those from the menu's ItemRemoving,
// are swallowed so that destruction completes.
TZebMenuItem::~TZebMenuItem() {
  // Children first, then out of the parent.
  while (!FItems.empty()) delete FItems.back();
  if (FParent) {
    try {
      FParent->Remove(this);
    } catch (...) {
    }
  }
}

// The caption is trimmed first, so " - " is also a separator, while "--" is not.
bool TZebMenuItem::IsLine() const { return Trim(FCaption) == "-"; }

TZebMenuItem* TZebMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return FItems[static_cast<std::size_t>(Index)];
}

int TZebMenuItem::IndexOf(const TZebMenuItem* Item) const {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

// An item in a subtree that is not attached to any menu root yields nullptr.
TZebMenuBase* TZebMenuItem::GetMenu() const {
  const TZebMenuItem* Root = this;
  while (Root->FParent) Root = Root->FParent;
  return Root->FMenu;
}

void TZebMenuItem::Insert(int Index, TZebMenuItem* Item) {
  if (!Item) return;
  // An item with FMenu set is a menu's root and cannot become a child. The walk up the parents
  // rejects inserting an ancestor into its own descendant, which would make a cycle.
  if (Item->FParent || Item->FMenu || Item == this) throw EMenuError("Menu inserted twice");
  for (const TZebMenuItem* P = this; P; P = P->FParent)
    if (P == Item) throw EMenuError("Menu inserted twice");
  const int OldCount = Count();
  // An out-of-range index is clamped. For example, index 10 with 3 children inserts at 3, which
  // counts as appended (AtEnd true).
  Index = std::clamp(Index, 0, OldCount);
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // The item is linked before the report, so the menu sees it in place.
  if (TZebMenuBase* Menu = GetMenu()) Menu->ItemInserted(Item, Index, Index == OldCount);
}

void TZebMenuItem::Remove(TZebMenuItem* Item) {
  const int I = IndexOf(Item);
  if (I < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(I);
}

void TZebMenuItem::Delete(int Index) {
  // Items throws for a bad index before anything changes. The menu hears ItemRemoving while the
  // item is still linked.
  TZebMenuItem* Item = Items(Index);
  if (TZebMenuBase* Menu = GetMenu()) Menu->ItemRemoving(Item);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
}

void TZebMenuItem::SetMenuIndex(int Value) {
  if (!FParent) return;
  TZebMenuItem* Parent = FParent;
  // The clamp uses the count before removal. With 4 siblings, any value above 3 becomes 3, which
  // after Remove is the end.
  Value = std::clamp(Value, 0, Parent->Count() - 1);
  if (Value == MenuIndex()) return;
  Parent->Remove(this);
  Parent->Insert(Value, this);
}

// When a stored form is read, a menu parent adds the item to the menu's root and an item parent
// adds it as a child; any other parent is ignored.
void TZebMenuItem::SetParentComponent(TComponent* AParent) {
  if (auto* Menu = dynamic_cast<TZebMenuBase*>(AParent))
    Menu->Items()->Add(this);
  else if (auto* Item = dynamic_cast<TZebMenuItem*>(AParent))
    Item->Add(this);
}

void TZebMenuItem::SetAction(TBasicAction* Value) {
  if (Value == FAction) return;
  if (FAction) FAction->RemoveFreeNotification(this);
  FAction = Value;
  if (!FAction) return;
  // This registration lets Notification clear FAction when the action is freed.
  FAction->FreeNotification(this);
  // The action brings its caption, state and image unless the item has its own.
  if (auto* A = dynamic_cast<TCustomAction*>(FAction)) {
    if (FCaption.empty()) SetCaption(A->Caption());
    // Enabled, visible and checked always follow the action; the caption and image are taken only
    // when the item has none (empty, or -1).
    SetEnabled(A->Enabled());
    SetVisible(A->Visible());
    SetChecked(A->Checked());
    if (FImageIndex < 0) SetImageIndex(A->ImageIndex());
  }
}

void TZebMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAction) FAction = nullptr;
}

namespace {

// Changes to an item that is outside any menu are not reported.
void Report(TZebMenuItem* Item, TZebMenuBase::TItemChange Change) {
  if (TZebMenuBase* Menu = Item->GetMenu()) Menu->ItemChanged(Item, Change);
}

}  // namespace

void TZebMenuItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Report(this, TZebMenuBase::icCaption);
}

void TZebMenuItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Report(this, TZebMenuBase::icEnabled);
}

void TZebMenuItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Report(this, TZebMenuBase::icVisible);
}

void TZebMenuItem::SetImageIndex(int Value) {
  // Any negative value is stored as -1, meaning no image, so setting -5 after -1 is not reported.
  if (Value < -1) Value = -1;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  Report(this, TZebMenuBase::icImage);
}

// Sets the flag without reporting to the menu. The unchecked siblings are only radio items with
// the same GroupIndex under the same parent.
void TZebMenuItem::SetCheckedState(bool Value) {
  FChecked = Value;
  // Radio siblings are cleared on the server only: the browser's group does it there.
  if (Value && FRadioItem && FParent)
    for (TZebMenuItem* Sibling : FParent->FItems)
      if (Sibling != this && Sibling->FRadioItem && Sibling->FGroupIndex == FGroupIndex) Sibling->FChecked = false;
}

void TZebMenuItem::SetChecked(bool Value) {
  if (Value == FChecked) return;
  SetCheckedState(Value);
  Report(this, TZebMenuBase::icChecked);
}

// There is no equality check and no report to the menu, so OnCheck runs even when the value is
// unchanged.
void TZebMenuItem::SetCheckedFromBrowser(bool Value) {
  SetCheckedState(Value);
  ZebCallHandler(this, "OnCheck", OnCheck, this);
}

void TZebMenuItem::Click() {
  // A click the browser sends for a disabled or hidden item is dropped here.
  if (!FEnabled || !FVisible) return;
  // The item's own OnClick is never the action's handler, so it wins.
  if (OnClick)
    ZebCallHandler(this, "OnClick", OnClick, this);
  else if (FAction)
    FAction->Execute();
}

}  // namespace zeb
