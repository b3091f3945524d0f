#pragma once
// A test suite against one forms server shared by all its tests; the forms
// log is emptied before each test, and replies can be checked by node.
//
//   class FormFlow : public TFormsSuite {};
//   TEST_F(FormFlow, X) { TFormsBrowser B(*Server); ExpectParses(B.Click("Ask").Body); }

#include <gtest/gtest.h>

#include <string>

#include "forms/support/forms_app.h"
#include "forms/support/forms_server.h"
#include "support/node_runner.h"

namespace zeb::formstest {

class TFormsSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Server = new TFormsServer(); }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
  }
  void SetUp() override { TakeFormsLog(); }
  // Without node on the machine nothing is checked.
  static void ExpectParses(const std::string& Code) {
    if (!test::NodePath().empty()) {
      EXPECT_EQ(test::JSSyntaxError(Code), "") << Code;
    }
  }
  // Whether the forms log has this line since the last look (which empties it).
  static bool Logged(const std::string& Line) {
    for (const std::string& L : TakeFormsLog())
      if (L == Line) return true;
    return false;
  }
  inline static TFormsServer* Server = nullptr;
};

}  // namespace zeb::formstest
