// Containers and value controls in the real server: the field values posted
// with an event reach the edits before the handler runs, disabled and hidden
// edits follow their rules, and a failing component of a container does not
// keep the others from loading.

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>

#include "components/support/host_app.h"
#include "components/support/host_containers.h"
#include "components/support/host_server.h"
#include "platform/http_util.h"
#include "session/zeb_gui_session.h"
#include "support/node_runner.h"

namespace zeb::host {
namespace {

struct TSeen {
  std::mutex Lock;
  std::vector<std::string> Log;
  void Add(const std::string& Line) {
    std::lock_guard<std::mutex> Guard(Lock);
    Log.push_back(Line);
  }
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> Guard(Lock);
    return std::move(Log);
  }
} gSeen;

// A box that fails while loading.
class TFailingBox : public THostBox {
 public:
  using THostBox::THostBox;
  void LoadCompleted() override { throw std::runtime_error("box failed to load"); }
};

void FieldsScenario(THostForm& Form) {
  auto* Panel = new THostPanel(&Form);
  Panel->SetName("Panel");
  Panel->SetParent(Form.WebForm());
  Panel->OnBeforeComponentsLoadCompleted = [](TObject*) { gSeen.Add("before components"); };
  auto Edit = [&](const std::string& Name) {
    auto* E = new THostEdit(&Form);
    E->SetName(Name);
    E->SetParent(Panel);
    E->OnChange = [E, Name](TObject*) { gSeen.Add("change:" + Name + "=" + E->Text()); };
    return E;
  };
  THostEdit* Live = Edit("Live");
  Edit("Off")->SetEnabled(false);
  Edit("Hidden")->SetVisible(false);
  auto* Go = new THostButton(&Form);
  Go->SetName("Go");
  Go->SetParent(Form.WebForm());
  Go->OnClick = [Live](TObject*) { gSeen.Add("click sees " + Live->Text()); };
  // Components the panel owns itself: one fails, the other still loads.
  auto* Failing = new TFailingBox(Panel);
  Failing->SetParent(Panel);
  auto* Survivor = new THostBox(Panel);
  Survivor->SetName("Survivor");
  Survivor->SetParent(Panel);
  Survivor->SetText("alive");
}

std::string Fields(const std::vector<std::pair<std::string, std::string>>& Lines, const std::string& Sid) {
  std::string Block;
  for (const auto& [Name, Value] : Lines)
    Block += HttpPercentEncode(Name) + "=" + HttpPercentEncode(HttpPercentEncode(Value)) + "%26";
  return "&_fp_=" + Block + "_S_ID=" + Sid;
}

class ContainersInServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterHostContainerClasses();
    SetHostScenario("fields", FieldsScenario);
  }
  void SetUp() override { gSeen.Take(); }
};

TEST_F(ContainersInServer, FailingComponentIsReportedAndTheOthersLoad) {
  THostServer Server;
  THostBrowser Browser(Server);
  const auto Page = Browser.Open("fields");
  EXPECT_NE(Page.Body.find("box failed to load"), std::string::npos) << "the failure is reported";
  EXPECT_NE(Page.Body.find("html:\"alive\""), std::string::npos) << "its sibling loaded";
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"before components"})) << "once";
  Browser.Event(Browser.Names.at("Go"), "click");
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"click sees "}));
}

TEST_F(ContainersInServer, FieldValuesReachTheEditsBeforeTheHandler) {
  THostServer Server;
  THostBrowser Browser(Server);
  Browser.Open("fields");
  gSeen.Take();
  const auto& N = Browser.Names;
  // Field names are the inputs' JS names.
  auto Reply = Browser.Event(N.at("Go"), "click",
                             Fields({{N.at("Live"), "typed </script>"}, {N.at("Off"), "x"}, {N.at("Hidden"), "h"}},
                                    Browser.Id));
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"click sees typed </script>"}));
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_NE(Reply.Body.find("_rsov_(" + N.at("Live") + ",0);"), std::string::npos) << Reply.Body;
  EXPECT_EQ(Reply.Body.find("_rsov_(" + N.at("Off")), std::string::npos) << "a disabled edit takes nothing";
  // Change events: the disabled edit and the hidden one ignore theirs.
  Browser.Event(N.at("Off"), "change", Fields({{N.at("Off"), "y"}}, Browser.Id));
  Browser.Event(N.at("Hidden"), "change", Fields({{N.at("Hidden"), "h2"}}, Browser.Id));
  Browser.Event(N.at("Live"), "change", Fields({{N.at("Live"), "z"}}, Browser.Id));
  EXPECT_EQ(gSeen.Take(), (std::vector<std::string>{"change:Live=z"}));
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  auto* Form = dynamic_cast<THostForm*>(Session->MainModule()->MainForm());
  ASSERT_NE(Form, nullptr);
  EXPECT_EQ(Form->Control("Off")->Text(), "");
  EXPECT_EQ(Form->Control("Hidden")->Text(), "h2") << "a hidden edit still takes its value";
  // A malformed state prefix: the error comes back as an alert, the session lives on.
  const auto Bad = Browser.Event(N.at("Go"), "click", Fields({{N.at("Live"), "\x02" "1A"}}, Browser.Id));
  EXPECT_EQ(Bad.Status, 200);
  EXPECT_NE(Bad.Body.find("Invalid Response Format: 2"), std::string::npos) << Bad.Body;
  if (!test::NodePath().empty()) {
    EXPECT_EQ(test::JSSyntaxError(Bad.Body), "") << Bad.Body;
  }
  Browser.Event(N.at("Go"), "click", Fields({{N.at("Live"), "fine"}}, Browser.Id));
  EXPECT_EQ(gSeen.Take().back(), "click sees fine");
}

}  // namespace
}  // namespace zeb::host
