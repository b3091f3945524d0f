// The SQLite data set on a temporary database of 10,000 rows: paging,
// sorting, bookmarks, parameters, edits and writes that fail.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sqlite_query.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

// Each test gets its own database file with a people table of 10,000 generated rows, and the file
// is removed again in TearDown.
class SQLiteQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id plus the test name keeps the files of separate runs and of different tests
    // apart; a leftover file of the same name is removed first, so each test starts from the
    // generated rows only.
    Path = fs::temp_directory_path() /
           ("zeb_sqlite_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    fs::remove(Path);
    Db = std::make_unique<TSQLiteDatabase>(Path.string());
    Db->Execute("PRAGMA synchronous = OFF");  // a scratch file: no need to wait for the disk
    Db->Execute(
        "CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT NOT NULL, email VARCHAR(60) UNIQUE, "
        "age INTEGER, born DATE, score REAL, active BOOLEAN)");
    // Row i (1..10000) gets name 'name'||i, a unique email, age i % 90, born i days after
    // 2000-01-01, score i * 0.5 and active i % 2; for example id 1 is born 2000-01-02 with score
    // 0.5, and age 89 falls on ids 89, 179, ..., 9989.
    Db->Execute(
        "INSERT INTO people (name, email, age, born, score, active) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "SELECT 'name' || i, 'user' || i || '@example.org', i % 90, date('2000-01-01', '+' || i || ' days'), "
        "i * 0.5, i % 2 FROM n");
  }
  // The database is released before its file is removed, so the file is closed when it is deleted.
  void TearDown() override {
    Db.reset();
    fs::remove(Path);
  }
  // A value read straight from the table, past every cache.
  TDataValue Stored(const std::string& sql, const std::vector<TDataValue>& params = {}) {
    TSQLiteStatement st(*Db, sql);
    // The values bind to the statement's parameters in order; the second argument is passed empty.
    st.BindAll(params, {});
    // Only column 0 of the first row is returned; a query with no rows gives a default TDataValue.
    return st.Step() ? st.Column(0) : TDataValue();
  }
  // Opens a query on the fixture's database with the given SELECT; the caller owns it.
  std::unique_ptr<TSQLiteQuery> People(const std::string& sql = "SELECT * FROM people") {
    auto q = std::make_unique<TSQLiteQuery>(Db.get());
    q->SetSQL(sql);
    q->Open();
    return q;
  }

  fs::path Path;
  std::unique_ptr<TSQLiteDatabase> Db;
};

// Field names, types and sizes follow the declared columns: VARCHAR(60) gives size 60, DATE gives
// ftDate, REAL gives ftFloat and BOOLEAN gives ftBoolean.
TEST_F(SQLiteQueryTest, FieldsComeFromTheStatementsColumns) {
  auto q = People();
  ASSERT_EQ(q->FieldCount(), 7);
  struct {
    const char* name;
    TFieldType type;
    int size;
  } expected[] = {{"id", ftInteger, 0},  {"name", ftString, 0}, {"email", ftString, 60}, {"age", ftInteger, 0},
                  {"born", ftDate, 0},   {"score", ftFloat, 0}, {"active", ftBoolean, 0}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(q->Fields(i).FieldName(), expected[i].name);
    EXPECT_EQ(q->Fields(i).DataType(), expected[i].type) << expected[i].name;
    EXPECT_EQ(q->Fields(i).Size(), expected[i].size) << expected[i].name;
  }
  EXPECT_TRUE(q->CanModify());
  EXPECT_EQ(q->UpdateTable(), "people");
  // Row 1 was born one day after 2000-01-01.
  EXPECT_EQ(q->FieldByName("born").DisplayText(), "2000-01-02");
  EXPECT_EQ(q->FieldByName("active").Value(), TDataValue(true));
  EXPECT_EQ(q->FieldByName("score").AsFloat(), 0.5);

  // The computed column has no declared type, and the window function makes the result
  // unmodifiable, so Edit must throw.
  auto e = People("SELECT name, age * 2 AS twice, count(*) OVER () AS total FROM people");
  EXPECT_EQ(e->FieldByName("twice").DataType(), ftInteger);  // from the first row's value
  EXPECT_FALSE(e->CanModify());
  EXPECT_THROW(e->Edit(), EDatabaseError);
}

// Rows are fetched in pages, not all at once, and PagesRead counts the fetches.
TEST_F(SQLiteQueryTest, RecordsAreReadAPageAtATime) {
  auto q = People();
  EXPECT_EQ(q->RecordCount(), 10000);
  // RecordCount does not force every page to be read: only the first page has been fetched.
  EXPECT_EQ(q->PagesRead(), 1);
  q->MoveBy(250);
  EXPECT_EQ(q->RecNo(), 251);
  EXPECT_EQ(q->FieldByName("name").AsString(), "name251");
  // Reaching record 251 required one more page read.
  EXPECT_EQ(q->PagesRead(), 2);
  q->Last();
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 10000);
  // Last fetches the final page directly instead of every page in between.
  EXPECT_EQ(q->PagesRead(), 3);
  q->MoveBy(-1);
  EXPECT_EQ(q->PagesRead(), 3);  // same page, from the cache

  int n = 0;
  bool inOrder = true;
  for (q->First(); !q->Eof(); q->Next()) {
    ++n;
    inOrder = inOrder && q->FieldByName("id").AsInteger() == n;
  }
  EXPECT_EQ(n, 10000);
  EXPECT_TRUE(inOrder);
  // The walk over all 10,000 rows may take at most 100 page reads beyond the three already made.
  EXPECT_LE(q->PagesRead(), 3 + 100);
}

// Values reach SQLite as bound parameters: positional ? and named :pat can be mixed, and a value
// with quotes is matched literally.
TEST_F(SQLiteQueryTest, ParametersAreBoundNeverPasted) {
  auto q = std::make_unique<TSQLiteQuery>(Db.get());
  q->SetSQL("SELECT id, name FROM people WHERE age >= ? AND name LIKE :pat -- trailing comment");
  // SetParams fills the positional ? markers in order; SetParam sets :pat by its name.
  q->SetParams({TDataValue(88)});
  q->SetParam(":pat", "name1%");
  q->Open();
  // ids 1xxx and 1, 10, 100..., with i % 90 in {88, 89}
  EXPECT_EQ(q->RecordCount(), static_cast<int>(Stored("SELECT count(*) FROM people WHERE age >= 88 AND name LIKE 'name1%'").AsInteger()));
  // Guards against both counts being zero, which would make the equality above pass trivially.
  EXPECT_GT(q->RecordCount(), 0);
  // The SQL cannot change while the query is active; Close must come first.
  EXPECT_THROW(q->SetSQL("SELECT 1"), EDatabaseError);  // open
  q->Close();
  // The quoted text is bound as the LIKE pattern, so no name matches it and the WHERE clause is
  // not widened.
  q->SetParam(":pat", "x' OR '1'='1");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 0);

  q->Close();
  q->SetSQL("SELECT * FROM people WHERE id = ?");
  q->SetParams({});
  EXPECT_THROW(q->Open(), EDatabaseError);  // no value for the parameter
  // A failed Open leaves the query closed.
  EXPECT_FALSE(q->Active());
}

// Anything other than a single SELECT is refused before it runs: a second statement, a DELETE,
// empty text and a syntax error all throw.
TEST_F(SQLiteQueryTest, OnlyOneSelectIsAccepted) {
  for (const char* sql : {"SELECT 1; DROP TABLE people", "DELETE FROM people", "", "SELEC nonsense"}) {
    TSQLiteQuery q(Db.get());
    q.SetSQL(sql);
    EXPECT_THROW(q.Open(), EDatabaseError) << sql;
  }
  // The DROP after the semicolon never ran: all rows are still there.
  EXPECT_EQ(Stored("SELECT count(*) FROM people").AsInteger(), 10000);
  // A trailing semicolon and comment after the one SELECT are still accepted.
  auto q = People("SELECT * FROM people;  -- done");
  EXPECT_EQ(q->RecordCount(), 10000);
}

// SetSort takes (column, descending) pairs, and by default the current record stays current after
// the reorder.
TEST_F(SQLiteQueryTest, SortingUsesRealColumnsOnlyAndKeepsTheCurrentRecord) {
  auto q = People();
  q->SetRecNo(5000);
  const TBookmark here = q->GetBookmark();
  // true means descending here, as the age-89 rows come first below.
  q->SetSort({{"age", true}});
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 5000);
  // ages 89 first; equal ages by id, the same way round as the sort (so that
  // the order can be walked in one direction of an index)
  q->First();
  EXPECT_EQ(q->FieldByName("age").AsInteger(), 89);
  // 9989 is the largest id with age 89 (9989 % 90 = 89), so ties on age are also broken by id
  // descending.
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 9989);
  q->Next();
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 9899);
  q->SetRecNo(3333);  // a later page is sorted the same way
  const int64_t age = q->FieldByName("age").AsInteger();
  q->Next();
  // The descending age order holds on later pages too.
  EXPECT_LE(q->FieldByName("age").AsInteger(), age);

  // Only plain names of the query's columns are accepted: an unknown name, a name with a
  // direction, text with quotes and a column number all throw.
  for (const char* bad : {"nope", "age DESC", "name\"; DROP TABLE people; --", "1"})
    EXPECT_THROW(q->SetSort({{bad, false}}), EDatabaseError) << bad;
  // The rejected sort names never reached the SQL: the table is still whole.
  EXPECT_EQ(Stored("SELECT count(*) FROM people").AsInteger(), 10000);

  // Without keeping the current record: the first of the new order.
  q->SetRecNo(5000);
  // With false as the second argument the query moves to record 1 of the new order, and id
  // descending puts 10000 first.
  q->SetSort({{"id", true}}, false);
  EXPECT_EQ(q->RecNo(), 1);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 10000);
  q->SetRecNo(2);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 9999);

  // The bookmark taken before any sort still finds id 5000.
  q->GotoBookmark(here);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 5000);
  q->SetSort({{"NAME", false}});  // names ignore case; name10 < name100 < ...
  q->First();
  // Ascending text order puts name1 first and name10 second, because names compare as text and not
  // as numbers.
  EXPECT_EQ(q->FieldByName("name").AsString(), "name1");
  q->Next();
  EXPECT_EQ(q->FieldByName("name").AsString(), "name10");
}

// Without SetSort, the ORDER BY in the SQL decides the order, and bookmarks and Locate work within
// it.
TEST_F(SQLiteQueryTest, TheQuerysOwnOrderStandsWithoutASort) {
  auto q = People("SELECT id, name, age FROM people ORDER BY age DESC, id DESC");
  // The first record has age 89 and the largest such id.
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 9989);
  q->SetRecNo(777);
  const int64_t id = q->FieldByName("id").AsInteger();
  const TBookmark b = q->GetBookmark();
  q->First();
  // Returning to the bookmark from First restores both the record number and the row.
  q->GotoBookmark(b);
  EXPECT_EQ(q->RecNo(), 777);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), id);
  // Locate moves to a record whose field equals the value and returns true when one exists.
  EXPECT_TRUE(q->Locate("name", "name42"));
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 42);
}

// Bookmarks of a keyed query refer to the row, not to its position.
TEST_F(SQLiteQueryTest, BookmarksFollowTheRecordAcrossSortsAndEdits) {
  auto q = People();
  q->SetRecNo(1234);
  const TBookmark b = q->GetBookmark();
  q->SetSort({{"score", true}});
  q->First();
  q->GotoBookmark(b);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 1234);
  // Score grows with id, so under score descending id 1234 is at position 10000 - 1234 + 1 = 8767.
  EXPECT_EQ(q->RecNo(), 10000 - 1234 + 1);
  // Another record's edit does not invalidate it.
  q->First();
  q->Edit();
  q->FieldByName("name").SetValue("first");
  q->Post();
  // Editing a different row leaves the bookmark usable.
  EXPECT_TRUE(q->BookmarkValid(b));

  // A query without a key has positional bookmarks.
  auto agg = People("SELECT age, count(*) AS n FROM people GROUP BY age");
  agg->SetRecNo(10);
  const TBookmark pos = agg->GetBookmark();
  agg->Last();
  agg->GotoBookmark(pos);
  // Groups are expected in age order, so record 10 is age 9.
  EXPECT_EQ(agg->FieldByName("age").AsInteger(), 9);
  EXPECT_FALSE(agg->CanModify());
}

// Post writes the changes by the primary key with values bound, and the record stays current after
// the sort moves it.
TEST_F(SQLiteQueryTest, EditsAreWrittenBackByKey) {
  auto q = People("SELECT id, name, email, born, active FROM people");
  // Sorted by name ascending.
  q->SetSort({{"name", false}});
  q->Locate("id", 500);
  q->Edit();
  q->FieldByName("name").SetValue("Robert'); DROP TABLE people; --");
  // The checks below expect the DATE column stored as 'YYYY-MM-DD' text and BOOLEAN true stored as
  // 1.
  q->FieldByName("born").SetValue(EncodeDateTime(1999, 12, 31));
  q->FieldByName("active").SetValue(true);
  q->Post();
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 500);  // still on it after the sort moved it
  EXPECT_EQ(q->RecNo(), 1);  // "R" sorts before "n"
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 500").AsString(), "Robert'); DROP TABLE people; --");
  EXPECT_EQ(Stored("SELECT born FROM people WHERE id = 500").AsString(), "1999-12-31");
  EXPECT_EQ(Stored("SELECT active FROM people WHERE id = 500").AsInteger(), 1);

  // Append followed by Post inserts a row; name is required and email must be unique, so both are
  // set.
  q->Append();
  q->FieldByName("name").SetValue("new");
  q->FieldByName("email").SetValue("new@example.org");
  q->Post();
  EXPECT_EQ(q->RecordCount(), 10001);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 10001);  // the key the database gave
  EXPECT_EQ(q->FieldByName("name").AsString(), "new");

  // Delete removes the current row from the table and from the count.
  q->Delete();
  EXPECT_EQ(q->RecordCount(), 10000);
  EXPECT_EQ(Stored("SELECT count(*) FROM people WHERE id = 10001").AsInteger(), 0);
}

// A failed Post leaves the data set in its edit or insert state with the changes kept, and the
// table unchanged.
TEST_F(SQLiteQueryTest, AFailingWriteLosesNothing) {
  auto q = People();
  ASSERT_TRUE(q->Locate("id", 7));
  EXPECT_EQ(q->FieldByName("id").AsInteger(), 7);
  q->Edit();
  q->FieldByName("name").SetValue("changed");
  q->FieldByName("email").SetValue("user8@example.org");  // taken by id 8
  try {
    q->Post();
    FAIL() << "post should fail";
  } catch (const ESQLiteError& e) {
    EXPECT_NE(std::string(e.what()).find("UNIQUE constraint failed: people.email"), std::string::npos) << e.what();
  }
  // The state is still dsEdit, so fields can be corrected and Post retried.
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(q->FieldByName("name").AsString(), "changed");  // the edit is kept for correction
  EXPECT_EQ(Stored("SELECT name FROM people WHERE id = 7").AsString(), "name7");  // the row is not
  q->FieldByName("email").SetValue("seven@example.org");
  q->Post();  // corrected: succeeds
  EXPECT_EQ(Stored("SELECT name || ' ' || email FROM people WHERE id = 7").AsString(), "changed seven@example.org");

  q->Append();  // name is NOT NULL
  q->FieldByName("email").SetValue("nameless@example.org");
  // The missing NOT NULL name makes the insert fail.
  EXPECT_THROW(q->Post(), ESQLiteError);
  EXPECT_EQ(q->State(), dsInsert);
  // Cancel discards the pending insert, so the count stays at 10,000.
  q->Cancel();
  EXPECT_EQ(q->RecordCount(), 10000);
  EXPECT_EQ(Stored("SELECT count(*) FROM people").AsInteger(), 10000);

  // A row deleted behind the data set's back: the edit fails cleanly.
  ASSERT_TRUE(q->Locate("id", 9));
  // The row is removed through the database directly, outside the data set.
  Db->Execute("DELETE FROM people WHERE id = 9");
  q->Edit();
  q->FieldByName("name").SetValue("ghost");
  // Posting an edit of a row that no longer exists throws EDatabaseError.
  EXPECT_THROW(q->Post(), EDatabaseError);
  q->Cancel();
  // Refresh rereads the table and picks up the delete made outside.
  q->Refresh();
  EXPECT_EQ(q->RecordCount(), 9999);
  // and the savepoint left no transaction open behind
  Db->Execute("BEGIN");
  Db->Execute("COMMIT");
}

// A table without a declared primary key is editable only when the query selects its rowid.
TEST_F(SQLiteQueryTest, ARowidTableIsEditedThroughItsRowid) {
  Db->Execute("CREATE TABLE notes (body TEXT)");
  Db->Execute("INSERT INTO notes VALUES ('a'), ('b')");
  auto without = People("SELECT body FROM notes");
  EXPECT_FALSE(without->CanModify());
  // The read-only reason mentions rowid.
  EXPECT_NE(without->ReadOnlyReason().find("rowid"), std::string::npos);
  auto q = People("SELECT rowid, body FROM notes");
  ASSERT_TRUE(q->CanModify()) << q->ReadOnlyReason();
  // The rowid field itself cannot be edited.
  EXPECT_TRUE(q->FieldByName("rowid").ReadOnly());
  q->Last();
  q->Edit();
  q->FieldByName("body").SetValue("B");
  q->Post();
  // The last row is rowid 2, the 'b' inserted second.
  EXPECT_EQ(Stored("SELECT body FROM notes WHERE rowid = 2").AsString(), "B");
}

}  // namespace
}  // namespace zeb
