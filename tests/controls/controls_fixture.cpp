/*
 * Implements the fixture's two static helpers: EvalJSON passes an expression to a node script, and
 * Count tallies matches that don't overlap.
 */
#include "controls/controls_fixture.h"
#include "test_paths.h"

namespace zeb::testing {

std::string ControlsTest::EvalJSON(const std::string& Expression) {
  if (test::NodePath().empty()) return "<no node>";
  return test::RunNodeScript(ZEB_SOURCE_DIR "/tests/controls/node/eval_json.js", Expression);
}

int ControlsTest::Count(const std::string& Text, const std::string& Part) {
  int N = 0;
  // Each search resumes after the whole match, so Count("aaaa", "aa") finds positions 0 and 2 and
  // returns 2.
  for (std::size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size())) ++N;
  return N;
}

}  // namespace zeb::testing
