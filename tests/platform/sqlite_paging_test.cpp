// The SQLite data set's pages at any position in every way of reading them
// (Seek from a known row, Keys in a sorted temporary table, Offset), checked
// against what SQLite itself answers with LIMIT/OFFSET; records read afresh
// by key; writes only over the value the writer saw; the kept record count.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/sqlite_connection.h"
#include "platform/sqlite_query.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;
using TMode = TSQLiteQuery::TReadMode;

constexpr int kRows = 2000;

class SQLitePaging : public ::testing::Test {
 protected:
  void SetUp() override {
    Path = fs::temp_directory_path() /
           ("zeb_paging_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    fs::remove(Path);
    Db = std::make_unique<TSQLiteDatabase>(Path.string());
    Db->Execute("PRAGMA synchronous = OFF");
    // name: indexed and NOT NULL; city: NOT NULL without index (few values);
    // score: nullable.
    Db->Execute("CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT NOT NULL, score REAL)");
    Db->Execute("CREATE INDEX items_name ON items(name)");
    Db->Execute(
        "INSERT INTO items (name, city, score) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < ?1) SELECT printf('item %05d', (i * 7919) % 100003), CASE i % 3 WHEN 0 THEN 'Bern' WHEN 1 THEN "
        "'Basel' ELSE 'Chur' END, CASE WHEN i % 10 = 0 THEN NULL ELSE (i * 37) % 101 END FROM n",
        {TDataValue(kRows)});
  }
  void TearDown() override {
    Db.reset();
    fs::remove(Path);
  }
  std::unique_ptr<TSQLiteQuery> Items(const std::string& sql = "SELECT id, name, city, score FROM items") {
    auto q = std::make_unique<TSQLiteQuery>(Db.get());
    q->SetSQL(sql);
    q->Open();
    return q;
  }
  // The ids of Count rows from Start as SQLite orders them.
  std::vector<int64_t> Truth(const std::string& order, int Start, int Count, const std::string& where = "") {
    TSQLiteStatement st(*Db, "SELECT id FROM items" + where + " ORDER BY " + order + " LIMIT ?1 OFFSET ?2");
    st.BindAll({TDataValue(Count), TDataValue(Start)}, {});
    std::vector<int64_t> ids;
    while (st.Step()) ids.push_back(st.Column(0).AsInteger());
    return ids;
  }
  // The ids the data set shows from record Start on.
  static std::vector<int64_t> Shown(TSQLiteQuery& q, int Start, int Count) {
    std::vector<int64_t> ids;
    if (Start >= q.RecordCount()) return ids;
    q.SetRecNo(Start + 1);
    for (int i = 0; i < Count; ++i) {
      ids.push_back(q.FieldByName("id").AsInteger());
      if (q.RecNo() >= q.RecordCount()) break;
      q.Next();
    }
    return ids;
  }

  fs::path Path;
  std::unique_ptr<TSQLiteDatabase> Db;
};

TEST_F(SQLitePaging, TheWayOfReadingFollowsTheOrderAndItsIndex) {
  struct TCase {
    const char* sql;
    std::vector<TSortField> sort;
    TMode mode;
  } cases[] = {
      {"SELECT id, name, city, score FROM items", {}, TMode::Seek},                 // the key's order
      {"SELECT id, name, city, score FROM items", {{"id", true}}, TMode::Seek},     // the key, descending
      {"SELECT id, name, city, score FROM items", {{"name", false}}, TMode::Seek},  // an index, NOT NULL
      {"SELECT id, name, city, score FROM items", {{"name", true}}, TMode::Seek},
      {"SELECT id, name, city, score FROM items", {{"city", false}}, TMode::Keys},  // no index
      {"SELECT id, name, city, score FROM items", {{"score", false}}, TMode::Keys},  // NULLs
      {"SELECT id, name, city, score FROM items", {{"name", false}, {"city", true}}, TMode::Keys},  // two ways
      {"SELECT id, name FROM items ORDER BY name DESC", {}, TMode::Offset},        // its own order stands
      {"SELECT id, name FROM items ORDER BY name DESC", {{"id", false}}, TMode::Seek},
      {"SELECT name, count(*) AS n FROM items GROUP BY name", {{"name", false}}, TMode::Offset},  // no key
  };
  for (const TCase& c : cases) {
    auto q = Items(c.sql);
    q->SetSort(c.sort);
    EXPECT_EQ(q->ReadMode(), c.mode) << c.sql << " sorted by " << (c.sort.empty() ? "-" : c.sort[0].FieldName);
  }
}

TEST_F(SQLitePaging, EveryPageMatchesSQLitesOwnOrderInEveryMode) {
  struct TCase {
    std::vector<TSortField> sort;
    const char* order;  // the same order for the reference query
  } cases[] = {
      {{}, "id"},
      {{{"id", true}}, "id DESC"},
      {{{"name", false}}, "name, id"},
      {{{"name", true}}, "name DESC, id DESC"},
      {{{"city", false}}, "city, id"},
      {{{"city", true}}, "city DESC, id DESC"},
      {{{"score", false}}, "score, id"},
      {{{"score", true}}, "score DESC, id DESC"},
  };
  // Neighbouring pages both ways, jumps, the last (partial) page, the start.
  const std::pair<int, int> reads[] = {{0, 100},    {100, 100}, {200, 100}, {100, 100}, {1950, 100},
                                       {1900, 100}, {1000, 37}, {1037, 100}, {963, 37},  {0, 100},
                                       {1999, 5},   {512, 64},  {1500, 100}, {1400, 100}};
  for (const TCase& c : cases) {
    auto q = Items();
    q->SetSort(c.sort);
    ASSERT_EQ(q->RecordCount(), kRows);
    for (auto [start, count] : reads) {
      const auto expected = Truth(c.order, start, count);
      EXPECT_EQ(Shown(*q, start, count), expected) << c.order << " at " << start;
    }
  }
  // Another page size of the data set (pages not aligned with the reads).
  auto q = std::make_unique<TSQLiteQuery>(Db.get());
  q->SetSQL("SELECT id, name, city, score FROM items");
  q->SetPageSize(33);
  q->Open();
  q->SetSort({{"name", true}});
  for (auto [start, count] : reads) EXPECT_EQ(Shown(*q, start, count), Truth("name DESC, id DESC", start, count));
}

TEST_F(SQLitePaging, PositionsOfKeysInEveryMode) {
  for (const std::vector<TSortField>& sort : std::vector<std::vector<TSortField>>{
           {}, {{"name", false}}, {{"city", true}}, {{"score", false}}}) {
    auto q = Items();
    q->SetSort(sort);
    q->SetRecNo(1234);
    const TBookmark b = q->GetBookmark();
    const int64_t id = q->FieldByName("id").AsInteger();
    q->SetRecNo(3);  // the page with record 1234 goes from the cache
    q->Last();
    q->First();
    q->GotoBookmark(b);
    EXPECT_EQ(q->RecNo(), 1234);
    EXPECT_EQ(q->FieldByName("id").AsInteger(), id);
  }
}

TEST_F(SQLitePaging, ARecordIsReadAfreshByItsKey) {
  auto q = Items();
  ASSERT_TRUE(q->Locate("id", 5));
  const TBookmark five = q->GetBookmark();
  // Another program changes it; the cached page does not know.
  TSQLiteDatabase other(Path.string());
  other.Execute("UPDATE items SET name = 'renamed' WHERE id = 5");
  EXPECT_NE(q->FieldByName("name").AsString(), "renamed");
  TRecordImage image;
  ASSERT_TRUE(q->ReadRecord(five, image));
  EXPECT_EQ(image.Values[1], TDataValue("renamed"));
  EXPECT_EQ(image.Stored[1], TDataValue("renamed"));
  // GotoKey moves there with what is stored now.
  q->First();
  ASSERT_TRUE(q->GotoKey(five));
  EXPECT_EQ(q->FieldByName("name").AsString(), "renamed");
  // Gone: deleted, or no longer matching the query's conditions.
  other.Execute("DELETE FROM items WHERE id = 6");
  EXPECT_FALSE(q->ReadRecord(TBookmark{{TDataValue(6)}}, image));
  auto bern = Items("SELECT id, name, city FROM items WHERE city = 'Bern'");
  ASSERT_TRUE(bern->Locate("id", 3));
  const TBookmark three = bern->GetBookmark();
  other.Execute("UPDATE items SET city = 'Basel' WHERE id = 3");
  EXPECT_FALSE(bern->ReadRecord(three, image));
  EXPECT_FALSE(bern->GotoKey(three));
  EXPECT_EQ(bern->FieldByName("id").AsInteger(), 3);  // the cursor stayed
}

TEST_F(SQLitePaging, AWriteHappensOnlyOverTheValueTheWriterSaw) {
  auto q = Items();
  ASSERT_TRUE(q->Locate("id", 10));
  TRecordImage seen;
  ASSERT_TRUE(q->GotoKey(q->GetBookmark(), &seen));
  TSQLiteDatabase other(Path.string());
  // Unchanged: written.
  q->Edit();
  q->FieldByName("name").SetValue("mine");
  q->ExpectStored(1, seen.Stored[1]);
  q->Post();
  EXPECT_EQ(q->FieldByName("name").AsString(), "mine");
  // Changed by another writer after it was read: refused, nothing written.
  ASSERT_TRUE(q->GotoKey(q->GetBookmark(), &seen));
  other.Execute("UPDATE items SET name = 'theirs' WHERE id = 10");
  q->Edit();
  q->FieldByName("name").SetValue("mine again");
  q->ExpectStored(1, seen.Stored[1]);
  try {
    q->Post();
    FAIL() << "the write went over another writer's value";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), kRecordChangedMessage);
  }
  q->Cancel();
  {
    TSQLiteStatement st(other, "SELECT name FROM items WHERE id = 10");
    st.Step();
    EXPECT_EQ(st.Column(0).AsString(), "theirs");
  }
  // Another field changed meanwhile does not matter.
  ASSERT_TRUE(q->GotoKey(q->GetBookmark(), &seen));
  other.Execute("UPDATE items SET city = 'Thun' WHERE id = 10");
  q->Edit();
  q->FieldByName("name").SetValue("mine at last");
  q->ExpectStored(1, seen.Stored[1]);
  q->Post();
  EXPECT_EQ(q->FieldByName("name").AsString(), "mine at last");
}

TEST_F(SQLitePaging, TheCountIsKeptAndFollowsTheWritesMadeHere) {
  auto q = Items("SELECT id, name, city FROM items WHERE city = 'Bern'");
  const int bern = kRows / 3;
  EXPECT_EQ(q->RecordCount(), bern);
  // An update that takes the row out of the query's rows.
  q->Edit();
  q->FieldByName("city").SetValue("Basel");
  q->Post();
  EXPECT_EQ(q->RecordCount(), bern - 1);
  // An insert that matches, one that does not.
  q->Append();
  q->FieldByName("name").SetValue("new");
  q->FieldByName("city").SetValue("Bern");
  q->Post();
  EXPECT_EQ(q->RecordCount(), bern);
  q->Append();
  q->FieldByName("name").SetValue("elsewhere");
  q->FieldByName("city").SetValue("Chur");
  q->Post();
  EXPECT_EQ(q->RecordCount(), bern);
  ASSERT_TRUE(q->Locate("name", "new"));
  q->Delete();
  EXPECT_EQ(q->RecordCount(), bern - 1);
  // Changes made elsewhere show after a Refresh.
  Db->Execute("INSERT INTO items (name, city) VALUES ('x', 'Bern'), ('y', 'Bern')");
  EXPECT_EQ(q->RecordCount(), bern - 1);
  q->Refresh();
  EXPECT_EQ(q->RecordCount(), bern + 1);
}

TEST_F(SQLitePaging, AnUnindexedOrderIsSortedAgainWhenAWriteMovesARow) {
  auto q = Items();
  q->SetSort({{"city", false}});
  ASSERT_EQ(q->ReadMode(), TMode::Keys);
  EXPECT_EQ(Shown(*q, 0, 50), Truth("city, id", 0, 50));
  // "Basel" rows first: move the first one to the end.
  q->First();
  const int64_t moved = q->FieldByName("id").AsInteger();
  q->Edit();
  q->FieldByName("city").SetValue("Zug");
  q->Post();
  EXPECT_EQ(q->RecNo(), kRows);
  EXPECT_EQ(q->FieldByName("id").AsInteger(), moved);
  for (int start : {0, 660, kRows - 40}) EXPECT_EQ(Shown(*q, start, 40), Truth("city, id", start, 40)) << start;
}

TEST_F(SQLitePaging, AConnectionComponentOpensItsFileForItsQueries) {
  TComponent owner;
  auto* connection = new TSQLiteConnection(&owner);
  connection->SetDatabaseName(Path.string());
  auto* q = new TSQLiteQuery(&owner);
  q->SetConnection(connection);
  q->SetSQL("SELECT id, name FROM items");
  EXPECT_FALSE(connection->Connected());
  q->Open();
  EXPECT_TRUE(connection->Connected());
  EXPECT_EQ(q->RecordCount(), kRows);
  // Closing the connection closes its queries first; so does freeing it.
  connection->SetConnected(false);
  EXPECT_FALSE(q->Active());
  q->Open();
  delete connection;
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(q->Connection(), nullptr);
  EXPECT_THROW(q->Open(), EDatabaseError);
  // A relative name is taken from the executable's folder.
  TSQLiteConnection relative;
  relative.SetDatabaseName("data/x.db");
  EXPECT_EQ(relative.FileName().substr(relative.FileName().size() - 10), "/data/x.db");
  EXPECT_EQ(relative.FileName()[0], '/');
}

}  // namespace
}  // namespace zeb
