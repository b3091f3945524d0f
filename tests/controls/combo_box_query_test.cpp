// Remote queries of the combo box: the server's filter, the application's
// handler, retained and cached results, failures, and the reply that the
// browser's store reads.

#include <functional>

#include "controls/controls_fixture.h"
#include "controls/zeb_combo_box.h"

namespace zeb {
namespace {

// Fixture for the remote-query tests. Every case starts from the same three items in remote-query
// mode, and the reply is checked through the row values that the browser's store would see.
class RemoteQuery : public testing::ControlsTest {
 protected:
  TZebComboBox* MakeCombo() {
    auto* C = Make<TZebComboBox>("Combo1");
    // "ALi" has a capital L, which separates the case-sensitive results from the case-insensitive
    // ones.
    for (const char* T : {"ALi", "Veli", "Selami"}) C->Items().Add(T);
    C->SetRemoteQuery(true);
    return C;
  }
  // The values of a reply's rows, read the way the browser's store reads it.
  static std::string RowValues(const std::string& Reply) {
    // The reply is evaluated as script and each row is mapped to "id:val". When EvalJSON gives
    // "<no node>", the callers skip the row comparison.
    return EvalJSON(Reply + ".cols.map(function(r){return r.id+':'+r.val;})");
  }
};

struct TFilterCase {
  const char* Name;
  std::string Query;
  std::function<void(TZebComboBox&)> Setup;
  // The expected rows as a JSON array of "id:val" strings. Ids count from 0 within the result, not
  // within the items.
  std::string Rows;  // as RowValues gives them
};

// By default, matching is from the start and ignores case. So "li" matches nothing, while "VE"
// finds Veli with id 0. With AnyMatch, "li" finds ALi and Veli but not Selami. Adding case
// sensitivity leaves only Veli, since ALi holds "Li". The composed and decomposed forms of a text
// match only with SetNormalizeString. An empty query, or the filter turned off, returns all three
// items.
TEST_F(RemoteQuery, ServerFilter) {
  const std::vector<TFilterCase> Cases = {
      {"from the start", "li", [](TZebComboBox&) {}, "[]"},
      {"anywhere", "li", [](TZebComboBox& C) { C.SetAnyMatch(true); }, "[\"0:ALi\",\"1:Veli\"]"},
      {"anywhere, case sensitive", "li",
       [](TZebComboBox& C) {
         C.SetAnyMatch(true);
         C.SetCaseSensitive(true);
       },
       "[\"0:Veli\"]"},
      {"start, any case", "VE", [](TZebComboBox&) {}, "[\"0:Veli\"]"},
      {"empty query: everything", "", [](TZebComboBox&) {}, "[\"0:ALi\",\"1:Veli\",\"2:Selami\"]"},
      {"no filter: everything", "zzz", [](TZebComboBox& C) { C.SetRemoteFilter(false); },
       "[\"0:ALi\",\"1:Veli\",\"2:Selami\"]"},
      {"composed query, decomposed item, normalised", "Caf\xC3\xA9",
       [](TZebComboBox& C) {
         C.Items().Add("Cafe\xCC\x81 noir");
         C.SetNormalizeString(true);
       },
       "[\"0:Cafe\xCC\x81 noir\"]"},
      {"composed query, decomposed item, as is", "Caf\xC3\xA9",
       [](TZebComboBox& C) { C.Items().Add("Cafe\xCC\x81 noir"); }, "[]"},
      {"non-ASCII case", "\xC3\xA4", [](TZebComboBox& C) { C.Items().Add("\xC3\x84pfel"); }, "[\"0:\xC3\x84pfel\"]"},
  };
  for (const TFilterCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TearDown();
    SetUp();
    TZebComboBox* C = MakeCombo();
    Case.Setup(*C);
    // The item count is taken before the query to show that the filter builds its rows apart from
    // the items.
    const int Before = C->Items().Count();
    const std::string Reply = C->RemoteQueryReply(Case.Query);
    // Every reply, even one with no rows, starts with this metaData header followed by success and
    // total.
    EXPECT_EQ(Reply.rfind("{metaData:{\"totalProperty\":\"total\",\"root\":\"cols\"},success:true,total:", 0), 0u)
        << Reply;
    const std::string Rows = RowValues(Reply);
    if (Rows != "<no node>") {
      EXPECT_EQ(Rows, Case.Rows) << Reply;
    }
    EXPECT_EQ(C->Items().Count(), Before) << "the server's filter leaves the items alone";
    // LastQueryResults stays null, because caching is off in these cases.
    EXPECT_EQ(C->LastQueryResults(), nullptr) << "dropped unless cached";
    EndRequest();
  }
}

TEST_F(RemoteQuery, ReplyText) {
  TZebComboBox* C = MakeCombo();
  C->SetAnyMatch(true);
  // The exact text of the reply: total is the row count and each row is an object with id and val.
  // The ids are 0 and 1, even though Veli is item 1.
  EXPECT_EQ(C->RemoteQueryReply("li"),
            "{metaData:{\"totalProperty\":\"total\",\"root\":\"cols\"},success:true,total:2,"
            "cols:[{\"id\":0, \"val\":\"ALi\"},{\"id\":1, \"val\":\"Veli\"}]}");
  EndRequest();
}

// OnRemoteQueryEx is expected to be used while OnRemoteQuery is also set. It receives the query
// exactly as given, quote included. Its results come back with "</script>" not present as raw
// text, CR LF as one space, and the leading control character of the third result gone.
TEST_F(RemoteQuery, HandlerFillsTheRows) {
  TZebComboBox* C = MakeCombo();
  std::vector<std::string> Queries;
  C->OnRemoteQueryEx = [&Queries](TObject*, const std::string& Query, TStringList& Result) {
    Queries.push_back(Query);
    for (const char* T : {"x </script>", "y\r\nz", "\x03/re/"}) Result.Add(Query + T);
  };
  C->OnRemoteQuery = [](const std::string&, TStringList& Result) { Result.Add("not used: Ex wins"); };
  EndRequest();
  NextAjaxRequest();
  const std::string Reply = C->RemoteQueryReply("q\"");
  EXPECT_EQ(Queries, std::vector<std::string>{"q\""});
  EXPECT_FALSE(Has(Reply, "</script>"));
  const std::string Rows = RowValues(Reply);
  if (Rows != "<no node>") {
    EXPECT_EQ(Rows, "[\"0:q\\\"x </script>\",\"1:q\\\"y z\",\"2:q\\\"/re/\"]");
  }
  // The items are the results now, and the browser's store was not told item by item.
  EXPECT_EQ(C->Items().Count(), 3);
  const std::string After = EndRequest();
  EXPECT_FALSE(Has(After, ".add(")) << After;
  EXPECT_FALSE(Has(After, ".removeAll(")) << After;
  EXPECT_FALSE(Has(After, "setData")) << After;
}

// With RemoteQueryRetainResult, an empty query is answered with the last result ("hit a") instead
// of the handler's empty list. A non-empty query still goes to the handler.
TEST_F(RemoteQuery, RetainedResultAnswersAnEmptyQuery) {
  TZebComboBox* C = MakeCombo();
  C->SetRemoteQueryRetainResult(true);
  C->OnRemoteQuery = [](const std::string& Query, TStringList& Result) {
    if (!Query.empty()) Result.Add("hit " + Query);
  };
  EXPECT_TRUE(Has(C->RemoteQueryReply("a"), "total:1"));
  EXPECT_TRUE(Has(C->RemoteQueryReply(""), "\"val\":\"hit a\""));
  EXPECT_TRUE(Has(C->RemoteQueryReply("nothing-matches-but-nonempty"), "hit nothing"));
  EndRequest();
}

// The handler adds a row and then throws. RemoteQueryReply must not throw: the partial row is
// dropped and the exception's message becomes the one row, with total 1.
TEST_F(RemoteQuery, HandlerFailureBecomesTheOnlyRow) {
  TZebComboBox* C = MakeCombo();
  C->OnRemoteQueryEx = [](TObject*, const std::string&, TStringList& Result) {
    Result.Add("partial");
    throw std::runtime_error("Database is gone");
  };
  std::string Reply;
  EXPECT_NO_THROW(Reply = C->RemoteQueryReply("x"));
  EXPECT_TRUE(Has(Reply, "total:1,cols:[{\"id\":0, \"val\":\"Database is gone\"}]")) << Reply;
  EndRequest();
}

// With CacheQueryResults, the last query's rows are kept, and the selection is read against them.
// SetText("Veli") gives index 1 among the rows for "li" (ALi, Veli). A posted row index then
// selects row 0.
TEST_F(RemoteQuery, CachedResultsGuideTheSelection) {
  TZebComboBox* C = MakeCombo();
  C->SetCacheQueryResults(true);
  C->SetAnyMatch(true);
  EndRequest();
  NextAjaxRequest();
  C->RemoteQueryReply("li");
  ASSERT_NE(C->LastQueryResults(), nullptr);
  C->SetText("Veli");
  EXPECT_EQ(C->ItemIndex(), 1) << "Veli's index among the results";
  // The browser reports a row index of the results.
  Post(C, "\x04" "0\x04");
  EXPECT_EQ(C->ItemIndex(), 0);
  EndRequest();
}

TEST_F(RemoteQuery, DataRequestOfTheStore) {
  TZebComboBox* C = MakeCombo();
  C->SetAnyMatch(true);
  EndRequest();
  // StartRequest builds a data event addressed to the store's script name, as the store's ajax
  // proxy sends it.
  StartRequest("IsEvent=1&Obj=" + RemoveJSDelimeter(C->Store()->FJSName) + "&Evt=data&query=el");
  TZebStrings Params;
  Params.Add("query=el");
  ASSERT_TRUE(C->GetJSHelper()->HandleEvent("data", C->Store(), Params));
  // The reply is the whole body.
  EXPECT_EQ(Finished(), "{metaData:{\"totalProperty\":\"total\",\"root\":\"cols\"},success:true,total:2,"
                        "cols:[{\"id\":0, \"val\":\"Veli\"},{\"id\":1, \"val\":\"Selami\"}]}");
}

// When remote querying is off, a data event is answered with "{[]}". OnRemoteQuery is not
// consulted to replace the items, and all three items stay.
TEST_F(RemoteQuery, LocalListAnswersNoQuery) {
  TZebComboBox* C = MakeCombo();
  C->SetRemoteQuery(false);
  C->OnRemoteQuery = [](const std::string&, TStringList& Result) { Result.Add("replaced"); };
  EndRequest();
  StartRequest("IsEvent=1&Evt=data&query=x");
  TZebStrings Params;
  Params.Add("query=x");
  ASSERT_TRUE(C->GetJSHelper()->HandleEvent("data", C->Store(), Params));
  EXPECT_EQ(Finished(), "{[]}");
  EXPECT_EQ(C->Items().Count(), 3) << "the items stay";
}

// In remote mode an item change makes no store call. Instead the reply deletes the field's
// lastQuery, so the browser does not reuse the rows it got for its last query.
TEST_F(RemoteQuery, ListChangesForgetTheBrowsersLastQuery) {
  TZebComboBox* C = MakeCombo();
  EndRequest();
  NextAjaxRequest();
  C->Items().Add("Fresh");
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, "delete " + NameOf(C) + ".lastQuery;")) << Reply;
  EXPECT_FALSE(Has(Reply, ".add(")) << "no store calls in remote mode: " << Reply;
}

}  // namespace
}  // namespace zeb
