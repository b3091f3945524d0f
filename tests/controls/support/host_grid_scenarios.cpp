// The control host's scenarios for grids and date pickers.

#include "controls/support/host_grid_scenarios.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "components/support/host_app.h"
#include "controls/zeb_date_time_picker.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_string_grid.h"
#include "platform/memory_data_set.h"
#include "platform/sqlite_query.h"

namespace zeb::host {

namespace {

// The button stands at left 600 at the given Top, 120 x 28, and its caption is its own name.
THostButton* Button(THostForm& Form, const std::string& Name, int Top, std::function<void(TObject*)> Click) {
  auto* B = PlaceOnForm<THostButton>(Form, Name, 600, Top, 120, 28);
  B->SetCaption(Name);
  B->OnClick = std::move(Click);
  return B;
}

// A 4 x 6 grid: column 0 and row 0 fixed, cells "A1".., cell (2,3) drawn red.
void StringGridScenario(THostForm& Form) {
  auto* Out = PlaceOnForm<THostBox>(Form, "Out", 20, 260, 500, 30);
  auto* G = PlaceOnForm<TZebStringGrid>(Form, "Grid", 20, 20, 420, 220);
  G->SetColCount(4);
  G->SetRowCount(6);
  G->SetFixedColor(clSilver);
  G->SetOptions({goVertLine, goHorzLine, goEditing});
  // Row 0 gets the titles: columns 1, 2 and 3 are "A", "B" and "C".
  for (int C = 1; C < 4; ++C) G->SetCells(C, 0, std::string(1, static_cast<char>('A' + C - 1)));
  for (int R = 1; R < 6; ++R) {
    G->SetCells(0, R, std::to_string(R));
    // Body cells join the column's title to the row number, so (2,3), the cell drawn red, reads
    // "B2"... no: it reads "B3".
    for (int C = 1; C < 4; ++C) G->SetCells(C, R, G->Cells(C, 0) + std::to_string(R));
  }
  G->OnDrawCell = [](TObject*, int C, int R, std::string&, TZebCellAttribs& A) {
    if (C == 2 && R == 3) A.SetColor(clRed);
  };
  // Reports the selected cell as "select:C,R=text". For example, selecting (2,3) gives
  // "select:2,3=B3".
  G->OnSelectCell = [G, Out](TObject*, int C, int R, bool&) {
    Out->SetText("select:" + std::to_string(C) + "," + std::to_string(R) + "=" + G->Cells(C, R));
  };
  Button(Form, "ShowCell", 20, [G, Out](TObject*) { Out->SetText("cell:" + G->Cells(G->Col(), G->Row())); });
  // In one event, Grow adds row 6, fills a cell in it and changes a cell that already exists.
  Button(Form, "Grow", 60, [G](TObject*) {
    G->SetRowCount(7);
    G->SetCells(1, 6, "new");
    G->SetCells(1, 1, "changed");
  });
}

// The database of one dbgrid page; the file goes with the form.
class TPeopleData : public TComponent {
 public:
  // The pid and a per-process counter make the file name unique for each instance. Any file left
  // over with that name is removed before the database is opened.
  explicit TPeopleData(TComponent* Owner) : TComponent(Owner) {
    static std::atomic<int> Counter{0};
    FPath = (std::filesystem::temp_directory_path() /
             ("zeb_grid_people_" + std::to_string(::getpid()) + "_" + std::to_string(++Counter) + ".db"))
                .string();
    std::filesystem::remove(FPath);
    Db = std::make_unique<TSQLiteDatabase>(FPath);
    // Turns off the syncs that SQLite would otherwise make on each write.
    Db->Execute("PRAGMA synchronous = OFF");
    Db->Execute("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, age INTEGER NOT NULL "
                "CHECK (age BETWEEN 0 AND 150), city TEXT)");
    // A recursive CTE makes 10000 rows. Row i is named with i zero-padded to four digits, has age
    // (i * 37) % 100 and a city picked by i % 3. For example, i 3 gives age 111 % 100 = 11 and
    // Bern. The CHECK keeps every age from 0 to 150.
    Db->Execute("INSERT INTO people (name, age, city) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < 10000) SELECT printf('Person %04d', i), (i * 37) % 100, "
                "CASE i % 3 WHEN 0 THEN 'Bern' WHEN 1 THEN 'Basel' ELSE 'Chur' END FROM n");
    Query = std::make_unique<TSQLiteQuery>(Db.get());
    Query->SetSQL("SELECT id, name, age, city FROM people");
    Query->Open();
    Source = std::make_unique<TDataSource>(Query.get());
  }
  // Teardown runs in the reverse order of construction: the source that uses the query, then the
  // query, then the database, and only after that is the file deleted.
  ~TPeopleData() override {
    Source.reset();
    Query.reset();
    Db.reset();
    std::filesystem::remove(FPath);
  }
  // "name|age" of a person, straight from the table.
  std::string Stored(int Id) {
    // Reads the table directly rather than through Query, so it shows what has been stored
    // whatever the grid's cursor holds. It returns "none" when no row has that id.
    TSQLiteStatement St(*Db, "SELECT name || '|' || age FROM people WHERE id = ?");
    St.Bind(1, TDataValue(Id));
    return St.Step() ? St.Column(0).AsString() : std::string("none");
  }
  std::unique_ptr<TSQLiteDatabase> Db;
  std::unique_ptr<TSQLiteQuery> Query;
  std::unique_ptr<TDataSource> Source;

 private:
  // The path is kept so that the destructor can delete the file.
  std::string FPath;
};

void DBGridScenario(THostForm& Form) {
  auto* Data = new TPeopleData(&Form);
  auto* Out = PlaceOnForm<THostBox>(Form, "Out", 20, 420, 560, 30);
  auto* G = PlaceOnForm<TZebDBGrid>(Form, "People", 20, 20, 560, 380);
  G->SetDataSource(Data->Source.get());
  G->WebOptions().Paged = true;
  G->Columns().Add("id").Title().Caption = "Id";
  G->Columns().Add("name").Title().Caption = "Name";
  G->Columns().Add("age").Title().Caption = "Age";
  G->Columns().Add("city").Title().Caption = "City";
  // The id column, the first one added, cannot be edited.
  G->Columns().Items(0).ReadOnly = true;
  // Sent also when it did not change, so that every click has its answer.
  Button(Form, "Check", 20, [Data, Out](TObject*) {
    Out->SetText("");
    Out->SetText("stored:" + Data->Stored(1));
  });
  Button(Form, "Cursor", 60, [Data, Out](TObject*) {
    // Reports the query's record number and the name of the current record, so tests can follow
    // where the grid has left the cursor.
    Out->SetText("cursor:" + std::to_string(Data->Query->RecNo()) + ":" +
                 Data->Query->FieldByName("name").AsString());
  });
  // Moves the query's cursor from code, outside the grid.
  Button(Form, "Last", 100, [Data](TObject*) { Data->Query->Last(); });
}

// Two names in a memory data set, with their source; they go with the form.
class TTwoNames : public TComponent {
 public:
  // A memory data set with one 20-character string field and two appended rows. The cursor is put
  // back on the first row before the source is attached.
  explicit TTwoNames(TComponent* Owner) : TComponent(Owner), Data(std::make_unique<TMemoryDataSet>()) {
    Data->AddFieldDef("name", ftString, 20);
    Data->CreateDataSet();
    for (const char* Name : {"ann", "bob"}) {
      Data->Append();
      Data->FieldByName("name").SetValue(Name);
      Data->Post();
    }
    Data->First();
    Source = std::make_unique<TDataSource>(Data.get());
  }
  // The source is released before the data set it points to.
  ~TTwoNames() override {
    Source.reset();
    Data.reset();
  }
  std::unique_ptr<TMemoryDataSet> Data;
  std::unique_ptr<TDataSource> Source;
};

// A string grid with a header, its icon from an image list, styled column
// titles and body clicks; a data-set grid of two rows whose action button
// shows the list's icon.
void GridExtrasScenario(THostForm& Form) {
  auto* Out = PlaceOnForm<THostBox>(Form, "Out", 20, 470, 500, 30);
  auto* Icons = new TZebNativeImageList(&Form);
  Icons->SetName("Icons");
  // The list holds a single icon, at index 0, which both the string grid's header and the action
  // button use.
  Icons->AddIconCls("star", ifFontAwesome);
  auto* G = PlaceOnForm<TZebStringGrid>(Form, "Grid", 20, 20, 420, 200);
  G->SetColCount(3);
  G->SetRowCount(2);
  // With no fixed row, the header row comes from the column titles that are shown.
  G->SetFixedRows(0);
  G->SetShowColumnTitles(true);
  G->SetHeaderTitle("People");
  G->SetImages(Icons);
  G->SetImageIndex(0);
  G->Columns().Add().Title().Caption = "Plain";
  TZebGridColumn& Red = G->Columns().Add();
  Red.Title().Caption = "Red";
  Red.Title().Color = clRed;
  TZebGridColumn& Bold = G->Columns().Add();
  Bold.Title().Caption = "Bold";
  Bold.Title().Font().SetStyle({fsBold});
  G->OnBodyClick = [Out](TObject*) { Out->SetText("body:click"); };
  G->OnBodyDblClick = [Out](TObject*) { Out->SetText("body:dblclick"); };
  auto* Names = new TTwoNames(&Form);
  TMemoryDataSet* Data = Names->Data.get();
  auto* D = PlaceOnForm<TZebDBGrid>(Form, "Actions", 20, 240, 420, 200);
  D->SetDataSource(Names->Source.get());
  D->SetImages(Icons);
  D->Columns().Add("name");
  TZebDBGridColumn& Act = D->Columns().Add();
  Act.ActionColumn.Enabled = true;
  // The action column has one button, added with 1 and showing icon 0. The handler reports the Id
  // it receives and the name at the data set's current record.
  Act.ActionColumn.AddButton(1).ImageIndex = 0;
  D->OnColumnActionClick = [Out, Data](TZebDBGridColumn&, int Id) {
    Out->SetText("action:" + std::to_string(Id) + ":" + Data->FieldByName("name").AsString());
  };
}

void PickerScenario(THostForm& Form) {
  auto* Out = PlaceOnForm<THostBox>(Form, "Out", 20, 200, 500, 30);
  auto* Changes = PlaceOnForm<THostBox>(Form, "Changes", 20, 240, 200, 30);
  // Both pickers start on the same leap-day value with a time of day. Only BothPick is switched to
  // tZebDateTime; DatePick keeps its default kind.
  const TDateTime Leap = EncodeDateTime(2024, 2, 29, 13, 45, 0);
  auto* Date = PlaceOnForm<TZebDateTimePicker>(Form, "DatePick", 20, 20, 160, 24);
  Date->SetDateTime(Leap);
  auto* Both = PlaceOnForm<TZebDateTimePicker>(Form, "BothPick", 20, 60, 280, 24);
  Both->SetKind(tZebDateTime);
  Both->SetDateTime(Leap);
  // The counter is held in a shared_ptr so that it outlives this function and every copy of the
  // handler counts on the same int. Changes starts at "changes:0".
  auto Count = std::make_shared<int>(0);
  Changes->SetText("changes:0");
  Date->OnChange = [Count, Changes](TObject*) { Changes->SetText("changes:" + std::to_string(++*Count)); };
  Button(Form, "Show", 20, [Date, Both, Out](TObject*) {
    Out->SetText(DateTimeToISO(Date->DateTime()) + "|" + DateTimeToISO(Both->DateTime()));
  });
  // SetNew and SetGapDay set DatePick's value from code, with no time of day.
  Button(Form, "SetNew", 60, [Date](TObject*) { Date->SetDateTime(EncodeDateTime(2025, 12, 24)); });
  // A day whose midnight some zones skip (America/Santiago moves 00:00 to 01:00).
  Button(Form, "SetGapDay", 100, [Date](TObject*) { Date->SetDateTime(EncodeDateTime(2024, 9, 8)); });
}

}  // namespace

void RegisterGridScenarios() {
  // The static local is initialised only once, so the four scenarios are registered only on the
  // first call.
  static const bool Done = [] {
    SetHostScenario("stringgrid", StringGridScenario);
    SetHostScenario("dbgrid", DBGridScenario);
    SetHostScenario("picker", PickerScenario);
    SetHostScenario("gridextras", GridExtrasScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
