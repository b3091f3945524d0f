// Handlers that free their own control, its panel, a sibling, a sheet or the
// page control, in the real server: each request is answered normally, the
// browser is told to destroy what went, and the next event is handled.
// Under AddressSanitizer these are the tests that nothing freed is touched
// afterwards (a use after free is a report there, a crash or silence here).

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "components/support/host_app.h"
#include "components/support/host_server.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_tab_sheet.h"
#include "platform/http_util.h"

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

class FreeingHandlers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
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

}  // namespace
}  // namespace zeb::host
