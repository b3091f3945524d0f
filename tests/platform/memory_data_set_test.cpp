// The data set cursor, editing and notifications, on the in-memory store.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/data_source.h"
#include "platform/memory_data_set.h"

namespace zeb {
namespace {

// The shape of the server monitor's session list.
void DefineSessions(TMemoryDataSet& ds) {
  // The true on session_id makes it required, so a post without it is refused, as the bare Append
  // further down shows; 30 is the character limit SetValue cuts to.
  ds.AddFieldDef("session_id", ftString, 30, true);
  ds.AddFieldDef("ip_address", ftString, 20);
  ds.AddFieldDef("active_time", ftDateTime);
  ds.AddFieldDef("idle_secs", ftInteger);
  ds.AddFieldDef("server_monitor", ftBoolean);
  // The trailing true makes the index unique, so a post that gives two records the same session_id
  // throws; SetIndexName selects it to order records by id.
  ds.AddIndex("sessIndex", "session_id", true);
}

void AddSession(TMemoryDataSet& ds, const std::string& id, int idle) {
  ds.Append();
  ds.FieldByName("session_id").SetValue(id);
  ds.FieldByName("idle_secs").SetValue(idle);
  ds.Post();
}

// Lists the ids in the current order, then returns to the record the caller was on, so tests can
// check order without losing their position.
std::vector<std::string> Ids(TMemoryDataSet& ds) {
  std::vector<std::string> out;
  TBookmark here = ds.GetBookmark();
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("session_id").AsString());
  if (!here.Empty()) ds.GotoBookmark(here);
  return out;
}

TEST(MemoryDataSet, CursorFlagsFollowTheDesktopRules) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  EXPECT_THROW(ds.First(), EDatabaseError);  // closed
  ds.CreateDataSet();
  // An open set with no records is at both ends at once and has record number 0.
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_TRUE(ds.FieldByName("session_id").IsNull());
  for (int i = 0; i < 3; ++i) AddSession(ds, "S" + std::to_string(i), i);
  ASSERT_EQ(ds.RecordCount(), 3);
  ds.First();
  EXPECT_TRUE(ds.Bof());
  EXPECT_FALSE(ds.Eof());
  ds.Next();
  EXPECT_FALSE(ds.Bof());
  // Record numbers count from 1, so First then Next lands on record 2.
  EXPECT_EQ(ds.RecNo(), 2);
  ds.Next();
  EXPECT_FALSE(ds.Eof());  // on the last record, not past it
  ds.Next();
  // A Next past the last record sets Eof but leaves the cursor, and RecNo, on record 3.
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 3);
  // MoveBy stops at the first record and returns the distance actually moved: asked for -5 from
  // record 3, it moves only -2.
  EXPECT_EQ(ds.MoveBy(-5), -2);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
  // A record number past the end lands on the last record instead of throwing.
  ds.SetRecNo(99);
  EXPECT_EQ(ds.RecNo(), 3);
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldByName("SESSION_ID").AsString(), "S2");  // names ignore case
  EXPECT_THROW(ds.FieldByName("nope"), EDatabaseError);
}

TEST(MemoryDataSet, AFailedPostKeepsTheStoreAndTheEdit) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  ds.CreateDataSet();
  AddSession(ds, "A", 1);
  AddSession(ds, "B", 2);
  ds.First();
  ds.Edit();
  ds.FieldByName("session_id").SetValue("B");  // duplicate key of the unique index
  ds.FieldByName("idle_secs").SetValue(99);
  EXPECT_THROW(ds.Post(), EDatabaseError);
  // A refused post leaves the set in edit state with every edited value kept, so the caller can
  // correct it or cancel.
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_EQ(ds.FieldByName("idle_secs").AsInteger(), 99);  // the edit is still there
  // Cancel brings back the stored values of both fields, including the one whose change alone was
  // valid.
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("session_id").AsString(), "A");
  EXPECT_EQ(ds.FieldByName("idle_secs").AsInteger(), 1);
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"A", "B"}));

  ds.Append();  // required field missing
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(ds.State(), dsInsert);
  // A record not yet posted has no record number, shown as -1.
  EXPECT_EQ(ds.RecNo(), -1);
  ds.Cancel();
  // Cancelling the refused insert drops it, so only the two posted records remain.
  EXPECT_EQ(ds.RecordCount(), 2);
}

TEST(MemoryDataSet, ValuesAreCheckedAndConvertedForTheirField) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  ds.AddFieldDef("n", ftAutoInc);
  ds.CreateDataSet();
  EXPECT_THROW(ds.FieldByName("idle_secs").SetValue(1), EDatabaseError);  // not editing
  ds.Append();
  ds.FieldByName("session_id").SetValue(std::string(40, 'x'));  // cut at the field's 30 characters
  EXPECT_EQ(ds.FieldByName("session_id").AsString().size(), 30u);
  // The limit counts characters, not bytes. This text is 22 characters: one two-byte character, 19
  // y's and zz. It is cut to 20, keeping the two-byte character and the 19 y's.
  ds.FieldByName("ip_address").SetValue("\xC3\xA9" + std::string(19, 'y') + "zz");  // 22 characters
  EXPECT_EQ(ds.FieldByName("ip_address").AsString(), "\xC3\xA9" + std::string(19, 'y'));
  // Text is converted to the field's type: "42" is stored as a 64-bit integer.
  ds.FieldByName("idle_secs").SetValue("42");
  EXPECT_EQ(ds.FieldByName("idle_secs").Value(), TDataValue(int64_t{42}));
  EXPECT_THROW(ds.FieldByName("idle_secs").SetValue("4x"), EDataValueError);
  EXPECT_THROW(ds.FieldByName("n").SetValue(5), EDatabaseError);  // auto-increment is read-only
  ds.FieldByName("active_time").SetValue("2024-02-29 13:45:10");
  ds.FieldByName("server_monitor").SetValue("TRUE");
  ds.Post();
  // The auto-increment field gets its value on the post, 1 for the first record.
  EXPECT_EQ(ds.FieldByName("n").AsInteger(), 1);
  // The date-time text is parsed on the way in and shown again in the same form; the boolean text
  // TRUE displays as True.
  EXPECT_EQ(ds.FieldByName("active_time").DisplayText(), "2024-02-29 13:45:10");
  EXPECT_EQ(ds.FieldByName("server_monitor").DisplayText(), "True");
}

// Values a field can never hold are refused, whichever way they come.
TEST(MemoryDataSet, NonNumbersAndBrokenTextAreNeverStored) {
  TMemoryDataSet ds;
  ds.AddFieldDef("f", ftFloat);
  ds.AddFieldDef("s", ftString, 20);
  ds.AddFieldDef("m", ftMemo);
  ds.CreateDataSet();
  ds.Append();
  const TDataValue refused[] = {TDataValue(std::numeric_limits<double>::quiet_NaN()),
                                TDataValue(std::numeric_limits<double>::infinity()),
                                TDataValue(-std::numeric_limits<double>::infinity()), TDataValue("inf"),
                                TDataValue("NaN"), TDataValue("1e999")};
  // NaN and both infinities are refused, given as doubles or as text; 1e999 is refused because it
  // overflows a double.
  for (const TDataValue& v : refused) EXPECT_THROW(ds.FieldByName("f").SetValue(v), EDataValueError) << v;
  // None of these byte strings is valid UTF-8; the string field refuses them as text and the memo
  // field refuses them as a blob.
  for (const char* broken : {"\xFF", "a\xC3", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"}) {
    EXPECT_THROW(ds.FieldByName("s").SetValue(broken), EDataValueError) << broken;
    EXPECT_THROW(ds.FieldByName("m").SetValue(TBlob{broken}), EDataValueError) << broken;
  }
  ds.FieldByName("f").SetValue(1e300);
  ds.FieldByName("s").SetValue("\xEF\xBF\xBD ok \xF0\x9F\x98\x80");
  ds.Post();
  EXPECT_EQ(ds.FieldByName("f").AsFloat(), 1e300);
  // Every memo write above was refused, so m is still null after the post.
  EXPECT_TRUE(ds.FieldByName("m").IsNull());
}

// Keys by field values survive a refill; row ids do not.
TEST(MemoryDataSet, KeyFieldsKeepARowsKeyAcrossARefill) {
  // With the empty key list, bookmarks are row ids; with session_id, a bookmark is the row's key
  // value.
  for (const char* keys : {"", "session_id"}) {
    TMemoryDataSet ds;
    DefineSessions(ds);
    ds.SetKeyFields(keys);
    ds.CreateDataSet();
    AddSession(ds, "A", 1);
    AddSession(ds, "B", 2);
    ASSERT_TRUE(ds.Locate("session_id", "B"));
    const TBookmark b = ds.GetBookmark();
    ds.EmptyDataSet();
    AddSession(ds, "B", 3);
    AddSession(ds, "A", 4);
    ds.First();
    // After the refill, the old row-id bookmark finds nothing, while the key bookmark finds the
    // new B row.
    EXPECT_EQ(ds.GotoKey(b), *keys != 0) << keys;
    if (*keys) {
      EXPECT_EQ(b, TBookmark{{TDataValue("B")}});
      EXPECT_EQ(ds.FieldByName("idle_secs").AsInteger(), 3);
    }
    EXPECT_THROW(ds.SetKeyFields("ip_address"), EDatabaseError);  // open
  }
  TMemoryDataSet bad;
  DefineSessions(bad);
  bad.SetKeyFields("nope");
  // An unknown key field is accepted by SetKeyFields and refused only when the data set opens.
  EXPECT_THROW(bad.CreateDataSet(), EDatabaseError);
}

// A write over a value that changed since the writer read it is refused.
TEST(MemoryDataSet, AnExpectedValueThatChangedRefusesTheWrite) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  ds.CreateDataSet();
  AddSession(ds, "A", 1);
  TRecordImage seen;
  // GotoKey with a record image also fills Stored with what the record holds now, here idle_secs
  // 1.
  ASSERT_TRUE(ds.GotoKey(ds.GetBookmark(), &seen));
  const int idle = ds.FieldByName("idle_secs").Index();
  ds.Edit();
  ds.FieldByName("idle_secs").SetValue(2);
  ds.Post();  // another writer
  ds.Edit();
  ds.FieldByName("idle_secs").SetValue(3);
  // The post must still find idle_secs stored as the 1 read earlier; it is now 2, so the post is
  // refused.
  ds.ExpectStored(idle, seen.Stored[static_cast<std::size_t>(idle)]);
  EXPECT_THROW(ds.Post(), EDatabaseError);
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName("idle_secs").AsInteger(), 2);
  EXPECT_THROW(ds.ExpectStored(idle, TDataValue(2)), EDatabaseError);  // not editing
}

TEST(MemoryDataSet, SortingAndIndexesKeepTheCurrentRecordAndBookmarks) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  ds.CreateDataSet();
  // Appended as C, A, D, B, which is also the order shown with no index or sort.
  for (auto [id, idle] : std::vector<std::pair<std::string, int>>{{"C", 5}, {"A", 7}, {"D", 1}, {"B", 7}})
    AddSession(ds, id, idle);
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"C", "A", "D", "B"}));
  ds.Locate("session_id", "D");
  const TBookmark d = ds.GetBookmark();
  // Choosing the index keeps the cursor on D, which becomes record 4 in id order.
  ds.SetIndexName("sessIndex");
  EXPECT_EQ(ds.FieldByName("session_id").AsString(), "D");
  EXPECT_EQ(ds.RecNo(), 4);
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"A", "B", "C", "D"}));
  // The true asks for descending order: idle times 7, 7, 5, 1 give A, B, C, D, with A before B as
  // appended.
  ds.SetSort({{"idle_secs", true}});  // equal keys keep append order
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"A", "B", "C", "D"}));
  // Idle times ascending, ties broken by id descending: D (1), C (5), then B and A (both 7).
  ds.SetSort({{"idle_secs", false}, {"session_id", true}});
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"D", "C", "B", "A"}));
  EXPECT_THROW(ds.SetSort({{"missing", false}}), EDatabaseError);
  // The bookmark taken before the index and both sorts still finds D.
  ds.GotoBookmark(d);
  EXPECT_EQ(ds.FieldByName("session_id").AsString(), "D");

  // An edit moves the record to its sorted place and stays on it.
  ds.Edit();
  // Under the last sort, idle 100 moves D from first to last place, record 4, and the cursor
  // follows it.
  ds.FieldByName("idle_secs").SetValue(100);
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 4);
  EXPECT_EQ(ds.FieldByName("session_id").AsString(), "D");
  ds.SetSort({});
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"C", "A", "D", "B"}));

  // Deleting D moves the cursor to the record after it in the current order, B.
  ds.Delete();  // D
  EXPECT_FALSE(ds.BookmarkValid(d));
  EXPECT_THROW(ds.GotoBookmark(d), EDatabaseError);
  EXPECT_EQ(ds.FieldByName("session_id").AsString(), "B");  // the next record
  EXPECT_FALSE(ds.Locate("session_id", "D"));
  // A value that cannot be converted to the field's type finds nothing rather than throwing, and
  // the cursor stays on B.
  EXPECT_FALSE(ds.Locate("idle_secs", "not a number"));
  EXPECT_EQ(ds.FieldByName("session_id").AsString(), "B");
  ds.EmptyDataSet();
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_THROW(ds.Delete(), EDatabaseError);
}

TEST(MemoryDataSet, InsertGoesBeforeTheCurrentRecordWithoutAnOrder) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  ds.CreateDataSet();
  AddSession(ds, "A", 0);
  AddSession(ds, "C", 0);
  ds.Last();
  // With no index or sort, Insert puts the new record before the current one, C, so B becomes
  // record 2.
  ds.Insert();
  ds.FieldByName("session_id").SetValue("B");
  ds.Post();
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_EQ(Ids(ds), (std::vector<std::string>{"A", "B", "C"}));
}

// Logs each notification the link receives, by name, so tests can compare the exact sequence.
class TRecordingLink : public TDataLink {
 public:
  std::vector<std::string> Events;

 protected:
  void ActiveChanged() override { Events.push_back("active"); }
  void DataSetChanged() override { Events.push_back("changed"); }
  void DataSetScrolled(int distance) override { Events.push_back("scroll " + std::to_string(distance)); }
  void RecordChanged(TField* f) override { Events.push_back("field " + (f ? f->FieldName() : "-")); }
  void StateChanged() override { Events.push_back("state"); }
};

TEST(MemoryDataSet, DataSourcesHearEveryChangeUnlessControlsAreDisabled) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  TDataSource source(&ds);
  TRecordingLink link;
  link.SetDataSource(&source);
  int dataChanges = 0;
  source.OnDataChange = [&](TDataSource&, TField*) { ++dataChanges; };
  // Drops whatever attaching to the closed set logged, so only the events of opening are checked.
  link.Events.clear();
  ds.CreateDataSet();
  EXPECT_TRUE(link.Active());
  EXPECT_EQ(link.Events, (std::vector<std::string>{"active", "state"}));
  link.Events.clear();
  AddSession(ds, "A", 1);
  // Append reports a state change and a data change, each SetValue reports its field, and Post
  // reports a state change and a data change again.
  EXPECT_EQ(link.Events, (std::vector<std::string>{"state", "changed", "field session_id", "field idle_secs",
                                                   "state", "changed"}));
  AddSession(ds, "B", 2);
  link.Events.clear();
  ds.First();
  ds.Next();
  ds.Next();  // already on the last record: no scroll
  // First from record 2 scrolls by -1 and Next by 1; the distance is the number of records moved.
  EXPECT_EQ(link.Events, (std::vector<std::string>{"scroll -1", "scroll 1"}));
  link.Events.clear();
  // Disabling nests: the loop's scrolls go unreported, the first EnableControls still reports
  // nothing, and only the one matching the first DisableControls sends a single changed.
  ds.DisableControls();
  ds.DisableControls();
  for (ds.First(); !ds.Eof(); ds.Next()) {
  }
  ds.EnableControls();
  EXPECT_TRUE(link.Events.empty());
  ds.EnableControls();
  EXPECT_EQ(link.Events, (std::vector<std::string>{"changed"}));
  EXPECT_GT(dataChanges, 0);

  // Either side may go first.
  {
    TMemoryDataSet shortLived;
    DefineSessions(shortLived);
    source.SetDataSet(&shortLived);
    shortLived.CreateDataSet();
  }
  // Freeing a data set detaches each source on it, so that source's links are no longer active.
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  auto other = std::make_unique<TDataSource>(&ds);
  TRecordingLink second;
  second.SetDataSource(other.get());
  other.reset();
  EXPECT_EQ(second.DataSource(), nullptr);
  ds.First();  // no source left to call
}

TEST(MemoryDataSet, ReopeningKeepsFieldObjectsAndTheirSettings) {
  TMemoryDataSet ds;
  DefineSessions(ds);
  ds.CreateDataSet();
  TField* active = &ds.FieldByName("active_time");
  active->SetDisplayLabel("Active Time");
  active->OnGetText = [](const TField& f) { return f.IsNull() ? std::string("-") : std::string("set"); };
  ds.Close();
  EXPECT_TRUE(active->IsNull());
  ds.CreateDataSet();
  // Reopening reuses the same field object, with its label and text handler.
  EXPECT_EQ(&ds.FieldByName("active_time"), active);
  EXPECT_EQ(active->DisplayName(), "Active Time");
  // OnGetText decides the display text; the reopened field is null, so it gives -.
  EXPECT_EQ(active->DisplayText(), "-");
  EXPECT_EQ(ds.FieldByName("ip_address").DisplayName(), "ip_address");
}

// A handler (the data set's own, or a source's) that frees the data set
// ends the operation that ran it: nothing of the data set is touched after
// (the sanitizer build sees any touch).
TEST(MemoryDataSet, AHandlerThatFreesTheDataSetEndsTheOperationThatRanIt) {
  using TFree = std::function<void(TDataSet&)>;
  struct TCase {
    const char* Name;
    // Sets the handler (Free frees the data set) and runs the operation.
    std::function<void(TMemoryDataSet& ds, TDataSource& source, const TFree& Free)> Run;
  };
  const TCase Cases[] = {
      {"AfterScroll in Next", [](auto& ds, auto&, const TFree& Free) { ds.AfterScroll = Free; ds.Next(); }},
      {"AfterScroll in SetRecNo", [](auto& ds, auto&, const TFree& Free) { ds.AfterScroll = Free; ds.SetRecNo(3); }},
      {"AfterScroll in Last", [](auto& ds, auto&, const TFree& Free) { ds.AfterScroll = Free; ds.Last(); }},
      {"AfterScroll in First",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Last();
         ds.AfterScroll = Free;
         ds.First();
       }},
      {"AfterScroll in GotoBookmark",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Last();
         const TBookmark Last = ds.GetBookmark();
         ds.First();
         ds.AfterScroll = Free;
         ds.GotoBookmark(Last);
       }},
      {"AfterScroll in GotoKey",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Last();
         const TBookmark Last = ds.GetBookmark();
         ds.First();
         ds.AfterScroll = Free;
         // The bookmark exists, but the move frees the data set, and GotoKey is expected to answer
         // false.
         EXPECT_FALSE(ds.GotoKey(Last));
       }},
      {"AfterScroll in Locate",
       [](auto& ds, auto&, const TFree& Free) {
         ds.AfterScroll = Free;
         // Record s3 exists, yet Locate is expected to answer false because its scroll frees the
         // data set.
         EXPECT_FALSE(ds.Locate("session_id", TDataValue("s3")));
       }},
      {"a source's OnDataChange in Next",
       [](auto& ds, auto& source, const TFree& Free) {
         source.OnDataChange = [Free, &ds](TDataSource&, TField*) { Free(ds); };
         ds.Next();
       }},
      {"a source's OnStateChange in Edit",
       [](auto& ds, auto& source, const TFree& Free) {
         source.OnStateChange = [Free, &ds](TDataSource&) { Free(ds); };
         ds.Edit();
       }},
      {"BeforePost in Post",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Edit();
         ds.FieldByName("idle_secs").SetValue(9);
         ds.BeforePost = Free;
         ds.Post();
       }},
      {"AfterPost in Post",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Edit();
         ds.FieldByName("idle_secs").SetValue(9);
         ds.AfterPost = Free;
         ds.Post();
       }},
      {"AfterPost in the move that posts",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Edit();
         ds.FieldByName("idle_secs").SetValue(9);
         ds.AfterPost = Free;
         // Next while editing posts the edit first, so AfterPost runs inside Next.
         ds.Next();
       }},
      {"BeforeDelete in Delete", [](auto& ds, auto&, const TFree& Free) { ds.BeforeDelete = Free; ds.Delete(); }},
      {"AfterDelete in Delete", [](auto& ds, auto&, const TFree& Free) { ds.AfterDelete = Free; ds.Delete(); }},
      {"BeforeClose in Close", [](auto& ds, auto&, const TFree& Free) { ds.BeforeClose = Free; ds.Close(); }},
      {"AfterOpen in Open",
       [](auto& ds, auto&, const TFree& Free) {
         ds.Close();
         ds.AfterOpen = Free;
         ds.Open();
       }},
      {"a source's OnDataChange when controls are enabled again",
       [](auto& ds, auto& source, const TFree& Free) {
         ds.DisableControls();
         ds.Next();
         source.OnDataChange = [Free, &ds](TDataSource&, TField*) { Free(ds); };
         // The notification held back by DisableControls is sent here, and its handler frees the
         // set.
         ds.EnableControls();
       }},
  };
  for (const TCase& C : Cases) {
    auto* ds = new TMemoryDataSet();
    DefineSessions(*ds);
    ds->CreateDataSet();
    // Four records, s1 to s4 with idle times 1 to 4, leave room to move either way from the first.
    for (int I = 1; I <= 4; ++I) AddSession(*ds, "s" + std::to_string(I), I);
    ds->First();
    // The source lives on after the set is freed; freeing the set detaches the source, so the
    // source's destructor does not reach the freed set.
    TDataSource source(ds);
    TLifeWatch Watch(ds);
    // Once: closing as it is destroyed tells the sources again.
    C.Run(*ds, source, [](TDataSet& Self) {
      // Without this check, the notifications sent while the set is being destroyed would run the
      // handler again and delete the set twice.
      if (!Self.IsDestroying()) delete &Self;
    });
    EXPECT_FALSE(Watch.Alive()) << C.Name;
    if (Watch.Alive()) delete ds;
  }
}

// The data set closes as it is destroyed: BeforeClose does not run then,
// its sources' handlers see it going, and what they raise stays inside.
TEST(MemoryDataSet, ClosingOnDestructionRunsNoBeforeCloseAndSaysItIsGoingAndRaisesNothing) {
  auto* ds = new TMemoryDataSet();
  DefineSessions(*ds);
  ds->CreateDataSet();
  bool BeforeClose = false;
  std::vector<bool> Going;
  ds->BeforeClose = [&](TDataSet&) { BeforeClose = true; };
  TDataSource source(ds);
  source.OnStateChange = [&](TDataSource& S) {
    // Records, for each state change that still has a data set attached, whether that set is being
    // destroyed.
    if (S.DataSet()) Going.push_back(S.DataSet()->IsDestroying());
  };
  delete ds;
  EXPECT_FALSE(BeforeClose);
  ASSERT_FALSE(Going.empty());
  // The first state change sent during destruction already sees IsDestroying true.
  EXPECT_TRUE(Going.front());
  // A handler that raises then cannot take the exception out of the destructor.
  auto* Raising = new TMemoryDataSet();
  DefineSessions(*Raising);
  Raising->CreateDataSet();
  TDataSource Other(Raising);
  Other.OnStateChange = [](TDataSource&) { throw std::runtime_error("raised while the data set goes"); };
  delete Raising;
  // The exception stayed inside the destructor, and the source was still detached.
  EXPECT_EQ(Other.DataSet(), nullptr);
}

}  // namespace
}  // namespace zeb
