/*
 * Implements a top-aligned container, rendered as an Ext.toolbar.Toolbar, that keeps a list of its
 * tool buttons. Buttons join and leave through AddButton and RemoveButton. The size setters push
 * ButtonHeight to every button and ButtonWidth only to tbsButton ones, and the destructor makes
 * each button forget the toolbar. Images and HotImages are watched with free notifications so
 * Notification can clear them. While loading, InsertItems adds the collected browser items ordered
 * by their controls' Left.
 */
#include "controls/zeb_tool_bar.h"

#include <algorithm>

#include "controls/zeb_image_list.h"
#include "controls/zeb_tool_button.h"

namespace zeb {

const TPublishedClass& TZebCustomToolBar::StaticPublished() {
  using C = TZebCustomToolBar;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebContainer::StaticPublished())
                                           .Int("ButtonHeight", &C::ButtonHeight, &C::SetButtonHeight)
                                           .Int("ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth)
                                           .Bool("ButtonAutoWidth", &C::ButtonAutoWidth, &C::SetButtonAutoWidth)
                                           .Bool("ShowCaptions", &C::ShowCaptions, &C::SetShowCaptions)
                                           .Int("BorderWidth", &C::BorderWidth, &C::SetBorderWidth)
                                           .Bool("Flat", &C::Flat, &C::SetFlat)
                                           .Component("Images", &C::Images, &C::SetImages)
                                           .Component("HotImages", &C::HotImages, &C::SetHotImages)
                                           .Ignore("ParentShowHint")
                                           .Build();
  return Table;
}

TZebCustomToolBar::TZebCustomToolBar(TComponent* AOwner) : TZebContainer(AOwner) {
  SetAlign(alTop);
  // Only the default size of 150 by 29 is set; the current position is kept.
  TControl::SetBounds(Left(), Top(), 150, 29);
  FColor = clBtnFace;
  // The browser places the buttons; those of one request are added together.
  FAlignmentControl = zebAlignmentClient;
  FParentAlignmentControl = false;
  FControlOptions.Include(uoAddChildAfter);
  FCSSBodySelector = ".x-box-inner";
}

TZebCustomToolBar::~TZebCustomToolBar() {
  // FButtons holds raw pointers it does not own, and each button is told here that the toolbar is
  // going.
  for (TZebCustomToolButton* B : FButtons) B->ForgetToolBar();
}

void TZebCustomToolBar::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.toolbar.Toolbar"); }

void TZebCustomToolBar::SetButtonHeight(int Value) {
  if (Value == FButtonHeight) return;
  FButtonHeight = Value;
  for (TZebCustomToolButton* B : FButtons) B->SetHeight(Value);
}

void TZebCustomToolBar::SetButtonWidth(int Value) {
  if (Value == FButtonWidth) return;
  FButtonWidth = Value;
  // Buttons of other styles keep their own width.
  for (TZebCustomToolButton* B : FButtons)
    if (B->Style() == tbsButton) B->SetWidth(Value);
}

void TZebCustomToolBar::SetImages(TZebCustomImageList* Value) {
  if (Value == FImages) return;
  // The free notification lets Notification clear this pointer when the list is freed.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TZebCustomToolBar::SetHotImages(TZebCustomImageList* Value) {
  if (Value == FHotImages) return;
  if (FHotImages) FHotImages->RemoveFreeNotification(this);
  FHotImages = Value;
  if (FHotImages) FHotImages->FreeNotification(this);
}

void TZebCustomToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TZebContainer::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Both checks run, so a list used as both Images and HotImages clears both fields.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FHotImages) FHotImages = nullptr;
}

void TZebCustomToolBar::AddButton(TZebCustomToolButton* Button) {
  // A button already in the list is not added twice.
  if (std::find(FButtons.begin(), FButtons.end(), Button) == FButtons.end()) FButtons.push_back(Button);
}

void TZebCustomToolBar::RemoveButton(TZebCustomToolButton* Button) { std::erase(FButtons, Button); }

void TZebCustomToolBar::LoadCompleted() {
  TZebContainer::LoadCompleted();
  if (TExtObject* Main = GetJSMainControl()) {
    JSConfig("border", {false}, Main);
    // Only the top and left sides get padding of twice BorderWidth, so a BorderWidth of 3 gives
    // "6px 0px 0px 6px".
    const std::string B = std::to_string(2 * FBorderWidth);
    AddStyle("padding", B + "px 0px 0px " + B + "px", Main);
  }
}

void TZebCustomToolBar::InsertItems() {
  // Runs only during loading. The items are moved out and FItems is reset first, so a second call
  // finds nothing to add.
  if (!FIsLoading || !FItems || FItems->empty()) return;
  std::vector<TExtObject*> Items = std::move(*FItems);
  FItems.reset();
  TExtContainer* Container = GetContainer();
  if (!Container) return;
  // Collected in creation order, so a stable sort keeps it for equal Left.
  auto LeftOf = [](TExtObject* T) {
    // Items without an attached control sort as if their Left were 0.
    auto* C = dynamic_cast<TZebControl*>(T->FAttachedComponent);
    return C ? C->Left() : 0;
  };
  // Lefts of 40, 0 and 40 in creation order come out as 0, 40, 40, with the two 40s in their
  // original order.
  std::stable_sort(Items.begin(), Items.end(), [&](TExtObject* A, TExtObject* B) { return LeftOf(A) < LeftOf(B); });
  for (TExtObject* T : Items) Container->Add(T);
}

const TPublishedClass& TZebToolBar::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TZebToolBar>(TZebCustomToolBar::StaticPublished()).Build();
  return Table;
}

}  // namespace zeb
