#pragma once
// TZebToolButton: a button of a TZebToolBar. Its style picks the browser
// class: a push button, a split button with a drop-down menu, a separator, a
// spacer, a text button or a container for other controls.
//
//   auto* B = new TZebToolButton(Form);
//   B->SetParent(ToolBar);                 // required: a tool button lives on a toolbar
//   B->SetStyle(tbsDropDown);              // before the button is first shown
//   B->SetDropdownMenu(PopupMenu);         // the arrow opens the menu
//   B->SetImageIndex(3);                   // image of the toolbar's Images
//   B->SetHint("Open a file");
//   B->OnClick = [](TObject*) { ... };
//
// The caption is shown when the toolbar has ShowCaptions. The twin is made
// when the button is first loaded, so Style may change until then.

#include <string>

#include "components/zeb_container.h"
#include "components/zeb_images.h"
#include "controls/zeb_bit_btn.h"
#include "controls/zeb_button.h"

namespace zeb {

class TZebCustomToolBar;
class TZebPopupMenu;

enum TZebToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsTextButton, tbsContainer };
ZEB_ENUM_NAMES(TZebToolButtonStyle, "tbsButton", "tbsCheck", "tbsDropDown", "tbsSeparator", "tbsDivider",
               "tbsTextButton", "tbsContainer")

// The browser class of a style ("" for tbsCheck: the generic class).
std::string ZebToolButtonClass(TZebToolButtonStyle Style);

class TZebCustomToolButton : public TZebContainer, public IZebImageHolder, public IZebImageIndex {
  ZEB_PUBLISHED_CLASS(TZebCustomToolButton)
 public:
  explicit TZebCustomToolButton(TComponent* AOwner);
  ~TZebCustomToolButton() override;

  TZebToolButtonStyle Style() const { return FStyle; }
  // Takes effect when the button is first loaded.
  // The twin's class follows the style until it is made; a later style would
  // describe a twin the browser does not have.
  void SetStyle(TZebToolButtonStyle Value) {
    if (!FTwinMade) FStyle = Value;
  }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) override;
  TZebButtonScale Scale() const { return FScale; }
  void SetScale(TZebButtonScale Value);
  TZebIconAlign IconAlign() const { return FIconAlign; }
  void SetIconAlign(TZebIconAlign Value) { FIconAlign = Value; }
  TZebTransparentOption Transparency() const { return FTransparency; }
  void SetTransparency(TZebTransparentOption Value) { FTransparency = Value; }
  TZebPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TZebPopupMenu* Value);
  TZebCustomToolBar* ToolBar() const { return FToolBar; }
  // Runs the click as if the user had clicked the button.
  void Click() { DoClick(); }

  // --- IZebImageHolder / IZebImageIndex -------------------------------------------------------
  // The images of the linked action's list, else the toolbar's.
  IZebImageList* GetImageList() override;
  int GetImageIndex() const override { return FImageIndex; }

  void SetParent(TControl* AParent) override;
  void ConfigJSClasses(bool First) override;
  void BeforeLoadCompleted() override;
  void LoadCompleted() override;
  void NotifyAjax() override;
  void InternalSetCaption(const std::string& Value) override;
  void InternalSetOnClick(bool Assigned) override;
  void DoClick() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  std::string GetDefaultLayout() const override;
  // The toolbar frees its buttons' entries itself.
  void ForgetToolBar() { FToolBar = nullptr; }

 private:
  bool ShowsCaption() const;
  bool IsPushStyle() const { return FStyle == tbsButton || FStyle == tbsDropDown || FStyle == tbsTextButton; }
  void CreateTwin();
  void ApplyIconConfig();
  void ApplyImage();
  TZebButtonScale EffectiveScale();
  // The drop-down menu no longer hangs from this button's twin (the button
  // or the menu goes).
  void ReleaseMenuRoot();

  TZebToolButtonStyle FStyle = tbsButton;
  int FImageIndex = -1;
  bool FImageChanged = false;
  bool FIconSent = false;
  TZebButtonScale FScale = bbsAuto;
  bool FScaleButton = true;
  bool FIconConfigured = false;
  TZebIconAlign FIconAlign = iaTop;
  TZebTransparentOption FTransparency = toAuto;
  TZebPopupMenu* FDropdownMenu = nullptr;
  // This button's twin when it carries the drop-down menu's items.
  TExtObject* FMenuRoot = nullptr;
  TZebCustomToolBar* FToolBar = nullptr;
  bool FTwinMade = false;
};

class TZebToolButton : public TZebCustomToolButton {
  ZEB_PUBLISHED_CLASS(TZebToolButton)
 public:
  explicit TZebToolButton(TComponent* AOwner) : TZebCustomToolButton(AOwner) {}
};

}  // namespace zeb
