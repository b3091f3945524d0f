// The data-set grid: data replies (rows, types, attributes, paging, closed
// data sets, hostile starts and limits), sorting by column id, the store
// loads the server asks for, the columns, and edited cells written back to
// SQLite (saved, or refused by a constraint with the record unchanged).

#include <cmath>
#include <limits>
#include <regex>

#include "controls/controls_fixture.h"
#include "controls/zeb_db_grid.h"
#include "platform/memory_data_set.h"
#include "platform/sqlite_query.h"

namespace zeb {
namespace {

using testing::TwinName;

// A memory data set "name" (string), "n" (integer) with Rows records name1.., 1...
std::unique_ptr<TMemoryDataSet> Names(int Rows) {
  auto DS = std::make_unique<TMemoryDataSet>();
  DS->AddFieldDef("name", ftString, 20);
  DS->AddFieldDef("n", ftInteger);
  DS->CreateDataSet();
  for (int I = 1; I <= Rows; ++I) {
    DS->Append();
    DS->FieldByName("name").SetValue("name" + std::to_string(I));
    DS->FieldByName("n").SetValue(I);
    DS->Post();
  }
  DS->First();
  return DS;
}

class DBGrid : public testing::ContainerTest {
 protected:
  TZebDBGrid* MakeGrid(TDataSet* DS) {
    Source.SetDataSet(DS);
    auto* G = Make<TZebDBGrid>("Grid1");
    G->SetDataSource(&Source);
    return G;
  }
  TDataSource Source;
};

TEST_F(DBGrid, ReplyOfTwoRecordsInOneColumn) {
  auto DS = std::make_unique<TMemoryDataSet>();
  DS->AddFieldDef("name", ftString, 10);
  DS->CreateDataSet();
  for (const char* V : {"x", "y"}) {
    DS->Append();
    DS->FieldByName("name").SetValue(V);
    DS->Post();
  }
  TZebDBGrid* G = MakeGrid(DS.get());
  EXPECT_EQ(G->DataReply(0, 25),
            R"({"metaData":{"totalProperty":"results","root":"rows","fields":["0","_0","_x","_r"]},"success":true, )"
            R"("results":2, "rows":[{"id":0,"0":"x","_0":"","_r":1},{"id":1,"0":"y","_0":"","_r":2}]})");
}

TEST_F(DBGrid, RowsOfAReplyByPagingStartAndLimit) {
  auto DS = Names(1200);
  TZebDBGrid* G = MakeGrid(DS.get());
  struct TCase {
    const char* Name;
    bool Paged;
    int Start, Limit;
    int First, Count;  // first record number and row count expected
  };
  const std::vector<TCase> Cases = {
      {"unpaged: every record, whatever the limit", false, 0, 5, 1, 1200},
      {"unpaged from a start", false, 1190, 5, 1191, 10},
      {"a page", true, 25, 25, 26, 25},
      {"the last page is short", true, 1175, 50, 1176, 25},
      {"a start past the end", true, 5000, 25, 0, 0},
      {"a hostile limit is capped", true, 0, 1000000, 1, 1000},
      {"no limit: the page size", true, 50, 0, 51, 25},
  };
  for (const TCase& C : Cases) {
    G->WebOptions().Paged = C.Paged;
    const std::string Reply = G->DataReply(C.Start, C.Limit);
    EXPECT_EQ(testing::ReplyRows(Reply), C.Count) << C.Name;
    EXPECT_NE(Reply.find("\"results\":1200,"), std::string::npos) << C.Name;
    if (C.Count > 0) {
      EXPECT_NE(Reply.find("{\"id\":" + std::to_string(C.First - 1) + ",\"0\":\"name" + std::to_string(C.First) +
                           "\",\"_0\":\"\",\"1\":" + std::to_string(C.First) + ",\"_1\":\"\",\"_r\":" +
                           std::to_string(C.First) + "}"),
                std::string::npos)
          << C.Name << ": " << Reply.substr(0, 300);
    }
  }
  EXPECT_EQ(DS->RecNo(), 1) << "the cursor is back where it was";
}

TEST_F(DBGrid, ClosedDataSetAndNoDataSet) {
  auto DS = Names(3);
  DS->Close();
  TZebDBGrid* G = MakeGrid(DS.get());
  const std::string Empty =
      R"({"metaData":{"totalProperty":"results","root":"rows","fields":["_x","_r"]},"success":true, "results":0, "rows":[]})";
  EXPECT_EQ(G->DataReply(0, 25), Empty);
  G->SetDataSource(nullptr);
  EXPECT_EQ(G->DataReply(0, 25), Empty);
}

TEST_F(DBGrid, CellValuesByFieldType) {
  TMemoryDataSet DS;
  DS.AddFieldDef("i", ftInteger);
  DS.AddFieldDef("b", ftBoolean);
  DS.AddFieldDef("f", ftFloat);
  DS.AddFieldDef("d", ftDate);
  DS.AddFieldDef("m", ftMemo);
  DS.AddFieldDef("s", ftString, 40);
  DS.CreateDataSet();
  auto Row = [&](const std::vector<TDataValue>& Values) {
    DS.Append();
    for (std::size_t I = 0; I < Values.size(); ++I) DS.Fields(static_cast<int>(I)).SetValue(Values[I]);
    DS.Post();
  };
  Row({TDataValue(-7), TDataValue(true), TDataValue(2.5), TDataValue(EncodeDateTime(2024, 2, 29)), TDataValue("a\nb"),
       TDataValue("<b>\"x\"</b>\x03")});
  Row({TDataValue(), TDataValue(false), TDataValue(std::numeric_limits<double>::quiet_NaN()), TDataValue(), TDataValue(),
       TDataValue()});
  Row({TDataValue(0), TDataValue(), TDataValue(std::numeric_limits<double>::infinity()), TDataValue(), TDataValue(),
       TDataValue()});
  TZebDBGrid* G = MakeGrid(&DS);
  G->ShownColumns().Items(4).DisplayMemo = true;
  G->ShownColumns().Items(4).AllowHTML = true;   // a memo's line breaks become <br> only where markup is allowed
  const std::string Reply = G->DataReply(0, 0);
  EXPECT_NE(Reply.find(R"({"id":0,"0":-7,"_0":"","1":true,"_1":"","2":2.5,"_2":"","3":"2024-02-29","_3":"",)"
                       R"("4":"a\x3Cbr\x3Eb","_4":"","5":"\x3Cb\x3E\"x\"\x3C/b\x3E","_5":"","_r":1})"),
            std::string::npos)
      << Reply;
  EXPECT_NE(Reply.find(R"({"id":1,"0":"","_0":"","1":false,"_1":"","2":NaN,"_2":"","3":"")"), std::string::npos) << Reply;
  EXPECT_NE(Reply.find(R"({"id":2,"0":0,"_0":"","1":"","_1":"","2":Infinity,)"), std::string::npos) << Reply;
}

TEST_F(DBGrid, DrawColumnCellAttributesMarkTheRow) {
  auto DS = Names(2);
  TZebDBGrid* G = MakeGrid(DS.get());
  G->OnDrawColumnCell = [](TObject*, int ACol, TZebCellAttribs& A, TZebDBGridColumn&, int ARow) {
    if (ACol == 1 && ARow == 2) A.SetColor(clRed);
  };
  const std::string Reply = G->DataReply(0, 0);
  EXPECT_NE(Reply.find(R"({"id":0,"0":"name1","_0":"","1":1,"_1":"","_r":1})"), std::string::npos) << Reply;
  EXPECT_NE(Reply.find(R"({"id":1,"0":"name2","_0":"","1":2,"_1":"{b:'#FF0000'}","_x":1,"_r":2})"), std::string::npos)
      << Reply;
}

TEST_F(DBGrid, SortTextsOrderTheDataSetByKnownColumnsOnly) {
  auto DS = Names(30);
  TZebDBGrid* G = MakeGrid(DS.get());
  const std::string Id1 = std::to_string(G->ShownColumns().Items(1).ColID());
  struct TCase {
    std::string Sort;
    std::string FirstName;  // of the first row after sorting
  };
  const std::vector<TCase> Cases = {
      {R"([{"property":")" + Id1 + R"(","direction":"desc"}])", "name30"},
      {R"([{"property":")" + Id1 + R"(","direction":"asc"}])", "name1"},
      {R"([{"property":"999","direction":"desc"}])", "name1"},                 // no such column: append order
      {R"([{"property":"n\" DESC--","direction":"desc"}])", "name1"},         // not an id
      {R"([{"property":")" + Id1 + R"(","direction":"desc"},{"property":")" + Id1 + R"(","direction":"asc"}])",
       "name30"},
  };
  for (const TCase& C : Cases) {
    G->ApplySort(C.Sort);
    const std::string Reply = G->DataReply(0, 0);
    const std::string Marker = "\"rows\":[{\"id\":0,\"0\":\"";
    EXPECT_EQ(Reply.substr(Reply.find(Marker) + Marker.size(), C.FirstName.size() + 1), C.FirstName + "\"") << C.Sort;
  }
}

TEST_F(DBGrid, StoreLoadsFollowTheDataSet) {
  auto DS = Names(100);
  TZebDBGrid* G = MakeGrid(DS.get());
  G->WebOptions().Paged = true;
  std::string Reply = EndRequest();
  const std::string Store = TwinName(G->Store());
  EXPECT_TRUE(Has(Reply, Store + ".loadPage(1,{params:{start:0,limit:25,options:0}});")) << Reply;
  EXPECT_TRUE(Has(Literal(Reply, Store), "pageSize:25")) << Reply;
  EXPECT_TRUE(Has(Literal(Reply, G->GetThisJSName()), "bbar:")) << Reply;
  // The application moves the cursor to another page, then within it.
  NextAjaxRequest();
  DS->SetRecNo(60);
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Store + ".loadPage(3,{params:{start:50,limit:25,options:1}});")) << Reply;
  NextAjaxRequest();
  DS->SetRecNo(70);
  Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, ".loadPage(")) << Reply;
  // Closing the data set: an empty page.
  NextAjaxRequest();
  DS->Close();
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Store + ".loadPage(1,{params:{start:0,limit:25,options:0}});")) << Reply;
  // An unpaged grid loads everything.
  auto Other = Names(3);
  TDataSource OtherSource(Other.get());
  NextAjaxRequest();
  auto* U = Make<TZebDBGrid>("Grid2");
  U->SetDataSource(&OtherSource);
  Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, TwinName(U->Store()) + ".load({params:{options:0}});")) << Reply;
}

TEST_F(DBGrid, TheBrowsersCurrentCellMovesTheCursor) {
  auto DS = Names(10);
  TZebDBGrid* G = MakeGrid(DS.get());
  EndRequest();
  NextAjaxRequest();
  G->SetRemoteValue(0, "\x03" "7\x03" "1\x03");
  EXPECT_EQ(DS->RecNo(), 7);
  EXPECT_EQ(G->Row(), 7);
  for (const char* Hostile : {"\x03" "0\x03" "1\x03", "\x03" "11\x03" "1\x03", "\x03" "-3\x03" "1\x03"}) {
    G->SetRemoteValue(0, Hostile);
    EXPECT_EQ(DS->RecNo(), 7) << testing::Visible(Hostile);
  }
  const std::string Reply = EndRequest();
  EXPECT_FALSE(Has(Reply, ".load")) << "the browser shows the row already: " << Reply;
}

TEST_F(DBGrid, ColumnsTakeTheirFieldsTypesAndEditors) {
  TMemoryDataSet DS;
  DS.AddFieldDef("id", ftAutoInc);
  DS.AddFieldDef("name", ftString, 20);
  DS.AddFieldDef("price", ftFloat);
  DS.AddFieldDef("ok", ftBoolean);
  DS.CreateDataSet();
  TZebDBGrid* G = MakeGrid(&DS);
  G->Columns().Add("id");
  G->Columns().Add("name").Title().Caption = "Name";
  G->Columns().Add("price").Alignment = taRightJustify;
  G->Columns().Add("ok").ReadOnly = true;
  G->Columns().Add("missing");
  const std::string Reply = EndRequest();
  std::vector<std::string> Cols;
  const std::regex Decl(R"((O\w+)=new Ext\.grid\.column\.Column\((\{.*?\})\);)");
  for (std::sregex_iterator It(Reply.begin(), Reply.end(), Decl), End; It != End; ++It) Cols.push_back((*It)[2]);
  ASSERT_EQ(Cols.size(), 5u) << Reply;
  auto Expect = [&](int I, const std::vector<std::string>& Parts, const std::vector<std::string>& Absent = {}) {
    for (const std::string& P : Parts) EXPECT_TRUE(Has(Cols[static_cast<std::size_t>(I)], P)) << I << ": " << P << " in " << Cols[I];
    for (const std::string& P : Absent) EXPECT_FALSE(Has(Cols[static_cast<std::size_t>(I)], P)) << I << ": " << P;
  };
  Expect(0, {"dataIndex:\"0\"", "text:\"id\"", "rdonly:true", "unEditable:true", "ct:\"number\"", "renderer:_rndcll_"},
         {"editor:"});
  // Database text is shown as text unless a column allows markup.
  Expect(1, {"dataIndex:\"1\"", "text:\"Name\"", "rdonly:false", "width:176", "editor:{xtype:\"textfield\"}",
             "allowHTML:false"});
  Expect(2, {"align:\"right\"", "ct:\"float\"", "cf:\"#.#######\"", "editor:{xtype:\"numberfield\",hideTrigger:true,"
                                                                    "allowDecimals:true,decimalPrecision:10}"});
  Expect(3, {"checkColumn:true", "rdonly:true"}, {"editor:"});
  Expect(4, {"text:\"missing\"", "width:64", "rdonly:true"}, {"ct:"});
  // Read-only grid: nothing is editable.
  NextAjaxRequest();
  G->SetReadOnly(true);
  G->Columns().Items(1).Changed();
  const std::string Again = EndRequest();
  EXPECT_TRUE(Has(Again, G->GetThisJSName() + ".rdonly=true;")) << Again;
  EXPECT_FALSE(Has(Again, "editor:")) << Again;
}

// --- editing round trip over SQLite ----------------------------------------------------------------------

class DBGridEditing : public DBGrid {
 protected:
  void SetUp() override {
    DBGrid::SetUp();
    Db = std::make_unique<TSQLiteDatabase>(":memory:");
    Db->Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER CHECK (age >= 0))");
    Db->Execute("INSERT INTO people (name, age) VALUES ('ann', 30), ('bob', 40)");
    Query = std::make_unique<TSQLiteQuery>(Db.get());
    Query->SetSQL("SELECT id, name, age FROM people");
    Query->Open();
    Grid = MakeGrid(Query.get());
    EndRequest();
    NextAjaxRequest();
  }
  void TearDown() override {
    Source.SetDataSet(nullptr);
    Query.reset();
    Db.reset();
    DBGrid::TearDown();
  }
  // An edit event as the browser posts it; the reply.
  std::string Edit(const std::string& Field, int RecNo, const std::string& Value) {
    const int Id = Grid->ShownColumns().Items(Query->FieldByName(Field).Index()).ColID();
    TZebStrings Params;
    Params.Add("R=" + std::to_string(RecNo));
    Params.Add("C=" + std::to_string(Id));
    Params.Add("V=" + Value);
    Grid->GetJSHelper()->HandleEvent("edit", Grid->GridPanel(), Params);
    std::string Reply = EndRequest();
    NextAjaxRequest();
    return Reply;
  }
  TDataValue Stored(const std::string& Sql) {
    TSQLiteStatement St(*Db, Sql);
    return St.Step() ? St.Column(0) : TDataValue();
  }
  std::unique_ptr<TSQLiteDatabase> Db;
  std::unique_ptr<TSQLiteQuery> Query;
  TZebDBGrid* Grid = nullptr;
};

TEST_F(DBGridEditing, ASavedValueReachesTheDatabaseAndTheRowGoesBack) {
  const std::string Reply = Edit("name", 2, "robert");
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 2"), TDataValue("robert"));
  EXPECT_TRUE(Has(Reply, "_gurow_(" + TwinName(Grid->Store()) + ",{\"id\":1,\"0\":2,\"_0\":\"\",\"1\":\"robert\"")) << Reply;
  EXPECT_EQ(Query->State(), dsBrowse);
  // A number typed as text becomes the field's integer.
  Edit("age", 1, "31");
  EXPECT_EQ(Stored("SELECT age FROM people WHERE id = 1"), TDataValue(31));
}

TEST_F(DBGridEditing, ARefusedWriteKeepsTheRecordAndMarksTheCell) {
  struct TCase {
    const char* Field;
    std::string Value;
  };
  const std::vector<TCase> Cases = {
      {"name", ""},            // empty text is "" for a text field: allowed
      {"age", "-5"},           // CHECK constraint
      {"age", "old"},          // not a number
      {"name", "x'); DROP TABLE people; --"},  // bound, stored as text
  };
  const std::string Ages = "SELECT group_concat(age) FROM people";
  for (const TCase& C : Cases) {
    const TDataValue Before = Stored(Ages);
    const std::string Reply = Edit(C.Field, 1, C.Value);
    if (std::string(C.Field) == "age") {
      EXPECT_TRUE(Has(Reply, "_gcerr_(" + TwinName(Grid->Store()) + ",1,\"")) << C.Value << ": " << Reply;
      EXPECT_EQ(Stored(Ages), Before) << C.Value;
    }
    EXPECT_EQ(Query->State(), dsBrowse) << C.Value;
  }
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 1"), TDataValue("x'); DROP TABLE people; --"));
  EXPECT_EQ(Stored("SELECT count(*) FROM people"), TDataValue(2));
  // NULL into NOT NULL: the name column of a read-only grid is not written at all.
  Grid->SetReadOnly(true);
  Edit("name", 2, "zed");
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 2"), TDataValue("bob"));
}

}  // namespace
}  // namespace zeb
