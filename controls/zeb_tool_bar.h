#pragma once
// TZebToolBar: a row of tool buttons ("Ext.toolbar.Toolbar"), docked at the
// top of its parent by default.
//
//   auto* Bar = new TZebToolBar(Form);
//   Bar->SetParent(Form->WebForm());
//   Bar->SetImages(Icons);                 // the buttons' images
//   Bar->SetShowCaptions(true);            // buttons show their captions
//   auto* Save = new TZebToolButton(Form);
//   Save->SetParent(Bar);
//   Save->SetLeft(0);                      // buttons are shown in the order of Left
//   Save->SetCaption("Save");
//   Save->SetImageIndex(2);
//   Save->OnClick = [](TObject*) { ... };
//
// The browser lays out the items: the buttons keep their sizes but not
// their positions. Buttons created in one request are added in the order of
// their Left (ties in the order they were made).

#include <string>
#include <vector>

#include "components/zeb_container.h"

namespace zeb {

class TZebCustomImageList;
class TZebCustomToolButton;

class TZebCustomToolBar : public TZebContainer {
  ZEB_PUBLISHED_CLASS(TZebCustomToolBar)
 public:
  explicit TZebCustomToolBar(TComponent* AOwner);
  ~TZebCustomToolBar() override;

  int ButtonHeight() const { return FButtonHeight; }
  // Sets the height of every tool button.
  void SetButtonHeight(int Value);
  int ButtonWidth() const { return FButtonWidth; }
  // Sets the width of every tool button of style tbsButton.
  void SetButtonWidth(int Value);
  bool ButtonAutoWidth() const { return FButtonAutoWidth; }
  void SetButtonAutoWidth(bool Value) { FButtonAutoWidth = Value; }
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value) { FShowCaptions = Value; }
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value) { FBorderWidth = Value < 0 ? 0 : Value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  TZebCustomImageList* Images() const { return FImages; }
  void SetImages(TZebCustomImageList* Value);
  TZebCustomImageList* HotImages() const { return FHotImages; }
  void SetHotImages(TZebCustomImageList* Value);

  // The tool buttons placed on the bar, in the order they joined it.
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TZebCustomToolButton* Buttons(int Index) const { return FButtons.at(static_cast<std::size_t>(Index)); }
  void AddButton(TZebCustomToolButton* Button);
  void RemoveButton(TZebCustomToolButton* Button);

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  // Adds the collected buttons sorted by Left, ties in creation order.
  void InsertItems() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  int FButtonHeight = 22, FButtonWidth = 23, FBorderWidth = 0;
  bool FShowCaptions = false, FFlat = true, FButtonAutoWidth = false;
  TZebCustomImageList* FImages = nullptr;
  TZebCustomImageList* FHotImages = nullptr;
  std::vector<TZebCustomToolButton*> FButtons;
};

class TZebToolBar : public TZebCustomToolBar {
  ZEB_PUBLISHED_CLASS(TZebToolBar)
 public:
  explicit TZebToolBar(TComponent* AOwner) : TZebCustomToolBar(AOwner) {}
};

}  // namespace zeb
