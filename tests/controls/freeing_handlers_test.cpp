// Handlers that free their own control, its panel, a sibling, a sheet or the
// page control, in the real server (also handlers that loading phases run): each request is answered normally, the
// browser is told to destroy what went, and the next event is handled.
// Under AddressSanitizer these are the tests that nothing freed is touched
// afterwards (a use after free is a report there, a crash or silence here).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>

#include "components/support/host_app.h"
#include "components/support/host_server.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_menu_item.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "platform/action.h"
#include "platform/component_ref.h"
#include "platform/data_source.h"
#include "platform/http_util.h"
#include "platform/memory_data_set.h"

namespace zeb::host {
namespace {

// The "_fp_" block the client script posts: each line "name=value", the
// value encoded once and the block once more.
std::string FieldBlock(const std::vector<std::pair<std::string, std::string>>& Lines) {
  std::string Block;
  for (const auto& [Name, Value] : Lines) Block += HttpPercentEncode(Name) + "=" + HttpPercentEncode(Value) + "&";
  return "&_fp_=" + HttpPercentEncode(Block);
}

// What a user sees nothing wrong in, and the control Name's twin destroyed.
void ExpectDestroyed(const test::THttpReply& Reply, const std::string& Twin, const std::string& Step) {
  EXPECT_EQ(Reply.Status, 200) << Step;
  EXPECT_EQ(Reply.Body.find("alert("), std::string::npos) << Step << ": " << Reply.Body;
  EXPECT_NE(Reply.Body.find(Twin + ".destroy();"), std::string::npos) << Step << ": " << Reply.Body;
}

// A handler of any event that frees Target, once: later runs find it gone,
// and a run while Target's own destructor tells its sources leaves it be.
template <class T>
auto Freeing(T* Target) {
  auto Ref = std::make_shared<TComponentRef<T>>();
  Ref->Set(Target);
  return [Ref](auto&&...) {
    if (T* Object = Ref->Get(); Object && !Object->IsDestroying()) delete Object;
  };
}

// A data-set grid "Grid" (paged, editable, an action column) over a memory
// data set of six people owned by the form; Arm then gives the handlers.
using TGridArming = std::function<void(TZebDBGrid* Grid, TMemoryDataSet* Data, TDataSource* Source)>;
void FreeingGridScenario(THostForm& Form, const TGridArming& Arm) {
  auto* Data = new TMemoryDataSet(&Form);
  Data->SetName("People");
  Data->AddFieldDef("id", ftInteger);
  Data->AddFieldDef("name", ftString, 20);
  Data->CreateDataSet();
  for (int I = 1; I <= 6; ++I) {
    Data->Append();
    Data->FieldByName("id").SetValue(I);
    Data->FieldByName("name").SetValue("name" + std::to_string(I));
    Data->Post();
  }
  Data->First();
  auto* Source = new TDataSource(&Form);
  Source->SetName("PeopleSource");
  Source->SetDataSet(Data);
  auto* Grid = PlaceOnForm<TZebDBGrid>(Form, "Grid", 10, 10, 400, 200);
  Grid->SetDataSource(Source);
  Grid->WebOptions().Paged = true;
  Grid->WebOptions().PageSize = 4;
  Grid->SetOptions({dgEditing, dgTitles, dgTitleClick});
  Grid->Columns().Add("id");
  Grid->Columns().Add("name");
  TZebDBGridColumn& Actions = Grid->Columns().Add();
  Actions.ActionColumn.Enabled = true;
  Actions.ActionColumn.AddButton(7, "trash");
  Grid->OnColumnActionClick = [](TZebDBGridColumn&, int) {};
  PlaceOnForm<THostButton>(Form, "Ping", 420, 10, 100, 24)->OnClick = [](TObject*) {};
  Arm(Grid, Data, Source);
}

class FreeingHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Grids whose handlers free the grid or its data set while it reads a
    // page, sorts, writes an edited cell or acts on a row.
    const std::vector<std::pair<const char*, TGridArming>> Grids = {
        {"freegrid-sort", [](TZebDBGrid* G, TMemoryDataSet*, TDataSource*) {
           G->OnColumnSort = [G](TZebDBGridColumn&, bool) { delete G; };
         }},
        {"freegrid-scroll", [](TZebDBGrid* G, TMemoryDataSet* D, TDataSource*) { D->AfterScroll = Freeing(G); }},
        {"freegrid-scrolldata", [](TZebDBGrid*, TMemoryDataSet* D, TDataSource*) { D->AfterScroll = Freeing(D); }},
        {"freegrid-sourcedata", [](TZebDBGrid*, TMemoryDataSet* D, TDataSource* S) { S->OnDataChange = Freeing(D); }},
        {"freegrid-text", [](TZebDBGrid* G, TMemoryDataSet* D, TDataSource*) {
           D->FieldByName("name").OnGetText = [Free = Freeing(G)](const TField&) {
             Free();
             return std::string("gone");
           };
         }},
        {"freegrid-post", [](TZebDBGrid*, TMemoryDataSet* D, TDataSource*) { D->AfterPost = Freeing(D); }},
    };
    for (const auto& [Name, Arm] : Grids)
      SetHostScenario(Name, [Arm = Arm](THostForm& Form) { FreeingGridScenario(Form, Arm); });
    // The application refreshes the grid, and the data source's handler
    // frees the grid while the data set tells it.
    SetHostScenario("freegrid-refresh", [](THostForm& Form) {
      FreeingGridScenario(Form, [&Form](TZebDBGrid* G, TMemoryDataSet*, TDataSource* S) {
        auto Ref = std::make_shared<TComponentRef<TZebDBGrid>>();
        Ref->Set(G);
        PlaceOnForm<THostButton>(Form, "Refresh", 420, 40, 100, 24)->OnClick = [Ref, S](TObject*) {
          TZebDBGrid* Grid = Ref->Get();
          if (!Grid) return;
          S->OnDataChange = Freeing(Grid);
          Grid->Refresh();
        };
      });
    });
    // Actions whose OnUpdate runs in the first loading phase of the button
    // that follows them: one frees a button that the panel made after it
    // had already collected (its twin waits to be listed in the panel's
    // items), the other frees the very button that follows it.
    SetHostScenario("freeloading", [](THostForm& Form) {
      auto* Sibling = new TAction(&Form);
      Sibling->SetName("SiblingUpdate");
      PlaceOnForm<THostButton>(Form, "Follower", 10, 10, 100, 24)->SetAction(Sibling);
      auto* Own = new TAction(&Form);
      Own->SetName("OwnUpdate");
      auto* Gone = PlaceOnForm<THostButton>(Form, "Gone", 120, 10, 100, 24);
      Gone->SetAction(Own);
      auto* Holder = PlaceOnForm<TZebPanel>(Form, "Holder", 10, 40, 300, 200);
      auto* Doomed = new THostButton(&Form);
      Doomed->SetName("Doomed");
      Doomed->SetParent(Holder);
      auto* Kept = new THostButton(&Form);
      Kept->SetName("Kept");
      Kept->SetParent(Holder);
      Kept->SetTop(30);
      Sibling->OnUpdate = Freeing(Doomed);
      Own->OnUpdate = Freeing(Gone);
      PlaceOnForm<THostButton>(Form, "Ping", 320, 10, 100, 24)->OnClick = [](TObject*) {};
    });
    // A drop-down tool button whose menu's items hang from its twin, freed
    // (by an action's OnUpdate) after its twin was made and before the menu
    // renders its items.
    SetHostScenario("freemenuroot", [](THostForm& Form) {
      auto* Host = PlaceOnForm<TZebPanel>(Form, "BarHost", 0, 0, 400, 100);
      auto* Bar = new TZebToolBar(&Form);
      Bar->SetName("Bar");
      Bar->SetParent(Host);
      auto* Popup = new TZebPopupMenu(&Form);
      Popup->SetName("Popup");
      auto* Item = new TZebMenuItem(&Form);
      Item->SetName("PopupItem");
      Item->SetCaption("Item");
      Popup->Items()->Add(Item);
      auto* Drop = new TZebToolButton(&Form);
      Drop->SetName("Drop");
      Drop->SetParent(Bar);
      Drop->SetStyle(tbsDropDown);
      Drop->SetCaption("More");
      Drop->SetDropdownMenu(Popup);
      auto* Update = new TAction(&Form);
      Update->SetName("DropUpdate");
      Update->OnUpdate = Freeing(Drop);
      PlaceOnForm<THostButton>(Form, "Follower", 10, 120, 100, 24)->SetAction(Update);
      PlaceOnForm<THostButton>(Form, "Ping", 120, 120, 100, 24)->OnClick = [](TObject*) {};
    });
    // Three edits on a panel and one beside it. Posting values for all of
    // them: the first edit's change frees the edit itself, the second's
    // frees the third (the next one the walk would visit), the fourth's
    // frees the panel with what is left on it.
    SetHostScenario("freevalues", [](THostForm& Form) {
      auto* Panel = PlaceOnForm<TZebPanel>(Form, "Holder", 10, 10, 300, 200);
      auto* Self = new TZebEdit(&Form);
      Self->SetName("SelfEdit");
      Self->SetParent(Panel);
      auto* Sibling = new TZebEdit(&Form);
      Sibling->SetName("SiblingEdit");
      Sibling->SetParent(Panel);
      Sibling->SetTop(30);
      auto* Next = new TZebEdit(&Form);
      Next->SetName("NextEdit");
      Next->SetParent(Panel);
      Next->SetTop(60);
      auto* Outside = PlaceOnForm<TZebEdit>(Form, "PanelEdit", 320, 10, 100, 22);
      auto* Go = PlaceOnForm<THostButton>(Form, "Go", 320, 40, 80, 24);
      Go->OnClick = [](TObject*) {};
      Self->OnChangeValue = [Self](TObject*) { delete Self; };
      Sibling->OnChangeValue = [Next](TObject*) { delete Next; };
      Next->OnChangeValue = [](TObject*) { ADD_FAILURE() << "a freed edit took a value"; };
      Outside->OnChangeValue = [Panel](TObject*) { Panel->Free(); };
      // A check box whose state change (its own event) frees it.
      auto* Box = PlaceOnForm<TZebCheckBox>(Form, "FreeBox", 320, 70, 100, 22);
      Box->OnChangeValue = [Box](TObject*) { delete Box; };
      Box->OnClick = [](TObject*) { ADD_FAILURE() << "OnClick ran for a freed check box"; };
    });
    // Edits whose key handlers free them.
    SetHostScenario("freekeys", [](THostForm& Form) {
      auto* Down = PlaceOnForm<TZebEdit>(Form, "DownEdit", 10, 10, 100, 22);
      Down->OnKeyDown = [Down](TObject*, int&, TZebShiftState) { delete Down; };
      auto* Press = PlaceOnForm<TZebEdit>(Form, "PressEdit", 10, 40, 100, 22);
      Press->OnKeyPress = [Press](TObject*, char32_t&) { delete Press; };
      auto* Up = PlaceOnForm<TZebEdit>(Form, "UpEdit", 10, 70, 100, 22);
      Up->OnKeyUp = [Up](TObject*, int&, TZebShiftState) { delete Up; };
    });
    // A page control of four sheets: the second frees itself on its
    // activation, the last on close; the page control frees itself when the
    // third becomes active; a button removes the active (first) sheet while
    // the next one's activation frees the page control.
    SetHostScenario("freepages", [](THostForm& Form) {
      auto* Pages = PlaceOnForm<TZebPageControl>(Form, "Pages", 10, 10, 400, 300);
      TZebTabSheet* Sheets[4];
      for (int I = 0; I < 4; ++I) {
        Sheets[I] = new TZebTabSheet(&Form);
        Sheets[I]->SetName("Sheet" + std::to_string(I));
        Sheets[I]->SetCaption("Page " + std::to_string(I));
        Sheets[I]->SetPageControl(Pages);
      }
      TZebTabSheet* Closing = Sheets[3];
      Closing->SetClosable(true);
      Closing->OnClose = [Closing](TObject*, bool&) { delete Closing; };
      TZebTabSheet* Activated = Sheets[1];
      Activated->OnBeforeActivate = [Activated](TObject*, bool&) { delete Activated; };
      Pages->OnChange = [Pages, Sheets](TObject*) {
        if (Pages->ActivePage() == Sheets[2]) delete Pages;
      };
      auto* Remove = PlaceOnForm<THostButton>(Form, "RemoveActive", 420, 10, 100, 24);
      Remove->OnClick = [Pages](TObject*) { delete Pages->ActivePage(); };
      PlaceOnForm<THostButton>(Form, "Ping", 420, 70, 100, 24)->OnClick = [](TObject*) {};
      auto* Arm = PlaceOnForm<THostButton>(Form, "ArmNext", 420, 40, 100, 24);
      Arm->OnClick = [Pages](TObject*) {
        TZebCustomTabSheet* Next = Pages->Pages(1);
        Next->OnBeforeActivate = [Pages](TObject*, bool&) { delete Pages; };
      };
      // The page control frees itself when a removed page makes the next one active.
      auto* ArmChange = PlaceOnForm<THostButton>(Form, "ArmChangeValue", 420, 100, 100, 24);
      ArmChange->OnClick = [Pages](TObject*) {
        Pages->Pages(1)->OnBeforeActivate = nullptr;
        Pages->OnChangeValue = [Pages](TObject*) { delete Pages; };
      };
    });
    // While a sheet is freed with a plain delete, the next one's activation
    // handler runs: it tells whether the sheet going says so.
    SetHostScenario("goingsheet", [](THostForm& Form) {
      auto* Pages = PlaceOnForm<TZebPageControl>(Form, "Pages", 10, 10, 400, 300);
      auto* First = new TZebTabSheet(&Form);
      First->SetName("First");
      First->SetPageControl(Pages);
      auto* Second = new TZebTabSheet(&Form);
      Second->SetName("Second");
      Second->SetPageControl(Pages);
      auto* Out = PlaceOnForm<THostBox>(Form, "Out", 420, 40, 200, 24);
      Second->OnBeforeActivate = [First, Out](TObject*, bool&) {
        Out->SetText(First->IsDestroying() ? "first:going" : "first:alive");
      };
      PlaceOnForm<THostButton>(Form, "DropFirst", 420, 10, 100, 24)->OnClick = Freeing(First);
    });
    // The next page's handler frees the form while a sheet is freed.
    SetHostScenario("formbysheet", [](THostForm& Form) {
      auto* Pages = PlaceOnForm<TZebPageControl>(Form, "Pages", 10, 10, 400, 300);
      auto* First = new TZebTabSheet(&Form);
      First->SetName("First");
      First->SetPageControl(Pages);
      auto* Second = new TZebTabSheet(&Form);
      Second->SetName("Second");
      Second->SetPageControl(Pages);
      Second->OnBeforeActivate = [Free = Freeing(&Form)](TObject*, bool&) { Free(); };
      PlaceOnForm<THostButton>(Form, "DropFirst", 420, 10, 100, 24)->OnClick = Freeing(First);
    });
    // The next page's handler raises while a sheet is freed.
    SetHostScenario("raisingsheet", [](THostForm& Form) {
      auto* Pages = PlaceOnForm<TZebPageControl>(Form, "Pages", 10, 10, 400, 300);
      auto* First = new TZebTabSheet(&Form);
      First->SetName("First");
      First->SetPageControl(Pages);
      auto* Second = new TZebTabSheet(&Form);
      Second->SetName("Second");
      Second->SetPageControl(Pages);
      Second->OnBeforeActivate = [](TObject*, bool&) { throw std::runtime_error("raised while a sheet goes"); };
      PlaceOnForm<THostButton>(Form, "DropFirst", 420, 10, 100, 24)->OnClick = Freeing(First);
      PlaceOnForm<THostButton>(Form, "Ping", 420, 40, 100, 24)->OnClick = [](TObject*) {};
    });
  }
};

TEST_F(FreeingHandlers, ValueChangeHandlersFreeTheirControlASiblingOrTheirPanel) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("freevalues");
  for (const char* Name : {"Holder", "SelfEdit", "SiblingEdit", "NextEdit", "PanelEdit", "Go", "FreeBox"})
    ASSERT_TRUE(Browser.Names.count(Name)) << Name;
  const auto& N = Browser.Names;
  const test::THttpReply Reply =
      Browser.Event(N.at("Go"), "click",
                    FieldBlock({{N.at("SelfEdit"), "a"}, {N.at("SiblingEdit"), "b"}, {N.at("NextEdit"), "c"},
                                {N.at("PanelEdit"), "d"}}));
  ExpectDestroyed(Reply, N.at("SelfEdit"), "an edit that frees itself");
  ExpectDestroyed(Reply, N.at("NextEdit"), "an edit freed by its sibling");
  ExpectDestroyed(Reply, N.at("Holder"), "a panel freed by an edit beside it");
  // The check box's own change event: its state handler frees it.
  ExpectDestroyed(Browser.Event(N.at("FreeBox"), "change", "&newValue=true"), N.at("FreeBox"), "a check box");
  // The session goes on.
  const test::THttpReply Next = Browser.Event(N.at("Go"), "click");
  EXPECT_EQ(Next.Status, 200);
  EXPECT_EQ(Next.Body.find("alert("), std::string::npos) << Next.Body;
}

TEST_F(FreeingHandlers, KeyHandlersFreeTheirEdit) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("freekeys");
  struct TCase {
    const char* Edit;
    const char* Event;
    const char* Params;
  };
  for (const TCase C : {TCase{"DownEdit", "keydown", "&key=65&ss=0"}, TCase{"PressEdit", "keypress", "&char=%C3%A9"},
                        TCase{"UpEdit", "keyup", "&key=65&ss=0"}}) {
    ASSERT_TRUE(Browser.Names.count(C.Edit)) << C.Edit;
    const std::string Twin = Browser.Names.at(C.Edit);
    ExpectDestroyed(Browser.Event(Twin, C.Event, C.Params), Twin, C.Edit);
    // The same event again finds nothing.
    EXPECT_EQ(Browser.Event(Twin, C.Event, C.Params).Status, 200) << C.Edit;
  }
}

TEST_F(FreeingHandlers, SheetsAndPageControlsFreedByTheirOwnHandlers) {
  THostServer Server;
  THostBrowser Browser(Server);
  const std::string Page = Browser.Open("freepages").Body;
  const auto& N = Browser.Names;
  for (const char* Name : {"Pages", "Sheet0", "Sheet1", "Sheet2", "Sheet3", "RemoveActive", "ArmNext", "Ping"})
    ASSERT_TRUE(N.count(Name)) << Name;
  std::smatch Match;
  ASSERT_TRUE(std::regex_search(Page, Match, std::regex(R"re((O[0-9A-F]+)\.on\("tabchange")re"))) << Page;
  const std::string Tabs = Match[1].str();
  // A sheet freed by its own OnBeforeActivate.
  ExpectDestroyed(Browser.Event(N.at("Sheet1"), "beforeactivate", "&ba=1"), N.at("Sheet1"),
                  "OnBeforeActivate frees its sheet");
  // A sheet whose OnClose frees it.
  ExpectDestroyed(Browser.Event(N.at("Sheet3"), "beforeclose"), N.at("Sheet3"), "OnClose frees its sheet");
  // The page control freed by its own OnChange.
  ExpectDestroyed(Browser.Event(Tabs, "tabchange", "&tab=" + N.at("Sheet2")), N.at("Pages"),
                  "OnChange frees the page control");
  EXPECT_EQ(Browser.Event(N.at("Ping"), "click").Status, 200);
}

TEST_F(FreeingHandlers, RemovingTheActivePageWhileTheNextOneFreesThePageControl) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("freepages");
  const auto& N = Browser.Names;
  ASSERT_TRUE(N.count("ArmNext") && N.count("RemoveActive") && N.count("Pages") && N.count("Ping"));
  EXPECT_EQ(Browser.Event(N.at("ArmNext"), "click").Status, 200);
  ExpectDestroyed(Browser.Event(N.at("RemoveActive"), "click"), N.at("Pages"), "removing the active page");
  EXPECT_EQ(Browser.Event(N.at("Ping"), "click").Status, 200);
}

// Handlers run by the loading phases (an action's OnUpdate) free a control
// that its panel had collected to list, or the control that runs them.
TEST_F(FreeingHandlers, LoadingPhaseHandlersFreeAControlItsPanelCollectedOrTheirOwn) {
  THostServer Server;
  THostBrowser Browser(Server);
  const test::THttpReply Page = Browser.Open("freeloading");
  ASSERT_EQ(Page.Status, 200);
  EXPECT_EQ(Page.Body.find("alert(\""), std::string::npos) << Page.Body;
  const auto& N = Browser.Names;
  for (const char* Name : {"Holder", "Kept", "Follower", "Ping"}) ASSERT_TRUE(N.count(Name)) << Name;
  // The panel lists the button that stayed, and not the freed one.
  EXPECT_NE(Page.Body.find(N.at("Kept")), std::string::npos);
  EXPECT_FALSE(N.count("Doomed") && Page.Body.find("items:[" + N.at("Doomed")) != std::string::npos) << Page.Body;
  const test::THttpReply Next = Browser.Event(N.at("Ping"), "click");
  EXPECT_EQ(Next.Status, 200);
  EXPECT_EQ(Next.Body.find("alert("), std::string::npos) << Next.Body;
}

// Each request is answered (a data request with an empty page), nothing
// freed is touched, and the session goes on.
TEST_F(FreeingHandlers, GridHandlersFreeTheGridOrItsDataWhileItReadsWritesOrActs) {
  const std::string Sort = "&sort=" + HttpPercentEncode("[{\"property\":\"1\",\"direction\":\"DESC\"}]");
  struct TCase {
    const char* Scenario;
    const char* Event;
    std::string Params;
    bool GridGoes;  // else the grid stays, without its data
  };
  const TCase Cases[] = {
      {"freegrid-sort", "data", "&start=0&limit=4" + Sort, true},
      {"freegrid-scroll", "data", "&start=4&limit=4", true},
      {"freegrid-scrolldata", "data", "&start=4&limit=4", false},
      {"freegrid-text", "data", "&start=0&limit=4", true},
      {"freegrid-scroll", "edit", "&R=1&C=1&K=3&V=bob&O=name3", true},
      {"freegrid-sourcedata", "edit", "&R=1&C=1&K=1&V=bob&O=name1", false},
      {"freegrid-post", "edit", "&R=1&C=1&K=1&V=bob&O=name1", false},
      {"freegrid-scroll", "actionclick", "&columnIndex=2&buttonId=7&rid=1&rkey=5", true},
  };
  for (const TCase& C : Cases) {
    const std::string Step = std::string(C.Scenario) + " " + C.Event;
    THostServer Server;
    THostBrowser Browser(Server);
    Browser.Open(C.Scenario);
    ASSERT_TRUE(Browser.Names.count("Grid") && Browser.Names.count("Ping")) << Step;
    const std::string Grid = Browser.Names.at("Grid");
    const test::THttpReply Reply = Browser.Event(Grid, C.Event, C.Params);
    EXPECT_EQ(Reply.Status, 200) << Step;
    EXPECT_EQ(Reply.Body.find("alert("), std::string::npos) << Step << ": " << Reply.Body;
    if (std::string(C.Event) == "data") {
      EXPECT_NE(Reply.Body.find("\"rows\":[]"), std::string::npos) << Step << ": " << Reply.Body;
    } else if (C.GridGoes) {
      EXPECT_NE(Reply.Body.find(Grid + ".destroy();"), std::string::npos) << Step << ": " << Reply.Body;
    }
    const test::THttpReply Next = Browser.Event(Browser.Names.at("Ping"), "click");
    EXPECT_EQ(Next.Status, 200) << Step;
    EXPECT_EQ(Next.Body.find("alert("), std::string::npos) << Step << ": " << Next.Body;
    if (C.GridGoes && std::string(C.Event) == "data") {
      EXPECT_NE(Next.Body.find(Grid + ".destroy();"), std::string::npos) << Step << ": " << Next.Body;
    }
  }
}

TEST_F(FreeingHandlers, AGridRefreshedByTheApplicationIsFreedByItsDataSourcesHandler) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("freegrid-refresh");
  const auto& N = Browser.Names;
  ASSERT_TRUE(N.count("Grid") && N.count("Refresh") && N.count("Ping"));
  ExpectDestroyed(Browser.Event(N.at("Refresh"), "click"), N.at("Grid"), "refresh frees the grid");
  EXPECT_EQ(Browser.Event(N.at("Ping"), "click").Status, 200);
}

// The form freed by a handler that runs from a sheet's destructor: the form
// lets the sheet finish on its own, which touches the form no more.
TEST_F(FreeingHandlers, TheFormFreedByAHandlerThatASheetRunsWhileItGoes) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("formbysheet");
  ASSERT_TRUE(Browser.Names.count("DropFirst"));
  const test::THttpReply Reply = Browser.Event(Browser.Names.at("DropFirst"), "click");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_EQ(Reply.Body.find("alert("), std::string::npos) << Reply.Body;
  // Another session starts as usual.
  THostBrowser Next(Server);
  EXPECT_EQ(Next.Open("formbysheet").Status, 200);
}

// A handler that raises while a sheet is freed (it runs from the sheet's
// destructor) is reported as any handler's failure, and the sheet goes.
TEST_F(FreeingHandlers, AHandlerThatRaisesWhileASheetIsFreedIsReported) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("raisingsheet");
  const auto& N = Browser.Names;
  ASSERT_TRUE(N.count("DropFirst") && N.count("First") && N.count("Ping"));
  const test::THttpReply Reply = Browser.Event(N.at("DropFirst"), "click");
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_NE(Reply.Body.find(N.at("First") + ".destroy();"), std::string::npos) << Reply.Body;
  EXPECT_NE(Reply.Body.find("raised while a sheet goes"), std::string::npos) << Reply.Body;
  EXPECT_EQ(Browser.Event(N.at("Ping"), "click").Status, 200);
}

// The popup menu renders its items on a hidden button of its own.
TEST_F(FreeingHandlers, ADropDownToolButtonFreedBeforeItsMenuRenders) {
  THostServer Server;
  THostBrowser Browser(Server);
  const test::THttpReply Page = Browser.Open("freemenuroot");
  ASSERT_EQ(Page.Status, 200);
  EXPECT_EQ(Page.Body.find("alert(\""), std::string::npos) << Page.Body;
  EXPECT_NE(Page.Body.find("Ext.menu.Menu"), std::string::npos) << Page.Body;
  ASSERT_TRUE(Browser.Names.count("Ping"));
  EXPECT_EQ(Browser.Event(Browser.Names.at("Ping"), "click").Status, 200);
}

TEST_F(FreeingHandlers, RemovingTheActivePageWhileTheChangeHandlerFreesThePageControl) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("freepages");
  const auto& N = Browser.Names;
  ASSERT_TRUE(N.count("ArmChangeValue") && N.count("RemoveActive") && N.count("Pages") && N.count("Ping"));
  EXPECT_EQ(Browser.Event(N.at("ArmChangeValue"), "click").Status, 200);
  ExpectDestroyed(Browser.Event(N.at("RemoveActive"), "click"), N.at("Pages"), "removing the active page");
  EXPECT_EQ(Browser.Event(N.at("Ping"), "click").Status, 200);
}

// The next page's handler runs from the destructor of the sheet going: the
// sheet says it is being destroyed, so that a handler can leave it alone.
TEST_F(FreeingHandlers, ASheetBeingFreedSaysSoToTheNextPagesHandler) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("goingsheet");
  const auto& N = Browser.Names;
  ASSERT_TRUE(N.count("DropFirst") && N.count("First"));
  const test::THttpReply Reply = Browser.Event(N.at("DropFirst"), "click");
  ExpectDestroyed(Reply, N.at("First"), "the first sheet");
  EXPECT_NE(Reply.Body.find("first:going"), std::string::npos) << Reply.Body;
}

}  // namespace
}  // namespace zeb::host
