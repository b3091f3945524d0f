// Containers: children's twins added in one statement, phases reaching the
// children first, the layout options of each layout kind, the tab order.

#include "components/container_fixture.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostEdit;
using host::THostPanel;

class Containers : public testing::ContainerTest {};

// A box whose creation number the test gives (the test session numbers none).
struct TNumberedBox : THostBox {
  TNumberedBox(TComponent* Owner, uint32_t Id) : THostBox(Owner) { FCreateId = Id; }
};

TEST_F(Containers, ChildrenOfTheCreatingRequestAreAddedInOneStatementByCreationOrder) {
  auto* Panel = Make<THostPanel>("Panel1");
  // Created c1, c2, c3 but placed in the order c3, c1, c2.
  auto* C1 = new TNumberedBox(Form, 1);
  auto* C2 = new TNumberedBox(Form, 2);
  auto* C3 = new TNumberedBox(Form, 3);
  C3->SetParent(Panel);
  C1->SetParent(Panel);
  C2->SetParent(Panel);
  const std::string P = Panel->GetThisJSName();
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, P + ".add([" + C1->GetThisJSName() + "," + C2->GetThisJSName() + "," + C3->GetThisJSName() +
                             "]);"))
      << Reply;
  EXPECT_EQ(Reply.find(P + ".add(" + C1->GetThisJSName() + ")"), std::string::npos) << Reply;
}

TEST_F(Containers, AChildInsertedIntoALoadedPanelIsAddedAtOnce) {
  auto* Panel = Make<THostPanel>("Panel1");
  EndRequest();
  NextAjaxRequest();
  auto* C = Make<THostBox>("Late", Panel);
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Panel->GetThisJSName() + ".add(" + C->GetThisJSName() + ");")) << Reply;
}

TEST_F(Containers, TabOrderNumbersSupportedChildrenByTabOrder) {
  auto* Panel = Make<THostPanel>("Panel1");
  auto* E0 = Make<THostEdit>("E0", Panel);
  auto* E1 = Make<THostEdit>("E1", Panel);
  auto* E2 = Make<THostEdit>("E2", Panel);
  auto* NoStop = Make<THostEdit>("NoStop", Panel);
  auto* Box = Make<THostBox>("Box", Panel);
  E0->CompleteCreation();
  E1->CompleteCreation();
  E2->CompleteCreation();
  NoStop->CompleteCreation();
  E0->SetTabOrder(2);
  E1->SetTabOrder(0);
  E2->SetTabOrder(1);
  NoStop->SetTabStop(false);
  std::vector<TZebControl*> List;
  EXPECT_EQ(Panel->RenderTabs(0, &List), 3);
  EXPECT_EQ(E1->WebTabIndex(), 1);
  EXPECT_EQ(E2->WebTabIndex(), 2);
  EXPECT_EQ(E0->WebTabIndex(), 3);
  EXPECT_EQ(NoStop->WebTabIndex(), 0);
  EXPECT_EQ(Box->WebTabIndex(), 0);
  EXPECT_EQ(List, (std::vector<TZebControl*>{E1, E2, E0}));
}

}  // namespace
}  // namespace zeb
