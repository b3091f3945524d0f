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
  // The creation number is written directly into FCreateId, because the test session assigns none
  // and the add order below depends on it.
  TNumberedBox(TComponent* Owner, uint32_t Id) : THostBox(Owner) { FCreateId = Id; }
};

// The children are created as 1, 2, 3 but parented as 3, 1, 2; the expected single add([...])
// lists them by creation number, so the order of SetParent calls does not decide the order in the
// array.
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
  // Only C1 is checked for a separate add call; an array add and a single add for the same child
  // would otherwise both appear.
  EXPECT_EQ(Reply.find(P + ".add(" + C1->GetThisJSName() + ")"), std::string::npos) << Reply;
}

// A child placed into a panel that has already loaded is added in the next reply as one bare
// add(child) statement, not inside an array.
TEST_F(Containers, AChildInsertedIntoALoadedPanelIsAddedAtOnce) {
  auto* Panel = Make<THostPanel>("Panel1");
  EndRequest();
  NextAjaxRequest();
  auto* C = Make<THostBox>("Late", Panel);
  const std::string Reply = EndRequest();
  EXPECT_TRUE(Has(Reply, Panel->GetThisJSName() + ".add(" + C->GetThisJSName() + ");")) << Reply;
}

// RenderTabs starts at 0 and returns the count of children it numbered, here 3; each number is one
// more than the child's position in tab order, so E1 with order 0 gets 1, E2 gets 2 and E0 gets 3,
// while NoStop, which has no tab stop, and the plain Box keep 0 and are left out of List.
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

namespace zeb {
namespace {

// A box that records when it loads.
struct TLoggingBox : host::THostBox {
  // The box keeps a reference to the caller's vector, so that vector must live longer than the
  // box; its name is logged before the base LoadCompleted runs.
  TLoggingBox(TComponent* Owner, std::vector<std::string>& Log) : THostBox(Owner), FLog(Log) {}
  void LoadCompleted() override {
    FLog.push_back(Name());
    THostBox::LoadCompleted();
  }
  std::vector<std::string>& FLog;
};

// Same as the box: it logs its own name on entry to LoadCompleted, before the base class does its
// work.
struct TLoggingPanel : host::THostPanel {
  TLoggingPanel(TComponent* Owner, std::vector<std::string>& Log) : THostPanel(Owner), FLog(Log) {}
  void LoadCompleted() override {
    FLog.push_back(Name());
    THostPanel::LoadCompleted();
  }
  std::vector<std::string>& FLog;
};

class ContainerChildren : public testing::ContainerTest {};

// The form owns the panel and the panel owns both boxes; the expected log Own1, Own2, Panel shows
// the owned components load before the panel's own override is entered.
TEST_F(ContainerChildren, OwnedComponentsLoadBeforeTheirContainer) {
  std::vector<std::string> Log;
  auto* Panel = new TLoggingPanel(Form, Log);
  Panel->SetName("Panel");
  Panel->SetParent(Form->WebForm());
  int Before = 0;
  Panel->OnBeforeComponentsLoadCompleted = [&](TObject*) { ++Before; };
  for (const char* Name : {"Own1", "Own2"}) {
    auto* B = new TLoggingBox(Panel, Log);  // owned by the panel: it drives them
    B->SetName(Name);
    B->SetParent(Panel);
  }
  // The host form runs the phases on its own components (the panel); the
  // panel runs them on the ones it owns, first.
  EndRequest();
  EXPECT_EQ(Log, (std::vector<std::string>{"Own1", "Own2", "Panel"}));
  NextAjaxRequest();
  EndRequest();
  // The counter is checked after a second request, so the before-components handler must not fire
  // again once the panel has loaded.
  EXPECT_EQ(Before, 1) << "once per container";
}

// P1 is 300 by 200; Top docks 40 high at the top and Rest fills the client area, and Moving is
// used to test detaching, re-parenting and moving back, each in its own request.
TEST_F(ContainerChildren, RemovedMovedAndDestroyedChildren) {
  auto* P1 = Make<THostPanel>("P1");
  auto* P2 = Make<THostPanel>("P2");
  P1->SetBounds(0, 0, 300, 200);
  auto* Top = Make<THostBox>("Top", P1);
  Top->SetBounds(0, 0, 300, 40);
  Top->SetAlign(alTop);
  auto* Rest = Make<THostBox>("Rest", P1);
  Rest->SetAlign(alClient);
  auto* Moving = Make<THostBox>("Moving", P1);
  EndRequest();
  const std::string N1 = P1->GetThisJSName(), N2 = P2->GetThisJSName(), M = Moving->GetThisJSName();
  // Worked value: the client area of a 200-high panel under a 40-high top child starts at y 40 and
  // is 200 - 40 = 160 high.
  EXPECT_EQ(Rest->BoundsRect(), TRect::Bounds(0, 40, 300, 160));
  NextAjaxRequest();
  Moving->SetParent(nullptr);
  // Detaching writes a remove that keeps the twin alive (false) followed by a hide, so the twin
  // can be added again later.
  EXPECT_EQ(EndRequest(), N1 + ".remove(" + M + ",false);" + M + ".hide();");
  NextAjaxRequest();
  Moving->SetParent(P2);
  EXPECT_EQ(EndRequest(), N2 + ".add(" + M + ");" + M + ".show();");
  NextAjaxRequest();
  Moving->SetParent(P1);
  // Moving straight from P2 to P1 writes only P1's add: no remove from P2 and no show, since the
  // twin was never hidden.
  EXPECT_EQ(EndRequest(), N1 + ".add(" + M + ");") << "moved at once: the container takes it over";
  // A destroyed docked child: its sibling takes the space.
  NextAjaxRequest();
  const std::string T = Top->GetThisJSName(), R = Rest->GetThisJSName();
  Top->Free();
  const std::string Reply = EndRequest();
  // A destroyed child writes only destroy and no remove; Rest then fills the whole panel, 300 by
  // 200 at 0,0, so both its size and its position are sent.
  EXPECT_TRUE(Has(Reply, T + ".destroy();")) << Reply;
  EXPECT_FALSE(Has(Reply, ".remove(" + T)) << Reply;
  EXPECT_TRUE(Has(Reply, "_ssz_(" + R + ",300,200);")) << Reply;
  EXPECT_TRUE(Has(Reply, "_sps_(" + R + ",0,0,false,null);")) << Reply;
}

// Placed children are C(30,5), A(10,20), B(20,10); vertical sorting orders by top, giving C, B, A,
// horizontal by left, giving A, B, C; with client alignment a vbox layout gives the vertical
// order, a column layout the horizontal one, and fit keeps creation order, as does no sorting with
// server alignment.
TEST_F(ContainerChildren, StoredOrder) {
  struct Case {
    const char* Name;
    TZebSortControls Sort;
    TZebAlignmentControl Alignment;
    const char* Layout;
    std::vector<std::string> Expected;
  };
  // Children (name, left, top) in creation order.
  const std::vector<std::tuple<const char*, int, int>> Placed = {{"C", 30, 5}, {"A", 10, 20}, {"B", 20, 10}};
  const std::vector<Case> Cases = {
      {"natural", zebSortNone, zebAlignmentServer, "vbox", {"C", "A", "B"}},
      {"vertical", zebSortVertical, zebAlignmentServer, "", {"C", "B", "A"}},
      {"horizontal", zebSortHorizontal, zebAlignmentServer, "", {"A", "B", "C"}},
      {"from a vbox layout", zebSortNone, zebAlignmentClient, "vbox", {"C", "B", "A"}},
      {"from a column layout", zebSortNone, zebAlignmentClient, "column", {"A", "B", "C"}},
      {"from a fit layout", zebSortNone, zebAlignmentClient, "fit", {"C", "A", "B"}},
  };
  for (const Case& C : Cases) {
    auto* P = Make<THostPanel>("P");
    P->SetSortControls(C.Sort);
    P->SetAlignmentControl(C.Alignment);
    P->SetLayout(C.Layout);
    std::vector<TZebControl*> Made;
    for (const auto& [Name, L, T] : Placed) {
      Made.push_back(Make<THostBox>(Name, P));
      Made.back()->SetBounds(L, T, 5, 5);
    }
    std::vector<std::string> Names;
    for (TZebControl* Child : P->GetChildren()) Names.push_back(Child->Name());
    EXPECT_EQ(Names, C.Expected) << C.Name;
    // Each case deletes its children and then the panel, so the next case's P starts empty.
    for (TZebControl* Child : Made) delete Child;
    delete P;
  }
}

// Inner follows Outer until its own setting is assigned; after Inner is set to server explicitly,
// ParentAlignmentControl turns false and toggling Outer no longer changes it.
TEST_F(ContainerChildren, AlignmentControlComesFromTheParentUnlessSet) {
  auto* Outer = Make<THostPanel>("Outer");
  auto* Inner = Make<THostPanel>("Inner", Outer);
  EXPECT_EQ(Inner->GetAlignmentControl(), zebAlignmentServer);
  Outer->SetAlignmentControl(zebAlignmentClient);
  EXPECT_EQ(Inner->GetAlignmentControl(), zebAlignmentClient) << "inherited";
  EXPECT_TRUE(Inner->ParentAlignmentControl());
  Inner->SetAlignmentControl(zebAlignmentServer);
  EXPECT_FALSE(Inner->ParentAlignmentControl()) << "set to something else than inherited";
  Outer->SetAlignmentControl(zebAlignmentServer);
  // Outer is set to a different value and back, and Inner must still report the server value it
  // was given.
  Outer->SetAlignmentControl(zebAlignmentClient);
  EXPECT_EQ(Inner->GetAlignmentControl(), zebAlignmentServer);
}

// Layout names are trimmed and lower-cased, an empty name stays empty, and an object literal is
// only trimmed, so stretchMax keeps its capital M.
TEST_F(ContainerChildren, LayoutNamesAreTrimmedAndLowerCaseObjectsKeepTheirCase) {
  auto* P = Make<THostPanel>("P");
  for (auto [In, Out] : std::vector<std::pair<std::string, std::string>>{
           {"  HBox ", "hbox"}, {"FIT", "fit"}, {"", ""}, {" {type:'vbox',align:'stretchMax'} ", "{type:'vbox',align:'stretchMax'}"}}) {
    P->SetLayout(In);
    EXPECT_EQ(P->Layout(), Out) << In;
  }
}

}  // namespace
}  // namespace zeb
