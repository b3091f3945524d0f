#pragma once
// A fixture for the tests of what controls write: a session with the host
// form and its web form, requests ended the way a form ends them (its
// phases), and every finished reply parsed by node.
//
//   class MyTest : public host::THostFormTest {};
//   TEST_F(MyTest, X) { auto* B = Make("Button1"); std::string Reply = EndRequest(); ... }

#include <gtest/gtest.h>

#include <string>

#include "components/support/host_app.h"
#include "js/js_test_support.h"
#include "support/node_runner.h"

namespace zeb::host {

class THostFormTest : public zeb::testing::SessionTest {
 protected:
  void SetUp() override {
    RegisterHostClasses();
    SessionTest::SetUp();
    Form = new THostForm(nullptr);
    Form->CreateWebForm();
  }
  void TearDown() override {
    delete Form;
    SessionTest::TearDown();
  }
  // Runs the form's phases, returns the finished reply and checks that it parses.
  std::string EndRequest() {
    Form->DoHandleRequest();
    std::string Reply = Finished();
    if (!test::NodePath().empty()) {
      EXPECT_EQ(test::JSSyntaxError(Reply), "") << Reply;
    }
    return Reply;
  }
  // A later Ajax request of the same session.
  void NextAjaxRequest() {
    StartRequest("Ajax=1");
    Form->DoBeforeHandleRequest();
  }
  // A control of the form, on the web form (Name empty: unnamed).
  template <class T = THostButton>
  T* Make(const std::string& Name) {
    auto* C = new T(Form);
    if (!Name.empty()) C->SetName(Name);
    C->SetParent(Form->WebForm());
    return C;
  }
  THostForm* Form = nullptr;
};

}  // namespace zeb::host
