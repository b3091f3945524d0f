#pragma once
// TZebMenuItem: an entry of a main menu or popup menu. Items form a tree:
// the menu's root item (Items()) holds the bar's or the popup's entries, and
// each entry may hold a submenu.
//
//   auto* File = new TZebMenuItem(Form);
//   File->SetCaption("&File");
//   Menu->Items()->Add(File);
//   auto* Close = new TZebMenuItem(Form);
//   Close->SetCaption("Close");
//   Close->OnClick = [](TObject*) { ... };
//   File->Add(Close);
//   auto* Line = new TZebMenuItem(Form);
//   Line->SetCaption("-");                 // a separator
//   File->Add(Line);
//
// Changes after the menu was shown are sent to the browser at once (text,
// enabled, visible, checked, image, inserted and removed items). A disabled
// or hidden item does not run its click.

#include <functional>
#include <string>
#include <vector>

#include "platform/action.h"
#include "platform/enum_set.h"
#include "platform/geometry.h"
#include "platform/lazy_function.h"
#include "platform/published_properties.h"

namespace zeb {

class TZebMenuBase;

// Owner drawing of the desktop model: the canvas (a drawing surface this
// server has none of), the item's rectangle and its state.
class TCanvas;
enum TOwnerDrawStateFlag {
  odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive, odNoAccel,
  odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
ZEB_ENUM_NAMES(TOwnerDrawStateFlag, "odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused", "odDefault",
               "odHotLight", "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1", "odReserved2",
               "odComboBoxEdit")
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State)>;

// Faults of the item tree ("Menu inserted twice", ...).
class EMenuError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TZebMenuItem : public TComponent {
  ZEB_PUBLISHED_CLASS(TZebMenuItem)
 public:
  explicit TZebMenuItem(TComponent* AOwner);
  ~TZebMenuItem() override;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool CheckItem() const { return FCheckItem; }
  void SetCheckItem(bool Value) { FCheckItem = Value; }
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value) { FRadioItem = Value; }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value) { FGroupIndex = static_cast<uint8_t>(Value); }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  // Always false for a check item.
  bool HideOnClick() const { return FHideOnClick && !FCheckItem; }
  void SetHideOnClick(bool Value) { FHideOnClick = Value; }
  TBasicAction* Action() const { return FAction; }
  void SetAction(TBasicAction* Value);
  // A separator: the caption "-" (trimmed).
  bool IsLine() const;

  // --- the tree ---------------------------------------------------------------------------------
  TZebMenuItem* Parent() const { return FParent; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TZebMenuItem* Items(int Index) const;
  int IndexOf(const TZebMenuItem* Item) const;
  // Raises "Menu inserted twice" for an item that has a parent.
  void Insert(int Index, TZebMenuItem* Item);
  void Add(TZebMenuItem* Item) { Insert(Count(), Item); }
  // Raises "Sub-menu is not in menu" for an item that is not a child.
  void Remove(TZebMenuItem* Item);
  // Raises "Menu index out of range".
  void Delete(int Index);
  int MenuIndex() const { return FParent ? FParent->IndexOf(this) : -1; }
  void SetMenuIndex(int Value);
  // The menu whose tree holds the item (nullptr when it is in none).
  TZebMenuBase* GetMenu() const;
  void SetParentComponent(TComponent* AParent) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Runs the click (OnClick or the action) as a browser click does; nothing
  // for a disabled or hidden item.
  void Click();
  // The browser checked or unchecked the item: the server state follows
  // (radio siblings unchecked), then OnCheck.
  void SetCheckedFromBrowser(bool Value);

  TNotifyEvent OnClick;
  TNotifyEvent OnCheck;
  // Kept for descriptions and code written for the desktop model, and never
  // raised: the browser draws menu items itself, and there is no canvas to
  // draw on.
  TLazy<TAdvancedMenuDrawItemEvent> OnAdvancedDrawItem;

 private:
  friend class TZebMenuBase;
  // The checked state on the server; a checked radio item unchecks its group.
  void SetCheckedState(bool Value);

  std::string FCaption, FHint;
  bool FEnabled = true, FVisible = true, FChecked = false, FCheckItem = false, FRadioItem = false;
  bool FHideOnClick = true;
  int FImageIndex = -1;
  uint8_t FGroupIndex = 0;
  TBasicAction* FAction = nullptr;
  TZebMenuItem* FParent = nullptr;
  std::vector<TZebMenuItem*> FItems;
  // Set on a menu's root item.
  TZebMenuBase* FMenu = nullptr;
};

}  // namespace zeb
