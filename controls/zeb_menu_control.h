#pragma once
// TZebMenuControl: the browser side of a menu (zeb_menu.h). It owns every
// twin of the menu: for a main menu an "Ext.toolbar.Toolbar" docked on the
// host panel (tbar) with one "Ext.button.Button" per root item; for a popup
// menu the root button (a split tool button's, or a hidden button of its
// own); and one "Ext.menu.Menu" per submenu with "Ext.menu.Item",
// "Ext.menu.CheckItem" and "Ext.menu.Separator" entries. It keeps which twin
// belongs to which item and receives the items' click and check events.
//
// The menu makes it with the menu's owner as owner, so the form runs its
// phases; it is never placed in a parent.

#include <map>
#include <string>

#include "components/zeb_container.h"

namespace zeb {

class TZebMenuBase;
class TZebMenuItem;

class TZebMenuControl : public TZebContainer {
 public:
  TZebMenuControl(TComponent* AOwner, TZebMenuBase* Menu);
  ~TZebMenuControl() override;
  std::string ClassName() const override { return "TZebMenuControl"; }

  TZebMenuBase* Menu() const { return FMenu; }
  // The twin of an item (its button or menu entry) and of its submenu.
  TExtObject* ItemTwin(const TZebMenuItem* Item) const;
  TExtObject* SubmenuTwin(const TZebMenuItem* Item) const;
  // The bar of a main menu; the root button of a popup menu.
  TExtObject* RootTwin() const { return FRoot; }
  // A split tool button offers its twin as the popup menu's root (before loading).
  void SetRootTwin(TExtObject* Twin) { FRoot = Twin; FRootOwned = false; }
  bool Rendered() const { return FMenuRendered; }

  // Changes after the menu was rendered (see TZebMenuBase).
  void UpdateItem(TZebMenuItem* Item, int Change);
  void InsertItem(TZebMenuItem* Item, int Index, bool AtEnd);
  void RemoveItem(TZebMenuItem* Item);
  // The menu is going: its twins stay with the control, which goes too.
  void DetachMenu() { FMenu = nullptr; }

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;

 private:
  struct TTwins {
    TExtObject* Item = nullptr;
    TExtObject* Submenu = nullptr;
  };
  TExtObject* FindHostPanel();
  void RenderMainMenu();
  void RenderPopupMenu();
  void AddRootButton(TZebMenuItem* Item, int Index);
  void RenderItems(TZebMenuItem* Parent, TExtObject* Menu);
  void AddMenuItem(TZebMenuItem* Item, TExtObject* Menu, int Index);
  TExtObject* NewSubmenu(TZebMenuItem* Item, TExtObject* Owner);
  void ConfigIcon(TZebMenuItem* Item, TJSValues& Config);
  void Attach(TExtObject* Twin, TZebMenuItem* Item);
  void FreeTwin(TExtObject* Twin, bool Browser);
  void FreeItemTwins(TZebMenuItem* Item, bool Browser);
  TZebMenuItem* ItemOf(TExtObject* Twin) const;
  std::string RadioGroup(TZebMenuItem* Item);
  void H_JSItemClick(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  void H_JSCheckChange(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);

  TZebMenuBase* FMenu;
  // Known once the menu is complete (the menu makes the control in its constructor).
  bool FIsMainMenu = false;
  TExtObject* FRoot = nullptr;
  bool FRootOwned = true;
  bool FMenuRendered = false;
  std::map<const TZebMenuItem*, TTwins> FTwins;
};

}  // namespace zeb
