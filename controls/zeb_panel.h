#pragma once
// TZebPanel: a container ("Ext.panel.Panel") with a caption drawn in its body,
// an optional title bar that can collapse it, a title icon from an image
// list, and a background picture.
//
//   auto* P = new TZebPanel(Form);
//   P->SetParent(Form->WebForm());
//   P->SetAlign(alLeft);
//   P->SetTitle("Filters");
//   P->SetCollapsible(true);               // a header with a collapse tool
//   P->OnCollapse = [](TObject*) { ... };
//
// Children are placed in the panel's body: its client area is the panel less
// its border and, with a title bar, the theme's band.

#include <memory>
#include <string>

#include "components/zeb_container.h"
#include "components/zeb_images.h"

namespace zeb {

class TZebCustomImageList;
class TZebPicture;

enum TZebTitlePostion { tpTop, tpLeft, tpRight, tpBottom };
ZEB_ENUM_NAMES(TZebTitlePostion, "tpTop", "tpLeft", "tpRight", "tpBottom")
enum TZebCollapseDirection { cdDefault, cdTop, cdLeft, cdRight, cdBottom };
ZEB_ENUM_NAMES(TZebCollapseDirection, "cdDefault", "cdTop", "cdLeft", "cdRight", "cdBottom")

// Pixels of the border a style draws.
int ZebBorderWidth(TZebBorderStyle Style);
// The browser's collapse direction: the one given, or for cdDefault the side
// opposite the title ("Ext.Component.DIRECTION_BOTTOM" for a title on top).
std::string ZebCollapseDirectionExpr(TZebCollapseDirection Direction, TZebTitlePostion Title);

class TZebCustomPanel : public TZebCustomContainerPanel, public IZebImageHolder, public IZebImageIndex {
  ZEB_PUBLISHED_CLASS(TZebCustomPanel)
 public:
  explicit TZebCustomPanel(TComponent* AOwner);
  ~TZebCustomPanel() override;

  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value);
  bool TitleVisible() const { return FTitleVisible; }
  void SetTitleVisible(bool Value) { FTitleVisible = Value; }
  TAlignment TitleAlign() const { return FTitleAlign; }
  void SetTitleAlign(TAlignment Value) { FTitleAlign = Value; }
  TZebTitlePostion TitlePosition() const { return FTitlePosition; }
  void SetTitlePosition(TZebTitlePostion Value) { FTitlePosition = Value; }
  bool Collapsible() const { return FCollapsible; }
  void SetCollapsible(bool Value) { FCollapsible = Value; }
  // Set after the panel is shown, the browser collapses or expands it.
  bool Collapsed() const { return FCollapsed; }
  void SetCollapsed(bool Value);
  TZebCollapseDirection CollapseDirection() const { return FCollapseDirection; }
  void SetCollapseDirection(TZebCollapseDirection Value) { FCollapseDirection = Value; }
  TZebCustomImageList* Images() const { return FImages; }
  void SetImages(TZebCustomImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) override;
  // A picture (or URL) behind the body; created on first use.
  TZebPicture& Background();
  const std::string& BodyCls() const { return RareOrDefault().JSBodyCls; }
  void SetBodyCls(const std::string& Value) { SetRare(&TRareTexts::JSBodyCls, Value); }
  // The caption's alignment in the body.
  void SetAlignment(TAlignment Value) override;

  TNotifyEvent OnCollapse;
  TNotifyEvent OnExpand;

  // --- IZebImageHolder / IZebImageIndex ----------------------------------------------------------
  IZebImageList* GetImageList() override;
  int GetImageIndex() const override { return FImageIndex; }

  // The body's HTML for the caption ("" for an empty caption).
  std::string CaptionHtml();
  // The panel shows a header (title bar).
  bool HasHeader();

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void InternalSetCaption(const std::string& Value) override;
  void ApplyFont() override;
  int GetEffectiveWidth() override;
  int GetEffectiveHeight() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // In an accordion the layout draws the headers.
  bool InAccordion();
  bool ParentAlignsOnClient();
  void WriteHeader();
  void WireCollapseEvents();
  void H_JSOnCollapse(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  // Sends the caption HTML again after loading.
  void UpdateCaption();
  // The title icon from the image list (config while loading, else a call).
  void WriteIcon();

  bool FShowCaption = false;
  std::string FTitle;
  bool FTitleVisible = false;
  TAlignment FTitleAlign = taLeftJustify;
  TZebTitlePostion FTitlePosition = tpTop;
  bool FCollapsible = false, FCollapsed = false;
  TZebCollapseDirection FCollapseDirection = cdDefault;
  TZebCustomImageList* FImages = nullptr;
  int FImageIndex = -1;
  std::unique_ptr<TZebPicture> FBackground;
};

class TZebPanel : public TZebCustomPanel {
  ZEB_PUBLISHED_CLASS(TZebPanel)
 public:
  explicit TZebPanel(TComponent* AOwner);
};

}  // namespace zeb
