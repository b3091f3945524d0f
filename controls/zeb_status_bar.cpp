/*
 * Implements the status bar, its panel collection and the text items that show the panels in the
 * browser. A panel in web mode, on a bar that has an owner, creates a TWebPanelItem parented to
 * the bar and passes its text, width and alignment to that item. The panel and the item point at
 * each other, and each one clears the other's pointer when it is destroyed. Adding or deleting a
 * panel and changing a Flex value reach the bar through PanelsChanged. That call either lays the
 * bar out at once (for a deletion) or sets a flag that NotifyAjax acts on. ApplyFlex then writes
 * each panel's pixel width or flex share, and the last panel stretches.
 */
#include "controls/zeb_status_bar.h"

#include <algorithm>

#include "controls/zeb_caption_html.h"

namespace zeb {

// --- TWebStatusPanel ----------------------------------------------------------------------------------

const TPublishedClass& TWebStatusPanel::StaticPublished() {
  using C = TWebStatusPanel;
  // Built once, on the first call. Bevel and Style have plain setters, so they are only stored and
  // never reach an item.
  static const TPublishedClass Table = TPublishedBuilder<C>(TCollectionItem::StaticPublished())
                                           .Str("Text", &C::Text, &C::SetText)
                                           .Int("Width", &C::Width, &C::SetWidth)
                                           .Enum("Alignment", &C::Alignment, &C::SetAlignment)
                                           .Enum("Bevel", &C::Bevel, &C::SetBevel)
                                           .Enum("Style", &C::Style, &C::SetStyle)
                                           .Int("Flex", &C::Flex, &C::SetFlex)
                                           .Build();
  return Table;
}

TWebStatusPanel::TWebStatusPanel(TZebStatusBar* Bar) : FBar(Bar) {
  // With no bar, outside web mode or with an ownerless bar, FItem stays null, and every setter
  // below only updates the stored value.
  if (!Bar || !Bar->WebMode() || !Bar->Owner()) return;
  // The item belongs to the bar's owner, like the bar, and shows in the bar.
  FItem = new TWebPanelItem(Bar->Owner(), this);
  // The qualified call uses TControl's SetBounds. The item starts at the panel's default width of
  // 50 and the bar's height.
  FItem->TControl::SetBounds(0, 0, FWidth, Bar->Height());
  FItem->SetParent(Bar);
}

TWebStatusPanel::~TWebStatusPanel() {
  // Both links are cut before the delete, so the item's destructor, which clears FPanel->FItem,
  // has no panel pointer left to write through.
  if (!FItem) return;
  TWebPanelItem* Item = FItem;
  FItem = nullptr;
  Item->FPanel = nullptr;
  delete Item;
}

void TWebStatusPanel::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  if (FItem) FItem->SetCaption(Value);
}

void TWebStatusPanel::SetWidth(int Value) {
  // Negative widths clamp to zero. For example, SetWidth(-5) stores 0.
  if (Value < 0) Value = 0;
  if (Value == FWidth) return;
  FWidth = Value;
  if (FItem) FItem->SetWidth(Value);
}

void TWebStatusPanel::SetAlignment(TAlignment Value) {
  if (Value == FAlignment) return;
  FAlignment = Value;
  if (FItem) FItem->SetAlignment(Value);
}

void TWebStatusPanel::SetFlex(int Value) {
  if (Value < 0) Value = 0;
  if (Value == FFlex) return;
  FFlex = Value;
  // Flex is not sent to the item directly. The bar is told instead, because one panel's share
  // changes how the others are laid out.
  if (FBar) FBar->PanelsChanged(nullptr);
}

void TWebStatusPanel::Assign(const TPersistent& Source) {
  auto* Other = dynamic_cast<const TWebStatusPanel*>(&Source);
  // Any other source type goes to the base class. Text, width, alignment and flex are copied
  // through their setters so that an existing item is updated; bevel and style are copied straight
  // into the fields.
  if (!Other) return TCollectionItem::Assign(Source);
  SetText(Other->FText);
  SetWidth(Other->FWidth);
  SetAlignment(Other->FAlignment);
  FBevel = Other->FBevel;
  FStyle = Other->FStyle;
  SetFlex(Other->FFlex);
}

// --- TWebStatusPanels ----------------------------------------------------------------------------------

TWebStatusPanels::TWebStatusPanels(TZebStatusBar* Bar)
    : TCollection(
          [Bar] {
            auto Panel = std::make_unique<TWebStatusPanel>(Bar);
            // A null Deleting only sets the bar's pending flag, so the layout runs in NotifyAjax
            // after this panel is in the collection.
            Bar->PanelsChanged(nullptr);
            return std::unique_ptr<TCollectionItem>(std::move(Panel));
          },
          Bar) {}

void TWebStatusPanels::DeletePanel(int Index) {
  auto* Bar = dynamic_cast<TZebStatusBar*>(Owner());
  // The bar is told before Delete, while the panel is still in the list, so that ApplyFlex can
  // skip it and count one panel fewer.
  if (Bar) Bar->PanelsChanged(&Panel(Index));
  Delete(Index);
}

// --- TWebPanelItem -------------------------------------------------------------------------------------

TWebPanelItem::TWebPanelItem(TComponent* AOwner, TWebStatusPanel* Panel) : TZebControl(AOwner), FPanel(Panel) {
  FIgnorePosition = true;
  FIgnoreHeight = true;
  // The item ignores its own position and height and fills the bar's height.
  LayoutConfig().SetHeight(std::string("100%"));
}

TWebPanelItem::~TWebPanelItem() {
  if (FPanel) FPanel->FItem = nullptr;
}

void TWebPanelItem::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.toolbar.TextItem"); }

void TWebPanelItem::LoadCompleted() {
  TZebControl::LoadCompleted();
  // At load time the caption is written as the "text" config, after ZebCaptionHtml has converted
  // it.
  if (TExtObject* Main = GetJSMainControl()) JSConfig("text", {ZebCaptionHtml(FCaption)}, Main);
}

void TWebPanelItem::InternalSetCaption(const std::string& Value) {
  TZebControl::InternalSetCaption(Value);
  // After creation, and outside loading, caption changes are sent through setText.
  if (FWebMode && FCreationDone && !FIsLoading)
    if (TExtObject* Main = GetJSMainControl()) JSProperty("text", ZebCaptionHtml(Value), Main, "setText");
}

void TWebPanelItem::SetAlignment(TAlignment Value) {
  // The change is taken before the base setter runs, because that setter may already store the new
  // value.
  const bool Changed = Value != FAlignment;
  TZebControl::SetAlignment(Value);
  if (Changed && FWebMode && !FIsLoading && GetJSMainControl())
    SetDomStyleProperty("textAlign", Value == taRightJustify ? "right" : Value == taCenter ? "center" : "left");
}

// --- TZebStatusBar -------------------------------------------------------------------------------------

const TPublishedClass& TZebStatusBar::StaticPublished() {
  using C = TZebStatusBar;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebContainer::StaticPublished())
          .Collection("Panels", [](C& Self) -> TWebStatusPanels& { return Self.Panels(); })
          .Bool("SizeGrip", &C::SizeGrip, &C::SetSizeGrip)
          .Str("SimpleText", &C::SimpleText, &C::SetSimpleText)
          .Ignore("SimplePanel")
          .Build();
  return Table;
}

TZebStatusBar::TZebStatusBar(TComponent* AOwner) : TZebContainer(AOwner) {
  FAlignmentControl = zebAlignmentClient;
  FParentAlignmentControl = false;
  FLayout = "hbox";
  // The default size is 150 by 22. The bar docks at the bottom only in web mode.
  TControl::SetBounds(Left(), Top(), 150, 22);
  if (FWebMode) SetAlign(alBottom);
  FPanels = std::make_unique<TWebStatusPanels>(this);
}

TZebStatusBar::~TZebStatusBar() {
  // The panels' items leave with the bar; no layout is sent for them.
  FDropping = true;
  FPanels.reset();
}

void TZebStatusBar::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.toolbar.Toolbar"); }

std::string TZebStatusBar::SimpleText() const {
  // With no panels the result is "".
  return FPanels->Count() > 0 ? FPanels->Panel(0).Text() : std::string();
}

void TZebStatusBar::SetSimpleText(const std::string& Value) {
  if (FPanels->Count() == 0) FPanels->AddPanel();
  FPanels->Panel(0).SetText(Value);
}

void TZebStatusBar::LoadCompleted() {
  TZebContainer::LoadCompleted();
  // The text sits 2 pixels below the top in a bar of the default height, less in a lower one.
  const int Top = std::max(0, std::min(Height() - 19, 2));
  if (TExtObject* Main = GetJSMainControl()) AddStyle("padding", std::to_string(Top) + "px 0px 0px 0px", Main);
}

void TZebStatusBar::RenderCompleted() {
  TZebContainer::RenderCompleted();
  // The first layout is applied once the bar is rendered.
  ApplyFlex();
}

void TZebStatusBar::PanelsChanged(const TWebStatusPanel* Deleting) {
  // Before rendering, while loading and while the bar is being destroyed, no layout is sent,
  // because RenderCompleted applies it later.
  if (!FWebMode || FIsLoading || FDropping || GetIsDestroying() || !FRendered) return;
  // A new panel is not in the list yet: its layout follows with the request's changes.
  if (Deleting)
    ApplyFlex(Deleting);
  else
    FFlexPending = true;
}

void TZebStatusBar::NotifyAjax() {
  TZebContainer::NotifyAjax();
  if (!FFlexPending) return;
  // The flag is cleared first, so one request lays the bar out at most once, however many panels
  // changed.
  FFlexPending = false;
  ApplyFlex();
}

void TZebStatusBar::ApplyFlex(const TWebStatusPanel* Deleting) {
  if (!FWebMode) return;
  int N = FPanels->Count();
  // N is the number of panels that will remain. For example, with 3 panels and the second one
  // being deleted, N = 2: panel 0 is not last, panel 1 is skipped, and panel 2 is last and
  // stretches.
  if (Deleting) --N;
  int Shown = 0;
  for (int I = 0; I < FPanels->Count() && Shown < N; ++I) {
    TWebStatusPanel& P = FPanels->Panel(I);
    if (&P == Deleting) continue;
    TWebPanelItem* Item = P.Item();
    TExtObject* Twin = Item ? Item->GetJSMainControl() : nullptr;
    // Panels without a browser object still count, so the last panel in the list is the one that
    // gets the stretch.
    ++Shown;
    if (!Twin) continue;
    if (Shown < N) {
      // A fixed panel gets its pixel width together with flex 0, and a flexed panel gets only its
      // share.
      if (P.Flex() == 0) Item->SetDomStyleProperty("width", std::to_string(Item->Width()) + "px", Twin);
      Item->JSProperty("flex", P.Flex(), Twin, "setFlex");
    } else {
      // The last panel takes what is left.
      Item->JSProperty("flex", P.Flex() == 0 ? 1 : P.Flex(), Twin, "setFlex");
    }
  }
}

}  // namespace zeb
