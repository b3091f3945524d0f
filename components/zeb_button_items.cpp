// TZebButtonItems: creating the twins of a button row with its host, and the
// clicks that come back.

#include "components/zeb_button_items.h"

#include "components/ext/ext_container.h"
#include "components/zeb_control.h"
#include "components/zeb_images.h"
#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "js/ext_session.h"
#include "js/zeb_strings.h"
#include "platform/action_list.h"
#include "platform/handler_call.h"

namespace zeb {

const TPublishedClass& TZebButtonItems::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebButtonItems>(TCollection::StaticPublished()).Build();
  return Table;
}

// The factory gets the collection itself, so each new item is made knowing its collection.
TZebButtonItems::TZebButtonItems(TPersistent* AOwner, TFactory Factory)
    : TCollection([this, F = std::move(Factory)] { return F(*this); }, AOwner) {}

// FDestroying is set before Clear, so each item's FreeTwin skips the host and only deletes its
// twin locally.
TZebButtonItems::~TZebButtonItems() {
  // The items go while the collection is whole; their twins die with the host's.
  FDestroying = true;
  Clear();
}

// Linear search. With duplicate ButtonIds the first item wins, and null means no match.
TZebCustomButtonItem* TZebButtonItems::FindButtonByID(int Id) const {
  for (int I = 0; I < Count(); ++I)
    if (Item(I).ButtonId() == Id) return &Item(I);
  return nullptr;
}

// Walks upward through component owners, collection items' collections and collection owners until
// an owner implements IZebJSInterface. Any other kind of owner ends the walk with null.
TPersistent* TZebButtonItems::FindHostObject() const {
  TPersistent* P = Owner();
  while (P) {
    if (dynamic_cast<IZebJSInterface*>(P)) return P;
    if (auto* C = dynamic_cast<TComponent*>(P))
      P = C->Owner();
    else if (auto* Item = dynamic_cast<TCollectionItem*>(P))
      P = Item->Collection() ? Item->Collection()->Owner() : nullptr;
    else if (auto* List = dynamic_cast<TCollection*>(P))
      P = List->Owner();
    else
      P = nullptr;
  }
  return nullptr;
}

// Unlike FindHost, throws EComponentError naming the missing interface instead of returning null.
IZebCommon* TZebButtonItems::Host() const {
  TPersistent* P = FindHostObject();
  if (!P) throw EComponentError(ClassName() + ": Owner does not support <IZebJSInterface>");
  auto* Common = dynamic_cast<IZebCommon*>(P);
  if (!Common) throw EComponentError(ClassName() + ": Owner does not support <IZebCommon>");
  return Common;
}

IZebCommon* TZebButtonItems::FindHost() const { return dynamic_cast<IZebCommon*>(FindHostObject()); }

// Counts as rendered only in web mode and after loading. Before that, item setters store values
// without sending them.
IZebCommon* TZebButtonItems::RenderedHost() const {
  IZebCommon* Common = FindHost();
  return Common && Common->GetWebMode() && !Common->GetIsLoading() ? Common : nullptr;
}

// FHasAction is recomputed on every insertion, and outside web mode no twins are made. With
// ItemsProperty set, the twins are gathered and written to Target as one array config instead of
// being added one by one.
void TZebButtonItems::InsertButtons(TExtObject* Target, IZebImageList* Images, const std::string& EventName,
                                    bool AddToItems) {
  FHasAction = false;
  IZebCommon* Common = Host();
  if (!Common->GetWebMode()) return;
  std::vector<TExtObject*> Collected;
  for (int I = 0; I < Count(); ++I) InsertButton(Item(I), Target, Images, EventName, AddToItems, Collected);
  if (!ItemsProperty.empty() && !Collected.empty() && Target) {
    TJSValues Items(Collected.begin(), Collected.end());
    Common->GetJSHelper()->JSConfigArray(ItemsProperty, Items, Target);
  }
}

namespace {

// The icon-font class of an item's IconCls: a single name gets the font's
// prefix, a text with a blank is a complete class text.
std::string IconFontClass(const std::string& IconCls) {
  // Example: "home" becomes "pictos pictos-home", while "fa fa-home" is kept as written.
  const std::string Name = Trim(IconCls);
  if (Name.empty()) return Name;
  return Name.find(' ') != std::string::npos ? Name : "pictos pictos-" + Name;
}

}  // namespace

void TZebButtonItems::InsertButton(TZebCustomButtonItem& Item, TExtObject* Target, IZebImageList* Images,
                                   const std::string& EventName, bool AddToItems, std::vector<TExtObject*>& Collected) {
  IZebCommon* Common = Host();
  auto* Host = dynamic_cast<IZebJSInterface*>(Common);
  TZebJSHelper* Helper = Common->GetJSHelper();
  auto* Control = dynamic_cast<TZebControl*>(Common);
  // 1. Action.
  if (Item.HasActionLink()) FHasAction = true;
  // 2. The twin (an item inserted again gets a new one).
  Item.FreeTwin();
  std::string Class = ButtonClass;
  // NativeObjects takes precedence even over separators. Otherwise a separator gets the mobile or
  // desktop spacer class, and mobile is known only when the host is a TZebControl.
  if (NativeObjects)
    Class = "Object";
  else if (Item.Separator())
    Class = Control && Control->GetIsMobile() ? "Ext.Spacer" : "Ext.toolbar.Spacer";
  auto* Twin = TExtObject::NewJSCreate<TJSButtonItem>(Class);
  Item.FJSItem = Twin;
  Twin->FAttachedButton = &Item;
  // 3. Images: the given list, else the one of the item's action list.
  IZebImageList* List = Images;
  // Without a given list, the images come from the action list of the item's action, when there is
  // one.
  if (!List)
    if (auto* A = dynamic_cast<TContainedAction*>(Item.Action()); A && A->ActionList())
      List = dynamic_cast<IZebImageList*>(A->ActionList()->Images());
  // Example: index 2 with class "ico2" and IconClsEx "big" gives "ico2 big". A negative index or
  // no list gives no class.
  std::string IconCls = List && Item.ImageIndex() >= 0 ? List->ImageIconCls(Item.ImageIndex()) : std::string();
  if (!IconCls.empty() && !IconClsEx.empty()) IconCls += " " + IconClsEx;
  // 4. Caption.
  std::string Caption = Item.Caption();
  // An item with no caption, class, own IconCls or image index gets "&nbsp" as its text.
  if (Caption.empty() && IconCls.empty() && Item.IconCls().empty() && Item.ImageIndex() < 0) Caption = "&nbsp";
  // 5. Attached to the host, which receives its events.
  Host->JSHackObjectNoOwner(Twin);
  // 6. Config options.
  TJSValues Config = {"buttonId", Item.ButtonId()};
  // buttonId is always written; the other options only when set. A class from the image list wins
  // over the item's own IconCls, and the icon URL is used only when the list gave no class.
  if (!Item.Hint().empty()) Config.insert(Config.end(), {"tooltip", Item.Hint()});
  if (!Caption.empty()) Config.insert(Config.end(), {"text", Caption});
  if (!IconCls.empty()) Config.insert(Config.end(), {"iconCls", IconCls});
  if (IconCls.empty() && !Item.IconCls().empty()) Config.insert(Config.end(), {"iconCls", IconFontClass(Item.IconCls())});
  if (!Item.UI().empty()) Config.insert(Config.end(), {"ui", Item.UI()});
  if (Item.Pressed()) Config.insert(Config.end(), {"pressed", true});
  if (IconCls.empty() && List && Item.ImageIndex() >= 0) {
    const std::string Url = List->ImageUrl(Item.ImageIndex());
    if (!Url.empty()) Config.insert(Config.end(), {"icon", Url});
  }
  if (!Item.Visible()) Config.insert(Config.end(), {"hidden", true});
  if (ItemWeight != 0) Config.insert(Config.end(), {"weight", ItemWeight});
  if (Item.Width() != 0) Config.insert(Config.end(), {"width", Item.Width()});
  if (!Item.ToolType().empty()) Config.insert(Config.end(), {"type", Item.ToolType()});
  Helper->JSConfig(Config, Twin);
  // 7. Its own screen mask.
  if (Item.HasScreenMask() && Item.ScreenMask().Enabled()) {
    Item.ScreenMask().SetMaskHandler(Twin);
    Item.ScreenMask().InitMask(true);
  }
  // 8. Clicks, when something handles them.
  if (!EventName.empty() && (OnButtonClick || Item.HasActionLink()))
    Helper->JSAddEvent(EventName, {"th", "%0.nm"}, Twin,
                       TZebEventHandler::Of(this, &TZebButtonItems::H_JSButtonClick));
  // 9. Reachable in the page as <host name>.ButtonItem<id>.
  if (Control) Control->SetClientVars(Twin, "", "ButtonItem" + std::to_string(Item.ButtonId()));
  // 10. Placement.
  if (!ItemsProperty.empty()) {
    // For a control host, the twin is moved under Target in its session and then collected for the
    // single array config above.
    if (Control && Target)
      if (TExtThread* Session = Twin->AttachedThread()) Session->RelocateObject(Twin, Target);
    Collected.push_back(Twin);
  } else if (auto* Container = dynamic_cast<TExtContainer*>(Target)) {
    if (AddToItems)
      Container->ItemsList()->Add(Twin);
    else
      Container->Add(Twin);
  }
}

// The twin's back pointer is set in InsertButton and cleared in FreeTwin, so a click for a freed
// twin finds no item.
void TZebButtonItems::H_JSButtonClick(TExtObject*, const std::string&, TZebStrings& Params) {
  auto* Twin = dynamic_cast<TJSButtonItem*>(Params.GetParam("th").AsObject());
  TZebCustomButtonItem* Item = Twin ? Twin->FAttachedButton : nullptr;
  // Only an item of this row: a request may name any twin of the session.
  if (!Item || Item->Collection() != this) return;
  DoButtonClick(Item);
}

// With an action, the link executes it, and the application object gets the action if that reports
// false. Without an action, OnButtonClick is called under the name "OnToolClick" with the host
// component as sender.
void TZebButtonItems::DoButtonClick(TZebCustomButtonItem* Item) {
  if (!Item) return;
  TComponent* Component = nullptr;
  if (auto* Common = dynamic_cast<IZebCommon*>(FindHostObject())) Component = Common->GetInstance();
  if (Item->HasActionLink()) {
    if (!Item->FActionLink->Execute(Component)) ZebApplicationExecuteAction(Item->FActionLink->Action());
    return;
  }
  ZebCallHandler(Component, "OnToolClick", OnButtonClick, Item);
}

}  // namespace zeb
