#include "controls/controls_fixture.h"

#include <regex>

namespace zeb::testing {

std::vector<std::string> ControlsTest::Statements(const std::string& Reply, const std::string& Name) {
  std::vector<std::string> Out;
  std::size_t Start = 0;
  // Statements end at ";" outside strings; a rough split is enough for tests
  // whose strings hold no ";".
  while (Start < Reply.size()) {
    std::size_t End = Reply.find(';', Start);
    if (End == std::string::npos) End = Reply.size();
    const std::string S = Reply.substr(Start, End - Start);
    if (S.find(Name) != std::string::npos && S.find(Name + "=new ") == std::string::npos) Out.push_back(S);
    Start = End + 1;
  }
  return Out;
}

std::string ControlsTest::EvalJSON(const std::string& Expression) {
  if (test::NodePath().empty()) return "<no node>";
  return test::RunNodeScript(ZEB_SOURCE_DIR "/tests/controls/node/eval_json.js", Expression);
}

int ControlsTest::Count(const std::string& Text, const std::string& Part) {
  int N = 0;
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size())) ++N;
  return N;
}

}  // namespace zeb::testing
