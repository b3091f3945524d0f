// Stored descriptions by class name: the class a text names, folders read at
// start-up, the embedded ones of the test application, ancestors first, and
// the checks a form makes of its owner.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "forms/support/forms_app.h"
#include "forms/zeb_described.h"
#include "forms/zeb_form.h"
#include "forms/zeb_read_options.h"
#include "platform/stored_descriptions.h"
#include "platform/stored_reader.h"
#include "support/http_test_client.h"

namespace zeb {
namespace {

TEST(StoredDescriptions, ClassNameOfTheRootLine) {
  // Accepted roots include a UTF-8 byte order mark with CRLF, the words inherited and inline,
  // spaces around the colon and an empty name. A wrong keyword, a missing colon, empty text or a
  // property line all give an empty class name.
  const std::pair<const char*, const char*> Cases[] = {
      {"object MainForm: TMainForm\nend", "TMainForm"},
      {"\xEF\xBB\xBF\r\n  inherited Dlg: TDlg\r\nend", "TDlg"},
      {"inline F1 : TFrame1\nend", "TFrame1"},
      {"object : TNameless\nend", "TNameless"},
      {"  \n\n object X: T_x1\n", "T_x1"},
      {"objects X: TY\nend", ""},
      {"object X TY\nend", ""},
      {"", ""},
      {"Caption = 'x'", ""},
  };
  for (const auto& [Text, Class] : Cases) EXPECT_EQ(StoredDescriptionClassName(Text), Class) << Text;
}

// Lookup ignores case, and a second registration of a class replaces the first together with its
// origin. Text with no root line is refused with false.
TEST(StoredDescriptions, RegistryIsCaseInsensitiveAndALaterOneWins) {
  ASSERT_TRUE(RegisterStoredDescription("object A: TDescTestA\nend", "a1.zfm"));
  ASSERT_TRUE(RegisterStoredDescription("object A: TDescTestA\n  Tag = 2\nend", "a2.zfm"));
  EXPECT_TRUE(HasStoredDescription("tdesctesta"));
  EXPECT_EQ(StoredDescriptionOrigin("TDESCTESTA"), "a2.zfm");
  EXPECT_NE(FindStoredDescription("TDescTestA")->find("Tag = 2"), std::string::npos);
  EXPECT_FALSE(RegisterStoredDescription("Tag = 1", "bad.zfm"));
  UnregisterStoredDescription("TDescTestA");
  EXPECT_FALSE(FindStoredDescription("TDescTestA").has_value());
}

// The parsed tree is shared until the class is registered again. A new registration gives a new
// tree, while holders of the old one keep it unchanged.
TEST(StoredDescriptions, TreeReadOncePerRegistration) {
  ASSERT_TRUE(RegisterStoredDescription("object A: TDescTestT\n  Tag = 1\nend"));
  const auto First = FindStoredDescriptionTree("tdesctestt");
  ASSERT_TRUE(First);
  EXPECT_EQ(First->Name, "A");
  EXPECT_EQ(FindStoredDescriptionTree("TDescTestT"), First);  // shared, not read again
  ASSERT_TRUE(RegisterStoredDescription("object B: TDescTestT\nend"));
  const auto Second = FindStoredDescriptionTree("TDescTestT");
  ASSERT_TRUE(Second);
  EXPECT_EQ(Second->Name, "B");
  EXPECT_EQ(First->Name, "A");  // a tree in use stays as it was
  // The text is registered under the given class name and holds an unclosed string. Every lookup
  // then throws EReadError, so a failed read is not kept as a tree.
  RegisterStoredDescriptionAs("TDescTestT", "object C: TDescTestT\n  Caption = 'open\nend");
  EXPECT_THROW(FindStoredDescriptionTree("TDescTestT"), EReadError);
  EXPECT_THROW(FindStoredDescriptionTree("TDescTestT"), EReadError);
  UnregisterStoredDescription("TDescTestT");
  EXPECT_EQ(FindStoredDescriptionTree("TDescTestT"), nullptr);
}

// Only files ending in the suffix count, in any letter case: One.zfm and Two.ZFM. notes.txt is
// ignored, Broken.zfm is listed in Failed, and the folder named sub.zfm is skipped. A missing
// folder loads nothing and gives 0.
TEST(StoredDescriptions, FolderReadAtStartUp) {
  test::TTempFolder Folder;
  auto Write = [&](const std::string& Name, const std::string& Text) {
    std::ofstream(Folder.Path() + Name, std::ios::binary) << Text;
  };
  Write("One.zfm", "object One: TDescFolderOne\nend\n");
  Write("Two.ZFM", "object Two: TDescFolderTwo\nend\n");
  Write("notes.txt", "object Three: TDescFolderThree\nend\n");
  Write("Broken.zfm", "nothing here\n");
  std::filesystem::create_directory(Folder.Path() + "sub.zfm");
  std::vector<std::string> Failed;
  EXPECT_EQ(LoadStoredDescriptionFolder(Folder.Path(), ".zfm", &Failed), 2);
  EXPECT_TRUE(HasStoredDescription("TDescFolderOne"));
  EXPECT_TRUE(HasStoredDescription("TDescFolderTwo"));
  EXPECT_FALSE(HasStoredDescription("TDescFolderThree"));
  ASSERT_EQ(Failed.size(), 1u);
  EXPECT_NE(Failed[0].find("Broken.zfm"), std::string::npos);
  EXPECT_EQ(LoadStoredDescriptionFolder(Folder.Path() + "missing"), 0);
  UnregisterStoredDescription("TDescFolderOne");
  UnregisterStoredDescription("TDescFolderTwo");
}

// Checks that each listed class is present, that one origin is its file name, and that every text
// parses without throwing.
TEST(StoredDescriptions, EmbeddedAtBuildTime) {
  // zeb_embed_descriptions compiled the test application's files in.
  for (const char* Class : {"TFormsMainForm", "TFormsDialog", "TFormsLogin", "TFormsModule", "TTestFrame", "TTestData"})
    EXPECT_TRUE(HasStoredDescription(Class)) << Class;
  EXPECT_EQ(StoredDescriptionOrigin("TFormsDialog"), "FormsDialog.zfm");
  // Every embedded description parses.
  for (const char* Class : {"TFormsMainForm", "TFormsDialog", "TFormsLogin", "TFormsModule", "TTestFrame", "TTestData"})
    EXPECT_NO_THROW(ParseStoredText(*FindStoredDescription(Class))) << Class;
}

// A component chain of two described classes: the ancestor's description
// first, the derived one changes it with "inherited".
class TDescBase : public TComponent {
  ZEB_PUBLISHED_CLASS(TDescBase)
 public:
  explicit TDescBase(TComponent* Owner) : TComponent(Owner) {}
};
// TDescDerived's published chain runs through TDescBase. The descriptions registered below follow
// that chain, ancestor first.
class TDescDerived : public TDescBase {
  ZEB_PUBLISHED_CLASS(TDescDerived)
 public:
  explicit TDescDerived(TComponent* Owner) : TDescBase(Owner) {}
};
// Publishes Value as a string property, so descriptions can set it through "Value = '...'".
class TDescValue : public TComponent {
  ZEB_PUBLISHED_CLASS(TDescValue)
 public:
  explicit TDescValue(TComponent* Owner) : TComponent(Owner) {}
  std::string Value;
};

// Each published class is built from its parent's, so TDescDerived's chain is TDescDerived,
// TDescBase, TComponent. ZebDescribedClasses is expected to report the described ones of it,
// ancestors first.
const TPublishedClass& TDescBase::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TDescBase>(TComponent::StaticPublished()).Build();
  return T;
}
const TPublishedClass& TDescDerived::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TDescDerived>(TDescBase::StaticPublished()).Build();
  return T;
}
const TPublishedClass& TDescValue::StaticPublished() {
  static const TPublishedClass T =
      TPublishedBuilder<TDescValue>(TComponent::StaticPublished()).Str("Value", &TDescValue::Value).Build();
  return T;
}

// The ancestor's text creates V1 and V2 with 'base'. The derived text changes V2 through inherited
// and adds V3.
TEST(StoredDescriptions, AncestorsFirstThenTheClassItself) {
  RegisterComponentClass<TDescValue>("TDescValue");
  RegisterStoredDescription("object Base: TDescBase\n  object V1: TDescValue\n    Value = 'base'\n  end\n"
                            "  object V2: TDescValue\n    Value = 'base'\n  end\nend\n");
  RegisterStoredDescription("inherited Derived: TDescDerived\n  inherited V2: TDescValue\n    Value = 'derived'\n"
                            "  end\n  object V3: TDescValue\n    Value = 'own'\n  end\nend\n");
  TDescDerived D(nullptr);
  EXPECT_EQ(ZebDescribedClasses(D), (std::vector<std::string>{"TDescBase", "TDescDerived"}));
  // The mapper appends "_1" to given names. The root ends up named "Base_1", so its name comes
  // from the ancestor's text.
  ASSERT_TRUE(ZebLoadDescriptions(D, [](const std::string& Given) { return Given + "_1"; }));
  EXPECT_EQ(D.Name(), "Base_1");
  TDescValue* V1 = nullptr;
  TDescValue* V2 = nullptr;
  TDescValue* V3 = nullptr;
  // Each Bind ties a pointer to a child name, and BindAll fills them from D.
  TZebFieldBinder Binder;
  Binder.Bind(V1, "V1");
  Binder.Bind(V2, "V2");
  Binder.Bind(V3, "V3");
  Binder.BindAll(D);
  EXPECT_EQ(V1->Value, "base");
  EXPECT_EQ(V2->Value, "derived");
  EXPECT_EQ(V3->Value, "own");
  TComponent* Missing = nullptr;
  TZebFieldBinder Bad;
  // A bound name with no matching child makes BindAll throw EComponentError.
  Bad.Bind(Missing, "V9");
  EXPECT_THROW(Bad.BindAll(D), EComponentError);
  TDescBase B(nullptr);
  // Without a mapper the name stays "Base". A plain TComponent has no described class, so loading
  // returns false.
  EXPECT_TRUE(ZebLoadDescriptions(B));
  EXPECT_EQ(B.Name(), "Base");
  TComponent Plain(nullptr);
  EXPECT_FALSE(ZebLoadDescriptions(Plain));
  UnregisterStoredDescription("TDescBase");
  UnregisterStoredDescription("TDescDerived");
}

TEST(ReadOptions, NoColourOfItsOwnInEveryObject) {
  TStoredObject Tree = ParseStoredText(
      "object MainForm: TMainForm\n"
      "  Color = clBtnFace\n"
      "  object Panel1: TZebPanel\n"
      "    Color = CLBTNFACE\n"
      "    Font.Color = clBtnFace\n"
      "    object Edit1: TZebEdit\n"
      "      Color = clWindow\n"
      "    end\n"
      "  end\n"
      "  object Grid1: TZebStringGrid\n"
      "    Columns = <\n"
      "      item\n"
      "        Color = clBtnFace\n"
      "      end>\n"
      "    Caption = 'clBtnFace'\n"
      "  end\n"
      "end\n");
  // urIsForm turns clBtnFace, in any letter case, into the integer -1. This covers the root,
  // nested properties such as Font.Color and collection items. clWindow and a string that reads
  // 'clBtnFace' are left alone.
  ZebPrepareDescription(Tree, urIsForm);
  auto IsMinusOne = [](const TStoredValue& V) { return V.Kind == TValueKind::Integer && V.Integer == -1; };
  EXPECT_TRUE(IsMinusOne(Tree.Properties[0].Value));
  const TStoredObject& Panel = Tree.Children[0];
  EXPECT_TRUE(IsMinusOne(Panel.Properties[0].Value)) << "any case";
  EXPECT_TRUE(IsMinusOne(Panel.Properties[1].Value)) << "nested properties too";
  EXPECT_EQ(Panel.Children[0].Properties[0].Value.Text, "clWindow") << "other colours stay";
  const TStoredObject& Grid = Tree.Children[1];
  EXPECT_TRUE(IsMinusOne(Grid.Properties[0].Value.CollectionItems[0].Properties[0].Value)) << "collection items";
  EXPECT_EQ(Grid.Properties[1].Value.Kind, TValueKind::String) << "a text is no colour";
  EXPECT_EQ(Tree.Children.size(), 2u) << "no panel without urCreateRegion";
}

TEST(ReadOptions, ARegionPanelHoldsTheRootsChildren) {
  const char* Text =
      "object Frame1: TFrame1\n"
      "  ClientWidth = 300\n"
      "  ClientHeight = 120\n"
      "  Color = clBtnFace\n"
      "  Tag = 3\n"
      "  object Button1: TZebButton\n"
      "  end\n"
      "  object Label1: TZebLabel\n"
      "  end\n"
      "end\n";
  struct Case {
    TZebReadOptions Options;
    TStoredObjectKind Kind;
  };
  // urCreateRegion moves the root's children into one FramePanel. With urInherited the panel is
  // itself an inherited object, so a derived description edits the ancestor's panel.
  for (const Case& C : {Case{urIsFrame | urCreateRegion, TStoredObjectKind::Object},
                        Case{urIsFrame | urCreateRegion | urInherited, TStoredObjectKind::Inherited}}) {
    TStoredObject Tree = ParseStoredText(Text);
    ZebPrepareDescription(Tree, C.Options);
    ASSERT_EQ(Tree.Children.size(), 1u);
    const TStoredObject& Panel = Tree.Children[0];
    EXPECT_EQ(Panel.Name, "FramePanel");
    EXPECT_EQ(Panel.Kind, C.Kind) << "a derived description changes the ancestor's panel";
    ASSERT_EQ(Panel.Children.size(), 2u);
    EXPECT_EQ(Panel.Children[0].Name, "Button1");
    std::vector<std::string> Names;
    for (const TStoredProperty& P : Panel.Properties) Names.push_back(P.Name);
    // ClientWidth and ClientHeight become the panel's Width and Height, and Color moves over as
    // -1. Tag stays on the root.
    EXPECT_EQ(Names, (std::vector<std::string>{"Width", "Height", "Color"}));
    EXPECT_EQ(Panel.Properties[2].Value.Integer, -1);
  }
  // A description that has its panel already is left as it is.
  TStoredObject Tree = ParseStoredText("object F: TF\n  object FramePanel: TZebFramePanel\n  end\n  object X: TY\n  end\nend\n");
  // An existing FramePanel child means nothing is added, so the root keeps its two children.
  ZebPrepareDescription(Tree, urIsFrame | urCreateRegion);
  EXPECT_EQ(Tree.Children.size(), 2u);
}

// A form needs the session's application object as owner. A frame needs a non-null owner that
// leads to a form. Each case throws its own message.
TEST(FormOwner, MustBeTheSessionsApplicationObject) {
  try {
    TZebForm Form(nullptr, zebNoDescription);
    FAIL() << "constructed without an application object";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Form Owner must be ZebApplication");
  }
  TComponent Other(nullptr);
  EXPECT_THROW(TZebForm(&Other, zebNoDescription), EComponentError);
  try {
    TZebFrame Frame(nullptr);
    FAIL() << "a frame without owner";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Fatal Error: Frame can not be constructed with a nil Owner!");
  }
  try {
    TZebFrame Frame(&Other);
    FAIL() << "a frame without owner form";
  } catch (const std::exception& E) {
    EXPECT_STREQ(E.what(), "Owner Form not found.");
  }
}

}  // namespace
}  // namespace zeb
