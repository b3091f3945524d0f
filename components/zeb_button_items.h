#pragma once
// Button items: a row of small buttons that belong to a host control without
// being controls themselves, such as the tool buttons in a panel's or a
// window's header (TZebControl::ToolButtons). Each item becomes one browser
// object, created with its host (InsertButtons, from the host's loading
// phase); its clicks come back to the collection, which runs the item's action
// or the one handler of the whole row.
//
//   auto& Tools = Panel->ToolButtons();
//   auto& Help = Tools.AddItem();             // a TZebToolItem
//   Help.SetToolType("help");
//   Help.SetHint("Help");
//   Tools.Add<TZebToolItem>().SetAction(RefreshAction);
//   Panel->OnToolClick = [](TObject* Sender) { auto* Item = static_cast<TZebCustomButtonItem*>(Sender); ... };
//
// The collection's owner is the host control or an object whose owner chain
// leads to one (a grid column, say).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/ext/ext_component.h"
#include "components/zeb_action_link.h"
#include "components/zeb_mask.h"
#include "platform/collection.h"
#include "platform/published_properties.h"

namespace zeb {

class IZebCommon;
class IZebImageList;
class IZebJSInterface;
class TZebButtonItems;
class TZebCustomButtonItem;
class TZebStrings;

// The browser twin of a button item.
class TJSButtonItem : public TExtComponent {
 public:
  ZEB_EXT_CLASS(TJSButtonItem, TExtComponent)
  std::string JSClassName() const override { return "Ext.button.Button"; }
  TZebCustomButtonItem* FAttachedButton = nullptr;
};

class TZebCustomButtonItem : public TCollectionItem, public IZebActionable {
  ZEB_PUBLISHED_CLASS(TZebCustomButtonItem)
 public:
  TZebCustomButtonItem() = default;
  ~TZebCustomButtonItem() override;

  TZebButtonItems* Items() const;
  // The twin once the host rendered the item, else nullptr.
  TJSButtonItem* JSItem() const { return FJSItem; }
  // Class name + "-" + ButtonId.
  std::string DisplayName() const { return ClassName() + "-" + std::to_string(FButtonId); }

  TBasicAction* Action() const { return FActionLink ? FActionLink->Action() : nullptr; }
  // Follows the action (its caption, image index, visibility; its OnExecute
  // on a click); nullptr drops the link.
  void SetAction(TBasicAction* Value);
  bool HasActionLink() const { return Action() != nullptr; }

  // These three reach a rendered item's twin while its host is not loading.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Read when the twin is created.
  int ButtonId() const { return FButtonId; }
  void SetButtonId(int Value) { FButtonId = Value; }
  const std::string& IconCls() const { return FIconCls; }
  void SetIconCls(const std::string& Value) { FIconCls = Value; }
  const std::string& UI() const { return FUI; }
  void SetUI(const std::string& Value) { FUI = Value; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  const std::string& ToolType() const { return FToolType; }
  void SetToolType(const std::string& Value) { FToolType = Value; }
  bool Pressed() const { return FPressed; }
  void SetPressed(bool Value) { FPressed = Value; }
  bool Separator() const { return FSeparator; }
  void SetSeparator(bool Value) { FSeparator = Value; }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { FWidth = Value; }
  // The item's own screen mask (created on first use).
  TZebMask& ScreenMask();
  void SetScreenMask(const TZebMask& Value) { ScreenMask().Assign(Value); }
  bool HasScreenMask() const { return FMask != nullptr; }

  // Takes the action's properties over; CheckDefaults: only where the item
  // still has its default (while the action is being loaded).
  virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);
  void Assign(const TPersistent& Source) override;

 protected:
  // IZebActionable
  std::string GetActionCaption() const override { return FCaption; }
  void SetActionCaption(const std::string& Value) override { SetCaption(Value); }
  int GetActionImageIndex() const override { return FImageIndex; }
  void SetActionImageIndex(int Value) override { SetImageIndex(Value); }
  bool GetActionVisible() const override { return FVisible; }
  void SetActionVisible(bool Value) override { SetVisible(Value); }

 private:
  friend class TZebButtonItems;
  // Writes to the rendered twin: if(T.Method)T.Method(ValueText);
  void CallTwin(const std::string& Method, const std::string& ValueText);
  void FreeTwin();

  std::unique_ptr<TZebCustomButtonActionLink> FActionLink;
  int FImageIndex = -1;
  std::string FUI;
  std::string FIconCls;
  std::string FCaption;
  int FButtonId = 0;
  bool FPressed = false;
  bool FSeparator = false;
  std::unique_ptr<TZebMask> FMask;
  bool FVisible = true;
  TJSButtonItem* FJSItem = nullptr;
  std::string FHint;
  int FWidth = 0;
  std::string FToolType;
};

// The item class of tool buttons.
class TZebToolItem : public TZebCustomButtonItem {
  ZEB_PUBLISHED_CLASS(TZebToolItem)
};

using TZebButtonClick = std::function<void(TObject* Sender)>;

class TZebButtonItems : public TCollection {
  ZEB_PUBLISHED_CLASS(TZebButtonItems)
 public:
  // Items of class Item (with the default ButtonId: the index at creation).
  template <class Item = TZebToolItem>
  static std::unique_ptr<TZebButtonItems> Create(TPersistent* AOwner) {
    return std::unique_ptr<TZebButtonItems>(new TZebButtonItems(AOwner, [](TZebButtonItems& Self) {
      auto I = std::make_unique<Item>();
      I->SetButtonId(Self.Count());
      return std::unique_ptr<TCollectionItem>(std::move(I));
    }));
  }
  ~TZebButtonItems() override;

  TZebCustomButtonItem& AddItem() { return static_cast<TZebCustomButtonItem&>(Add()); }
  TZebCustomButtonItem& Item(int Index) const { return ItemAs<TZebCustomButtonItem>(Index); }
  // The first item, in collection order, with the id; nullptr when none has it.
  TZebCustomButtonItem* FindButtonByID(int Id) const;

  // Creates the twins of all items for the host twin Target: images from
  // Images (or the item's action list), clicks reported for EventName (none
  // when empty), added to Target's items with AddToItems, else through add
  // (or, with ItemsProperty, into that config array of Target).
  void InsertButtons(TExtObject* Target, IZebImageList* Images, const std::string& EventName, bool AddToItems);
  // The item's action when it has one, else OnButtonClick with the item as Sender.
  virtual void DoButtonClick(TZebCustomButtonItem* Item);

  // The host: the first object up the owner chain that writes JavaScript;
  // raises when there is none or it lacks IZebCommon.
  IZebCommon* Host() const;
  // The same without raising: nullptr when there is none.
  IZebCommon* FindHost() const;
  // The host while it is not loading and has its twins, else nullptr.
  IZebCommon* RenderedHost() const;
  bool HasAction() const { return FHasAction; }
  // Set while the collection (with its host) is being destroyed.
  bool IsDestroying() const { return FDestroying; }

  TZebButtonClick OnButtonClick;
  bool NativeObjects = false;
  int ItemWeight = 0;
  std::string ButtonClass = "Ext.Button";
  std::string IconClsEx;
  std::string ItemsProperty;

 private:
  using TFactory = std::function<std::unique_ptr<TCollectionItem>(TZebButtonItems&)>;
  TZebButtonItems(TPersistent* AOwner, TFactory Factory);
  // The object up the owner chain that implements IZebJSInterface, or nullptr.
  TPersistent* FindHostObject() const;
  void InsertButton(TZebCustomButtonItem& Item, TExtObject* Target, IZebImageList* Images, const std::string& EventName,
                    bool AddToItems, std::vector<TExtObject*>& Collected);
  // The click of any item's twin.
  void H_JSButtonClick(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);

  bool FHasAction = false;
  bool FDestroying = false;
};

}  // namespace zeb
