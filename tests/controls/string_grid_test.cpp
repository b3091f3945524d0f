// The string grid on the wire: the store's fields and rows when it is shown,
// the draw handler's attributes, cell and row changes afterwards, the
// columns, the browser's edits and the current cell it reports.

#include <regex>

#include "controls/controls_fixture.h"
#include "controls/zeb_string_grid.h"

namespace zeb {
namespace {

using testing::TwinName;

// Fixture for the string grid tests. It builds grids on a container test and returns the store's
// literal or the reply of one later request, so each test can check either the first load or what
// changes send afterwards.
class StringGrid : public testing::ContainerTest {
 protected:
  // No fixed columns or rows here, so every cell in these tests is an ordinary data cell. A test
  // that needs fixed ones sets them after this call, as StoreGridAndColumnConfig does with
  // SetFixedCols(1).
  TZebStringGrid* MakeGrid(int Cols, int Rows) {
    auto* G = Make<TZebStringGrid>("Grid1");
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
    G->SetFixedCols(0);
    G->SetFixedRows(0);
    return G;
  }
  // Finds the store by its twin name in the reply and returns the object literal the reply gives
  // for it.
  std::string StoreLiteral(const std::string& Reply, TZebStringGrid* G) { return Literal(Reply, TwinName(G->Store())); }
  // The reply of a later request after Change.
  std::string After(TZebStringGrid* G, const std::function<void()>& Change) {
    // Closing the request that built the grid keeps its initial load out of the reply that is
    // returned. That reply then holds only what Change causes in the new Ajax request.
    EndRequest();
    NextAjaxRequest();
    Change();
    return EndRequest();
  }
};

// One case of LoadsItsRowsInArrayForm. Cells are (column, row, text) triples that are set before
// the first reply.
struct TLoadCase {
  const char* Name;
  int Cols, Rows;
  std::vector<std::tuple<int, int, std::string>> Cells;
  bool RedDrawer;  // a draw handler that colours column 1 of row 0 red
  std::string Data;  // expected "data" config option, "" when there is none
};

// In array form each row starts with its row number, and a blank row is only that number. A row
// with text goes on with a flag, then a text and an attribute string for each column, in the order
// of the store's fields. The flag is 0 in the plain cases and 1 where the draw handler sets a
// colour.
TEST_F(StringGrid, LoadsItsRowsInArrayForm) {
  const std::vector<TLoadCase> Cases = {
      {"only a in 0,0", 2, 2, {{0, 0, "a"}}, false, R"(data:[[0,0,"a","","",""],[1]])"},
      {"a blank row is its number", 2, 3, {{1, 2, "z"}}, false, R"(data:[[0],[1],[2,0,"","","z",""]])"},
      {"colour from the draw handler", 2, 1, {{0, 0, "a"}}, true,
       R"(data:[[0,1,"a","","","{b:'#FF0000'}"]])"},
      {"quotes and markers stay text", 1, 1, {{0, 0, "\"</script>\x01\x03"}}, false,
       R"(data:[[0,0,"\"\x3C/script\x3E",""]])"},
      {"no rows, no data", 3, 0, {}, false, ""},
  };
  // Each case gets a fresh fixture. The form is rebuilt, so the name Grid1 can be used again and
  // the literal belongs to this case alone.
  for (const TLoadCase& C : Cases) {
    TearDown();
    SetUp();
    TZebStringGrid* G = MakeGrid(C.Cols, C.Rows);
    for (const auto& [Col, Row, Text] : C.Cells) G->SetCells(Col, Row, Text);
    if (C.RedDrawer)
      G->OnDrawCell = [](TObject*, int Col, int Row, std::string&, TZebCellAttribs& A) {
        if (Col == 1 && Row == 0) A.SetColor(clRed);
      };
    // The first reply of the request, in which the store is created together with its rows.
    const std::string Store = StoreLiteral(EndRequest(), G);
    // With no rows there is no data option at all, not an empty array. In the quotes case, < and >
    // come out as \x3C and \x3E escapes, and the two control characters do not appear in the cell
    // text.
    if (C.Data.empty())
      EXPECT_EQ(Store.find("data:"), std::string::npos) << C.Name << ": " << Store;
    else
      EXPECT_NE(Store.find(C.Data), std::string::npos) << C.Name << ": " << Store;
  }
}

TEST_F(StringGrid, StoreGridAndColumnConfig) {
  TZebStringGrid* G = MakeGrid(2, 1);
  G->SetFixedCols(1);
  G->SetFixedColor(clRed);
  G->SetColWidths(1, 90);
  G->SetOptions({goVertLine, goEditing});
  const std::string Reply = EndRequest();
  const std::string Store = StoreLiteral(Reply, G);
  // The fields are id and _x, then a text field and a "_" attribute field for each column, which
  // makes six for two columns.
  EXPECT_NE(Store.find(R"(fields:["id","_x","0","_0","1","_1"])"), std::string::npos) << Store;
  // The storeId is the store's twin name with "_id" appended.
  EXPECT_NE(Store.find("storeId:\"" + TwinName(G->Store()) + "_id\""), std::string::npos) << Store;
  const std::string Grid = Literal(Reply, G->GetThisJSName());
  // clRed is written as "#FF0000". goVertLine without goHorzLine gives columnLines:true and
  // rowLines:false.
  for (const char* Part : {"enableColumnResize:false", "hideHeaders:true", "fxCols:1", "fxRows:0", "fxColor:\"#FF0000\"",
                           "rowLines:false", "columnLines:true", "store:",
                           // a new string grid has neither stripes nor track-over
                           "viewConfig:{markDirty:false,stripeRows:false,trackOver:false}"})
    EXPECT_NE(Grid.find(Part), std::string::npos) << Part << " in " << Grid;
  // Columns: widths, data indexes, the renderer; the editor only outside the fixed columns.
  const std::string Cols = G->GetThisJSName() + "_Cols";
  std::smatch M;
  // Captures the names of the two column objects from the declaration of the columns array. The
  // pattern matches only an array of exactly two entries.
  ASSERT_TRUE(std::regex_search(Reply, M, std::regex("var " + Cols + R"(=\[(O\w+),(O\w+)\];)"))) << Reply;
  const std::string C0 = Literal(Reply, M[1]), C1 = Literal(Reply, M[2]);
  // Column 0 is fixed (FixedCols 1), so it has no editor and keeps width 64. Column 1 has the
  // width 90 set above, and it gets a textfield editor because goEditing is on.
  EXPECT_EQ(C0, R"({width:64,dataIndex:"0",renderer:_rndcll_})");
  EXPECT_EQ(C1, R"({width:90,dataIndex:"1",editor:{xtype:"textfield"},renderer:_rndcll_})");
  // The columns are applied by reconfigure with a null store, followed directly by
  // zebConfigColumns.
  EXPECT_TRUE(Has(Reply, G->GetThisJSName() + ".reconfigure(null," + Cols + ");" + G->GetThisJSName() +
                             ".zebConfigColumns();"))
      << Reply;
}

TEST_F(StringGrid, ChangesAfterLoading) {
  TZebStringGrid* G = MakeGrid(2, 8);
  // Row 1 already has text before the first reply, so the blanking case later has a non-blank row
  // to clear.
  G->SetCells(0, 1, "x");
  const std::string Store = TwinName(G->Store());
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    std::string Expected;  // "" : nothing at all about the store
  };
  // The cases run in order on one grid, and each depends on the state the case before left behind.
  // The arguments of _srd_ are the row, the column, the text and the attribute string. A row that
  // becomes blank is sent as the row, "" and null. Rows are removed from the last one down (7,
  // then 6), and a new row is added with id "6" and _x 0.
  const std::vector<TCase> Cases = {
      {"a cell", [&] { G->SetCells(1, 1, "y"); }, "_srd_(" + Store + ",\"1\",\"1\",\"y\",\"\");"},
      {"the same text again sends nothing", [&] { G->SetCells(1, 1, "y"); }, ""},
      {"outside the grid is ignored", [&] { G->SetCells(2, 1, "no"); G->SetCells(0, 8, "no"); }, ""},
      {"a row made blank", [&] { G->SetCells(0, 1, ""); G->SetCells(1, 1, ""); },
       "_srd_(" + Store + ",\"1\",\"\",null);"},
      {"RowCount 8 to 6", [&] { G->SetRowCount(6); }, Store + ".removeAt(7);" + Store + ".removeAt(6);"},
      {"RowCount 6 to 7 adds a row", [&] { G->SetRowCount(7); }, Store + ".add({id:\"6\",\"_x\":0});"},
  };
  // Closing the first request keeps the initial load out of every case's reply.
  EndRequest();
  for (const TCase& C : Cases) {
    NextAjaxRequest();
    C.Change();
    const std::string Reply = EndRequest();
    // For the cases expected to send nothing, the check is that the store's name followed by a
    // comma, as in the arguments of a call, does not appear.
    if (C.Expected.empty())
      EXPECT_EQ(Reply.find(Store + ","), std::string::npos) << C.Name << ": " << Reply;
    else
      EXPECT_TRUE(Has(Reply, C.Expected)) << C.Name << ": " << Reply;
  }
}

// Changing ColCount reloads the whole store in object form. Each row becomes an object with id, _x
// and a text and attribute entry per column. The old columns are deleted and discarded, and new
// ones are built.
TEST_F(StringGrid, ColCountRebuildsColumnsAndReloadsInObjectForm) {
  TZebStringGrid* G = MakeGrid(1, 2);
  G->SetCells(0, 0, "a");
  const std::string Reply = After(G, [&] { G->SetColCount(2); });
  const std::string Store = TwinName(G->Store());
  EXPECT_TRUE(Has(Reply, Store + ".loadData([{id:0,\"_x\":0,\"0\":\"a\",\"_0\":\"\",\"1\":\"\",\"_1\":\"\"},"
                                 "{id:1,\"_x\":0,\"0\":\"\",\"_0\":\"\",\"1\":\"\",\"_1\":\"\"}]);"))
      << Reply;
  EXPECT_TRUE(Has(Reply, "delete " + G->GetThisJSName() + "_Cols;")) << Reply;
  EXPECT_TRUE(Has(Reply, G->GetThisJSName() + ".discardColumns();")) << Reply;
  // Columns before data.
  EXPECT_LT(Reply.find(".reconfigure("), Reply.find(".loadData(")) << Reply;
}

TEST_F(StringGrid, BrowserEditIsStoredWithoutEchoUnlessTheDrawHandlerChangesIt) {
  TZebStringGrid* G = MakeGrid(2, 2);
  G->SetOptions({goEditing});
  EndRequest();
  NextAjaxRequest();
  TZebStrings Params;
  // R is the row, C the column and V the typed value.
  Params.Add("R=1");
  Params.Add("C=1");
  Params.Add("V=typed");
  G->GetJSHelper()->HandleEvent("edit", G->GridPanel(), Params);
  std::string Reply = EndRequest();
  // Cells takes the column first. With no draw handler, the edit is stored and no _srd_ goes back
  // to the browser.
  EXPECT_EQ(G->Cells(1, 1), "typed");
  EXPECT_FALSE(Has(Reply, "_srd_(")) << Reply;
  // A draw handler that upper-cases: the shown value goes back.
  G->OnDrawCell = [](TObject*, int, int, std::string& V, TZebCellAttribs&) {
    for (char& Ch : V) Ch = static_cast<char>(std::toupper(static_cast<unsigned char>(Ch)));
  };
  NextAjaxRequest();
  Params.Clear();
  Params.Add("R=0");
  Params.Add("C=1");
  Params.Add("V=abc");
  G->GetJSHelper()->HandleEvent("edit", G->GridPanel(), Params);
  Reply = EndRequest();
  // The cell keeps the text as typed ("abc"), while the reply carries "ABC", the value the draw
  // handler shows.
  EXPECT_EQ(G->Cells(1, 0), "abc");
  EXPECT_TRUE(Has(Reply, "_srd_(" + TwinName(G->Store()) + ",\"0\",\"1\",\"ABC\",\"\");")) << Reply;
  // Hostile coordinates change nothing.
  NextAjaxRequest();
  // R=5 is past the two rows, R=-1 is negative and R=x is not a number. The checks after the loop
  // show that both cells of column 1 are unchanged.
  for (const char* Bad : {"R=5", "R=-1", "R=x"}) {
    Params.Clear();
    Params.Add(Bad);
    Params.Add("C=1");
    Params.Add("V=bad");
    G->GetJSHelper()->HandleEvent("edit", G->GridPanel(), Params);
  }
  EndRequest();
  EXPECT_EQ(G->Cells(1, 0), "abc");
  EXPECT_EQ(G->Cells(1, 1), "typed");
}

TEST_F(StringGrid, CurrentCellFromTheHiddenField) {
  TZebStringGrid* G = MakeGrid(4, 5);
  EndRequest();
  NextAjaxRequest();
  const std::string C3 = "\x03";
  struct TCase {
    std::string Value;
    int Col, Row;
  };
  // Each value is framed by \x03 and holds the row, then the column, then optional parameters. The
  // cases run in sequence, so an ignored value leaves the cell set by the case before it. For
  // example, row 9 in the 5-row grid leaves (0,1) from the fourth case. The 20-digit row is
  // ignored too and leaves (2,3).
  const std::vector<TCase> Cases = {
      {C3 + "2" + C3 + "3" + C3, 3, 2},
      {C3 + "4" + C3 + "-100" + C3, 3, 4},            // -100 keeps the column
      {C3 + "1" + C3 + "x" + C3, 3, 1},               // not a number: the current column
      {C3 + "1" + C3 + "0" + C3 + "param" + C3, 0, 1},  // parameters after the column
      {"2" + C3 + "1", 0, 1},                         // no frame: ignored
      {C3 + "9" + C3 + "1" + C3, 0, 1},               // outside the grid: ignored
      {C3 + "-1" + C3 + "1" + C3 + "[", 0, 1},        // no row: the selection is cleared
      {C3 + "3" + C3 + "2" + C3 + "[3,4", 2, 3},
      {C3 + "99999999999999999999" + C3 + "1" + C3, 2, 3},
  };
  for (const TCase& C : Cases) {
    // The hidden field's value is given at index 0.
    G->SetRemoteValue(0, C.Value);
    EXPECT_EQ(G->Col(), C.Col) << testing::Visible(C.Value);
    EXPECT_EQ(G->Row(), C.Row) << testing::Visible(C.Value);
  }
  EndRequest();
}

TEST_F(StringGrid, SelectCellOnlyForCellsOutsideTheFixedOnes) {
  // Made without MakeGrid, so it keeps its default fixed settings. The result shows that column 0
  // and row 0 count as fixed under them.
  auto* G = Make<TZebStringGrid>("Grid1");
  std::vector<std::pair<int, int>> Seen;
  G->OnSelectCell = [&](TObject*, int Col, int Row, bool&) { Seen.emplace_back(Col, Row); };
  EndRequest();
  NextAjaxRequest();
  TZebStrings Params;
  // The values are, as row then column: (0,2), (2,0) and (2,3).
  for (const std::string V : {"\x03" "0\x03" "2\x03", "\x03" "2\x03" "0\x03", "\x03" "2\x03" "3\x03"}) {
    G->SetRemoteValue(0, V);
    G->GetJSHelper()->HandleEvent("select", G->CellModel(), Params);
  }
  EndRequest();
  // Only the third value reaches OnSelectCell, which receives it as column 3, row 2.
  EXPECT_EQ(Seen, (std::vector<std::pair<int, int>>{{3, 2}}));
}

}  // namespace
}  // namespace zeb
