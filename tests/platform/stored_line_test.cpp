// Line helpers for description text: names, values and object lines, and
// that the tree reader reads the same lines the same way.

#include <gtest/gtest.h>

#include <string>

#include "platform/stored_line.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

TEST(StoredLine, PropertyLines) {
  struct Case {
    const char* Line;
    const char* Name;
    const char* Value;
  };
  const Case Cases[] = {
      {"Caption = 'a=b'", "Caption", "'a=b'"},
      {"  Width =  250  ", "Width", "250"},
      {"Font.Name=Tahoma", "Font.Name", "Tahoma"},
      {"'continued = text'", "", ""},    // string continuation lines carry neither
      {"#13#10'x = y'", "", ""},
      {"end", "", ""},                   // no separator
      {"", "", ""},
      {"   ", "", ""},
      {"Hint = ", "Hint", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(GetPropertyName(C.Line), C.Name) << C.Line;
    EXPECT_EQ(GetPropertyValue(C.Line), C.Value) << C.Line;
  }
  // A separator far beyond the 255th character is still found.
  const std::string Long = std::string(300, 'N') + " = 1";
  EXPECT_EQ(GetPropertyName(Long), std::string(300, 'N'));
  EXPECT_EQ(GetPropertyValue(Long), "1");
}

TEST(StoredLine, SetValueAndAttrib) {
  EXPECT_EQ(SetPropertyValue("  Width = 100", "250"), "Width = 250");
  EXPECT_EQ(SetPropertyValue("Caption='a=b'", "'c'"), "Caption= 'c'");
  EXPECT_EQ(SetPropertyValue("end", "1"), "");
  EXPECT_EQ(SetValue("object Panel1: TZebPanel", ':', "TZebSimplePanel"), "object Panel1: TZebSimplePanel");
  EXPECT_EQ(GetAttrib("  object Button1: TZebButton"), "object");
  EXPECT_EQ(GetAttrib("end"), "end");
  EXPECT_EQ(GetName("a:b", ':'), "a");
  EXPECT_EQ(GetValue("a:b", ':'), "b");
}

TEST(StoredLine, ObjectLines) {
  struct Case {
    const char* Line;
    bool IsObject;
    const char* Name;
    const char* Class;
  };
  const Case Cases[] = {
      {"object Button1: TZebButton", true, "Button1", "TZebButton"},
      {"  OBJECT Panel2 : TZebPanel  ", true, "Panel2", "TZebPanel"},
      {"inherited FramePanel: TZebSimplePanel", true, "FramePanel", "TZebSimplePanel"},
      {"inline Address1: TAddressFrame", true, "Address1", "TAddressFrame"},
      // A name that contains the keyword keeps it.
      {"object myobjectList: TZebListBox", true, "myobjectList", "TZebListBox"},
      {"objective = 1", false, "objective = 1", ""},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(IsObjectLine(C.Line), C.IsObject) << C.Line;
    if (C.IsObject) {
      EXPECT_EQ(GetObjectName(C.Line), C.Name) << C.Line;
      EXPECT_EQ(GetObjectClass(C.Line), C.Class) << C.Line;
    }
  }
}

TEST(StoredLine, TheTreeReaderReadsTheSameLines) {
  const TStoredObject Tree = ParseStoredText(
      "object MainForm: TZebForm\n"
      "  Caption = 'a=b'\n"
      "  Hint = 'one'#13#10 +\n"
      "    'x = y'\n"
      "  object myobjectList: TZebListBox\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(Tree.Name, GetObjectName("object MainForm: TZebForm"));
  EXPECT_EQ(Tree.ClassName, GetObjectClass("object MainForm: TZebForm"));
  ASSERT_EQ(Tree.Properties.size(), 2u);
  EXPECT_EQ(Tree.Properties[0].Name, GetPropertyName("Caption = 'a=b'"));
  EXPECT_EQ("'" + Tree.Properties[0].Value.Text + "'", GetPropertyValue("Caption = 'a=b'"));
  // The continuation line is part of the value, not a property of its own.
  EXPECT_EQ(Tree.Properties[1].Value.Text, "one\r\nx = y");
  ASSERT_EQ(Tree.Children.size(), 1u);
  EXPECT_EQ(Tree.Children[0].Name, GetObjectName("object myobjectList: TZebListBox"));
}

}  // namespace
}  // namespace zeb
