// A session that goes frees the objects still in its registry without
// reaching into the object lists of components that are gone already.

#include <gtest/gtest.h>

#include <memory>

#include "js_test_support.h"

namespace zeb::testing {
namespace {

// A component's list of twins that records what reaches it.
struct TRecordingList : IExtObjectOwnerList {
  int Removals = 0;
  bool Gone = false;
  void RemoveExtObject(TExtObject*) override {
    ++Removals;
    EXPECT_FALSE(Gone) << "a freed list was reached";
  }
};

TEST(SessionTeardown, RegistryObjectsLeaveTheirListsAlone) {
  FakeRequest Request;
  TRecordingList List;
  {
    auto Session = std::make_unique<TestSession>();
    Session->BeginRequest(&Request);
    TExtObject* Twin = TExtObject::NewJSCreate<TExtObject>("Ext.Component");
    Twin->FOwnerJSObjects = &List;
    Session->EndRequest();
    // The component that owned the list has been freed with its list.
    List.Gone = true;
    Session.reset();
  }
  SetCurrentSessionThread(nullptr);
  EXPECT_EQ(List.Removals, 0);
}

}  // namespace
}  // namespace zeb::testing
