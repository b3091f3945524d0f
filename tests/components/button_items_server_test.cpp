// Tool buttons and actions in the real server (scenario "actions"): a click
// of a tool reaches its action or the panel's handler, a request naming
// another twin in "th" is ignored, and action changes reach the page.

#include <gtest/gtest.h>

#include "components/support/host_app.h"
#include "components/support/host_server.h"
#include "support/node_runner.h"

namespace zeb::host {
namespace {

class ToolButtonsServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Server = new THostServer(); }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  // A click of the twin Obj with the parameter th naming Th.
  std::string Click(THostBrowser& B, const std::string& Obj, const std::string& Th) {
    const std::string Reply = B.Event(Obj, "click", "&th=" + Th).Body;
    if (!test::NodePath().empty()) {
      EXPECT_EQ(test::JSSyntaxError(Reply), "") << Reply;
    }
    return Reply;
  }
  static THostServer* Server;
};

THostServer* ToolButtonsServer::Server = nullptr;

TEST_F(ToolButtonsServer, ClicksReachTheActionOrTheSharedHandler) {
  THostBrowser B(*Server);
  const std::string Page = B.Open("actions").Body;
  ASSERT_TRUE(B.Names.count("Panel1.ButtonItem0") && B.Names.count("Panel1.ButtonItem1")) << Page;
  const std::string Tool0 = B.Names.at("Panel1.ButtonItem0"), Tool1 = B.Names.at("Panel1.ButtonItem1");
  const std::string Log = B.Names.at("Log");
  EXPECT_NE(Click(B, Tool0, Tool0).find(Log + ".update(\"refresh executed\");"), std::string::npos);
  EXPECT_NE(Click(B, Tool1, Tool1).find(Log + ".update(\"tool 1\");"), std::string::npos);
  // "th" decides; a twin that is no item of the row is ignored.
  EXPECT_NE(Click(B, Tool1, Tool0).find("refresh executed"), std::string::npos);
  for (const std::string& Other : {B.Names.at("SaveButton"), std::string("O999"), std::string("</script>")})
    EXPECT_EQ(Click(B, Tool0, Other).find(Log + ".update("), std::string::npos) << Other;
}

TEST_F(ToolButtonsServer, AnActionWithoutAHandlerReachesTheApplicationObject) {
  THostBrowser B(*Server);
  const std::string Page = B.Open("actions").Body;
  const std::string Orphan = B.Names.at("OrphanButton"), Log = B.Names.at("Log");
  EXPECT_NE(Page.find("text:\"Orphan\""), std::string::npos) << Page;
  EXPECT_NE(B.Event(Orphan, "click", "&this=" + Orphan).Body.find(Log + ".update(\"application executed OrphanAction\");"),
            std::string::npos);
  // An action with a handler of its own does not reach the application.
  const std::string Save = B.Names.at("SaveButton");
  EXPECT_EQ(B.Event(Save, "click", "&this=" + Save).Body.find("application executed"), std::string::npos);
}

TEST_F(ToolButtonsServer, AButtonFollowsItsActionAcrossRequests) {
  THostBrowser B(*Server);
  const std::string Page = B.Open("actions").Body;
  const std::string Save = B.Names.at("SaveButton"), Tool0 = B.Names.at("Panel1.ButtonItem0");
  EXPECT_NE(Page.find("text:\"Save\""), std::string::npos);
  EXPECT_NE(B.Event(Save, "click", "&this=" + Save).Body.find("save executed"), std::string::npos);
  const std::string Renamed = B.Event(B.Names.at("Rename"), "click").Body;
  EXPECT_NE(Renamed.find(Save + ".setText(\"Saved\");" + Save + ".setDisabled(true);"), std::string::npos) << Renamed;
  // A disabled control takes no click: the action does not run.
  EXPECT_EQ(B.Event(Save, "click").Body.find("save executed"), std::string::npos);
  const std::string Hidden = B.Event(B.Names.at("HideAll"), "click").Body;
  EXPECT_NE(Hidden.find(Save + ".hide();"), std::string::npos) << Hidden;
  EXPECT_NE(Hidden.find("if(" + Tool0 + ".setHidden)" + Tool0 + ".setHidden(true);"), std::string::npos) << Hidden;
}

}  // namespace
}  // namespace zeb::host
