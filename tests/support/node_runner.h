#pragma once
// Runs node on generated JavaScript, for the suites that check replies with a
// real engine.
//
//   if (NodePath().empty()) GTEST_SKIP() << "node is not installed";
//   EXPECT_EQ(JSSyntaxError(Reply), "");                  // parses as a script
//   std::string Out = RunNodeScript(ZEB_SOURCE_DIR "/tests/js/node/client_stub.js", Reply);

#include <string>
#include <vector>

namespace zeb::test {

// The node executable, or "" when it is not installed.
std::string NodePath();
// Runs node with Script (a path) on a temporary file holding Input, then
// Args; the script's output (stdout and stderr).
std::string RunNodeScript(const std::string& Script, const std::string& Input,
                          const std::vector<std::string>& Args = {});
// "" when Code parses as a browser script, else node's message.
std::string JSSyntaxError(const std::string& Code);

}  // namespace zeb::test
