/*
 * Checks that InternText returns one shared string for equal texts, whether given as a literal or
 * as a built std::string. It also checks that different texts get different copies and that
 * threads asking at the same time agree on each copy.
 */
#include "platform/interned_text.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zeb {
namespace {

TEST(InternedText, EqualTextsShareOneCopyAndDifferentTextsDoNot) {
  const std::string Made = std::string("Ext.form.field.") + "ComboBox";
  const std::string& A = InternText("Ext.form.field.ComboBox");
  const std::string& B = InternText(Made);
  EXPECT_EQ(&A, &B);
  EXPECT_EQ(A, "Ext.form.field.ComboBox");
  EXPECT_NE(&InternText("Ext.form.field.Text"), &A);
  EXPECT_EQ(&InternText(""), &InternText(std::string()));
  EXPECT_TRUE(InternText("").empty());
}

TEST(InternedText, ThreadsAskingForTheSameTextsGetTheSameCopies) {
  const std::size_t Before = InternedTextCount();
  std::vector<std::vector<const std::string*>> Seen(4);
  std::vector<std::thread> Threads;
  for (auto& Mine : Seen)
    Threads.emplace_back([&Mine] {
      for (int I = 0; I < 200; ++I) Mine.push_back(&InternText("interned-test-" + std::to_string(I % 50)));
    });
  for (auto& T : Threads) T.join();
  for (const auto& Mine : Seen) EXPECT_EQ(Mine, Seen[0]);
  // Four threads each ask 200 times, but I % 50 gives only 50 distinct texts, so the count grows
  // by exactly 50 when no earlier caller interned them.
  EXPECT_EQ(InternedTextCount() - Before, 50u);
}

}  // namespace
}  // namespace zeb
