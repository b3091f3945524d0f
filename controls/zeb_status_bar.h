#pragma once
// TZebStatusBar: a bar of text panels docked at the bottom of its parent
// ("Ext.toolbar.Toolbar" with one "Ext.toolbar.TextItem" per panel).
//
//   auto* Bar = new TZebStatusBar(Form);
//   Bar->SetParent(Form->WebForm());
//   auto& P = Bar->Panels().AddPanel();
//   P.SetWidth(150);
//   P.SetText("Ready");
//   Bar->Panels().AddPanel().SetText("Last panel takes the rest");
//   Bar->SetSimpleText("Saved");           // the first panel's text
//
// Every panel but the last keeps its width (or takes its Flex share); the
// last one stretches over what is left.

#include <string>

#include "components/zeb_container.h"
#include "platform/collection.h"

namespace zeb {

class TZebStatusBar;
class TWebPanelItem;

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
ZEB_ENUM_NAMES(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")
enum TStatusPanelStyle { psText, psOwnerDraw };
ZEB_ENUM_NAMES(TStatusPanelStyle, "psText", "psOwnerDraw")

class TWebStatusPanel : public TCollectionItem {
 public:
  explicit TWebStatusPanel(TZebStatusBar* Bar);
  ~TWebStatusPanel() override;
  static constexpr const char* StaticClassName() noexcept { return "TWebStatusPanel"; }
  std::string ClassName() const override { return "TWebStatusPanel"; }
  static const TPublishedClass& StaticPublished();
  const TPublishedClass& Published() const override { return StaticPublished(); }

  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel Value) { FBevel = Value; }
  TStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value) { FStyle = Value; }
  // 0: a fixed width; otherwise a share of the free width.
  int Flex() const { return FFlex; }
  void SetFlex(int Value);
  TWebPanelItem* Item() const { return FItem; }
  void Assign(const TPersistent& Source) override;

 private:
  friend class TWebPanelItem;
  TZebStatusBar* FBar;
  TWebPanelItem* FItem = nullptr;
  std::string FText;
  int FWidth = 50, FFlex = 0;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
  TStatusPanelStyle FStyle = psText;
};

// The panels; adding or deleting one lays the bar out again.
class TWebStatusPanels : public TCollection {
 public:
  explicit TWebStatusPanels(TZebStatusBar* Bar);
  std::string ClassName() const override { return "TWebStatusPanels"; }
  TWebStatusPanel& AddPanel() { return static_cast<TWebStatusPanel&>(Add()); }
  TWebStatusPanel& Panel(int Index) const { return ItemAs<TWebStatusPanel>(Index); }
  void DeletePanel(int Index);
};

// The text item that shows a panel.
class TWebPanelItem : public TZebControl {
 public:
  TWebPanelItem(TComponent* AOwner, TWebStatusPanel* Panel);
  ~TWebPanelItem() override;
  std::string ClassName() const override { return "TWebPanelItem"; }
  TWebStatusPanel* Panel() const { return FPanel; }
  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void InternalSetCaption(const std::string& Value) override;
  void SetAlignment(TAlignment Value) override;

 private:
  friend class TWebStatusPanel;
  TWebStatusPanel* FPanel;
};

class TZebStatusBar : public TZebContainer {
  ZEB_PUBLISHED_CLASS(TZebStatusBar)
 public:
  explicit TZebStatusBar(TComponent* AOwner);
  ~TZebStatusBar() override;

  TWebStatusPanels& Panels() { return *FPanels; }
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value) { FSizeGrip = Value; }
  // The first panel's text; setting it makes a panel when there is none.
  std::string SimpleText() const;
  void SetSimpleText(const std::string& Value);

  void ConfigJSClasses(bool First) override;
  void LoadCompleted() override;
  void RenderCompleted() override;
  void NotifyAjax() override;
  std::string GetDefaultLayout() const override { return "hbox"; }

  // A panel was added or is being deleted: lays the panels out again once shown.
  void PanelsChanged(const TWebStatusPanel* Deleting);
  // Writes each panel's width or flex share.
  void ApplyFlex(const TWebStatusPanel* Deleting = nullptr);

 private:
  std::unique_ptr<TWebStatusPanels> FPanels;
  bool FSizeGrip = true;
  bool FFlexPending = false, FDropping = false;
};

}  // namespace zeb
