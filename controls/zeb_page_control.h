#pragma once
// TZebPageControl: tabbed pages (TZebTabSheet). The outer twin
// ("Ext.panel.Panel") carries the colour and fits the tab panel
// ("Ext.tab.Panel") into which the pages go. The browser reports tab
// changes ("tabchange"); the server follows them in TabIndex and raises
// OnChange and OnChangeValue.
//
//   auto* Pages = new TZebPageControl(Form);
//   Pages->SetParent(Form->WebForm());
//   auto* First = new TZebTabSheet(Form);
//   First->SetPageControl(Pages);            // or First->SetParent(Pages)
//   First->SetCaption("General");
//   Pages->OnChange = [](TObject*) { ... };
//   Pages->SetActivePage(First);             // setActiveTab in the browser

#include <vector>

#include "components/zeb_container.h"

namespace zeb {

class TZebCustomTabSheet;
class TZebCustomImageList;

class TZebCustomPageControl : public TZebContainer {
  ZEB_PUBLISHED_CLASS(TZebCustomPageControl)
 public:
  explicit TZebCustomPageControl(TComponent* AOwner);
  ~TZebCustomPageControl() override;

  int PageCount() const { return static_cast<int>(FPages.size()); }
  TZebCustomTabSheet* Pages(int Index) const;
  int IndexOfPage(const TZebCustomTabSheet* Sheet) const;
  TZebCustomTabSheet* ActivePage() const { return Pages(FTabIndex); }
  void SetActivePage(TZebCustomTabSheet* Value);
  // Ignores indexes at or past the page count.
  void SetActivePageIndex(int Value);
  // -1 without pages; set: clamped to the last page, sent to the browser once rendered.
  int TabIndex() const { return FTabIndex; }
  void SetTabIndex(int Value);
  bool TabBarVisible() const { return FTabBarVisible; }
  void SetTabBarVisible(bool Value);
  bool Plain() const { return FPlain; }
  void SetPlain(bool Value) { FPlain = Value; }
  bool DeferredRender() const { return FDeferredRender; }
  void SetDeferredRender(bool Value) { FDeferredRender = Value; }
  TZebCustomImageList* Images() const { return FImages; }
  void SetImages(TZebCustomImageList* Value);

  TNotifyEvent OnChange;
  TNotifyEvent OnChangeValue;

  // The tab panel twin (nullptr before creation).
  TExtContainer* TabPanel() const { return FTabPanel; }
  // True when the tab bar shows at least one tab.
  bool HasVisibleTab() const;
  // The sheet's item id in the tab panel ("_" + its tab number).
  static std::string ItemId(const TZebCustomTabSheet* Sheet);

  // --- called by the sheets -------------------------------------------------------------------
  void InsertPage(TZebCustomTabSheet* Sheet);
  void RemovePage(TZebCustomTabSheet* Sheet);
  void MovePage(TZebCustomTabSheet* Sheet, int NewIndex);
  // The page at Index lost its tab: the index moves to a neighbour. These
  // run OnChangeValue: false when it freed this page control.
  bool AdjustTabIndex(int Index);
  // Sends tabBar.show/hide when the visibility of the tab bar changed from Before.
  void TabBarChanged(bool Before);
  // Sets TabIndex to Sheet's index, with or without setActiveTab in the browser.
  bool MakeActive(TZebCustomTabSheet* Sheet, bool CallBrowser);
  // The height a page gets: the control's less the tab bar's.
  int PageHeight();
  int PageWidth();

  TExtContainer* GetContainer() override;
  TExtContainer* GetColorContainer() override;
  void ConfigJSClasses(bool First) override;
  void WebCreate() override;
  void LoadCompleted() override;
  void RenderCompleted() override;
  void NotifyAjax() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void H_JSOnTabChange(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);
  // False when OnChangeValue freed this page control.
  bool StoreTabIndex(int Value, bool CallBrowser);
  void SendActiveTab();
  void ResizePages();

  std::vector<TZebCustomTabSheet*> FPages;
  int FTabIndex = -1;
  bool FTabBarVisible = true, FPlain = false, FDeferredRender = false;
  TZebCustomImageList* FImages = nullptr;
  int FTabCounter = 0;
  TZebCustomTabSheet* FLastActive = nullptr;
  bool FPageAdded = false;
  bool FDestroyingPages = false;
  TExtContainer* FTabPanel = nullptr;
};

class TZebPageControl : public TZebCustomPageControl {
  ZEB_PUBLISHED_CLASS(TZebPageControl)
 public:
  explicit TZebPageControl(TComponent* AOwner) : TZebCustomPageControl(AOwner) {}
};

}  // namespace zeb
