// TZebCustomButtonItem: one button of a button item collection, its action
// link and what its setters send once its twin exists.

#include "components/zeb_button_items.h"

#include "components/zeb_images.h"
#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "js/js_encoding.h"
#include "platform/action_list.h"

namespace zeb {

// The base item adds nothing to the TCollectionItem table, and tool items build their published
// properties on top of it.
const TPublishedClass& TZebCustomButtonItem::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebCustomButtonItem>(TCollectionItem::StaticPublished()).Build();
  return Table;
}

const TPublishedClass& TZebToolItem::StaticPublished() {
  using I = TZebToolItem;
  static const TPublishedClass Table = TPublishedBuilder<I>(TZebCustomButtonItem::StaticPublished())
                                           .Component("Action", &I::Action, &I::SetAction)
                                           .Int("ButtonId", &I::ButtonId, &I::SetButtonId)
                                           .Str("IconCls", &I::IconCls, &I::SetIconCls)
                                           .Int("ImageIndex", &I::ImageIndex, &I::SetImageIndex)
                                           .Bool("Visible", &I::Visible, &I::SetVisible)
                                           .Str("Hint", &I::Hint, &I::SetHint)
                                           .Str("ToolType", &I::ToolType, &I::SetToolType)
                                           .Build();
  return Table;
}

TZebCustomButtonItem::~TZebCustomButtonItem() {
  FActionLink.reset();
  FreeTwin();
  FMask.reset();
}

TZebButtonItems* TZebCustomButtonItem::Items() const { return static_cast<TZebButtonItems*>(Collection()); }

// Both links between item and twin are cut first, so a later click on this twin finds no item.
// When the collection is alive and has a host, the twin's events are removed. When that host is
// rendered and the twin was created in the page, Free(true) handles it. In every other case, and
// when any of this throws, the twin is deleted with delete.
void TZebCustomButtonItem::FreeTwin() {
  TJSButtonItem* Twin = FJSItem;
  if (!Twin) return;
  FJSItem = nullptr;
  Twin->FAttachedButton = nullptr;
  TZebButtonItems* Owner = Items();
  // An item removed on its own takes its twin out of the page; with its
  // collection the host goes, and the browser destroys the twins with it.
  IZebCommon* Host = Owner && !Owner->IsDestroying() ? Owner->FindHost() : nullptr;
  try {
    if (Host) {
      Host->GetJSHelper()->JSDeleteEvents(Twin, true);
      if (Owner->RenderedHost() && Twin->FCreated) {
        Twin->Free(true);
        return;
      }
    }
  } catch (...) {
  }
  delete Twin;
}

// A null action drops the link entirely. Otherwise the link is created once and reused, and its
// OnChange reruns ActionChange without the defaults check.
void TZebCustomButtonItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) {
    FActionLink = std::make_unique<TZebCustomButtonActionLink>(this);
    FActionLink->OnChange = [this](TObject* Sender) { ActionChange(dynamic_cast<TBasicAction*>(Sender), false); };
  }
  FActionLink->SetAction(Value);
  // While the action is still loading, only the item's default values are replaced.
  ActionChange(Value, Value->IsLoading());
}

// With CheckDefaults a value is taken only where the item still has its default: empty caption,
// image index -1, or visible. For example, a caption "Ok" is kept while an empty caption takes the
// action's.
void TZebCustomButtonItem::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || FCaption.empty()) SetCaption(A->Caption());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->ImageIndex());
  if (!CheckDefaults || FVisible) SetVisible(A->Visible());
}

// Sends nothing until the twin exists and the host is rendered. The page-side code first checks
// that the twin has the method.
void TZebCustomButtonItem::CallTwin(const std::string& Method, const std::string& ValueText) {
  if (!FJSItem || !Items()) return;
  IZebCommon* Host = Items()->RenderedHost();
  if (!Host) return;
  // Not every item class has every setter (a tool has no setText).
  Host->GetJSHelper()->JSCode("if(\x01." + Method + ")\x01." + Method + "(" + ValueText + ");", FJSItem);
}

// The value is stored even without a twin, so a later InsertButton writes it as a config option.
// An unchanged value sends nothing.
void TZebCustomButtonItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  CallTwin("setText", StrToJS(Value));
}

void TZebCustomButtonItem::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  CallTwin("setHidden", Value ? "false" : "true");
}

// Example: index 3 in a list whose icon class is "x", with IconClsEx "big", sends setIconCls("x
// big"). A list giving no class sends setIcon with the file URL. A negative index sends setIcon
// with an empty text.
void TZebCustomButtonItem::SetImageIndex(int Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (!FJSItem || !Items()) return;
  auto* Holder = dynamic_cast<IZebImageHolder*>(Items()->Owner());
  IZebImageList* Images = Holder ? Holder->GetImageList() : nullptr;
  if (!Images) return;
  // An image list of icon classes changes the class, one of files the URL.
  const std::string Cls = Value < 0 ? std::string() : Images->ImageIconCls(Value);
  if (!Cls.empty())
    CallTwin("setIconCls", StrToJS(Items()->IconClsEx.empty() ? Cls : Cls + " " + Items()->IconClsEx));
  else
    CallTwin("setIcon", StrToJS(Value < 0 ? std::string() : Images->ImageUrl(Value)));
}

// Created on first use and bound to the host found at that moment. If the item has no collection
// or no host is found, the mask gets none.
TZebMask& TZebCustomButtonItem::ScreenMask() {
  if (!FMask) {
    IZebCommon* Host = Items() ? Items()->FindHost() : nullptr;
    TComponent* HostComponent = Host ? Host->GetInstance() : nullptr;
    FMask = std::make_unique<TZebMask>(Host, HostComponent);
  }
  return *FMask;
}

// The action is set first because SetAction's ActionChange may change caption, image and
// visibility. The fields copied afterwards override those values. They are assigned directly, so
// nothing more reaches an existing twin, and the mask is copied only when the source has one.
void TZebCustomButtonItem::Assign(const TPersistent& Source) {
  auto* Other = dynamic_cast<const TZebCustomButtonItem*>(&Source);
  if (!Other) return TCollectionItem::Assign(Source);
  SetAction(Other->Action());
  FImageIndex = Other->FImageIndex;
  FUI = Other->FUI;
  FIconCls = Other->FIconCls;
  FCaption = Other->FCaption;
  FButtonId = Other->FButtonId;
  FPressed = Other->FPressed;
  FSeparator = Other->FSeparator;
  FVisible = Other->FVisible;
  FHint = Other->FHint;
  FWidth = Other->FWidth;
  FToolType = Other->FToolType;
  if (Other->FMask) ScreenMask().Assign(*Other->FMask);
}

}  // namespace zeb
