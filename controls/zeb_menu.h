#pragma once
// Menus: TZebMainMenu, a menu bar docked at the top of a form window (or of
// AttachedPanel), and TZebPopupMenu, the drop-down menu of a split tool
// button. Both keep their entries as a tree of TZebMenuItem under Items();
// their browser objects belong to a TZebMenuControl (zeb_menu_control.h)
// that the menu makes for itself.
//
//   auto* Menu = new TZebMainMenu(Form);
//   Form->SetMenu(Menu);                   // the window leaves room for the bar
//   Menu->SetImages(Icons);                // icons of the items' ImageIndex
//   Menu->Items()->Add(File);              // a root item is a button of the bar
//
// A menu item's changes reach the browser through the menu (ItemChanged).

#include <string>

#include "components/zeb_component.h"
#include "components/zeb_interfaces.h"
#include "controls/zeb_menu_item.h"

namespace zeb {

class TZebContainer;
class TZebCustomImageList;
class TZebMenuControl;

class TZebMenuBase : public TZebComponent, public IZebMainMenu {
  ZEB_PUBLISHED_CLASS(TZebMenuBase)
 public:
  explicit TZebMenuBase(TComponent* AOwner);
  ~TZebMenuBase() override;

  TZebMenuItem* Items() const { return FItems; }
  TZebCustomImageList* Images() const { return FImages; }
  void SetImages(TZebCustomImageList* Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
  bool AlwaysOnTop() const { return FAlwaysOnTop; }
  void SetAlwaysOnTop(bool Value) { FAlwaysOnTop = Value; }
  int AlwaysOnTopPriority() const { return FAlwaysOnTopPriority; }
  void SetAlwaysOnTopPriority(int Value) { FAlwaysOnTopPriority = Value; }
  // Sizes of the drop-down menus (0: the browser's choice).
  int MenuHeight() const { return FMenuHeight; }
  void SetMenuHeight(int Value) { FMenuHeight = Value; }
  int MinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { FMinHeight = Value; }
  int MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value) { FMaxHeight = Value; }
  TZebMenuControl* MenuControl() const { return FMenuControl; }
  virtual bool IsMainMenu() const { return false; }

  // --- IZebMainMenu ----------------------------------------------------------------------------
  TComponent* MenuComponent() override { return this; }

  // What an item of the tree reports (see TZebMenuItem).
  enum TItemChange { icCaption, icEnabled, icVisible, icChecked, icImage };
  void ItemChanged(TZebMenuItem* Item, TItemChange Change);
  void ItemInserted(TZebMenuItem* Item, int Index, bool AtEnd);
  void ItemRemoving(TZebMenuItem* Item);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  TZebMenuItem* FItems = nullptr;
  TZebCustomImageList* FImages = nullptr;
  bool FOwnerDraw = false, FAlwaysOnTop = false;
  int FAlwaysOnTopPriority = 0, FMenuHeight = 0, FMinHeight = 0, FMaxHeight = 0;
  TZebMenuControl* FMenuControl = nullptr;
};

class TZebMainMenu : public TZebMenuBase {
  ZEB_PUBLISHED_CLASS(TZebMainMenu)
 public:
  explicit TZebMainMenu(TComponent* AOwner);
  ~TZebMainMenu() override;
  bool IsMainMenu() const override { return true; }
  // The container that carries the bar instead of the form window; it
  // leaves room for the bar (HasMenu).
  TZebContainer* AttachedPanel() const { return FAttachedPanel; }
  void SetAttachedPanel(TZebContainer* Value);
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TZebContainer* FAttachedPanel = nullptr;
};

class TZebPopupMenu : public TZebMenuBase {
  ZEB_PUBLISHED_CLASS(TZebPopupMenu)
 public:
  explicit TZebPopupMenu(TComponent* AOwner) : TZebMenuBase(AOwner) {}
};

}  // namespace zeb
