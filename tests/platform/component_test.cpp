// Component ownership, names, notifications and the class registry.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "platform/component.h"
#include "platform/component_ref.h"

namespace zeb {
namespace {

std::vector<std::string>* gDestroyed = nullptr;

class TTracked : public TComponent {
 public:
  explicit TTracked(TComponent* owner, std::string tag = "") : TComponent(owner), FTag(std::move(tag)) {}
  ~TTracked() override {
    if (gDestroyed) gDestroyed->push_back(FTag);
  }
  std::string ClassName() const override { return "TTracked"; }
  void Notification(TComponent* component, TOperation operation) override {
    Events.push_back((operation == opInsert ? "+" : "-") + component->Name());
  }
  std::vector<std::string> Events;

 private:
  std::string FTag;
};

TEST(Component, OwnerFreesChildrenInReverseOrderOfCreation) {
  std::vector<std::string> destroyed;
  gDestroyed = &destroyed;
  {
    TTracked root(nullptr, "root");
    auto* a = new TTracked(&root, "a");
    new TTracked(&root, "b");
    new TTracked(a, "a1");
    new TTracked(&root, "c");
    EXPECT_EQ(root.ComponentCount(), 3);
    EXPECT_EQ(a->ComponentCount(), 1);
  }
  gDestroyed = nullptr;
  // A destructor body runs before the owned components are freed.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"root", "c", "b", "a", "a1"}));
}

TEST(Component, DeletingAChildRemovesItFromItsOwnerAndTellsTheOwner) {
  TTracked root(nullptr);
  auto* a = new TTracked(&root);
  a->SetName("A");
  auto* b = new TTracked(&root);
  b->SetName("B");
  delete a;
  EXPECT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), b);
  EXPECT_EQ(b->ComponentIndex(), 0);
  EXPECT_EQ(root.Events, (std::vector<std::string>{"+", "+", "-A"}));
  EXPECT_THROW(root.Components(1), EComponentError);
}

TEST(Component, FindComponentIsCaseInsensitiveAndDirectChildrenOnly) {
  TComponent root;
  auto* panel = new TComponent(&root);
  panel->SetName("Panel1");
  auto* inner = new TComponent(panel);
  inner->SetName("Edit1");
  EXPECT_EQ(root.FindComponent("panel1"), panel);
  EXPECT_EQ(root.FindComponent("PANEL1"), panel);
  EXPECT_EQ(root.FindComponent("Edit1"), nullptr);
  EXPECT_EQ(panel->FindComponent("edit1"), inner);
  EXPECT_EQ(root.FindComponent(""), nullptr);
}

TEST(Component, NamesMustBeIdentifiersAndUniquePerOwner) {
  TComponent root;
  auto* a = new TComponent(&root);
  auto* b = new TComponent(&root);
  a->SetName("Button1");
  EXPECT_THROW(b->SetName("button1"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_THROW(b->SetName("a-b"), EComponentError);
  EXPECT_EQ(b->Name(), "");
  b->SetName("_Button2");
  a->SetName("Button1");  // unchanged name is fine
  a->SetName("");
  b->SetName("Button1");  // free again
  TComponent other;
  auto* c = new TComponent(&other);
  c->SetName("Button1");
  EXPECT_THROW(root.InsertComponent(c), EComponentError);  // would clash in the new owner
  EXPECT_EQ(c->Owner(), &other);
}

TEST(Component, InsertComponentMovesOwnership) {
  TComponent first, second;
  auto* c = new TComponent(&first);
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  EXPECT_EQ(second.ComponentCount(), 1);
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  delete c;
}

TEST(Component, FreeNotificationTellsBothSides) {
  TTracked watcher(nullptr);
  {
    TTracked watched(nullptr);
    watched.SetName("Watched");
    watcher.FreeNotification(&watched);
  }
  EXPECT_EQ(watcher.Events, (std::vector<std::string>{"-Watched"}));
}

// Two references from one component to another are given up one by one:
// the notice of the other's end still comes after one is dropped, and once.
TEST(Component, FreeNotificationsAreCountedAndTheNoticeComesOnce) {
  TTracked watcher(nullptr);
  {
    TTracked watched(nullptr);
    watched.SetName("Watched");
    watcher.FreeNotification(&watched);  // say, its image list
    watcher.FreeNotification(&watched);  // and its mask's target
    watcher.RemoveFreeNotification(&watched);
  }
  EXPECT_EQ(watcher.Events, (std::vector<std::string>{"-Watched"}));
  TTracked other(nullptr);
  {
    TTracked watched(nullptr);
    other.FreeNotification(&watched);
    other.RemoveFreeNotification(&watched);
  }
  EXPECT_TRUE(other.Events.empty());
}

// A handler that frees the component it runs for: the code that called it
// learns so, also through a nested run for the same component.
TEST(Component, LifeWatchTellsWhetherAHandlerFreedItsComponent) {
  auto* c = new TTracked(nullptr);
  TLifeWatch outer(c);
  bool innerAlive = true;
  EXPECT_TRUE(RunWhileAlive(c, [] {}));
  EXPECT_FALSE(RunWhileAlive(c, [&] {
    innerAlive = RunWhileAlive(c, [&] { delete c; });
  }));
  EXPECT_FALSE(innerAlive);
  EXPECT_FALSE(outer.Alive());
  TLifeWatch none(nullptr);
  EXPECT_TRUE(none.Alive()) << "watching nothing: always alive";
}

// A component that runs a handler from its destructor, as a tab sheet or a
// data set does while it goes (marked going first).
class TGoing : public TComponent {
 public:
  explicit TGoing(TComponent* Owner) : TComponent(Owner) {}
  ~TGoing() override {
    Destroying();
    if (OnGoing) OnGoing();
  }
  std::function<void()> OnGoing;
};

// The handler frees the owner: the owner frees its other components and
// lets the one being destroyed finish on its own.
TEST(Component, AnOwnerFreedByAComponentBeingDestroyedDoesNotFreeItAgain) {
  auto* Owner = new TComponent(nullptr);
  auto* Before = new TTracked(Owner);
  auto* Going = new TGoing(Owner);
  auto* After = new TTracked(Owner);
  TLifeWatch OwnerWatch(Owner), BeforeWatch(Before), GoingWatch(Going), AfterWatch(After);
  Going->OnGoing = [Owner] { delete Owner; };
  delete Going;
  EXPECT_FALSE(OwnerWatch.Alive());
  EXPECT_FALSE(BeforeWatch.Alive());
  EXPECT_FALSE(AfterWatch.Alive());
  EXPECT_FALSE(GoingWatch.Alive());
}

// A reference to a component clears itself when that component is freed,
// and lets it go when the reference itself goes first.
TEST(Component, ComponentRefClearsItselfWhenTheOtherGoes) {
  TComponentRef<TTracked> ref;
  {
    TTracked target(nullptr);
    ref.Set(&target);
    EXPECT_EQ(ref.Get(), &target);
  }
  EXPECT_EQ(ref.Get(), nullptr);
  TTracked target(nullptr);
  target.SetName("Target");
  {
    TComponentRef<TTracked> shortLived;
    shortLived.Set(&target);
    TComponentRef<TTracked> second;
    second.Set(&target);
    second.Set(nullptr);
    EXPECT_EQ(shortLived.Get(), &target);
  }
  EXPECT_TRUE(target.Events.empty()) << "the references left without a trace";
}

TEST(Component, DesignModeReachesOwnedComponentsAndNewOnes) {
  TComponent root;
  auto* a = new TComponent(&root);
  root.SetDesigning(true);
  EXPECT_TRUE(a->IsDesigning());
  auto* b = new TComponent(&root);
  EXPECT_TRUE(b->IsDesigning());
  b->SetLoading(true);
  EXPECT_TRUE(b->IsLoading());
  b->Loaded();
  EXPECT_FALSE(b->IsLoading());
}

TEST(ClassRegistry, CreatesRegisteredClassesByNameCaseInsensitively) {
  RegisterComponentClass<TTracked>("TTrackedForRegistry");
  EXPECT_TRUE(IsClassRegistered("ttrackedforregistry"));
  TComponent owner;
  TComponent* made = CreateComponent("TTrackedForRegistry", &owner);
  EXPECT_EQ(made->ClassName(), "TTracked");
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_THROW(CreateComponent("TNoSuchClass", &owner), EClassNotFound);
  UnregisterClass("TTrackedForRegistry");
  EXPECT_FALSE(FindClass("TTrackedForRegistry"));
}

}  // namespace
}  // namespace zeb
