#pragma once
// Request-by-request tests of the controls on the host form in which each
// finished reply is run by node against a stand-in for the browser
// (node/run_reply.js), so that tests compare the values the browser
// receives, not the encoded text.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "controls/controls_fixture.h"
#include "test_paths.h"

namespace zeb::testing {

class ReplyTest : public ControlsTest {
 protected:
  void SetUp() override {
    if (test::NodePath().empty()) GTEST_SKIP() << "node is not installed";
    ControlsTest::SetUp();
  }
  // Ends the request; the reply's effects, one line each (see run_reply.js).
  std::vector<std::string> Run() {
    LastReply = EndRequest();
    const std::string Out = test::RunNodeScript(ZEB_SOURCE_DIR "/tests/controls/node/run_reply.js", LastReply);
    std::vector<std::string> Lines;
    std::istringstream In(Out);
    for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
    return Lines;
  }
  // Lines about the twin Name ("O5.text=..." etc.) with the name replaced by "T".
  static std::vector<std::string> Of(const std::vector<std::string>& Lines, const std::string& Name) {
    std::vector<std::string> Out;
    for (const std::string& L : Lines) {
      if (L.rfind(Name + ".", 0) == 0 || L.rfind(Name + " ", 0) == 0) {
        Out.push_back("T" + L.substr(Name.size()));
      } else if (L.find("(" + Name + ",") != std::string::npos || L.find("(" + Name + ")") != std::string::npos ||
                 L.find("," + Name + ")") != std::string::npos || L.find("," + Name + ",") != std::string::npos) {
        std::string Copy = L;
        for (std::size_t At = 0; (At = Copy.find(Name, At)) != std::string::npos;) {
          const char After = At + Name.size() < Copy.size() ? Copy[At + Name.size()] : ')';
          if (After == ',' || After == ')') {
            Copy.replace(At, Name.size(), "T");
            At += 1;
          } else {
            At += Name.size();
          }
        }
        Out.push_back(Copy);
      }
    }
    return Out;
  }
  static bool Contains(const std::vector<std::string>& Lines, const std::string& Line) {
    return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
  }
  static std::string Join(const std::vector<std::string>& Lines) {
    std::string Text;
    for (const std::string& L : Lines) Text += L + "\n";
    return Text;
  }
  std::string LastReply;
};

}  // namespace zeb::testing
