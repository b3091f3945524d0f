// Grids in the real server: data requests over HTTP reach the grid and are
// answered with JSON alone; a refused edit answers with the database's
// message and leaves the table as it was; hostile parameters do no harm.

#include <gtest/gtest.h>

#include "components/support/host_app.h"
#include "components/support/host_server.h"
#include "controls/support/host_grid_scenarios.h"
#include "controls/controls_fixture.h"
#include "http/server_limits.h"
#include "server/server_module.h"
#include "support/node_runner.h"

namespace zeb::host {
namespace {

class GridsInServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterGridScenarios(); }
};

TEST_F(GridsInServer, DataRequestsAnswerWithRowsOnly) {
  THostServer Server;
  THostBrowser Browser(Server);
  const std::string Page = Browser.Open("dbgrid").Body;
  ASSERT_TRUE(Browser.Names.count("People")) << Page;
  const std::string Grid = Browser.Names.at("People");
  struct TCase {
    std::string Query;
    int Rows;
    std::string FirstRow;  // "" : not checked
  };
  const std::vector<TCase> Cases = {
      // Each row's id is its record's key (here the table's id).
      {"&page=1&start=0&limit=25", 25, "{\"id\":1,\"0\":1,\"_0\":\"\",\"1\":\"Person 0001\""},
      {"&page=37&start=900&limit=25", 25, "{\"id\":901,\"0\":901,"},
      {"&start=9990&limit=25", 10, "{\"id\":9991,"},
      {"&start=-7&limit=3", 3, "{\"id\":1,"},
      {"&start=zz&limit=zz", 25, "{\"id\":1,"},
      {"&start=0&limit=99999999", 1000, ""},  // a page holds at most 1,000 rows
      {"&start=50000&limit=25", 0, ""},
  };
  for (const TCase& C : Cases) {
    const std::string Reply = Browser.Event(Grid, "data", C.Query).Body;
    EXPECT_EQ(Reply.rfind("{\"metaData\":", 0), 0u) << C.Query << ": " << Reply.substr(0, 200);
    EXPECT_EQ(testing::ReplyRows(Reply), C.Rows) << C.Query;
    EXPECT_NE(Reply.find("\"results\":10000,"), std::string::npos) << C.Query;
    if (!C.FirstRow.empty()) {
      EXPECT_NE(Reply.find("\"rows\":[" + C.FirstRow), std::string::npos) << C.Query;
    }
    if (!test::NodePath().empty()) {
      EXPECT_EQ(test::JSSyntaxError("(" + Reply + ")"), "") << C.Query;
    }
  }
  // Sorting by a column id, descending; an unknown id leaves the order alone.
  std::string Reply = Browser.Event(Grid, "data", "&start=0&limit=5&sort=%5B%7B%22property%22%3A%222%22%2C%22direction%22%3A%22DESC%22%7D%5D").Body;
  EXPECT_NE(Reply.find("\"2\":99,"), std::string::npos) << Reply.substr(0, 300);
  Reply = Browser.Event(Grid, "data", "&start=0&limit=5&sort=%5B%7B%22property%22%3A%22age%3B%20DROP%22%7D%5D").Body;
  EXPECT_NE(Reply.find("\"1\":\"Person 0001\""), std::string::npos) << Reply.substr(0, 300);
}

// Cells typed in the browser are held by the session like field values: they
// count against ServerLimits.MaxSessionClientData, and a cell that would pass
// it is refused (the event with it) and keeps its value.
TEST_F(GridsInServer, StringGridCellsCountAgainstTheSessionsClientData) {
  THostServer Server;
  Server.Module().ServerLimits().MaxSessionClientData = 1000;
  THostBrowser Browser(Server);
  Browser.Open("stringgrid");
  const std::string Grid = Browser.Names.at("Grid");
  const auto Edit = [&](int Row, char Letter, int Size) {
    return Browser.Event(Grid, "edit", "&R=" + std::to_string(Row) + "&C=1&V=" + std::string(Size, Letter)).Body;
  };
  const std::string Refusal = "bytes refused: a session may hold at most 1000 bytes of values from the browser.";
  EXPECT_EQ(Edit(1, 'a', 600).find("refused"), std::string::npos);
  // The second cell would make the session hold 1100 bytes.
  EXPECT_NE(Edit(2, 'b', 500).find("Value of 500 " + Refusal), std::string::npos);
  // A cell typed again counts at its new size.
  EXPECT_EQ(Edit(1, 'c', 300).find("refused"), std::string::npos);
  EXPECT_EQ(Edit(2, 'b', 500).find("refused"), std::string::npos);
  EXPECT_NE(Edit(3, 'd', 300).find("Value of 300 " + Refusal), std::string::npos);
  // The application's own value in a typed cell frees its share.
  Browser.Event(Browser.Names.at("Grow"), "click");
  EXPECT_EQ(Edit(3, 'd', 500).find("refused"), std::string::npos);
}

TEST_F(GridsInServer, EditsAreSavedByKeyOrRefusedWithTheReasonInAMessageBox) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("dbgrid");
  const std::string Grid = Browser.Names.at("People");
  const std::string Check = Browser.Names.at("Check");
  // K: the row's key; O: the value the user saw; R: a row number, not used.
  std::string Reply = Browser.Event(Grid, "edit", "&R=7&C=2&K=1&V=42&O=37").Body;
  EXPECT_NE(Reply.find(".loadPage("), std::string::npos) << "the page is read again: " << Reply;
  Reply = Browser.Event(Check, "click").Body;
  EXPECT_NE(Reply.find("stored:Person 0001|42"), std::string::npos) << Reply;
  // A CHECK constraint refuses it: the message in a message box, the old value.
  Reply = Browser.Event(Grid, "edit", "&R=1&C=2&K=1&V=-5&O=42").Body;
  EXPECT_NE(Reply.find("Ext.Msg.show({title:\"Warning\",msg:\"The value of &quot;Age&quot; was not saved: CHECK "
                       "constraint failed"),
            std::string::npos)
      << Reply;
  EXPECT_EQ(Reply.find("alert("), std::string::npos) << Reply;
  Reply = Browser.Event(Check, "click").Body;
  EXPECT_NE(Reply.find("stored:Person 0001|42"), std::string::npos) << Reply;
  // NOT NULL: an empty number is NULL.
  Reply = Browser.Event(Grid, "edit", "&R=1&C=2&K=1&V=&O=42").Body;
  EXPECT_NE(Reply.find("NOT NULL constraint failed"), std::string::npos) << Reply;
  // What the user saw is no longer stored: refused.
  Reply = Browser.Event(Grid, "edit", "&R=1&C=2&K=1&V=50&O=37").Body;
  EXPECT_NE(Reply.find("It is now &quot;42&quot;."), std::string::npos) << Reply;
  // Keys of no row: the same as a row deleted meanwhile.
  for (const char* Unknown : {"&K=0&C=2&V=1&O=42", "&K=10001&C=2&V=1&O=42", "&K=ksone&C=2&V=1&O=42"}) {
    Reply = Browser.Event(Grid, "edit", Unknown).Body;
    EXPECT_NE(Reply.find("the row no longer exists"), std::string::npos) << Unknown << ": " << Reply;
  }
  // Hostile texts and columns: nothing written, nothing shown.
  for (const char* Bad : {"&R=1&C=2&V=1&O=42", "&K=1&C=77&V=1&O=42", "&K=x&C=y&V=1&O=42", "&K=1&C=0&V=9&O=1",
                          "&K=k%25zz&C=2&V=1&O=42", "&K=1%00&C=2&V=1&O=42"}) {
    Reply = Browser.Event(Grid, "edit", Bad).Body;
    EXPECT_EQ(Reply.find("alert("), std::string::npos) << Bad << ": " << Reply;
    EXPECT_EQ(Reply.find("was not saved"), std::string::npos) << Bad << ": " << Reply;
  }
  Reply = Browser.Event(Check, "click").Body;
  EXPECT_NE(Reply.find("stored:Person 0001|42"), std::string::npos) << Reply;
}

}  // namespace
}  // namespace zeb::host
