// Page controls and tab sheets: what the browser receives at creation and
// later, and how tab changes, closes and activations from the browser move
// the server's state.

#include "controls/reply_fixture.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_tab_sheet.h"

namespace zeb {
namespace {

using testing::ReplyTest;
using testing::TwinName;

class PageControlTest : public ReplyTest {
 protected:
  // Builds a page control with Count sheets owned by Form. They are named Name+"SheetI" and
  // captioned "Page I", and SetPageControl joins each one in order.
  TZebPageControl* MakePages(int Count, const std::string& Name = "Pages") {
    auto* P = Make<TZebPageControl>(Name);
    P->SetBounds(10, 10, 400, 300);
    for (int I = 0; I < Count; ++I) {
      auto* S = new TZebTabSheet(Form);
      S->SetName(Name + "Sheet" + std::to_string(I));
      S->SetCaption("Page " + std::to_string(I));
      S->SetPageControl(P);
    }
    return P;
  }
  // Posts an event of the browser to a twin of a control.
  static void Fire(TZebControl* C, TExtObject* Twin, const std::string& Event,
                   const std::vector<std::string>& Params) {
    // The parameters go over as "key=value" strings. HandleEvent dispatches them through the
    // control's JS helper for the given twin.
    TZebStrings List;
    for (const std::string& P : Params) List.Add(P);
    C->GetJSHelper()->HandleEvent(Event, Twin, List);
  }
};

// The first page's item id is "_1"; each sheet's item id is its index plus one. A page control
// with no pages keeps TabIndex -1, hides the tab bar and sends no activeTab.
TEST_F(PageControlTest, CreationConfigAndFirstActiveTab) {
  auto* P = MakePages(3);
  auto* Empty = MakePages(0, "Empty");
  const auto Lines = Run();
  const std::string Tab = TwinName(P->TabPanel());
  const auto TabLines = Of(Lines, Tab);
  for (const char* E : {"T new Ext.tab.Panel", "T.enableTabScroll=true", "T.layout=\"absolute\"",
                        "T.deferredRender=false", "T.activeTab=0", "T.on(\"tabchange\",function)",
                        "T.setActiveTab(\"_1\")"})
    EXPECT_TRUE(Contains(TabLines, E)) << E << "\n" << Join(TabLines);
  EXPECT_FALSE(Contains(TabLines, "T.tabBar={\"hidden\":true}"));
  const auto Outer = Of(Lines, P->GetThisJSName());
  for (const std::string& E : {std::string("T.layout=\"fit\""), std::string("T.baseCls=\"\""), "T.items=[" + Tab + "]"})
    EXPECT_TRUE(Contains(Outer, E)) << E << "\n" << Join(Outer);
  for (int I = 0; I < 3; ++I) {
    TZebCustomTabSheet* S = P->Pages(I);
    const auto Sheet = Of(Lines, S->GetThisJSName());
    EXPECT_TRUE(Contains(Sheet, "T.itemId=\"_" + std::to_string(I + 1) + "\"")) << Join(Sheet);
    EXPECT_TRUE(Contains(Sheet, "T.title=\"Page " + std::to_string(I) + "\"")) << Join(Sheet);
    EXPECT_TRUE(Contains(Sheet, "T.tabConfig={\"id\":\"" + S->CalcMyId("tab") + "\"}")) << Join(Sheet);
    EXPECT_TRUE(Contains(Sheet, "T.bodyCls=\"x-zeb-tabsheet\"")) << Join(Sheet);
    for (const char* Absent : {"T.width=", "T.x=", "T.closable=true"})
      for (const std::string& L : Sheet) EXPECT_EQ(L.rfind(Absent, 0), std::string::npos) << L;
    // 300 - 25 = 275: the tab bar takes 25 pixels of the control's height.
    EXPECT_EQ(S->Height(), 300 - 25) << "the page control's height less the tab bar";
  }
  EXPECT_TRUE(Contains(Lines, Tab + ".add([" + P->Pages(0)->GetThisJSName() + "," + P->Pages(1)->GetThisJSName() + "," +
                                  P->Pages(2)->GetThisJSName() + "])"));
  EXPECT_EQ(P->TabIndex(), 0);
  EXPECT_EQ(Empty->TabIndex(), -1);
  const auto EmptyTab = Of(Lines, TwinName(Empty->TabPanel()));
  EXPECT_TRUE(Contains(EmptyTab, "T.tabBar={\"hidden\":true}")) << Join(EmptyTab);
  EXPECT_FALSE(Contains(EmptyTab, "T.activeTab=0"));
}

TEST_F(PageControlTest, TabChangesFromTheBrowser) {
  auto* P = MakePages(3);
  int Changes = 0, Values = 0;
  P->OnChange = [&](TObject*) { ++Changes; };
  P->OnChangeValue = [&](TObject*) { ++Values; };
  Run();
  struct Case {
    std::string Tab;  // the "tab" parameter
    int Index, Changes;
  };
  // Changes and Values grow only when the tab names another page of this control. An empty name,
  // an unknown name, the panel itself, or the tab that is already active all leave both counts as
  // they were.
  const std::vector<Case> Cases = {
      {P->Pages(1)->GetThisJSName(), 1, 1},  // a switch
      {P->Pages(1)->GetThisJSName(), 1, 1},  // the same tab again: nothing
      {"", 1, 1},                            // no tab: ignored
      {"O9999", 1, 1},                       // not one of the pages: ignored
      {P->TabPanel()->FJSName, 1, 1},        // the tab panel itself: ignored
      {P->Pages(2)->GetThisJSName(), 2, 2},
      {P->Pages(0)->GetThisJSName(), 0, 3},
  };
  for (const Case& C : Cases) {
    NextAjaxRequest();
    Fire(P, P->TabPanel(), "tabchange", {"this=" + TwinName(P->TabPanel()), "tab=" + C.Tab});
    const auto Lines = Run();
    EXPECT_EQ(P->TabIndex(), C.Index) << C.Tab;
    EXPECT_EQ(Changes, C.Changes) << C.Tab;
    EXPECT_EQ(Values, C.Changes) << C.Tab;
    // A tab change that came from the browser is never sent back as setActiveTab.
    EXPECT_FALSE(Contains(Of(Lines, TwinName(P->TabPanel())), "T.setActiveTab(\"_" + std::to_string(C.Index + 1) + "\")"))
        << "no echo to the browser";
  }
}

TEST_F(PageControlTest, ServerSetsTheActivePage) {
  auto* P = MakePages(3);
  int Values = 0;
  P->OnChangeValue = [&](TObject*) { ++Values; };
  Run();
  struct Case {
    int Set, Index;
    std::string Call;  // "" : none
  };
  // Index 2 sends "_3". Setting 2 again sends nothing. 99 is past the pages and is ignored. 0
  // sends "_1". -5 becomes -1 and sends no call.
  const std::vector<Case> Cases = {{2, 2, "T.setActiveTab(\"_3\")"}, {2, 2, ""}, {99, 2, ""},
                                   {0, 0, "T.setActiveTab(\"_1\")"}, {-5, -1, ""}};
  for (const Case& C : Cases) {
    NextAjaxRequest();
    P->SetTabIndex(C.Set);
    const auto Lines = Of(Run(), TwinName(P->TabPanel()));
    EXPECT_EQ(P->TabIndex(), C.Index) << C.Set << LastReply;
    if (C.Call.empty())
      EXPECT_TRUE(Lines.empty()) << C.Set << "\n" << Join(Lines);
    else
      EXPECT_TRUE(Contains(Lines, C.Call)) << C.Set << "\n" << Join(Lines);
  }
  // Only 2, 0 and -5 changed the index, which makes three OnChangeValue calls.
  EXPECT_EQ(Values, 3);
  NextAjaxRequest();
  P->SetActivePage(P->Pages(1));
  EXPECT_TRUE(Contains(Of(Run(), TwinName(P->TabPanel())), "T.setActiveTab(\"_2\")"));
  P->SetActivePageIndex(3);
  EXPECT_EQ(P->TabIndex(), 1) << "an index past the pages is ignored";
}

TEST_F(PageControlTest, HiddenTabsMoveTheIndexAndTheTabBar) {
  struct Case {
    int Active, Hide, Expected;
  };
  // The active last page hides: the one before; an active middle page: the next.
  for (const Case& C : std::vector<Case>{{2, 2, 1}, {1, 1, 2}, {0, 0, 1}, {0, 2, 0}}) {
    auto* P = MakePages(3, "P" + std::to_string(C.Active) + std::to_string(C.Hide));
    P->SetTabIndex(C.Active);
    Run();
    NextAjaxRequest();
    P->Pages(C.Hide)->SetTabVisible(false);
    const auto Lines = Run();
    EXPECT_EQ(P->TabIndex(), C.Expected) << C.Active << " " << C.Hide;
    EXPECT_TRUE(Contains(Of(Lines, P->Pages(C.Hide)->GetThisJSName()), "T.tab.hide()")) << Join(Lines);
    NextAjaxRequest();
  }
  // The tab bar hides only once every tab is hidden, and it shows again as soon as one tab comes
  // back.
  auto* P = MakePages(2, "All");
  Run();
  NextAjaxRequest();
  P->Pages(0)->SetTabVisible(false);
  EXPECT_FALSE(Contains(Of(Run(), TwinName(P->TabPanel())), "T.tabBar.hide()"));
  NextAjaxRequest();
  P->Pages(1)->SetTabVisible(false);
  EXPECT_TRUE(Contains(Of(Run(), TwinName(P->TabPanel())), "T.tabBar.hide()")) << LastReply;
  NextAjaxRequest();
  P->Pages(0)->SetTabVisible(true);
  const auto Lines = Run();
  EXPECT_TRUE(Contains(Of(Lines, TwinName(P->TabPanel())), "T.tabBar.show()")) << LastReply;
  EXPECT_TRUE(Contains(Of(Lines, P->Pages(0)->GetThisJSName()), "T.tab.show()"));
  EXPECT_EQ(P->TabIndex(), 0) << "the page at the index had a hidden tab";
  NextAjaxRequest();
  P->SetTabBarVisible(false);
  EXPECT_TRUE(Contains(Of(Run(), TwinName(P->TabPanel())), "T.tabBar.hide()"));
  // Without a tab bar a page is given the full 300 rather than 275.
  EXPECT_EQ(P->Pages(0)->Height(), 300) << "pages take the whole height without a tab bar";
}

TEST_F(PageControlTest, ClosableSheets) {
  auto* P = MakePages(3);
  P->Pages(1)->SetClosable(true);
  bool Allow = false;
  int Asked = 0;
  P->Pages(1)->OnClose = [&](TObject*, bool& A) {
    ++Asked;
    A = Allow;
  };
  const auto Lines = Of(Run(), P->Pages(1)->GetThisJSName());
  for (const char* E : {"T.closable=true", "T.zebFMask={\"beforeclose\":true}", "T.on(\"beforeclose\",function)",
                        "T.retfalse.beforeclose=1"})
    EXPECT_TRUE(Contains(Lines, E)) << E << "\n" << Join(Lines);
  TZebCustomTabSheet* Sheet = P->Pages(1);
  const std::string Name = Sheet->GetThisJSName();
  // A handler that refuses leaves retfalse.beforeclose at 1, so each close in the browser asks the
  // server again, and all three pages stay.
  for (int Round = 0; Round < 2; ++Round) {
    NextAjaxRequest();
    Fire(Sheet, Sheet->GetJSMainControl(), "beforeclose", {"this=" + Name});
    const auto Refused = Of(Run(), Name);
    EXPECT_FALSE(Contains(Refused, "T.removeAll()"));
    EXPECT_EQ(P->PageCount(), 3);
  }
  EXPECT_EQ(Asked, 2) << "the browser keeps asking";
  P->SetTabIndex(1);
  Allow = true;
  NextAjaxRequest();
  Fire(Sheet, Sheet->GetJSMainControl(), "beforeclose", {"this=" + Name});
  const auto Closed = Run();
  // Once the close is allowed, the server sets retfalse to 0 and empties the sheet. The page after
  // it shifts down into index 1.
  EXPECT_TRUE(Contains(Of(Closed, Name), "T.retfalse.beforeclose=0")) << Join(Closed);
  EXPECT_TRUE(Contains(Of(Closed, Name), "T.removeAll()")) << Join(Closed);
  EXPECT_EQ(P->PageCount(), 2);
  EXPECT_EQ(P->TabIndex(), 1) << "the next page takes the closed one's place";
  EXPECT_EQ(P->Pages(1)->Caption(), "Page 2");
  // Closable after loading.
  NextAjaxRequest();
  P->Pages(0)->SetClosable(true);
  const auto Later = Of(Run(), P->Pages(0)->GetThisJSName());
  EXPECT_TRUE(Contains(Later, "T.tab.setClosable(true)")) << Join(Later);
  EXPECT_TRUE(Contains(Later, "T.retfalse.beforeclose=1")) << Join(Later);
}

// OnBeforeFirstActivate runs for the first activation only; after that the beforeactivate event is
// dropped, so later switches stay in the browser. A sheet's OnBeforeActivate that refuses still
// runs, and it keeps the index where it was.
TEST_F(PageControlTest, FirstActivationAsksTheServerOnce) {
  auto* P = MakePages(2);
  int First = 0, Every = 0;
  TZebCustomTabSheet* Sheet = P->Pages(1);
  Sheet->OnBeforeFirstActivate = [&](TObject*, bool&) { ++First; };
  // A handler for every activation that refuses: nothing moves.
  TZebCustomTabSheet* Other = P->Pages(0);
  Other->OnBeforeActivate = [&](TObject*, bool& Allow) {
    ++Every;
    Allow = false;
  };
  const std::string Name = Sheet->GetThisJSName();
  auto Lines = Of(Run(), Name);
  EXPECT_TRUE(Contains(Lines, "T.on(\"beforeactivate\",function)")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.retfalse.beforeactivate=1")) << Join(Lines);
  NextAjaxRequest();
  // "ba=1" marks the activation that asks the server. The reply then lets the browser go ahead and
  // activates "_2" itself.
  Fire(Sheet, Sheet->GetJSMainControl(), "beforeactivate", {"this=" + Name, "ba=1"});
  Lines = Run();
  EXPECT_EQ(First, 1);
  EXPECT_TRUE(Contains(Of(Lines, Name), "T.retfalse.beforeactivate=0")) << Join(Lines);
  EXPECT_TRUE(Contains(Of(Lines, TwinName(P->TabPanel())), "T.setActiveTab(\"_2\")")) << Join(Lines);
  EXPECT_EQ(P->TabIndex(), 1);
  NextAjaxRequest();
  Fire(Sheet, Sheet->GetJSMainControl(), "beforeactivate", {"this=" + Name, "ba=0"});
  Run();
  EXPECT_FALSE(Sheet->GetJSHelper()->JSHasEvent("beforeactivate", Sheet->GetJSMainControl(), {}))
      << "later switches stay in the browser";
  NextAjaxRequest();
  Fire(Other, Other->GetJSMainControl(), "beforeactivate", {"this=" + Other->GetThisJSName(), "ba=1"});
  Run();
  EXPECT_EQ(Every, 1);
  EXPECT_EQ(P->TabIndex(), 1);
}

TEST_F(PageControlTest, SheetsMoveBetweenControlsAndLeaveWhenDestroyed) {
  auto* A = MakePages(2, "A");
  auto* B = MakePages(0, "B");
  Run();
  NextAjaxRequest();
  // Moved into the empty control B, the sheet becomes B's only page and B's active tab, and it
  // keeps tab number 1.
  TZebCustomTabSheet* S = A->Pages(0);
  S->SetPageControl(B);
  EXPECT_EQ(A->PageCount(), 1);
  EXPECT_EQ(B->PageCount(), 1);
  EXPECT_EQ(B->TabIndex(), 0);
  EXPECT_EQ(S->TabNumber(), 1) << "the tab number stays";
  EXPECT_TRUE(Contains(Of(Run(), TwinName(B->TabPanel())), "T.setActiveTab(\"_1\")")) << LastReply;
  NextAjaxRequest();
  // Deleting A's last page leaves A with no pages and TabIndex -1.
  delete A->Pages(0);
  EXPECT_EQ(A->PageCount(), 0);
  EXPECT_EQ(A->TabIndex(), -1);
  Run();
  NextAjaxRequest();
  // Destroying B leaves S with no page control.
  delete B;
  EXPECT_EQ(S->PageControl(), nullptr);
}

// No page active (TabIndex -1): freeing one that is not active leaves none
// active, and the page control goes on.
TEST_F(PageControlTest, APageFreedWhileNoneIsActiveLeavesNoneActive) {
  auto* P = MakePages(3);
  Run();
  NextAjaxRequest();
  P->SetTabIndex(-1);
  ASSERT_EQ(P->ActivePage(), nullptr);
  // Freeing page 1 shifts the former page 2 down to index 1.
  delete P->Pages(1);
  EXPECT_EQ(P->PageCount(), 2);
  EXPECT_EQ(P->TabIndex(), -1);
  Run();
  NextAjaxRequest();
  P->SetTabIndex(1);
  EXPECT_EQ(P->ActivePage(), P->Pages(1));
}

}  // namespace
}  // namespace zeb
