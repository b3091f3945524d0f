// String lists: name=value lines, text, delimited text and sorted lists.

#include <gtest/gtest.h>

#include "platform/string_list.h"

namespace zeb {
namespace {

// Checks a value-type string list through its text forms and its sorted mode: name=value lines
// read from text that breaks at CR, LF or CRLF; delimited text with quoting and a strict mode; and
// a sorted list whose duplicate policy and case sensitivity decide what Add, IndexOf and
// SetStrings do. Each test builds its own lists, so no state is shared between tests. Within a
// test the steps run in order, because later assertions depend on the edits made before them.
TEST(StringList, NameValueLines) {
  TStringList list;
  // The four lines are a normal pair, a value that itself holds the separator, a line with no
  // separator and a line with an empty name; CRLF and a bare LF both end a line.
  list.SetText("Port=8077\r\nTitle=My = App\nflag\n=empty name\n");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Names(0), "Port");
  EXPECT_EQ(list.ValueFromIndex(1), "My = App");  // split at the first separator only
  // A line without a separator has an empty name and an empty value, which is why
  // IndexOfName("flag") below finds nothing.
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.Values("PORT"), "8077");  // names are case-insensitive
  EXPECT_EQ(list.IndexOfName("title"), 1);
  EXPECT_EQ(list.IndexOfName("flag"), -1);
  EXPECT_EQ(list.Values("missing"), "");

  // SetValues rewrites the whole line with the name as passed, so the stored line now starts with
  // the lowercase "port".
  list.SetValues("port", "9000");
  EXPECT_EQ(list[0], "port=9000");
  // A name not found is appended as a new last line.
  list.SetValues("New", "x");
  EXPECT_EQ(list[list.Count() - 1], "New=x");
  list.SetValues("Title", "");  // empty removes
  EXPECT_EQ(list.IndexOfName("Title"), -1);
  // Text ends every line with CRLF, the last one included, whatever endings the input used.
  EXPECT_EQ(list.Text(), "port=9000\r\nflag\r\n=empty name\r\nNew=x\r\n");
}

// A trailing break ends a line without starting another, so "a\r\n" gives one line and "\n" gives
// a single empty one; a lone CR also breaks, and CRLF counts as one break.
TEST(StringList, TextSplitsAtEveryKindOfLineBreak) {
  struct Case {
    const char* in;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\rb\r\n\r\nc", {"a", "b", "", "c"}},
      {"\n", {""}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetText(c.in);
    EXPECT_EQ(list.ToVector(), c.lines) << c.in;
  }
}

// In non-strict mode spaces also split items, and quoted items keep their spaces, with a doubled
// quote standing for one. Strict mode splits only at the delimiter, keeps surrounding spaces and
// leaves quotes as text. A trailing delimiter yields a final empty item, while empty input yields
// no items.
TEST(StringList, DelimitedText) {
  struct Case {
    char delimiter;
    bool strict;
    const char* in;
    std::vector<std::string> items;
  } cases[] = {
      {',', false, "a,b,c", {"a", "b", "c"}},
      {',', false, "a b, \"c d\",\"e\"\"f\"", {"a", "b", "c d", "e\"f"}},
      {',', false, "a,,b,", {"a", "", "b", ""}},
      {',', false, "", {}},
      {',', true, "a b, c d ,\"e\"", {"a b", " c d ", "\"e\""}},
      {';', true, "x;;y", {"x", "", "y"}},
      {';', true, "", {}},
      {'|', false, "one two|three", {"one", "two", "three"}},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetDelimiter(c.delimiter);
    list.SetStrictDelimiter(c.strict);
    list.SetDelimitedText(c.in);
    EXPECT_EQ(list.ToVector(), c.items) << c.in;
  }
}

TEST(StringList, DelimitedTextRoundTrips) {
  // The last item is empty, so the delimited text ends in a bare comma.
  TStringList list{"plain", "with space", "with,comma", "with\"quote", ""};
  std::string text = list.DelimitedText();
  // Items holding a space, the delimiter or a quote are quoted, and their inner quotes are
  // doubled.
  EXPECT_EQ(text, "plain,\"with space\",\"with,comma\",\"with\"\"quote\",");
  TStringList back;
  back.SetDelimitedText(text);
  EXPECT_EQ(back, list);

  list.SetStrictDelimiter(true);
  // With strict set, a space alone no longer forces quotes, but the delimiter and the quote still
  // do.
  EXPECT_EQ(list.DelimitedText(), "plain,with space,\"with,comma\",\"with\"\"quote\",");

  // A list holding one empty item must still come back with a count of one.
  TStringList one{""};
  TStringList oneBack;
  oneBack.SetCommaText(one.CommaText());
  EXPECT_EQ(oneBack.Count(), 1);
}

TEST(StringList, SortedCaseInsensitiveWithDuplicates) {
  TStringList list{"beta", "Alpha", "gamma"};
  // Turning sorting on reorders the existing lines, comparing without regard to case by default.
  list.SetSorted(true);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);

  // dupIgnore (default): the existing line's index, nothing added.
  EXPECT_EQ(list.Add("BETA"), 1);
  EXPECT_EQ(list.Count(), 3);

  // dupError throws and leaves the list unchanged.
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add("Gamma"), EStringListError);
  EXPECT_EQ(list.Count(), 3);

  list.SetDuplicates(dupAccept);
  // The new line goes after its equal: "beta" is at 1, so "Beta" lands at 2.
  EXPECT_EQ(list.Add("Beta"), 2);  // after the equal line already there
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Alpha", "beta", "Beta", "gamma"}));
  EXPECT_EQ(list.IndexOf("BETA"), 1);  // first of the equals

  // Insert at a chosen position is refused while the list is sorted.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  // SetStrings on a sorted list re-sorts, so "zeta" moves from index 0 to the end.
  list.SetStrings(0, "zeta");  // re-sorted
  EXPECT_EQ(list[list.Count() - 1], "zeta");

  // Switching to case-sensitive re-sorts with "Beta" ahead of "beta", and "BETA" no longer matches
  // either of them.
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("BETA"), -1);
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Beta", "beta", "gamma", "zeta"}));
}

TEST(StringList, IndexChecksAndObjects) {
  TStringList list;
  int marker = 0;
  list.Add("a", &marker);
  // Inserting at 0 shifts "a" to index 1, and its object pointer moves with it.
  list.Insert(0, "b");
  EXPECT_EQ(list.Objects(1), &marker);
  EXPECT_EQ(list.IndexOfObject(&marker), 1);
  // Reading and deleting accept 0 to Count()-1, so 2 and -1 both throw on a two-line list.
  EXPECT_THROW(list[2], EStringListError);
  EXPECT_THROW(list.Delete(-1), EStringListError);
  // Insert accepts 0 to Count(), so 3 is out of range for two lines.
  EXPECT_THROW(list.Insert(3, "x"), EStringListError);
  // Deleting from the copy leaves the original with both of its lines.
  TStringList copy = list;  // value type
  copy.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(copy.Count(), 1);
}

}  // namespace
}  // namespace zeb
