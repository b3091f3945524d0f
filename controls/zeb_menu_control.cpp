/*
 * Draws a menu's item tree as browser objects and keeps them in step with it. LoadCompleted draws
 * once: a main menu becomes a toolbar docked on its host panel, with one button per root item, and
 * a popup menu becomes a hidden button that carries a menu. Nested items become menu entries, each
 * with its own submenu when it has children. FTwins maps each item to its entry object and its
 * submenu object. UpdateItem, InsertItem and RemoveItem look items up there, and ItemOf uses it to
 * match click and check events from the browser back to their item.
 */
#include "controls/zeb_menu_control.h"

#include <cstdio>

#include "controls/zeb_caption_html.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_menu.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

TZebMenuControl::TZebMenuControl(TComponent* AOwner, TZebMenuBase* Menu)
    : TZebContainer(AOwner), FMenu(Menu) {
  FDontInsertJSControl = true;
  FIgnorePosition = FIgnoreWidth = FIgnoreHeight = true;
  FJSObjectList.FDefaultJSControlName = "menu";
}

TZebMenuControl::~TZebMenuControl() {
  // The browser objects of the items go with the bar or menu they are in.
  for (auto& [Item, Twins] : FTwins) {
    delete Twins.Submenu;
    delete Twins.Item;
  }
  FTwins.clear();
  if (FRootOwned) delete FRoot;
  FRoot = nullptr;
}

void TZebMenuControl::ConfigJSClasses(bool) {
  // The toolbar carries a main menu, the button carries a popup menu, and the menu class is used
  // for the submenus.
  FJSObjectList.SetJSClasses("toolbar", "Ext.toolbar.Toolbar");
  FJSObjectList.SetJSClasses("button", "Ext.button.Button");
  FJSObjectList.SetJSClasses("menu", "Ext.menu.Menu");
}

TExtObject* TZebMenuControl::ItemTwin(const TZebMenuItem* Item) const {
  auto It = FTwins.find(Item);
  return It == FTwins.end() ? nullptr : It->second.Item;
}

TExtObject* TZebMenuControl::SubmenuTwin(const TZebMenuItem* Item) const {
  auto It = FTwins.find(Item);
  return It == FTwins.end() ? nullptr : It->second.Submenu;
}

TZebMenuItem* TZebMenuControl::ItemOf(TExtObject* Twin) const {
  if (!Twin) return nullptr;
  // A linear search over the map by entry object. An object that is not in the map, for example
  // one named by a request for another menu, gives null.
  for (const auto& [Item, Twins] : FTwins)
    if (Twins.Item == Twin) return const_cast<TZebMenuItem*>(Item);
  return nullptr;
}

// --- rendering ------------------------------------------------------------------------------------

void TZebMenuControl::LoadCompleted() {
  // The control has no twin of its own: none of the base's steps apply.
  FIsLoading = false;
  // The menu is drawn only once. FIsLoading is cleared above even when nothing is drawn.
  if (!FWebMode || !FMenu || FMenuRendered) return;
  // The mask is copied before drawing so that Attach can set it up on each object as it is made.
  ScreenMask().Assign(FMenu->ScreenMask());
  FIsMainMenu = FMenu->IsMainMenu();
  if (FIsMainMenu)
    RenderMainMenu();
  else
    RenderPopupMenu();
  FMenuRendered = true;
}

TExtObject* TZebMenuControl::FindHostPanel() {
  // Order of hosts: the attached panel's main control; else the nearest IZebMenuHost among the
  // menu's owners; else the owner web form as IZebMenuHost; else the web form's own main control;
  // else none.
  if (auto* Main = dynamic_cast<TZebMainMenu*>(FMenu); Main && Main->AttachedPanel())
    return Main->AttachedPanel()->GetJSMainControl();
  // A frame that owns the menu, else the owner form's web twin.
  for (TComponent* C = FMenu->Owner(); C; C = C->Owner())
    if (auto* Host = dynamic_cast<IZebMenuHost*>(C)) return Host->MenuHostPanel();
  if (auto* Host = dynamic_cast<IZebMenuHost*>(GetOwnerWebForm())) return Host->MenuHostPanel();
  // A web form of another kind carries the bar on its own twin.
  if (auto* Web = dynamic_cast<TZebControl*>(GetOwnerWebForm())) return Web->GetJSMainControl();
  return nullptr;
}

void TZebMenuControl::RenderMainMenu() {
  TExtObject* Host = FindHostPanel();
  // A main menu that finds no host cannot be docked anywhere, so drawing stops with an exception.
  if (!Host) throw EComponentError("TZebMenuControl: Owner Panel not found.");
  int Band = 26;
  if (TZebGUISession* Session = GetZebSession()) Band = Session->ThemeProps().MenuBandHeight;
  // Trace: a theme band height of 24 and a host adjustment of 4 give a toolbar 28 high. Without a
  // session the default of 26 is used before the adjustment.
  if (auto* Host = dynamic_cast<IZebMenuHost*>(GetOwnerWebForm())) Band += Host->MenuBandAdjust();
  FRoot = FJSObjectList.JSCreateContainer("toolbar");
  FRootOwned = false;  // in the object list
  JSConfig("height", {Band}, FRoot);
  JSConfig("cls", {"x-zeb-main-menu"}, FRoot);
  // While the host's config is open, the toolbar goes in as its tbar. Otherwise it is docked at
  // the top with a call.
  if (ConfigOpen(Host))
    JSConfig("tbar", {FRoot}, Host);
  else
    JSCall("addDocked", {FRoot, "top"}, Host);
  TZebMenuItem* Root = FMenu->Items();
  // An index of -1 appends each button in item order.
  for (int I = 0; I < Root->Count(); ++I) AddRootButton(Root->Items(I), -1);
}

void TZebMenuControl::RenderPopupMenu() {
  // An existing FRoot is reused, so the carrier button is made only once.
  if (!FRoot) {
    // A hidden button of its own carries the menu.
    FRoot = FJSObjectList.JSCreateControl("button");
    FRootOwned = false;
    JSConfig("hidden", {true}, FRoot);
    // The hidden button is added only when the owner web form is a container that has one.
    if (auto* Web = dynamic_cast<TZebContainer*>(GetOwnerWebForm()))
      if (TExtContainer* Form = Web->GetContainer()) Form->Add(FRoot);
  }
  // The root item's submenu hangs on the hidden button, and FTwins records it under
  // FMenu->Items().
  RenderItems(FMenu->Items(), NewSubmenu(FMenu->Items(), FRoot));
}

void TZebMenuControl::Attach(TExtObject* Twin, TZebMenuItem* Item) {
  JSHackObjectNoOwner(Twin);
  // An item with a name is given a client variable under that name.
  if (!Item->Name().empty()) SetClientVars(Twin, Item->Name(), "");
  if (ScreenMask().Enabled()) {
    ScreenMask().SetMaskHandler(Twin);
    ScreenMask().InitMask(true);
  }
}

void TZebMenuControl::ConfigIcon(TZebMenuItem* Item, TJSValues& Config) {
  TZebCustomImageList* Images = FMenu ? FMenu->Images() : nullptr;
  if (Item->ImageIndex() < 0 || !Images) return;
  // An icon class is preferred, with the default URL as the fallback. When the index is negative,
  // there are no images, or both values are empty, no icon is set.
  const std::string Cls = Images->GetImageIconCls(Item->ImageIndex());
  if (!Cls.empty()) {
    Config.insert(Config.end(), {"iconCls", Cls});
  } else {
    const std::string Url = Images->GetImageDefaultUrl(Item->ImageIndex());
    if (!Url.empty()) Config.insert(Config.end(), {"icon", Url});
  }
}

TExtObject* TZebMenuControl::NewSubmenu(TZebMenuItem* Item, TExtObject* Owner) {
  TExtObject* Menu = TExtObject::NewJSCreate<TExtContainer>("Ext.menu.Menu");
  JSHackObjectNoOwner(Menu);
  TJSValues Config;
  auto* Host = dynamic_cast<IZebMenuHost*>(GetOwnerWebForm());
  if (FMenu->AlwaysOnTop() || (Host && Host->MenusOnTop())) {
    // A nonzero priority is sent as a number, e.g. 5 gives alwaysOnTop:5. Zero sends true.
    if (FMenu->AlwaysOnTopPriority() != 0)
      Config.insert(Config.end(), {"alwaysOnTop", FMenu->AlwaysOnTopPriority()});
    else
      Config.insert(Config.end(), {"alwaysOnTop", true});
  }
  // Heights go out only when positive. Zero leaves the size to the browser.
  if (FMenu->MenuHeight() > 0) Config.insert(Config.end(), {"height", FMenu->MenuHeight()});
  if (FMenu->MinHeight() > 0) Config.insert(Config.end(), {"minHeight", FMenu->MinHeight()});
  if (FMenu->MaxHeight() > 0) Config.insert(Config.end(), {"maxHeight", FMenu->MaxHeight()});
  if (!Config.empty()) JSConfig(Config, Menu);
  JSCall("setMenu", {Menu}, Owner);
  // operator[] creates the map entry when the item has none yet, and keeps its entry object.
  FTwins[Item].Submenu = Menu;
  return Menu;
}

void TZebMenuControl::AddRootButton(TZebMenuItem* Item, int Index) {
  TExtObject* Button = TExtObject::NewJSCreate<TExtComponent>("Ext.button.Button");
  // The button is recorded before it is configured, so ItemOf can already find it.
  FTwins[Item].Item = Button;
  Attach(Button, Item);
  TJSValues Config = {"text", ZebCaptionHtml(Item->Caption())};
  ConfigIcon(Item, Config);
  if (!Item->Enabled()) Config.insert(Config.end(), {"disabled", true});
  if (!Item->Visible()) Config.insert(Config.end(), {"hidden", true});
  if (!Item->Hint().empty()) Config.insert(Config.end(), {"tooltip", Item->Hint()});
  JSConfig(Config, Button);
  if (Item->Count() > 0) RenderItems(Item, NewSubmenu(Item, Button));
  // A click handler is added only when the item has an OnClick or an Action.
  if (Item->OnClick || Item->Action())
    JSAddEvent("click", {"this", "%0.nm"}, Button, TZebEventHandler::Of(this, &TZebMenuControl::H_JSItemClick));
  auto* Bar = dynamic_cast<TExtContainer*>(FRoot);
  // When FRoot is not a container, the button is made and recorded but not placed anywhere.
  if (!Bar) return;
  if (Index < 0)
    Bar->Add(Button);
  else
    Bar->Insert(Index, Button);
}

void TZebMenuControl::RenderItems(TZebMenuItem* Parent, TExtObject* Menu) {
  for (int I = 0; I < Parent->Count(); ++I) AddMenuItem(Parent->Items(I), Menu, -1);
}

std::string TZebMenuControl::RadioGroup(TZebMenuItem* Item) {
  std::string Group;
  if (TZebFormBase* Form = GetOwnerForm()) Group += Form->Name();
  if (FMenu && FMenu->Owner()) Group += FMenu->Owner()->Name();
  if (Item->Parent()) Group += Item->Parent()->Name();
  // Trace: form "F", menu owner "P", parent item "mView" and group index 2 give "FPmView2". Radio
  // items share a group only under the same parent with the same index.
  return Group + std::to_string(Item->GroupIndex());
}

void TZebMenuControl::AddMenuItem(TZebMenuItem* Item, TExtObject* Menu, int Index) {
  const bool Check = Item->CheckItem() || Item->RadioItem();
  // A separator for a line, a check item for check or radio items, a plain item otherwise.
  const char* Class = Item->IsLine() ? "Ext.menu.Separator" : Check ? "Ext.menu.CheckItem" : "Ext.menu.Item";
  TExtObject* Twin = TExtObject::NewJSCreate<TExtComponent>(Class);
  FTwins[Item].Item = Twin;
  Attach(Twin, Item);
  TJSValues Config;
  if (!Item->Visible()) Config.insert(Config.end(), {"hidden", true});
  if (!Item->Enabled()) Config.insert(Config.end(), {"disabled", true});
  // hideOnClick:false is sent only for items that are not check items and have HideOnClick off.
  if (!Item->CheckItem() && !Item->HideOnClick()) Config.insert(Config.end(), {"hideOnClick", false});
  if (!Item->IsLine()) {
    Config.insert(Config.end(), {"text", ZebCaptionHtml(Item->Caption())});
    ConfigIcon(Item, Config);
    if (Item->Checked()) Config.insert(Config.end(), {"checked", true});
    if (Item->RadioItem()) Config.insert(Config.end(), {"group", RadioGroup(Item)});
    if (!Item->Hint().empty()) Config.insert(Config.end(), {"tooltip", Item->Hint()});
  }
  if (!Config.empty()) JSConfig(Config, Twin);
  if (!Item->IsLine()) {
    // Lines get no events and no submenu.
    if (Item->OnClick || Item->Action())
      JSAddEvent("click", {"this", "%0.nm"}, Twin, TZebEventHandler::Of(this, &TZebMenuControl::H_JSItemClick));
    // checkchange passes the new state as b, which H_JSCheckChange reads.
    if (Check)
      JSAddEvent("checkchange", {"this", "%0.nm", "b", "%1"}, Twin,
                 TZebEventHandler::Of(this, &TZebMenuControl::H_JSCheckChange));
    if (Item->Count() > 0) RenderItems(Item, NewSubmenu(Item, Twin));
  }
  auto* Container = dynamic_cast<TExtContainer*>(Menu);
  if (!Container) return;
  if (Index < 0)
    Container->Add(Twin);
  else
    Container->Insert(Index, Twin);
}

// --- changes after rendering ------------------------------------------------------------------------

void TZebMenuControl::UpdateItem(TZebMenuItem* Item, int Change) {
  auto* Twin = dynamic_cast<TExtComponent*>(ItemTwin(Item));
  // An item with no entry object, such as one not yet drawn, is skipped.
  if (!Twin) return;
  switch (Change) {
    case TZebMenuBase::icVisible: JSCall(Item->Visible() ? "show" : "hide", {}, Twin); break;
    case TZebMenuBase::icEnabled: JSCall("setDisabled", {!Item->Enabled()}, Twin); break;
    case TZebMenuBase::icChecked:
      // Only check-item objects take setChecked.
      if (Twin->GetExtClassName() == "Ext.menu.CheckItem") JSCall("setChecked", {Item->Checked()}, Twin);
      break;
    case TZebMenuBase::icCaption:
      if (!Item->IsLine()) JSCall("setText", {ZebCaptionHtml(Item->Caption())}, Twin);
      break;
    case TZebMenuBase::icImage: {
      TZebCustomImageList* Images = FMenu ? FMenu->Images() : nullptr;
      // With no index or no image list, the current icon stays.
      if (Item->ImageIndex() < 0 || !Images) break;
      const std::string Cls = Images->GetImageIconCls(Item->ImageIndex());
      if (!Cls.empty()) {
        JSCall("setIconCls", {Cls}, Twin);
      } else {
        const std::string Url = Images->GetImageDefaultUrl(Item->ImageIndex());
        // Buttons take setIcon. A menu entry has the URL set as the background image of its icon
        // element, if that element exists.
        if (Twin->GetExtClassName() == "Ext.button.Button")
          JSCall("setIcon", {Url}, Twin);
        else
          JSCode("if(\x01.iconEl)\x01.iconEl.setStyle(\"backgroundImage\"," + StrToJS("url(" + Url + ")") + ");", Twin);
      }
      break;
    }
  }
}

void TZebMenuControl::InsertItem(TZebMenuItem* Item, int Index, bool AtEnd) {
  TZebMenuItem* Parent = Item->Parent();
  if (!Parent || !FMenu) return;
  // AtEnd turns into -1, which appends.
  const int At = AtEnd ? -1 : Index;
  if (Parent == FMenu->Items()) {
    // A new root item becomes a button of a main bar, or an entry in a popup's root submenu.
    if (FIsMainMenu)
      AddRootButton(Item, At);
    else
      AddMenuItem(Item, SubmenuTwin(Parent), At);
  } else {
    TExtObject* Owner = ItemTwin(Parent);
    if (!Owner) return;
    TExtObject* Menu = SubmenuTwin(Parent);
    // The first child of a leaf item gives it a submenu.
    if (!Menu) Menu = NewSubmenu(Parent, Owner);
    AddMenuItem(Item, Menu, At);
  }
  SetLayoutChanged();
}

void TZebMenuControl::FreeTwin(TExtObject* Twin, bool Browser) {
  if (!Twin) return;
  JSDeleteEvents(Twin);
  // Only objects that were created in the browser, and only when Browser is set, are freed there.
  // Every other object is deleted on the server alone.
  if (Browser && Twin->FCreated)
    Twin->Free(true);
  else
    delete Twin;
}

void TZebMenuControl::FreeItemTwins(TZebMenuItem* Item, bool Browser) {
  // Children are freed first and never in the browser, because they go with their menu there.
  for (int I = 0; I < Item->Count(); ++I) FreeItemTwins(Item->Items(I), false);
  auto It = FTwins.find(Item);
  if (It == FTwins.end()) return;
  // The entry is copied before erase so its objects can still be freed.
  TTwins Twins = It->second;
  FTwins.erase(It);
  // Children's objects go with their menu in the browser.
  FreeTwin(Twins.Submenu, false);
  FreeTwin(Twins.Item, Browser);
}

void TZebMenuControl::RemoveItem(TZebMenuItem* Item) {
  // Before rendering, or without a menu, only the map entry is dropped.
  if (!FMenuRendered || !FMenu) {
    FTwins.erase(Item);
    return;
  }
  TZebMenuItem* Parent = Item->Parent();
  TExtObject* Twin = ItemTwin(Item);
  if (!Parent || !Twin) return;
  const bool Leaving = GetIsDestroying() || (Owner() && Owner()->IsDestroying());
  // While the control or its owner is being destroyed, objects are freed on the server only, with
  // no browser calls.
  if (Leaving) {
    FreeItemTwins(Item, false);
    return;
  }
  TExtObject* Menu = SubmenuTwin(Parent);
  const bool Root = Parent == FMenu->Items();
  // The last entry of a non-root parent takes its submenu along, and the parent entry's menu is
  // unset with setMenu(false).
  if (!Root && Menu && Parent->Count() == 1) {
    // The last entry takes its submenu along.
    FreeItemTwins(Item, false);
    JSDeleteEvents(Menu);
    JSCall("destroy", {}, Menu);
    delete Menu;
    FTwins[Parent].Submenu = nullptr;
    if (TExtObject* Owner = ItemTwin(Parent)) JSCall("setMenu", {false}, Owner);
    return;
  }
  if (Menu && !(Root && FIsMainMenu)) JSCall("remove", {Twin}, Menu);
  // When the entry was removed from its submenu above, it is deleted on the server only. Root
  // buttons of a main bar, and entries with no submenu, are freed in the browser instead.
  FreeItemTwins(Item, !(Menu && !(Root && FIsMainMenu)));
}

// --- events -----------------------------------------------------------------------------------------

void TZebMenuControl::JSEventHandler(const std::string&, TZebStrings&) {}

void TZebMenuControl::H_JSItemClick(TExtObject*, const std::string&, TZebStrings& Params) {
  TZebMenuItem* Item = ItemOf(Params.GetParam("this").AsObject());
  // Only enabled, visible entries of this menu: a request may name any twin.
  if (!Item || !Item->Enabled() || !Item->Visible() || Item->GetMenu() != FMenu) return;
  Item->Click();
}

void TZebMenuControl::H_JSCheckChange(TExtObject*, const std::string&, TZebStrings& Params) {
  TZebMenuItem* Item = ItemOf(Params.GetParam("this").AsObject());
  // A check change needs only an enabled item of this menu; unlike a click, visibility is not
  // checked.
  if (!Item || !Item->Enabled() || Item->GetMenu() != FMenu) return;
  Item->SetCheckedFromBrowser(Params.GetParam("b").AsBoolean());
}

}  // namespace zeb
