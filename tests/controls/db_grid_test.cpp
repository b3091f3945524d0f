// The data-set grid: data replies (rows with their keys, types, attributes,
// paging, closed data sets, hostile starts and limits), sorting by column id,
// the store loads the server asks for, the columns, the current row by key,
// edited cells written back to SQLite by key and only over the value the
// user saw (numbers in the session's notation, refusals in a message box),
// action clicks by key, and a grid made from a stored description alone.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>

#include "controls/grid_fixture.h"
#include "controls/zeb_control_classes.h"
#include "controls/zeb_string_grid.h"
#include "platform/memory_data_set.h"
#include "platform/sqlite_connection.h"
#include "platform/sqlite_query.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

using testing::TwinName;

using testing::Names;

// Data-set grid tests. Grids are built with the GridTest helpers.
class DBGrid : public testing::GridTest {};

// "0" is column 0's value and "_0" its attribute text. "_r" is the record number, and "id" is the
// record's key. "_x" is declared for every reply and is set only on rows a draw handler marked, as
// the draw test shows.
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
            R"("results":2, "rows":[{"id":1,"0":"x","_0":"","_r":1},{"id":2,"0":"y","_0":"","_r":2}]})");
}

// Names(1200) gives rows whose column 0 is "nameN" and whose column 1 is the number N. Record N
// therefore shows up as "name N" with id N and _r N.
TEST_F(DBGrid, RowsOfAReplyByPagingStartAndLimit) {
  auto DS = Names(1200);
  TZebDBGrid* G = MakeGrid(DS.get());
  struct TCase {
    const char* Name;
    bool Paged;
    int Start, Limit;
    int First, Count;  // first record number and row count expected
  };
  // In paged mode, Start is the zero-based offset of the first row. Start 25 with limit 25 gives
  // records 26 to 50. Start 1175 with limit 50 stops at record 1200, so there are 25 rows.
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
    // The total is always the whole record count, even when a page is empty or capped.
    EXPECT_NE(Reply.find("\"results\":1200,"), std::string::npos) << C.Name;
    if (C.Count > 0) {
      // The row's id is its record's key (the memory data set's record id).
      EXPECT_NE(Reply.find("{\"id\":" + std::to_string(C.First) + ",\"0\":\"name" + std::to_string(C.First) +
                           "\",\"_0\":\"\",\"1\":" + std::to_string(C.First) + ",\"_1\":\"\",\"_r\":" +
                           std::to_string(C.First) + "}"),
                std::string::npos)
          << C.Name << ": " << Reply.substr(0, 300);
    }
  }
  // Building a reply walks the records, and the cursor must return to where it started.
  EXPECT_EQ(DS->RecNo(), 1) << "the cursor is back where it was";
}

// A closed data set and a missing data source give the same empty reply. It declares only "_x" and
// "_r" because no columns are known.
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

// Values keep their JSON types. Integers, booleans and floats go out bare, and dates go out as
// "yyyy-mm-dd". Text escapes '<' and '>' as \x3C and \x3E and the quote as \". The control
// character at the end of the string does not appear in the output.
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
  // In the null row, empty values go out as "", and the boolean goes out as false.
  Row({TDataValue(), TDataValue(false), TDataValue(), TDataValue(), TDataValue(), TDataValue()});
  TZebDBGrid* G = MakeGrid(&DS);
  G->ShownColumns().Items(4).DisplayMemo = true;
  G->ShownColumns().Items(4).AllowHTML = true;   // a memo's line breaks become <br> only where markup is allowed
  // With start 0 and limit 0, the unpaged grid sends every record.
  const std::string Reply = G->DataReply(0, 0);
  EXPECT_NE(Reply.find(R"({"id":1,"0":-7,"_0":"","1":true,"_1":"","2":2.5,"_2":"","3":"2024-02-29","_3":"",)"
                       R"("4":"a\x3Cbr\x3Eb","_4":"","5":"\x3Cb\x3E\"x\"\x3C/b\x3E","_5":"","_r":1})"),
            std::string::npos)
      << Reply;
  EXPECT_NE(Reply.find(R"({"id":2,"0":"","_0":"","1":false,"_1":"","2":"","_2":"","3":"")"), std::string::npos) << Reply;
  // No field takes NaN or an infinity; one that another program stored in
  // SQLite goes out as JavaScript's value.
  DS.Append();
  // The memory data set refuses an infinite float, so Cancel drops the appended row.
  EXPECT_THROW(DS.FieldByName("f").SetValue(std::numeric_limits<double>::infinity()), EDataValueError);
  DS.Cancel();
  TSQLiteDatabase Db(":memory:");
  Db.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, f REAL)");
  // SQLite stores a literal that overflows a REAL as an infinity, which gives a stored infinity
  // that the data set never checked.
  Db.Execute("INSERT INTO t (f) VALUES (9e999), (-9e999)");
  TSQLiteQuery Q(&Db);
  Q.SetSQL("SELECT id, f FROM t");
  Q.Open();
  TDataSource QuerySource(&Q);
  auto* Other = Make<TZebDBGrid>("Grid2");
  Other->SetDataSource(&QuerySource);
  const std::string Stored = Other->DataReply(0, 0);
  // A stored infinity is sent as the bare JavaScript Infinity, not as text or null.
  EXPECT_NE(Stored.find(R"({"id":1,"0":1,"_0":"","1":Infinity,)"), std::string::npos) << Stored;
  EXPECT_NE(Stored.find(R"({"id":2,"0":2,"_0":"","1":-Infinity,)"), std::string::npos) << Stored;
}

TEST_F(DBGrid, DrawColumnCellAttributesMarkTheRow) {
  auto DS = Names(2);
  TZebDBGrid* G = MakeGrid(DS.get());
  // ARow is the record number (the "_r" value), not a zero-based index. Only record 2's column 1
  // is coloured.
  G->OnDrawColumnCell = [](TObject*, int ACol, TZebCellAttribs& A, TZebDBGridColumn&, int ARow) {
    if (ACol == 1 && ARow == 2) A.SetColor(clRed);
  };
  const std::string Reply = G->DataReply(0, 0);
  EXPECT_NE(Reply.find(R"({"id":1,"0":"name1","_0":"","1":1,"_1":"","_r":1})"), std::string::npos) << Reply;
  // The marked cell carries its colour in "_1", and the row gains "_x":1. Record 1 has no "_x" at
  // all.
  EXPECT_NE(Reply.find(R"({"id":2,"0":"name2","_0":"","1":2,"_1":"{b:'#FF0000'}","_x":1,"_r":2})"), std::string::npos)
      << Reply;
}

TEST_F(DBGrid, SortTextsOrderTheDataSetByKnownColumnsOnly) {
  auto DS = Names(30);
  TZebDBGrid* G = MakeGrid(DS.get());
  // Column 1 holds the number N. Sorting it descending puts name30 first, where a text sort of the
  // names would put name9 first.
  const std::string Id1 = std::to_string(G->ShownColumns().Items(1).ColID());
  struct TCase {
    std::string Sort;
    std::string FirstName;  // of the first row after sorting
  };
  // Each ApplySort replaces the sort before it. A text with no usable column id brings back append
  // order (name1), even right after a descending sort. When one column is listed twice, the first
  // entry (desc) wins.
  const std::vector<TCase> Cases = {
      {R"([{"property":")" + Id1 + R"(","direction":"desc"}])", "name30"},
      {R"([{"property":")" + Id1 + R"(","direction":"asc"}])", "name1"},
      {R"([{"property":"999","direction":"desc"}])", "name1"},                 // no such column: append order
      {R"([{"property":"n\" DESC--","direction":"desc"}])", "name1"},         // not an id
      {R"([ { "property" : ")" + Id1 + R"(" ,"direction":	"desc" } ])", "name30"},  // spaces
      {R"([{"property":"1234567890","direction":"desc"}])", "name1"},           // ten digits: no id
      {R"([{"property":"x","property":")" + Id1 + R"(","direction":"desc"}])", "name30"},  // the id-shaped one
      {R"([{"property":")" + Id1 + R"(","direction":"desc"}, {"property":"x"}])", "name30"},   // unknown: skipped
      {R"([{"a":{"property":")" + Id1 + R"(","direction":"desc"}}])", "name30"},                // inner object
      {R"([{"property":")" + Id1 + R"(","direction":"desc"},{"property":")" + Id1 + R"(","direction":"asc"}])",
       "name30"},
  };
  for (const TCase& C : Cases) {
    G->ApplySort(C.Sort);
    const std::string Reply = G->DataReply(0, 0);
    const std::string Marker = "\"rows\":[{\"id\":";
    // Finds the first row's column 0 value, which starts 6 characters after ,"0":". The closing
    // quote is compared too, so "name1" cannot match "name10".
    const std::size_t Name = Reply.find(",\"0\":\"", Reply.find(Marker)) + 6;
    EXPECT_EQ(Reply.substr(Name, C.FirstName.size() + 1), C.FirstName + "\"") << C.Sort;
  }
}

// A paged grid shows 25 rows per page by default. The server asks the store to load the page that
// holds the cursor.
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
  // Record 60 lies on page 3 (records 51 to 75), so the load starts at offset 50.
  EXPECT_TRUE(Has(Reply, Store + ".loadPage(3,{params:{start:50,limit:25,options:1}});")) << Reply;
  NextAjaxRequest();
  DS->SetRecNo(70);
  Reply = EndRequest();
  // Record 70 is on the same page, so nothing is reloaded.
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
  // An unpaged grid asks for a plain load with no start or limit.
  EXPECT_TRUE(Has(Reply, TwinName(U->Store()) + ".load({params:{options:0}});")) << Reply;
}

// The browser's value is a list of fields separated by a control character: the row number, a
// second field and then the record key. When the row number and the key disagree, the key decides.
TEST_F(DBGrid, TheBrowsersCurrentRowMovesTheCursorByItsKey) {
  auto DS = Names(10);
  TZebDBGrid* G = MakeGrid(DS.get());
  EndRequest();
  NextAjaxRequest();
  // Row number 3 is stale: the key (record id 7) names the row.
  G->SetRemoteValue(0, "\x03" "3\x03" "1\x03" "7\x03");
  EXPECT_EQ(DS->RecNo(), 7);
  EXPECT_EQ(G->Row(), 7);
  EXPECT_EQ(DS->FieldByName("name").AsString(), "name7");
  // A row number alone, keys of no record, hostile texts: the cursor stays.
  for (const char* Hostile : {"\x03" "2\x03" "1\x03", "\x03" "2\x03" "1\x03" "11\x03", "\x03" "2\x03" "1\x03" "0\x03",
                              "\x03" "2\x03" "1\x03" "-3\x03", "\x03" "2\x03" "1\x03" "kz9\x03",
                              "\x03" "2\x03" "1\x03" "99999999999999999999999\x03", "\x03" "2\x03" "1\x03" "ks%ZZ\x03"}) {
    // Each text either lacks a key or gives one that names no record among the 10: out of range,
    // non-numeric, too large, or badly escaped.
    G->SetRemoteValue(0, Hostile);
    EXPECT_EQ(DS->RecNo(), 7) << testing::Visible(Hostile);
  }
  // The selected rows, by key; unknown tokens left out.
  G->SetRemoteValue(0, "\x03" "2\x03" "1\x03" "2\x03" "[2,5,k%,9");
  EXPECT_EQ(DS->RecNo(), 2);
  ASSERT_EQ(G->SelectedKeys().size(), 3u);
  EXPECT_EQ(G->SelectedKeys()[1], TBookmark{{TDataValue(5)}});
  G->SetRemoteValue(0, "\x03" "7\x03" "1\x03" "7\x03");
  const std::string Reply = EndRequest();
  // The key matches the row the browser already shows, so no load is asked for.
  EXPECT_FALSE(Has(Reply, ".load")) << "the browser shows the row already: " << Reply;
}

// The columns follow the field types. The autoincrement and boolean fields get no editor. A column
// whose field does not exist is read-only, with its name as title, width 64 and no type.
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
  // The lazy match stops at the first "});", so a column's config keeps its inner braces, such as
  // its editor object.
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
  // Numbers are typed as text and read on the server in the session's notation.
  Expect(2, {"align:\"right\"", "ct:\"float\"", "cf:\"#.#######\"", "editor:{xtype:\"zebnumberfield\",selectOnFocus:true}"});
  // Column 3 has ReadOnly set on it, so the check column gets no editor.
  Expect(3, {"checkColumn:true", "rdonly:true"}, {"editor:"});
  Expect(4, {"text:\"missing\"", "width:64", "rdonly:true"}, {"ct:"});
  // Read-only grid: nothing is editable.
  NextAjaxRequest();
  // After the first reply, read-only mode is sent as a property on the grid. Changed() makes
  // column 1 be sent again, and it comes out without its editor.
  G->SetReadOnly(true);
  G->Columns().Items(1).Changed();
  const std::string Again = EndRequest();
  EXPECT_TRUE(Has(Again, G->GetThisJSName() + ".rdonly=true;")) << Again;
  EXPECT_FALSE(Has(Again, "editor:")) << Again;
}

// --- editing round trip over SQLite ----------------------------------------------------------------------

class DBGridEditing : public DBGrid {
 protected:
  // Each test gets its own database file, named by process id and test name, and any copy left
  // from an earlier run is removed. A second connection on the same file plays another writer.
  void SetUp() override {
    DBGrid::SetUp();
    Path = (std::filesystem::temp_directory_path() /
            ("zeb_grid_edit_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
               .string();
    std::filesystem::remove(Path);
    Db = std::make_unique<TSQLiteDatabase>(Path);
    Db->Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER CHECK (age >= 0), "
                "score REAL)");
    Db->Execute("INSERT INTO people (name, age, score) VALUES ('ann', 30, 1.5), ('bob', 40, 2.5), ('cy', 50, 3.5)");
    Other = std::make_unique<TSQLiteDatabase>(Path);  // another program on the same file
    Query = std::make_unique<TSQLiteQuery>(Db.get());
    Query->SetSQL("SELECT id, name, age, score FROM people");
    Query->Open();
    Grid = MakeGrid(Query.get());
    // The first request is ended and an ajax request begun, so edits arrive as they would after
    // the grid was shown.
    EndRequest();
    NextAjaxRequest();
  }
  // The data source lets go of the query before the query is destroyed, and the query goes before
  // its database. The decimal separator changed by the numbers test is put back to '.'.
  void TearDown() override {
    Source.SetDataSet(nullptr);
    Query.reset();
    Other.reset();
    Db.reset();
    DBGrid::TearDown();
    std::filesystem::remove(Path);
    ZebDefaultFormatSettings().DecimalSeparator = '.';
  }
  // An edit event as the browser posts it (the row's key, the value typed,
  // the value the user saw, all as the client script encodes them); the reply.
  std::string Edit(const std::string& Field, const std::string& Key, const std::string& Value,
                   const std::string& Seen) {
    // The column is found at the field's index among the shown columns. This assumes the shown
    // columns follow the query's field order, as they do when no columns are defined.
    const int Id = Grid->ShownColumns().Items(Query->FieldByName(Field).Index()).ColID();
    TZebStrings Params;
    Params.Add("R=1");  // a row number: never used to find the record
    Params.Add("C=" + std::to_string(Id));
    Params.Add("K=" + Key);
    Params.Add("V=" + Value);
    Params.Add("O=" + Seen);
    Grid->GetJSHelper()->HandleEvent("edit", Grid->GridPanel(), Params);
    std::string Reply = EndRequest();
    NextAjaxRequest();
    return Reply;
  }
  // Reads the first column of the first row, or a null value when the query returns no row.
  TDataValue Stored(const std::string& Sql) {
    TSQLiteStatement St(*Db, Sql);
    return St.Step() ? St.Column(0) : TDataValue();
  }
  // JS name of the grid's store, which reload calls are made on.
  std::string Store() const { return TwinName(Grid->Store()); }
  std::string Path;
  std::unique_ptr<TSQLiteDatabase> Db, Other;
  std::unique_ptr<TSQLiteQuery> Query;
  TZebDBGrid* Grid = nullptr;
};

TEST_F(DBGridEditing, AValueIsWrittenToTheRowWithTheKeyAndThePageReadAgain) {
  // The cursor is elsewhere and the row number in the event is stale: the key decides.
  Query->Last();
  const std::string Reply = Edit("name", "2", "robert", "bob");
  EXPECT_EQ(Stored("SELECT group_concat(name) FROM people"), TDataValue("ann,robert,cy"));
  EXPECT_TRUE(Has(Reply, Store() + ".loadPage(") || Has(Reply, Store() + ".load(")) << Reply;
  EXPECT_FALSE(Has(Reply, "Ext.Msg")) << Reply;
  // After writing, the data set is back in browse state with the cursor on the edited record.
  EXPECT_EQ(Query->State(), dsBrowse);
  EXPECT_EQ(Query->FieldByName("id").AsInteger(), 2);
  // The page the browser then asks for shows the stored row.
  EXPECT_TRUE(Has(Grid->DataReply(0, 25), R"({"id":2,"0":2,"_0":"","1":"robert",)"));
}

// The cases run in order on row 1, and each one starts from what the case before it left. Refusals
// leave the stored value unchanged. An empty cell writes NULL. SQLite's CHECK refusal reaches the
// user in the message box.
TEST_F(DBGridEditing, NumbersAreReadInTheSessionsNotation) {
  struct TCase {
    char Separator;
    const char* Field;
    const char* Typed;
    const char* Stored;   // the column afterwards, as SQLite gives it as text
    const char* Message;  // "" when written
  } Cases[] = {
      {'.', "score", "3.25", "3.25", ""},
      {'.', "score", "3,5", "3.25", "not saved: &quot;3,5&quot; is not a number (the decimal separator is &quot;.&quot;)"},
      {',', "score", "3,5", "3.5", ""},
      {',', "score", "4.5", "3.5", "is not a number (the decimal separator is &quot;,&quot;)"},
      {'.', "age", "12.5", "30", "&quot;12.5&quot; is not a whole number"},
      {'.', "age", "31", "31", ""},
      {'.', "score", "Infinity", "3.5", "is not a number"},
      {'.', "score", "NaN", "3.5", "is not a number"},
      {'.', "score", "1e999", "3.5", "is out of range"},
      {'.', "score", "", "", ""},  // an empty cell of a nullable column: NULL
      {'.', "age", "-5", "31", "CHECK constraint failed"},
  };
  std::string Seen = "1.5";
  std::string SeenAge = "30";
  for (const TCase& C : Cases) {
    ZebDefaultFormatSettings().DecimalSeparator = C.Separator;
    const bool Age = std::string(C.Field) == "age";
    // The value the user saw is the last value stored, so the concurrency check lets each intended
    // write through.
    const std::string Reply = Edit(C.Field, "1", C.Typed, Age ? SeenAge : Seen);
    const TDataValue Now = Stored(std::string("SELECT ") + C.Field + " FROM people WHERE id = 1");
    EXPECT_EQ(Now.AsString(), C.Stored) << C.Typed;
    if (std::string(C.Message).empty()) {
      EXPECT_FALSE(Has(Reply, "Ext.Msg")) << C.Typed << ": " << Reply;
    } else {
      EXPECT_TRUE(Has(Reply, "Ext.Msg.show({title:\"Warning\"")) << C.Typed << ": " << Reply;
      EXPECT_TRUE(Has(Reply, C.Message)) << C.Typed << ": " << Reply;
      EXPECT_FALSE(Has(Reply, "alert(")) << Reply;
    }
    (Age ? SeenAge : Seen) = Now.IsNull() ? "" : Now.AsString();
    EXPECT_EQ(Query->State(), dsBrowse) << C.Typed;
  }
  // The empty-cell case stored NULL, and the cases after it wrote only age, so score is still
  // NULL.
  EXPECT_TRUE(Stored("SELECT score FROM people WHERE id = 1").IsNull());
}

TEST_F(DBGridEditing, TextIsStoredAsTextAndBrokenTextIsRefused) {
  // The quotes and the statement text are stored as plain text, and the table survives.
  Edit("name", "1", "x'); DROP TABLE people; --", "ann");
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 1"), TDataValue("x'); DROP TABLE people; --"));
  // The bytes are not UTF-8, so the value is refused and the row keeps its earlier text.
  const std::string Reply = Edit("name", "1", "\xFF\xFE", "x'); DROP TABLE people; --");
  EXPECT_TRUE(Has(Reply, "not valid UTF-8")) << Reply;
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 1"), TDataValue("x'); DROP TABLE people; --"));
  // Markup in a stored value reaches the message box as text.
  Other->Execute("UPDATE people SET name = '<img src=x onerror=alert(1)>' WHERE id = 2");
  // bob is no longer what is stored, so the conflict message quotes the stored markup. It appears
  // HTML-escaped, not as a tag.
  const std::string Changed = Edit("name", "2", "mine", "bob");
  EXPECT_TRUE(Has(Changed, "&lt;img src=x onerror=alert(1)&gt;")) << Changed;
  EXPECT_FALSE(Has(Changed, "<img")) << Changed;
}

// A write goes ahead only when the stored value still equals the one the user saw. Otherwise the
// current value is quoted and the page is read again.
TEST_F(DBGridEditing, AValueChangedElsewhereIsNeverOverwrittenUnseen) {
  // Another session (or program) changes bob's name after this user saw it.
  Other->Execute("UPDATE people SET name = 'theirs' WHERE id = 2");
  const std::string Reply = Edit("name", "2", "mine", "bob");
  EXPECT_TRUE(Has(Reply, "not saved: it was changed by someone else in the meantime. It is now &quot;theirs&quot;."))
      << Reply;
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 2"), TDataValue("theirs"));
  // The page read again shows what is stored.
  EXPECT_TRUE(Has(Reply, Store() + ".loadPage(") || Has(Reply, Store() + ".load(")) << Reply;
  EXPECT_TRUE(Has(Grid->DataReply(0, 25), R"("1":"theirs")"));
  // Having seen it, the user may overwrite it.
  Edit("name", "2", "mine", "theirs");
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 2"), TDataValue("mine"));
  // Another column changed meanwhile does not stop the write.
  Other->Execute("UPDATE people SET age = 41 WHERE id = 2");
  Edit("name", "2", "mine2", "mine");
  // Only the edited column is compared, so age 41, written by the other connection, survives next
  // to mine2.
  EXPECT_EQ(Stored("SELECT name || age FROM people WHERE id = 2"), TDataValue("mine241"));
  // Numbers compare as numbers: 2.5 seen is 2.5 stored.
  Edit("score", "2", "2.75", "2.5");
  // Seen text "2.5" matches the stored REAL 2.5 by number.
  EXPECT_EQ(Stored("SELECT score FROM people WHERE id = 2"), TDataValue(2.75));
  // A column that wants last-writer-wins.
  Grid->ShownColumns().Items(Query->FieldByName("age").Index()).ConcurrencyCheck = false;
  Other->Execute("UPDATE people SET age = 77 WHERE id = 2");
  // With ConcurrencyCheck off, the stored 77 replaces the seen 41 without a question.
  Edit("age", "2", "42", "41");
  EXPECT_EQ(Stored("SELECT age FROM people WHERE id = 2"), TDataValue(42));
}

// A deleted key is refused with a message. Malformed events are dropped without a message: no key,
// a key that can't be parsed, an unknown column id 77, a 5000-digit key, or a key with extra
// words.
TEST_F(DBGridEditing, ARowThatIsGoneIsNeverConfusedWithAnother) {
  Other->Execute("DELETE FROM people WHERE id = 2");
  const std::string Reply = Edit("name", "2", "ghost", "bob");
  EXPECT_TRUE(Has(Reply, "not saved: the row no longer exists or no longer belongs to this list.")) << Reply;
  EXPECT_EQ(Stored("SELECT group_concat(id || name) FROM people"), TDataValue("1ann,3cy"));
  // Hostile events: no key, a key of nothing, another column: nothing written, nothing shown.
  const int NameId = Grid->ShownColumns().Items(1).ColID();
  const std::string Name = "C=" + std::to_string(NameId);
  const std::vector<std::vector<std::string>> Hostile = {
      {Name, "V=x", "O=ann"}, {"K=k%", Name, "V=x", "O=ann"}, {"K=1", "C=77", "V=x", "O=ann"},
      {"K=" + std::string(5000, '1'), Name, "V=x", "O=ann"}, {"K=1 OR 1=1", Name, "V=x", "O=ann"}};
  for (const std::vector<std::string>& Lines : Hostile) {
    TZebStrings Params;
    for (const std::string& Line : Lines) Params.Add(Line);
    Grid->GetJSHelper()->HandleEvent("edit", Grid->GridPanel(), Params);
    const std::string Answer = EndRequest();
    NextAjaxRequest();
    EXPECT_FALSE(Has(Answer, "Ext.Msg")) << Lines[0] << ": " << Answer;
  }
  EXPECT_EQ(Stored("SELECT group_concat(id || name) FROM people"), TDataValue("1ann,3cy"));
  // A read-only grid writes nothing.
  Grid->SetReadOnly(true);
  Edit("name", "3", "zed", "cy");
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 3"), TDataValue("cy"));
}

// The action column has no field. The handler records the button and the name under the cursor,
// which shows which record the click moved the cursor to.
TEST_F(DBGridEditing, ActionClicksActOnTheRowClickedOrOnNone) {
  TZebDBGridColumn& Actions = Grid->Columns().Add();
  for (const char* Field : {"id", "name"}) Grid->Columns().Add(Field);
  Actions.ActionColumn.Enabled = true;
  Actions.ActionColumn.AddButton(5, "trash");
  std::vector<std::string> Done;
  Grid->OnColumnActionClick = [&](TZebDBGridColumn&, int ButtonId) {
    Done.push_back(std::to_string(ButtonId) + ":" + Query->FieldByName("name").AsString());
  };
  EndRequest();
  NextAjaxRequest();
  auto Click = [&](const std::string& Key, int Button) {
    TZebStrings Params;
    Params.Add("columnIndex=" + std::to_string(Actions.ColID()));
    Params.Add("buttonId=" + std::to_string(Button));
    Params.Add("rid=1");
    Params.Add("rkey=" + Key);
    Grid->GetJSHelper()->HandleEvent("actionclick", Grid->GridPanel(), Params);
    std::string Reply = EndRequest();
    NextAjaxRequest();
    return Reply;
  };
  // After the descending sort the first row is cy, but key 1 is still ann, so the row clicked is
  // found by key.
  Query->SetSort({{"name", true}});  // cy, bob, ann: record 1 is cy now
  Click("1", 5);
  EXPECT_EQ(Done, std::vector<std::string>{"5:ann"});
  Other->Execute("DELETE FROM people WHERE id = 3");
  const std::string Gone = Click("3", 5);
  EXPECT_TRUE(Has(Gone, "Nothing was done: the row no longer exists")) << Gone;
  // Empty, non-numeric and unknown keys, and an unknown button id, leave the handler uncalled.
  // Done still holds only the first click.
  for (const char* Bad : {"", "x", "k", "999"}) Click(Bad, 5);
  Click("2", 6);  // no such button
  EXPECT_EQ(Done, std::vector<std::string>{"5:ann"});
}

// --- a grid from a stored description ---------------------------------------------------------------

// The root of the description: what a form class would be, with the methods
// its events name.
class TGridHolder : public TComponent {
  // Declares the published-class table that StaticPublished below defines.
  ZEB_PUBLISHED_CLASS(TGridHolder)
 public:
  explicit TGridHolder(TComponent* Owner) : TComponent(Owner) {}
  // Colours every cell of the age column red. The description test looks for this colour in the
  // age column's "_1".
  void GridDrawColumnCell(TObject*, int ACol, TZebCellAttribs& Attribs, TZebDBGridColumn& Column, int) {
    if (Column.FieldName() == "age") Attribs.SetColor(clRed);
  }
  // Records the button id with the column's caption, such as "7:Actions".
  void GridActionClick(TZebDBGridColumn& Column, int ButtonId) {
    Clicks.push_back(std::to_string(ButtonId) + ":" + Column.Title().Caption);
  }
  void GridSelectCell(TObject*, int, int, bool&) { ++Selects; }
  void StringsDrawCell(TObject*, int, int, std::string& Value, TZebCellAttribs&) { Value = "drawn"; }
  std::vector<std::string> Clicks;
  int Selects = 0;
};

// Lists the methods by name so that event lines in a description, like "OnDrawColumnCell =
// GridDrawColumnCell", can be bound. The table is built once, on top of TComponent's own table.
const TPublishedClass& TGridHolder::StaticPublished() {
  using C = TGridHolder;
  static const TPublishedClass Table = TPublishedBuilder<C>(TComponent::StaticPublished())
                                           .Method("GridDrawColumnCell", &C::GridDrawColumnCell)
                                           .Method("GridActionClick", &C::GridActionClick)
                                           .Method("GridSelectCell", &C::GridSelectCell)
                                           .Method("StringsDrawCell", &C::StringsDrawCell)
                                           .Build();
  return Table;
}

// Builds a file database with three people before each test and registers the control classes, so
// a description can name them.
class DBGridDescription : public testing::ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterZebControlClasses();
    // The path uses only the process id, so both tests share it. Each test removes the file before
    // and after it runs.
    Path = (std::filesystem::temp_directory_path() / ("zeb_described_grid_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(Path);
    // The local connection closes at the end of SetUp, and the described connection opens the file
    // on its own.
    TSQLiteDatabase Db(Path);
    Db.Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER)");
    Db.Execute("INSERT INTO people (name, age) VALUES ('Ada', 36), ('Grace', 85), ('Alan', 41)");
  }
  // The form and what it owns are torn down before the file is removed.
  void TearDown() override {
    ControlsTest::TearDown();
    std::filesystem::remove(Path);
  }
  std::string Path;
};

TEST_F(DBGridDescription, EverythingComesFromTheDescription) {
  // The holder is owned by the fixture's form, and the description's objects are created under it.
  auto* Holder = new TGridHolder(Form);
  LoadComponentFromText(*Holder, R"(object Holder: TGridHolder
  object PeopleDb: TSQLiteConnection
    DatabaseName = ')" + Path + R"('
  end
  object People: TSQLiteQuery
    Connection = PeopleDb
    SQL.Strings = (
      'SELECT id, name, age'
      'FROM people')
    Active = True
  end
  object PeopleSource: TDataSource
    DataSet = People
  end
  object Grid: TZebDBGrid
    DataSource = PeopleSource
    WebOptions.Paged = True
    WebOptions.PageSize = 2
    Columns = <
      item
        FieldName = 'name'
        Title.Caption = 'Name'
        Width = 120
      end
      item
        FieldName = 'age'
        ConcurrencyCheck = False
      end
      item
        Title.Caption = 'Actions'
        ActionColumn.Enabled = True
        ActionColumn.Buttons = <
          item
            ButtonId = 7
            IconCls = 'trash'
            Hint = 'Remove'
          end>
      end>
    OnDrawColumnCell = GridDrawColumnCell
    OnColumnActionClick = GridActionClick
    OnSelectCell = GridSelectCell
  end
  object Strings: TZebStringGrid
    OnDrawCell = StringsDrawCell
  end
end)");
  auto* Grid = Holder->FindComponentAs<TZebDBGrid>("Grid");
  auto* Query = Holder->FindComponentAs<TSQLiteQuery>("People");
  ASSERT_TRUE(Grid && Query);
  EXPECT_TRUE(Query->Active());
  EXPECT_EQ(Grid->DataSource(), Holder->FindComponent("PeopleSource"));
  EXPECT_TRUE(Grid->WebOptions().Paged);
  EXPECT_EQ(Grid->WebOptions().PageSize, 2);
  // The nested property also reads back as text through its dotted path.
  EXPECT_EQ(GetPropertyText(*Grid, "WebOptions.PageSize"), "2");
  ASSERT_EQ(Grid->Columns().Count(), 3);
  EXPECT_EQ(Grid->Columns().Items(0).Width(), 120);
  EXPECT_FALSE(Grid->Columns().Items(1).ConcurrencyCheck);
  ASSERT_EQ(Grid->Columns().Items(2).ActionColumn.ButtonCount(), 1);
  EXPECT_EQ(Grid->Columns().Items(2).ActionColumn.Button(0).Hint, "Remove");

  // A page of two rows, keyed, the age cells drawn red by the bound method.
  const std::string Reply = Grid->DataReply(0, 2);
  // The total counts all three rows, although a page holds only two.
  EXPECT_NE(Reply.find(R"("results":3)"), std::string::npos) << Reply;
  // The age column is shown column 1, so the bound GridDrawColumnCell puts its red into "_1".
  EXPECT_NE(Reply.find(R"({"id":1,"0":"Ada","_0":"","1":36,"_1":"{b:'#FF0000'}")"), std::string::npos) << Reply;
  EXPECT_EQ(testing::ReplyRows(Reply), 2);

  // The events run the holder's methods.
  ASSERT_TRUE(Grid->OnColumnActionClick);
  // Calling the bound event runs the holder's method with the column's caption "Actions".
  Grid->OnColumnActionClick(Grid->Columns().Items(2), 7);
  EXPECT_EQ(Holder->Clicks, std::vector<std::string>{"7:Actions"});
  bool CanSelect = true;
  ASSERT_TRUE(Grid->OnSelectCell);
  Grid->OnSelectCell(Grid, 0, 1, CanSelect);
  EXPECT_EQ(Holder->Selects, 1);
  auto* Strings = Holder->FindComponentAs<TZebStringGrid>("Strings");
  ASSERT_TRUE(Strings && Strings->OnDrawCell);
  std::string Value = "x";
  TZebCellAttribs Attribs(true, false);
  // The string grid's event was bound to StringsDrawCell, which replaces the value with "drawn".
  Strings->OnDrawCell(Strings, 1, 1, Value, Attribs);
  EXPECT_EQ(Value, "drawn");
}

// Each faulty description must raise EReadError, and the message must name the faulty token. A
// query given as DataSource "does not fit". A method with the wrong signature is refused by name.
// A page size of 0 is refused.
TEST_F(DBGridDescription, MistakesInTheDescriptionAreReportedWithTheirLine) {
  struct TCase {
    const char* Inner;
    const char* Message;
  } Cases[] = {
      {"object Grid: TZebDBGrid\n DataSource = Nowhere\nend", "Nowhere"},
      {"object Q: TSQLiteQuery\nend\nobject Grid: TZebDBGrid\n DataSource = Q\nend", "does not fit"},
      {"object Grid: TZebDBGrid\n OnColumnActionClick = NoSuchMethod\nend", "NoSuchMethod"},
      {"object Grid: TZebDBGrid\n OnColumnActionClick = GridSelectCell\nend", "GridSelectCell"},
      {"object Grid: TZebDBGrid\n WebOptions.PageSize = 0\nend", "PageSize"},
  };
  for (const TCase& C : Cases) {
    // Each case uses a new holder, which is deleted before the next case.
    auto* Holder = new TGridHolder(Form);
    try {
      LoadComponentFromText(*Holder, std::string("object Holder: TGridHolder\n") + C.Inner + "\nend");
      ADD_FAILURE() << C.Inner;
    } catch (const EReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << C.Inner << ": " << E.what();
    }
    delete Holder;
  }
}

}  // namespace
}  // namespace zeb
