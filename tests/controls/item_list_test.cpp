// The item list of list controls: one-line item texts, stable ids, sorting
// and the list operations, without a browser.

#include <gtest/gtest.h>

#include "controls/zeb_combo_box.h"
#include "js/js_test_support.h"

namespace zeb {
namespace {

// Each test gets a combo box owned by a plain TComponent held by the fixture. Texts and Ids read
// the item texts and the id kept with each row, in row order.
class ItemList : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Owner = std::make_unique<TComponent>(nullptr);
    Combo = new TZebComboBox(Owner.get());
  }
  std::vector<std::string> Texts() const { return Combo->Items().List().ToVector(); }
  std::vector<int> Ids() const {
    std::vector<int> Out;
    for (int I = 0; I < Combo->Items().Count(); ++I) Out.push_back(Combo->Items().Ids(I));
    return Out;
  }
  std::unique_ptr<TComponent> Owner;
  TZebComboBox* Combo = nullptr;
};

// Normalize drops trailing CR, LF and tabs and turns each inner break or tab into one space, a CR
// LF pair counting as one break. So "a\r\nb" gives "a b" but "a\n\nb" keeps two spaces. A leading
// tab becomes a space and blanks are kept at both ends.
TEST(ItemText, OneLine) {
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"plain", "plain"},
      {"line\r\n", "line"},
      {"line\n\r\t\t", "line"},
      {"\r\n\t", ""},
      {"a\tb", "a b"},
      {"a\r\nb", "a b"},
      {"a\rb\nc", "a b c"},
      {"a\n\nb", "a  b"},
      {"\tlead", " lead"},
      {"  blanks  ", "  blanks  "},
  };
  for (const auto& [Text, Item] : Cases) EXPECT_EQ(TZebStringList::Normalize(Text), Item) << Text;
}

// Ids come from a counter that deleting rows does not reset: after three deletions the next item
// gets 3. Only Clear restarts it at 0, and IndexOfId returns -1 for an id no row holds.
TEST_F(ItemList, IdsAreNeverReusedUntilCleared) {
  TZebStringList& Items = Combo->Items();
  for (const char* T : {"ALi", "Veli", "Selami"}) Items.Add(T);
  EXPECT_EQ(Ids(), (std::vector<int>{0, 1, 2}));
  while (Items.Count() > 0) Items.Delete(0);
  Items.Add("new");
  EXPECT_EQ(Ids(), std::vector<int>{3});
  Items.Clear();
  Items.Add("again");
  EXPECT_EQ(Ids(), std::vector<int>{0});
  EXPECT_EQ(Items.IndexOfId(0), 0);
  EXPECT_EQ(Items.IndexOfId(3), -1);
}

// Ids follow the order of adding, not the place: b=0, d=1, a=2, "c c"=3. On four rows, Insert at 9
// and Delete at 4 both throw. SetText replaces every row and continues the counter with 4 and 5,
// and IndexOf matches "X" to "x".
TEST_F(ItemList, Operations) {
  TZebStringList& Items = Combo->Items();
  Items.Add("b");
  Items.Add("d\r\n");
  Items.Insert(0, "a");
  Items.Insert(2, "c\tc");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b", "c c", "d"}));
  EXPECT_EQ(Ids(), (std::vector<int>{2, 0, 3, 1}));
  Items.Put(1, "B\n");
  Items.Exchange(0, 3);
  // Texts change places, ids stay with their rows.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"d", "B", "c c", "a"}));
  EXPECT_EQ(Ids(), (std::vector<int>{2, 0, 3, 1}));
  EXPECT_THROW(Items.Insert(9, "x"), EStringListError);
  EXPECT_THROW(Items.Delete(4), EStringListError);
  Items.SetText("x\r\ny\r\n");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Ids(), (std::vector<int>{4, 5}));
  EXPECT_EQ(Items.IndexOf("X"), 0) << "found as string lists find";
}

// Sorting keeps each id with its text: pear 0, apple 1, fig 2 sort to ids 1,2,0. In a sorted list
// Add returns the sorted place (banana at 1) and Insert throws. Put of zucchini over apple moves
// that row to the end, taking id 1 along.
TEST_F(ItemList, SortedKeepsIdsWithTexts) {
  TZebStringList& Items = Combo->Items();
  for (const char* T : {"pear", "apple", "fig"}) Items.Add(T);
  Combo->SetSorted(true);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"apple", "fig", "pear"}));
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Items.Add("banana"), 1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
  EXPECT_THROW(Items.Insert(0, "zzz"), EStringListError);
  Items.Put(0, "zucchini");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"banana", "fig", "pear", "zucchini"}));
  EXPECT_EQ(Ids(), (std::vector<int>{3, 2, 0, 1}));
}

// Icon items and items stay in step. A second icon item adds an empty item, and an icon's image
// index is kept as its item's aux object (-1 without one). Captions write through to the item
// text, and deleting an icon item deletes its item.
TEST_F(ItemList, IconItemsFollowTheItems) {
  TZebIconItems& Icons = Combo->IconItems();
  Combo->Items().Add("first");
  Icons.Add();
  Icons.Add().SetImageIndex(4);
  EXPECT_EQ(Combo->Items().Count(), 2) << "an empty item for the second icon item";
  EXPECT_EQ(Icons[0].Caption(), "first");
  EXPECT_EQ(Icons[1].ImageIndex(), 4);
  EXPECT_EQ(Combo->Items().AuxObjects(1), 4);
  EXPECT_EQ(Combo->Items().AuxObjects(0), -1);
  Icons[1].SetCaption("second");
  EXPECT_EQ(Combo->Items()[1], "second");
  Icons.Delete(0);
  EXPECT_EQ(Texts(), std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace zeb
