// The wrappers' property store: each kind of value comes back as it was set,
// a property holds one value (a new one of another kind replaces it), and
// a property never set gives the default.

#include <gtest/gtest.h>

#include <string>

#include "components/ext/ext_wrapper_support.h"

namespace zeb {
namespace {

TEST(ExtPropertyStore, KeepsEveryKindOfValue) {
  TExtObject Object;
  TExtPropertyStore Store;
  const std::string Long(200, 'x');
  Store.Set(1, TJSValue(42));
  Store.Set(2, TJSValue(true));
  Store.Set(3, TJSValue(2.5));
  Store.Set(4, TJSValue(&Object));
  Store.Set(5, TJSValue(std::string("O1F_id")));
  Store.Set(6, TJSValue(std::string("twelve chars")));  // exactly the inline limit
  Store.Set(7, TJSValue(std::string("thirteen char")));
  Store.Set(8, TJSValue(Long));
  Store.Set(9, TJSValue(std::string()));
  Store.Set(10, TJSValue(-7LL));
  Store.Set(11, TJSValue('c'));
  EXPECT_EQ(Store.GetInt(1, 0), 42);
  EXPECT_TRUE(Store.GetBool(2, false));
  EXPECT_DOUBLE_EQ(Store.GetDouble(3, 0), 2.5);
  EXPECT_EQ(Store.GetObject(4), &Object);
  EXPECT_EQ(Store.GetString(5, "none"), "O1F_id");
  EXPECT_EQ(Store.GetString(6, "none"), "twelve chars");
  EXPECT_EQ(Store.GetString(7, "none"), "thirteen char");
  EXPECT_EQ(Store.GetString(8, "none"), Long);
  EXPECT_EQ(Store.GetString(9, "none"), "");
  EXPECT_EQ(Store.GetInt(10, 0), -7);
  // Only texts are strings; a value of another kind gives the default.
  EXPECT_EQ(Store.GetString(11, "none"), "none");
  EXPECT_EQ(Store.GetString(1, "none"), "none");
  EXPECT_EQ(Store.GetInt(5, -1), -1);
  EXPECT_FALSE(Store.GetBool(1, false));
  EXPECT_EQ(Store.GetObject(1), nullptr);
  EXPECT_EQ(Store.GetInt(99, 3), 3);
}

TEST(ExtPropertyStore, ANewValueReplacesTheOldOfAnyKind) {
  TExtPropertyStore Store;
  EXPECT_EQ(Store.GetString(1, "default"), "default");
  const std::string Long(100, 'y');
  struct Step {
    TJSValue Value;
    int Int;
    std::string Text;
  };
  const Step Steps[] = {{TJSValue(Long), -1, Long},          {TJSValue(5), 5, "-"},
                        {TJSValue(std::string("id")), -1, "id"}, {TJSValue(Long + "z"), -1, Long + "z"},
                        {TJSValue(false), -1, "-"},           {TJSValue(std::string("short")), -1, "short"}};
  for (const Step& S : Steps) {
    Store.Set(1, S.Value);
    Store.Set(2, TJSValue(7));
    EXPECT_EQ(Store.GetInt(1, -1), S.Int);
    EXPECT_EQ(Store.GetString(1, "-"), S.Text);
    EXPECT_EQ(Store.GetInt(2, 0), 7);
  }
}

}  // namespace
}  // namespace zeb
