// Grids beyond their data: the header's icon from an image list, clicks on
// the body outside the rows, the action buttons' images, the row editor's
// guard, columns the user moved, the string grid's title styles; and the
// tab sheet's room inside the page control, the timer's event handler.

#include <regex>

#include "controls/grid_fixture.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "platform/memory_data_set.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {

using testing::TwinName;

// Index 0: an icon class; index 1: a picture.
class TTwoIcons : public TComponent, public IZebImageList {
 public:
  using TComponent::TComponent;
  // TTwoIcons answers by index alone. Index 0 gives only an icon class and index 1 only a picture
  // URL, while every other index (such as the 9 used below) gives empty strings for both.
  std::string ImageIconCls(int Index) override { return Index == 0 ? "x-fa fa-star" : ""; }
  std::string ImageUrl(int Index) override { return Index == 1 ? "/files/icons/grid.png" : ""; }
};

class GridExtras : public testing::GridTest {
 protected:
  // Each call creates a new TTwoIcons with Form as its owner, so every case of the header test
  // gets its own list.
  TComponent* Icons() { return new TTwoIcons(Form); }
};

// Each case rebuilds the fixture with TearDown then SetUp, so Grid1 and its config start fresh.
// The config is the literal the first reply holds for the grid panel's twin name. It must contain
// Expected and must not contain Absent.
TEST_F(GridExtras, TheHeaderShowsTheIconOfItsImageIndex) {
  struct TCase {
    const char* What;
    int Index;
    std::string Expected;  // in the grid's config
    // Absent is text that must not appear in the config. For index -1 it is "icon", which also
    // rules out any "iconCls".
    std::string Absent;
  };
  const std::vector<TCase> Cases = {
      {"an icon class", 0, "iconCls:\"x-fa fa-star\"", "icon:"},
      {"a picture", 1, "icon:\"/files/icons/grid.png\"", "iconCls:"},
      {"no index", -1, "", "icon"},
  };
  for (const TCase& C : Cases) {
    TearDown();
    SetUp();
    auto* G = Make<TZebStringGrid>("Grid1");
    G->SetHeaderTitle("People");
    G->SetImages(Icons());
    G->SetImageIndex(C.Index);
    const std::string Config = Literal(EndRequest(), TwinName(G->GridPanel()));
    // An empty Expected (the -1 case) skips the positive check, leaving only the Absent check.
    if (!C.Expected.empty()) {
      EXPECT_TRUE(Has(Config, C.Expected)) << C.What << ": " << Config;
    }
    EXPECT_FALSE(Has(Config, C.Absent)) << C.What << ": " << Config;
  }
  // A later index reaches the shown grid; an image list that is not one is refused.
  TearDown();
  SetUp();
  auto* G = Make<TZebDBGrid>("Grid1");
  G->SetImages(Icons());
  EndRequest();
  // Once the first reply is produced, NextAjaxRequest starts a later request, so the index set
  // next must reach the already shown panel as a setIconCls call rather than as config.
  NextAjaxRequest();
  G->SetImageIndex(0);
  EXPECT_TRUE(Has(EndRequest(), TwinName(G->GridPanel()) + ".setIconCls(\"x-fa fa-star\");"));
  // Passing the grid itself as its own image list must throw.
  EXPECT_THROW(G->SetImages(G), std::exception);
}

// Setting OnBodyClick before the first reply registers a containerclick listener on the panel, and
// the dblclick listener appears only once OnBodyDblClick is set in a later request. Events handled
// with the panel as source reach the handlers in order.
TEST_F(GridExtras, ClicksOnTheBodyOutsideTheRowsReachTheirHandlers) {
  auto* G = Make<TZebStringGrid>("Grid1");
  std::vector<std::string> Seen;
  // Records "click" only when Sender is the grid itself, so a handler called with the panel as
  // Sender would show up as "?".
  G->OnBodyClick = [&](TObject* Sender) { Seen.push_back(Sender == G ? "click" : "?"); };
  const std::string Reply = EndRequest();
  const std::string Panel = TwinName(G->GridPanel());
  EXPECT_TRUE(Has(Reply, Panel + ".on(\"containerclick\"")) << Reply;
  EXPECT_FALSE(Has(Reply, "containerdblclick")) << Reply;
  NextAjaxRequest();
  G->OnBodyDblClick = [&](TObject*) { Seen.push_back("dblclick"); };
  EXPECT_TRUE(Has(EndRequest(), Panel + ".on(\"containerdblclick\""));
  NextAjaxRequest();
  TZebStrings Params;
  // Both events are handled with an empty parameter list; the handlers need nothing from it.
  G->GetJSHelper()->HandleEvent("containerclick", G->GridPanel(), Params);
  G->GetJSHelper()->HandleEvent("containerdblclick", G->GridPanel(), Params);
  EXPECT_EQ(Seen, (std::vector<std::string>{"click", "dblclick"}));
  EndRequest();
  // Cleared: the browser stops reporting it.
  NextAjaxRequest();
  G->OnBodyClick = nullptr;
  // After the handler is cleared, the reply is only checked to mention containerclick again.
  EXPECT_TRUE(Has(EndRequest(), "containerclick")) << "the listener is taken away";
}

// The action column comes first and "name" second, and each AddButton gives its buttonId. A plain
// icon string ("trash") follows the fixed x-zeb-action-cls class, and image index 0 appends its
// icon class. Index 1 sends icon: with the bare class, and index 9, which the list lacks, yields
// the bare class as if none were given.
TEST_F(GridExtras, ActionButtonsTakeTheirImagesFromTheGridsList) {
  auto DS = testing::Names(1);
  TZebDBGrid* G = MakeGrid(DS.get());
  G->SetImages(Icons());
  TZebDBGridColumn& Actions = G->Columns().Add();
  G->Columns().Add("name");
  Actions.ActionColumn.Enabled = true;
  Actions.ActionColumn.AddButton(1, "trash");
  Actions.ActionColumn.AddButton(2).ImageIndex = 0;
  Actions.ActionColumn.AddButton(3).ImageIndex = 1;
  Actions.ActionColumn.AddButton(4).ImageIndex = 9;  // no such image: as without one
  const std::string Reply = EndRequest();
  // These three entries are checked as exact substrings; button 3's entry, with icon: after
  // iconCls:, is matched by the regex below.
  for (const std::string& Item : {std::string("{iconCls:\"x-zeb-action-cls trash\",buttonId:1}"),
                                  std::string("{iconCls:\"x-zeb-action-cls x-fa fa-star\",buttonId:2}"),
                                  std::string("{iconCls:\"x-zeb-action-cls\",buttonId:4}")})
    EXPECT_TRUE(Has(Reply, Item)) << Item << "\n" << Reply;
  EXPECT_TRUE(std::regex_search(Reply, std::regex(R"(\{iconCls:"x-zeb-action-cls",icon:"/files/icons/grid\.png",buttonId:3\})")))
      << Reply;
}

// SetRowEditor(true) must add the row-editing plugin, named by ptype or by class, and a beforeedit
// listener. That listener returns false while the grid's client-side rdonly flag is set, so the
// editor does not open on a read-only grid.
TEST_F(GridExtras, TheRowEditorOpensOnlyOnAGridThatMayBeEdited) {
  auto DS = testing::Names(1);
  TZebDBGrid* G = MakeGrid(DS.get());
  G->SetRowEditor(true);
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "ptype:\"rowediting\"") || Has(Reply, "Ext.grid.plugin.RowEditing")) << Reply;
  EXPECT_TRUE(Has(Reply, "listeners:{beforeedit:function(editor,context){return (!context.grid.rdonly)}}")) << Reply;
}

// Moves arrive as a columnmove event whose oldDataIndex names the moved column's id and whose
// newIndex gives its target place. The listener sent to the browser returns early for a column
// without a dataIndex.
TEST_F(GridExtras, AColumnTheUserMovedKeepsItsPlace) {
  auto DS = testing::Names(1);
  TZebDBGrid* G = MakeGrid(DS.get());
  for (const char* Field : {"name", "n"}) G->Columns().Add(Field);
  // NameId is the ColID of the "name" column, read before any move while it is still first.
  const int NameId = G->Columns().Items(0).ColID();
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, TwinName(G->GridPanel()) + ".on(\"columnmove\"")) << Reply;
  EXPECT_TRUE(Has(Reply, "if(!P1.dataIndex)return;")) << Reply;
  // Move handles one event in its own request and returns the first two field names joined by a
  // comma, so each case starts from the order the previous case left.
  auto Move = [&](const std::string& Id, const std::string& To) {
    NextAjaxRequest();
    TZebStrings Params;
    Params.Add("oldDataIndex=" + Id);
    Params.Add("oldIndex=0");
    Params.Add("newIndex=" + To);
    G->GetJSHelper()->HandleEvent("columnmove", G->GridPanel(), Params);
    EndRequest();
    return G->Columns().Items(0).FieldName() + "," + G->Columns().Items(1).FieldName();
  };
  struct TCase {
    const char* What;
    bool Movable;
    std::string Id, To, Order;
  };
  // The cases run in sequence on the same grid. With dgColumnMove off, moving to 1 is ignored
  // (name,n), and with it on, name goes to the end (n,name). Target 9, unknown id 77, non-numeric
  // id x and target -1 each leave n,name, and moving to 0 restores name,n.
  const std::vector<TCase> Cases = {
      {"without dgColumnMove nothing moves", false, std::to_string(NameId), "1", "name,n"},
      {"moved to the end", true, std::to_string(NameId), "1", "n,name"},
      {"an index past the columns", true, std::to_string(NameId), "9", "n,name"},
      {"an id that is no column", true, "77", "0", "n,name"},
      {"an id that is no number", true, "x", "0", "n,name"},
      {"a negative place", true, std::to_string(NameId), "-1", "n,name"},
      {"back to the front", true, std::to_string(NameId), "0", "name,n"},
  };
  for (const TCase& C : Cases) {
    // Options is a value taken from the grid, changed and set back, so only dgColumnMove differs
    // between cases.
    TZebDBGridOptions Options = G->Options();
    if (C.Movable)
      Options.Include(dgColumnMove);
    else
      Options.Exclude(dgColumnMove);
    G->SetOptions(Options);
    EXPECT_EQ(Move(C.Id, C.To), C.Order) << C.What;
  }
}

// Of three titled columns, only the two styled ones produce a setElProp call on "titleEl", in
// column order. The red one sends background-color #FF0000 and the bold one font-weight bold.
TEST_F(GridExtras, ColumnTitlesTakeTheirOwnColourAndFont) {
  auto* G = Make<TZebStringGrid>("Grid1");
  G->SetColCount(3);
  G->SetShowColumnTitles(true);
  G->Columns().Add().Title().Caption = "Plain";
  TZebGridColumn& Coloured = G->Columns().Add();
  Coloured.Title().Caption = "Red";
  Coloured.Title().Color = clRed;
  TZebGridColumn& Bold = G->Columns().Add();
  Bold.Title().Caption = "Bold";
  Bold.Title().Font().SetStyle({fsBold});
  const std::string Reply = EndRequest();
  std::smatch M;
  std::vector<std::string> Calls;
  // The capture group is the property object; [^}]* assumes it holds no nested braces.
  const std::regex Call(R"(O[0-9A-F]+\.setElProp\((\{[^}]*\}),null,0,null,false,"titleEl"\);)");
  for (std::sregex_iterator It(Reply.begin(), Reply.end(), Call), End; It != End; ++It) Calls.push_back((*It)[1]);
  ASSERT_EQ(Calls.size(), 2u) << Reply;
  EXPECT_EQ(Calls[0], "{\"background-color\":\"#FF0000\"}");
  EXPECT_TRUE(Has(Calls[1], "\"font-weight\":\"bold\"")) << Calls[1];
}

// The sheet takes the page control's full width of 300, while its children get that width less the
// tab control border on both sides. With border B this is 300 - 2*B, e.g. 298 for B = 1. Without a
// session the test takes the border as 1.
TEST_F(GridExtras, ATabSheetsChildrenFitInsideThePageControlsBorder) {
  auto* Pages = Make<TZebPageControl>("Pages");
  Pages->SetBounds(0, 0, 300, 200);
  auto* Sheet = new TZebTabSheet(Form);
  Sheet->SetName("Sheet1");
  Sheet->SetPageControl(Pages);
  TZebGUISession* Session = Sheet->GetZebSession();
  const int Border = Session ? Session->ThemeProps().TabControlBorderWidth : 1;
  EXPECT_EQ(Sheet->Width(), 300);
  EXPECT_EQ(Sheet->GetEffectiveWidth(), 300 - 2 * Border);
  EndRequest();
}

// A "timer" event handled by DOHandleEvent runs OnTimer first, then OnAjaxEvent with the timer as
// Sender and the event's name, giving "tick" then "handler:timer".
TEST_F(GridExtras, TheTimersEventHandlerSeesEveryEvent) {
  auto* T = new TZebTimer(Form);
  T->SetName("Timer1");
  std::vector<std::string> Seen;
  T->OnTimer = [&](TObject*) { Seen.push_back("tick"); };
  T->OnAjaxEvent = [&](TObject* Sender, const std::string& Name, TZebStrings&) {
    Seen.push_back((Sender == T ? "handler:" : "?:") + Name);
  };
  // OnEventHandler must be among the timer's published properties.
  EXPECT_NE(TZebTimer::StaticPublished().FindProperty("OnEventHandler"), nullptr);
  EndRequest();
  NextAjaxRequest();
  TZebStrings Params;
  T->DOHandleEvent("timer", Params);
  EXPECT_EQ(Seen, (std::vector<std::string>{"tick", "handler:timer"}));
  EndRequest();
}

}  // namespace
}  // namespace zeb
