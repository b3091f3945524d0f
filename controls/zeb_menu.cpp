/*
 * Menu components keep a tree of items under a root TZebMenuItem that they create and own, and
 * they publish their settings for stored descriptions. In web mode, when an owner is given, a menu
 * makes a TZebMenuControl that draws the tree in the browser. Item changes and insertions reach
 * that control only after it has rendered; removals always reach it. The image list, the menu
 * control and a main menu's attached panel are held with free notifications, so a freed component
 * clears its pointer through Notification.
 */
#include "controls/zeb_menu.h"

#include "controls/zeb_image_list.h"
#include "controls/zeb_menu_control.h"

namespace zeb {

namespace {

// Only the framework's image lists give menus their icons; anything else is none.
TComponent* ImagesOf(const TZebMenuBase& Menu) { return Menu.Images(); }
// A component that is not a TZebCustomImageList casts to null, which clears the menu's images.
void SetImagesOf(TZebMenuBase& Menu, TComponent* Value) { Menu.SetImages(dynamic_cast<TZebCustomImageList*>(Value)); }

}  // namespace

const TPublishedClass& TZebMenuBase::StaticPublished() {
  using C = TZebMenuBase;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebComponent::StaticPublished())
          .Component("Images", &ImagesOf, &SetImagesOf)
          .Bool("OwnerDraw", &C::OwnerDraw, &C::SetOwnerDraw)
          .Bool("AlwaysOnTop", &C::AlwaysOnTop, &C::SetAlwaysOnTop)
          .Int("AlwaysOnTopPriority", &C::AlwaysOnTopPriority, &C::SetAlwaysOnTopPriority)
          .Int("MenuHeight", &C::MenuHeight, &C::SetMenuHeight)
          .Int("MinHeight", &C::MinHeight, &C::SetMinHeight)
          .Int("MaxHeight", &C::MaxHeight, &C::SetMaxHeight)
          .Group("ScreenMask", [](C& Self) -> TZebMask& { return Self.ScreenMask(); })
          .Ignore("AutoHotkeys")
          .Ignore("AutoLineReduction")
          .Build();
  return Table;
}

TZebMenuBase::TZebMenuBase(TComponent* AOwner) : TZebComponent(AOwner) {
  // The root item has no owner. Setting FMenu lets every item in the tree find its menu.
  FItems = new TZebMenuItem(nullptr);
  FItems->FMenu = this;
  if (FWebMode && AOwner) {
    FMenuControl = new TZebMenuControl(AOwner, this);
    // If the control is freed elsewhere, Notification clears FMenuControl, so no call below
    // reaches a freed control.
    FMenuControl->FreeNotification(this);
  }
}

TZebMenuBase::~TZebMenuBase() {
  if (FMenuControl) {
    TZebMenuControl* Control = FMenuControl;
    // Cleared before the control goes and before FItems is deleted. Items removed during that
    // teardown then find no control in ItemRemoving.
    FMenuControl = nullptr;
    Control->DetachMenu();
    Control->RemoveFreeNotification(this);
    delete Control;
  }
  delete FItems;
}

void TZebMenuBase::SetImages(TZebCustomImageList* Value) {
  if (Value == FImages) return;
  // The free notification moves from the old image list to the new one.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TZebMenuBase::Notification(TComponent* AComponent, TOperation Operation) {
  TZebComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FMenuControl) FMenuControl = nullptr;
}

void TZebMenuBase::ItemChanged(TZebMenuItem* Item, TItemChange Change) {
  // Before rendering, changes are not sent; rendering reads each item's current state.
  if (FMenuControl && FMenuControl->Rendered()) FMenuControl->UpdateItem(Item, Change);
}

void TZebMenuBase::ItemInserted(TZebMenuItem* Item, int Index, bool AtEnd) {
  if (FMenuControl && FMenuControl->Rendered()) FMenuControl->InsertItem(Item, Index, AtEnd);
}

void TZebMenuBase::ItemRemoving(TZebMenuItem* Item) {
  // Forwarded even before rendering, so the control can drop the item's entry from its map.
  if (FMenuControl) FMenuControl->RemoveItem(Item);
}

// --- TZebMainMenu ---------------------------------------------------------------------------------

const TPublishedClass& TZebMainMenu::StaticPublished() {
  using C = TZebMainMenu;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebMenuBase::StaticPublished())
                                           .Component("AttachedPanel", &C::AttachedPanel, &C::SetAttachedPanel)
                                           .Build();
  return Table;
}

TZebMainMenu::TZebMainMenu(TComponent* AOwner) : TZebMenuBase(AOwner) {}

// Detaching here tells the panel it no longer has a menu and removes the notification.
TZebMainMenu::~TZebMainMenu() { SetAttachedPanel(nullptr); }

void TZebMainMenu::SetAttachedPanel(TZebContainer* Value) {
  if (Value == FAttachedPanel) return;
  if (FAttachedPanel) {
    // The old panel gives up its room for the bar and stops notifying this menu.
    FAttachedPanel->SetHasMenu(false);
    FAttachedPanel->RemoveFreeNotification(this);
  }
  FAttachedPanel = Value;
  if (FAttachedPanel) {
    FAttachedPanel->SetHasMenu(true);
    FAttachedPanel->FreeNotification(this);
  }
}

void TZebMainMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TZebMenuBase::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAttachedPanel) FAttachedPanel = nullptr;
}

const TPublishedClass& TZebPopupMenu::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebPopupMenu>(TZebMenuBase::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
