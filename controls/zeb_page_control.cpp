/*
 * Implements a tabbed page control. Its twin is an outer Ext.panel.Panel that wraps an
 * Ext.tab.Panel, and child sheets render into the inner panel. Sheets join and leave through
 * InsertPage and RemovePage, and FTabIndex indexes the active one in FPages. Removing a page picks
 * and activates a replacement, guarded by TLifeWatch because handlers may free the page or the
 * control. SendActiveTab pushes the selection to the browser, and H_JSOnTabChange takes it back;
 * FLastActive lets repeated browser reports be ignored.
 */
#include "controls/zeb_page_control.h"

#include <algorithm>

#include "controls/zeb_image_list.h"
#include "controls/zeb_tab_sheet.h"
#include "js/js_encoding.h"
#include "js/thread_scope.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebCustomPageControl::StaticPublished() {
  using C = TZebCustomPageControl;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebContainer::StaticPublished())
          .Component("ActivePage", &C::ActivePage, &C::SetActivePage)
          .Component("Images", &C::Images, &C::SetImages)
          .Int("TabIndex", &C::TabIndex, &C::SetTabIndex)
          .Bool("TabBarVisible", &C::TabBarVisible, &C::SetTabBarVisible)
          .Bool("Plain", &C::Plain, &C::SetPlain)
          .Bool("DeferredRender", &C::DeferredRender, &C::SetDeferredRender)
          .Event("OnChange", &C::OnChange)
          .Event("OnChangeValue", &C::OnChangeValue)
          .Ignore("ParentBackground")
          .Build();
  return Table;
}

const TPublishedClass& TZebPageControl::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebPageControl>(TZebCustomPageControl::StaticPublished()).Build();
  return Table;
}

TZebCustomPageControl::TZebCustomPageControl(TComponent* AOwner) : TZebContainer(AOwner) {
  // The default size is 289 by 193, and the current position is kept.
  TControl::SetBounds(Left(), Top(), 289, 193);
  SetParentColor(true);
}

// FDestroyingPages stops RemovePage from choosing a new active page, and clearing each sheet's
// FPageControl cuts the link from the sheet side.
TZebCustomPageControl::~TZebCustomPageControl() {
  // The sheets outlive the list: they must not call back into it.
  FDestroyingPages = true;
  for (TZebCustomTabSheet* Sheet : FPages) Sheet->FPageControl = nullptr;
  FPages.clear();
  FLastActive = nullptr;
}

TZebCustomTabSheet* TZebCustomPageControl::Pages(int Index) const {
  // An out-of-range index gives nullptr, not an error.
  return Index >= 0 && Index < PageCount() ? FPages[static_cast<std::size_t>(Index)] : nullptr;
}

int TZebCustomPageControl::IndexOfPage(const TZebCustomTabSheet* Sheet) const {
  auto It = std::find(FPages.begin(), FPages.end(), Sheet);
  return It == FPages.end() ? -1 : static_cast<int>(It - FPages.begin());
}

std::string TZebCustomPageControl::ItemId(const TZebCustomTabSheet* Sheet) {
  // The id comes from the sheet's tab number, not its position, so it survives MovePage; tab
  // number 3 gives "_3".
  return "_" + std::to_string(Sheet->TabNumber());
}

bool TZebCustomPageControl::HasVisibleTab() const {
  // Visible tabs count only while the bar itself is enabled.
  if (!FTabBarVisible) return false;
  return std::any_of(FPages.begin(), FPages.end(), [](TZebCustomTabSheet* S) { return S->TabVisible(); });
}

// --- twins ------------------------------------------------------------------------------------------

void TZebCustomPageControl::ConfigJSClasses(bool) {
  FJSObjectList.SetDefaultJSClassName("Ext.panel.Panel");
  FJSObjectList.SetJSClasses("tabPanel", "Ext.tab.Panel");
}

TExtContainer* TZebCustomPageControl::GetContainer() {
  // Children go into the inner tab panel, which CompleteCreation makes on demand.
  CompleteCreation();
  return FTabPanel;
}

// Colour applies to the outer panel.
TExtContainer* TZebCustomPageControl::GetColorContainer() { return dynamic_cast<TExtContainer*>(GetJSControl()); }

void TZebCustomPageControl::WebCreate() {
  TZebContainer::WebCreate();
  TExtObject* Main = GetJSControl();
  if (!Main) return;
  FTabPanel = dynamic_cast<TExtContainer*>(FJSObjectList.JSCreateContainer("tabPanel"));
  if (!FTabPanel) return;
  // The tab panel exists before the outer panel that lists it.
  if (TExtThread* Session = CurrentSessionThread()) Session->RelocateObject(FTabPanel, Main);
  // The outer panel is a frameless fit container whose only item is the tab panel.
  JSConfig("layout", {"fit"}, Main);
  JSConfig("baseCls", {""}, Main);
  FJSHelper.JSConfigText("items", "[" + RemoveJSDelimeter(FTabPanel->FJSName) + "]", Main);
  JSConfig("enableTabScroll", {true}, FTabPanel);
  JSConfig("layout", {"absolute"}, FTabPanel);
  // The handler sends the panel's and new tab's names; the prefix stops the request when the
  // second argument is undefined.
  FJSHelper.JSAddEvent("tabchange", {"this", "%0.nm", "tab", "%1.nm"}, nullptr, FTabPanel,
                        TZebEventHandler::Of(this, &TZebCustomPageControl::H_JSOnTabChange),
                        "if(typeof P1==\"undefined\")return;");
}

void TZebCustomPageControl::LoadCompleted() {
  // Plain, deferred render and the first tab are written as config while loading; a hidden tab bar
  // is configured hidden rather than hidden by a call.
  if (FTabPanel) {
    if (FPlain) JSConfig("plain", {true}, FTabPanel);
    JSConfig("deferredRender", {FDeferredRender}, FTabPanel);
    if (FTabIndex >= 0) JSConfig("activeTab", {FTabIndex}, FTabPanel);
    if (!HasVisibleTab()) FJSHelper.JSConfigText("tabBar", "{hidden:true}", FTabPanel);
  }
  TZebContainer::LoadCompleted();
}

void TZebCustomPageControl::RenderCompleted() {
  TZebContainer::RenderCompleted();
  FLastActive = ActivePage();
  SendActiveTab();
  // The render already covered pages added while loading, so their pending activation is dropped.
  FPageAdded = false;
}

void TZebCustomPageControl::NotifyAjax() {
  TZebContainer::NotifyAjax();
  // A first page added since the last reply (InsertPage moved TabIndex from -1 to 0) gets
  // activated in the browser now.
  if (FPageAdded && FTabIndex >= 0) SendActiveTab();
  FPageAdded = false;
}

void TZebCustomPageControl::SendActiveTab() {
  if (!FWebMode || !FTabPanel) return;
  TZebCustomTabSheet* Sheet = ActivePage();
  if (!Sheet) return;
  // A sheet put into this page control after the render may not have its
  // tab in the panel yet: activating it would throw and end the whole reply.
  const std::string Id = StrToJS(ItemId(Sheet));
  const std::string& Panel = FTabPanel->FJSName;
  // For tab number 3 the browser looks up item "_3" and activates it only if found.
  FTabPanel->JSCode("if(" + Panel + ".items.get(" + Id + "))" + Panel + ".setActiveTab(" + Id + ");",
                    FTabPanel->ClassName());
}

// --- pages --------------------------------------------------------------------------------------------

void TZebCustomPageControl::InsertPage(TZebCustomTabSheet* Sheet) {
  // A null sheet or one already listed is ignored. The first page makes TabIndex 0 and sets
  // FPageAdded so that NotifyAjax activates it.
  if (!Sheet || IndexOfPage(Sheet) >= 0) return;
  const bool Before = HasVisibleTab();
  FPages.push_back(Sheet);
  if (FTabIndex < 0) {
    FTabIndex = 0;
    FPageAdded = true;
  }
  // New sheets get 1, 2, 3 and so on from FTabCounter; a sheet that already has a number keeps it.
  if (Sheet->FTabNumber < 0) Sheet->AssignTabNumber(++FTabCounter);
  // While loading, LoadCompleted writes the tab bar state instead.
  if (!FIsLoading) TabBarChanged(Before);
}

void TZebCustomPageControl::RemovePage(TZebCustomTabSheet* Sheet) {
  const int Index = IndexOfPage(Sheet);
  if (Index < 0) return;
  TZebCustomTabSheet* Active = ActivePage();
  // The active page and tab bar state are taken before the erase so they can be compared with the
  // state after it.
  const bool Before = HasVisibleTab();
  FPages.erase(FPages.begin() + Index);
  if (FLastActive == Sheet) FLastActive = nullptr;
  if (FPages.empty()) {
    FTabIndex = -1;
  } else if (FIsLoading || GetIsDestroying() || FDestroyingPages) {
    // While loading or destroying, the index is only clamped and no handlers run; removing the
    // last of 3 pages with TabIndex 2 gives 1.
    FTabIndex = std::min(FTabIndex, PageCount() - 1);
  } else {
    TZebCustomTabSheet* Next;
    // Next is the new last page when the index fell off the end, the page that slid into the
    // removed active page's slot, or else the page that was active. With pages A, B and C and B
    // active, removing B makes C next, while removing A keeps B.
    if (FTabIndex >= PageCount())
      Next = FPages.back();
    else if (Active == Sheet)
      Next = FPages[static_cast<std::size_t>(FTabIndex)];
    else
      Next = Active;
    // No page was active (TabIndex -1) and another one went: none becomes
    // active now either. Otherwise the next page's handlers hear of it, but
    // the page shows whatever they decide; they may free the next page, or
    // this page control.
    if (Next) {
      TLifeWatch Self(this), NextWatch(Next);
      if (Next->HasActivateEvent()) Next->AskActivation();
      if (!Self.Alive()) return;
      // The reset makes StoreTabIndex see a change and fire OnChangeValue even when the index
      // number stays the same, as when C takes B's slot 1.
      FTabIndex = -1;
      // The change handler may free this page control too.
      if (NextWatch.Alive() && IndexOfPage(Next) >= 0) {
        // A false result means the change handler freed this control, so nothing more may touch
        // it.
        if (!MakeActive(Next, true)) return;
      } else if (!FPages.empty()) {
        // If Next was freed or left the list, the first page is activated instead.
        if (!MakeActive(FPages.front(), true)) return;
      }
    }
  }
  if (!FIsLoading && !FDestroyingPages) TabBarChanged(Before);
}

void TZebCustomPageControl::MovePage(TZebCustomTabSheet* Sheet, int NewIndex) {
  const int Index = IndexOfPage(Sheet);
  // Bad or equal indexes do nothing. Only the moved sheet's index is carried along with it, and
  // nothing is sent to the browser.
  if (Index < 0 || NewIndex < 0 || NewIndex >= PageCount() || NewIndex == Index) return;
  const bool WasActive = Index == FTabIndex;
  FPages.erase(FPages.begin() + Index);
  FPages.insert(FPages.begin() + NewIndex, Sheet);
  if (WasActive) FTabIndex = NewIndex;
}

bool TZebCustomPageControl::AdjustTabIndex(int Index) {
  // Picks a neighbour: the page before when Index is the last one, else the page after. With 4
  // pages, 3 gives 2 and 1 gives 2.
  return StoreTabIndex(Index == PageCount() - 1 ? Index - 1 : Index + 1, true);
}

void TZebCustomPageControl::TabBarChanged(bool Before) {
  const bool After = HasVisibleTab();
  if (Before == After || !FWebMode || !FTabPanel || FIsLoading) return;
  JSCall(After ? "tabBar.show" : "tabBar.hide", {}, FTabPanel);
}

bool TZebCustomPageControl::MakeActive(TZebCustomTabSheet* Sheet, bool CallBrowser) {
  const int Index = IndexOfPage(Sheet);
  // A sheet that is not in this control counts as success and changes nothing.
  return Index < 0 || StoreTabIndex(Index, CallBrowser);
}

// --- the active page ----------------------------------------------------------------------------------

void TZebCustomPageControl::SetTabIndex(int Value) { StoreTabIndex(Value, true); }

bool TZebCustomPageControl::StoreTabIndex(int Value, bool CallBrowser) {
  // Values clamp to -1..PageCount-1, so with 3 pages 7 becomes 2 and -4 becomes -1. The result is
  // OnChangeValue's alive result.
  Value = std::clamp(Value, -1, PageCount() - 1);
  if (Value == FTabIndex) return true;
  FTabIndex = Value;
  FLastActive = ActivePage();
  if (CallBrowser && FWebMode && FRendered) SendActiveTab();
  return ZebCallHandler(this, "OnChangeValue", OnChangeValue, this);
}

void TZebCustomPageControl::SetActivePage(TZebCustomTabSheet* Value) {
  const int Index = IndexOfPage(Value);
  if (Index >= 0) SetTabIndex(Index);
}

void TZebCustomPageControl::SetActivePageIndex(int Value) {
  // Only the upper bound is checked here; a negative value clamps to -1 in StoreTabIndex.
  if (Value < PageCount()) SetTabIndex(Value);
}

void TZebCustomPageControl::H_JSOnTabChange(TExtObject*, const std::string&, TZebStrings& Params) {
  // The tab named by the browser must be one of this control's pages.
  const std::string Tab = Params.GetParam("tab").AsString();
  if (Tab.empty()) return;
  TZebCustomTabSheet* Sheet = nullptr;
  for (TZebCustomTabSheet* Page : FPages)
    if (Page->GetThisJSName() == Tab) Sheet = Page;
  if (!Sheet) return;
  const int Index = IndexOfPage(Sheet);
  // A repeat report of the active tab is ignored.
  if (Index == FTabIndex && Sheet == FLastActive) return;
  FLastActive = Sheet;
  // The fields are set directly rather than through StoreTabIndex, so the browser is not sent back
  // the tab it just chose.
  FTabIndex = Index;
  // OnChangeValue runs only when OnChange left the page control alive.
  if (Sheet->TabVisible() && ZebCallHandler(this, "OnChange", OnChange, this))
    ZebCallHandler(this, "OnChangeValue", OnChangeValue, this);
}

// --- tab bar and sizes --------------------------------------------------------------------------------

void TZebCustomPageControl::SetTabBarVisible(bool Value) {
  if (Value == FTabBarVisible) return;
  FTabBarVisible = Value;
  // While the tab panel takes config, loading writes the tab bar's state.
  if (FWebMode && FTabPanel && !ConfigOpen(FTabPanel)) JSCall(Value ? "tabBar.show" : "tabBar.hide", {}, FTabPanel);
  // Showing or hiding the tab bar changes PageHeight, so the sheets are resized.
  ResizePages();
}

int TZebCustomPageControl::PageHeight() {
  int Header = 0;
  if (HasVisibleTab()) {
    TZebGUISession* Session = GetZebSession();
    // Without a session the header is 25 high. With height 193 and a visible tab, pages are 168
    // high, and never less than 0.
    Header = Session ? Session->ThemeProps().TabControlHeaderHeight : 25;
  }
  return std::max(0, Height() - Header);
}

int TZebCustomPageControl::PageWidth() { return Width(); }

void TZebCustomPageControl::ResizePages() {
  for (TZebCustomTabSheet* Sheet : FPages) Sheet->SizeToPageControl();
}

void TZebCustomPageControl::SetImages(TZebCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  // This registration lets Notification clear FImages when the image list is freed.
  if (FImages) FImages->FreeNotification(this);
}

void TZebCustomPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TZebContainer::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

}  // namespace zeb
