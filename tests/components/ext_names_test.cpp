// Every config option, property and method name that the generated Ext
// wrappers can write exists on that class (or a base class or mixin) in the
// Ext JS 6.2 sources; and the committed wrappers are what the generator
// writes from them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "components/ext/ext_wrappers.h"
#include "support/node_runner.h"
#include "test_paths.h"

namespace zeb {
namespace {

const std::string kSource = ZEB_SOURCE_DIR;
const std::string kTarball = kSource + "/.deps/extjs-gpl-6.2.0.tgz";

// Every test here skips unless a node executable is found and the Ext JS tarball is under .deps in
// the source tree, so a missing dependency shows up as a skip rather than a failure.
bool Ready() { return !test::NodePath().empty() && std::filesystem::exists(kTarball); }

TEST(ExtWrappers, EveryWrittenNameExistsInExt62) {
  if (!Ready()) GTEST_SKIP() << "node or the Ext JS package is missing";
  std::string Lines;
  int Count = 0;
  std::set<std::string> Kinds;
  // Writes one line per member: C++ class, Ext class, kind, name and toolkit (modern or classic).
  // The kind indexes KindNames, so it must be 0, 1 or 2.
  for (const TExtWrapperInfo* Info : ExtWrapperInfos())
    for (const TExtMemberName& M : Info->members) {
      static const char* const KindNames[] = {"Cfg", "Property", "Method"};
      Lines += std::string(Info->cppClass) + " " + Info->extClass + " " + KindNames[M.kind] + " " + M.name + " " +
               (M.modern ? "modern" : "classic") + "\n";
      Kinds.insert(KindNames[M.kind]);
      ++Count;
    }
  // The floor and the check for all three kinds keep an empty or partial member table from passing
  // trivially.
  ASSERT_GT(Count, 150);
  EXPECT_EQ(Kinds.size(), 3u);
  const std::string Output = test::RunNodeScript(kSource + "/tests/components/node/ext_names_check.js", Lines, {kTarball});
  EXPECT_EQ(Output.find("MISSING"), std::string::npos) << Output;
  // The script reports how many lines it checked, and matching Count shows that it read every line
  // rather than stopping early.
  EXPECT_NE(Output.find("CHECKED " + std::to_string(Count)), std::string::npos) << Output;
}

TEST(ExtWrappers, CheckCatchesANameExt62DoesNotHave) {
  if (!Ready()) GTEST_SKIP() << "node or the Ext JS package is missing";
  const std::string Output = test::RunNodeScript(
      kSource + "/tests/components/node/ext_names_check.js",
      "TExtContainer Ext.container.Container Method doLayout classic\n"
      "TExtComponent Ext.Component Cfg autoHeight classic\n"
      "TExtComponent Ext.Component Method setWidth classic\n",
      {kTarball});
  EXPECT_NE(Output.find("MISSING TExtContainer Ext.container.Container Method doLayout"), std::string::npos) << Output;
  EXPECT_NE(Output.find("MISSING TExtComponent Ext.Component Cfg autoHeight"), std::string::npos) << Output;
  // setWidth must not appear in the output at all, while each of the other two names must be
  // reported as missing.
  EXPECT_EQ(Output.find("setWidth"), std::string::npos) << Output;
}

TEST(ExtWrappers, CommittedOutputIsWhatTheGeneratorWrites) {
  if (!Ready()) GTEST_SKIP() << "node or the Ext JS package is missing";
  // The generator runs with --check and no input; the test passes only if its output holds the
  // up-to-date message.
  const std::string Output =
      test::RunNodeScript(kSource + "/tools/extgen/generate.js", "", {"--check", "--tarball", kTarball});
  EXPECT_NE(Output.find("generated wrappers are up to date"), std::string::npos) << Output;
}

}  // namespace
}  // namespace zeb
