#pragma once
// A request-by-request fixture for container tests: the host form, a panel
// placed on it, and helpers that finish a reply (checked by node) and find a
// twin's config literal or statements in it.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "components/support/host_app.h"
#include "components/support/host_containers.h"
#include "js/js_test_support.h"
#include "support/node_runner.h"

namespace zeb::testing {

class ContainerTest : public SessionTest {
 protected:
  void SetUp() override {
    host::RegisterHostClasses();
    host::RegisterHostContainerClasses();
    SessionTest::SetUp();
    Form = new host::THostForm(nullptr);
    Form->CreateWebForm();
  }
  void TearDown() override {
    delete Form;
    SessionTest::TearDown();
  }
  // Ends the request the way a form does (phases) and returns the finished,
  // syntax-checked reply.
  std::string EndRequest() {
    Form->DoHandleRequest();
    std::string Reply = Finished();
    if (!test::NodePath().empty()) {
      EXPECT_EQ(test::JSSyntaxError(Reply), "") << Reply;
    }
    return Reply;
  }
  void NextAjaxRequest(const std::string& Query = "Ajax=1") {
    StartRequest(Query);
    Form->DoBeforeHandleRequest();
  }
  template <class T>
  T* Make(const std::string& Name, TControl* Parent = nullptr) {
    auto* C = new T(Form);
    C->SetName(Name);
    C->SetParent(Parent ? Parent : Form->WebForm());
    return C;
  }
  // The config literal of the twin Name in a reply.
  static std::string Literal(const std::string& Reply, const std::string& Name) {
    std::smatch M;
    const std::regex Pattern(Name + R"(=new [\w.]+\((\{.*?\})\);)");
    return std::regex_search(Reply, M, Pattern) ? M[1].str() : std::string("<none>");
  }
  static bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }
  host::THostForm* Form = nullptr;
};

}  // namespace zeb::testing
