// Published properties and stored descriptions: values of every kind,
// nested groups, lists, collections, events, child objects and errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "platform/published_properties.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace testing_classes {

// Enums registered with ZEB_ENUM_NAMES are written and read as these member names; the tests
// accept the names in any letter case.
enum TSSLVersion { sslvSSLv2, sslvSSLv23, sslvSSLv3, sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2 };
ZEB_ENUM_NAMES(TSSLVersion, "sslvSSLv2", "sslvSSLv23", "sslvSSLv3", "sslvTLSv1", "sslvTLSv1_1", "sslvTLSv1_2")
enum TSessionRestrict { srNone, srOnePerIP, srOnePerPC };
ZEB_ENUM_NAMES(TSessionRestrict, "srNone", "srOnePerIP", "srOnePerPC")
enum TServerOption { soAutoPlatformSwitch, soWipeShadowSessions, soDontCompressDownloads, soLogSessionCreate };
// Set text lists members in declaration order, so [soLogSessionCreate, SOWIPESHADOWSESSIONS] reads
// back as [soWipeShadowSessions, soLogSessionCreate].
ZEB_ENUM_NAMES(TServerOption, "soAutoPlatformSwitch", "soWipeShadowSessions", "soDontCompressDownloads",
               "soLogSessionCreate")

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // Only spaces are removed, from both ends; tabs and other whitespace stay.
  return s;
}

// A nested group reached as SSL.SSLOptions; CertFile goes through a trimming setter, so " my.pem "
// reads back as my.pem.
class TSSLOptions : public TPersistent {
  ZEB_PUBLISHED_CLASS(TSSLOptions)
 public:
  const std::string& CertFile() const { return FCertFile; }
  void SetCertFile(const std::string& v) { FCertFile = Trim(v); }
  TSSLVersion Method = sslvTLSv1_2;
  TSet<TSSLVersion> SSLVersions{sslvTLSv1_2};
  int VerifyDepth = 0;

 private:
  std::string FCertFile = "cert.pem";
};

// The options are owned through unique_ptr and exposed only by reference, so the group is
// registered through the SSLOptions() accessor.
class TSSL : public TPersistent {
  ZEB_PUBLISHED_CLASS(TSSL)
 public:
  bool Enabled = false;
  uint16_t SSLPort = 0;
  TSSLOptions& SSLOptions() { return *FOptions; }

 private:
  std::unique_ptr<TSSLOptions> FOptions = std::make_unique<TSSLOptions>();
};

// MaxSessions is registered with the range 1..100000 below and is also reachable from TModule as
// the alias MaxSessions.
class TLimits : public TPersistent {
  ZEB_PUBLISHED_CLASS(TLimits)
 public:
  int MaxSessions = 250;
  TSessionRestrict SessionRestrict = srNone;
};

// A collection item; Bindings creates these through its factory.
class TBinding : public TCollectionItem {
  ZEB_PUBLISHED_CLASS(TBinding)
 public:
  std::string IP;
  uint16_t Port = 0;
};

// The root component that descriptions are loaded into: it has a property of every registered
// kind, methods that stored events name, and a record of Loaded calls.
class TModule : public TComponent {
  ZEB_PUBLISHED_CLASS(TModule)
 public:
  using TComponent::TComponent;
  // Port is a uint16_t, so text outside 0..65535 is rejected, as the error tests show.
  uint16_t Port() const { return FPort; }
  void SetPort(uint16_t v) { FPort = v; }
  // Stored trimmed with a trailing slash; empty falls back to the default.
  const std::string& TempFolder() const { return FTempFolder; }
  // For example " cache " becomes "cache/", "" becomes "temp/", and "temp\" gets a slash appended
  // because only '/' counts as the trailing separator.
  void SetTempFolder(const std::string& v) {
    std::string t = Trim(v);
    FTempFolder = t.empty() ? "temp/" : (t.back() == '/' ? t : t + "/");
  }
  std::string Title;
  int SessionTimeout = 300000;
  double Ratio = 0.5;
  TColor BGColor = 0x804000;
  TSet<TServerOption> Options{soAutoPlatformSwitch};
  TSSL SSL;
  TLimits ServerLimits;
  TStringList BlockedIPList;
  const TStringList& CustomFiles() const { return FCustomFiles; }
  // The counter lets a test check that a stored list is assigned in one call.
  void SetCustomFiles(const TStringList& v) {
    FCustomFiles = v;
    ++CustomFilesAssigned;
  }
  int CustomFilesAssigned = 0;
  // Creates TBinding items through the factory, with this module as owner.
  TCollection Bindings{TCollection::FactoryOf<TBinding>(), this};
  TNotifyEvent OnBeforeInit;
  // The handler takes an int by reference, so only a method with the same parameters, such as
  // CountUp, may be assigned.
  std::function<void(TObject*, int&)> OnCount;
  // A custom reader fills it with the raw bytes of a binary value.
  std::string Icon;  // bytes
  // Set by component reference; the named component may appear later in the text.
  TComponent* Partner = nullptr;
  int Charset = 1;
  // It has a getter but no setter, so the published Version is read-only.
  std::string Version() const { return "1.90.0.1541"; }

  // Methods that stored events may name.
  void ModuleBeforeInit(TObject* sender) {
    BeforeInitCalls++;
    LastSender = sender;
  }
  // Adds 10, so a count of 1 becomes 11 in the test.
  void CountUp(TObject*, int& n) { n += 10; }
  int BeforeInitCalls = 0;
  TObject* LastSender = nullptr;
  std::vector<std::string> LoadedOrder;

  // Records the order in which Loaded runs: the module appends its own name, and each TChild owned
  // by it appends the child's name.
  void Loaded() override {
    TComponent::Loaded();
    LoadedOrder.push_back(Name());
  }

 private:
  uint16_t FPort = 8077;
  std::string FTempFolder = "temp/";
  TStringList FCustomFiles;
};

class TChild : public TComponent {
  ZEB_PUBLISHED_CLASS(TChild)
 public:
  using TComponent::TComponent;
  std::string Caption;
  int Left = 0;
  TComponent* Next = nullptr;
  TComponent* ParentSeen = nullptr;
  // Records the parent the reader passes in, so the test can check the nesting.
  void SetParentComponent(TComponent* parent) override { ParentSeen = parent; }
  void Loaded() override {
    TComponent::Loaded();
    if (auto* m = dynamic_cast<TModule*>(Owner())) m->LoadedOrder.push_back(Name());
  }
};

// Identifiers accepted for Charset besides plain numbers; lookup ignores case and reads back in
// this spelling, so symbol_charset gives SYMBOL_CHARSET.
const TIntegerIdents kCharsets = {{"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}};

// Each StaticPublished builds its table once, on first use, on top of the base class's table, so
// inherited properties come first.
const TPublishedClass& TSSLOptions::StaticPublished() {
  static const TPublishedClass table = TPublishedBuilder<TSSLOptions>(TPersistent::StaticPublished())
      .Str("CertFile", &TSSLOptions::CertFile, &TSSLOptions::SetCertFile)
      .Enum("Method", &TSSLOptions::Method)
      .Set("SSLVersions", &TSSLOptions::SSLVersions)
      .Int("VerifyDepth", &TSSLOptions::VerifyDepth)
      .Build();
  return table;
}

const TPublishedClass& TSSL::StaticPublished() {
  // Group makes SSLOptions a nested path such as SSL.SSLOptions.CertFile.
  static const TPublishedClass table = TPublishedBuilder<TSSL>(TPersistent::StaticPublished())
      .Bool("Enabled", &TSSL::Enabled)
      .Int("SSLPort", &TSSL::SSLPort)
      .Group("SSLOptions", &TSSL::SSLOptions)
      .Build();
  return table;
}

const TPublishedClass& TLimits::StaticPublished() {
  // The 1, 100000 arguments are the allowed range; 0 is rejected as out of range (1..100000).
  static const TPublishedClass table = TPublishedBuilder<TLimits>(TPersistent::StaticPublished())
      .Int("MaxSessions", &TLimits::MaxSessions, 1, 100000)
      .Enum("SessionRestrict", &TLimits::SessionRestrict)
      .Build();
  return table;
}

const TPublishedClass& TBinding::StaticPublished() {
  static const TPublishedClass table = TPublishedBuilder<TBinding>(TCollectionItem::StaticPublished())
      .Str("IP", &TBinding::IP)
      .Int("Port", &TBinding::Port)
      .Build();
  return table;
}

// Accessor pairs route values through the getters and setters, Custom reads Icon, Alias forwards
// MaxSessions, Ignore accepts StandAloneServer and drops it, and Method lists the names that
// events may refer to.
const TPublishedClass& TModule::StaticPublished() {
  static const TPublishedClass table = TPublishedBuilder<TModule>(TComponent::StaticPublished())
      .Int("Port", &TModule::Port, &TModule::SetPort)
      .Str("TempFolder", &TModule::TempFolder, &TModule::SetTempFolder)
      .Str("Title", &TModule::Title)
      .Int("SessionTimeout", &TModule::SessionTimeout)
      .Float("Ratio", &TModule::Ratio)
      .Color("BGColor", &TModule::BGColor)
      .Set("Options", &TModule::Options)
      .Group("SSL", &TModule::SSL)
      .Group("ServerLimits", &TModule::ServerLimits)
      .Strings("BlockedIPList", &TModule::BlockedIPList)
      .Strings("CustomFiles", &TModule::CustomFiles, &TModule::SetCustomFiles)
      .Collection("Bindings", &TModule::Bindings)
      .Event("OnBeforeInit", &TModule::OnBeforeInit)
      .Event("OnCount", &TModule::OnCount)
      .Custom("Icon", [](TModule& m, const TStoredValue& v, TPropertyContext&) { m.Icon = v.Text; })
      .Component("Partner", [](const TModule& m) { return m.Partner; }, [](TModule& m, TComponent* c) { m.Partner = c; })
      .Str("Version", &TModule::Version)
      .IntWithIdents("Charset", &TModule::Charset, &TModule::Charset, &kCharsets)
      .Alias("MaxSessions", "ServerLimits.MaxSessions")
      .Ignore("StandAloneServer")
      .Method("ModuleBeforeInit", &TModule::ModuleBeforeInit)
      .Method("CountUp", &TModule::CountUp)
      .Build();
  return table;
}

const TPublishedClass& TChild::StaticPublished() {
  static const TPublishedClass table = TPublishedBuilder<TChild>(TComponent::StaticPublished())
      .Str("Caption", &TChild::Caption)
      .Int("Left", &TChild::Left)
      .Component("Next", [](const TChild& c) { return c.Next; }, [](TChild& c, TComponent* n) { c.Next = n; })
      .Build();
  return table;
}

// Registration lets an object line find these classes by name; an unregistered name such as
// TNoSuchClass fails.
ZEB_REGISTER_CLASS(TChild);
ZEB_REGISTER_CLASS(TModule);

}  // namespace testing_classes

namespace {

using namespace testing_classes;

// Each case sets one property from text on a fresh module and reads it back; readBack is the
// normalised form, and an ignored property reads back empty.
TEST(PublishedProperties, TextAccessByNameForEveryKind) {
  struct Case {
    const char* path;
    const char* text;
    const char* readBack;
  } cases[] = {
      {"Port", "9000", "9000"},
      {"Port", "$1F", "31"},
      {"Title", "  as is, 'quotes' kept ", "  as is, 'quotes' kept "},
      {"TempFolder", " cache ", "cache/"},
      {"TempFolder", "", "temp/"},
      {"SessionTimeout", "-5", "-5"},
      {"Ratio", "2.25", "2.25"},
      {"Ratio", "3", "3"},
      {"BGColor", "$00804000", "$00804000"},
      {"BGColor", "8404992", "$00804000"},
      {"BGColor", "clBtnFace", "clBtnFace"},
      {"BGColor", "clwhite", "clWhite"},
      {"Options", "[soLogSessionCreate, SOWIPESHADOWSESSIONS]", "[soWipeShadowSessions, soLogSessionCreate]"},
      {"Options", "[]", "[]"},
      {"SSL.Enabled", "true", "True"},
      {"SSL.SSLPort", "443", "443"},
      {"SSL.SSLOptions.CertFile", " my.pem ", "my.pem"},
      {"ssl.ssloptions.method", "sslvTLSv1_1", "sslvTLSv1_1"},
      {"SSL.SSLOptions.SSLVersions", "[sslvTLSv1_1, sslvTLSv1_2]", "[sslvTLSv1_1, sslvTLSv1_2]"},
      {"ServerLimits.SessionRestrict", "srOnePerPC", "srOnePerPC"},
      {"MaxSessions", "300", "300"},  // alias of ServerLimits.MaxSessions
      {"BlockedIPList", "10.0.0.1\n10.0.0.2", "10.0.0.1\r\n10.0.0.2\r\n"},
      {"BlockedIPList.Strings", "( '1.1.1.1' )", "1.1.1.1\r\n"},
      {"StandAloneServer", "True", ""},  // read and ignored
      {"Charset", "symbol_charset", "SYMBOL_CHARSET"},
      {"Charset", "77", "77"},
  };
  for (const auto& c : cases) {
    TModule m;
    SCOPED_TRACE(std::string(c.path) + " = " + c.text);
    SetPropertyText(m, c.path, c.text);
    EXPECT_EQ(GetPropertyText(m, c.path), c.readBack);
  }
  TModule m;
  // Setting the alias changes the field it points to.
  SetPropertyText(m, "MaxSessions", "77");
  EXPECT_EQ(m.ServerLimits.MaxSessions, 77);
  EXPECT_EQ(GetPropertyText(m, "Version"), "1.90.0.1541");
}

// Each case must throw EPropertyError with a message containing the fragment, which names the full
// dotted path.
TEST(PublishedProperties, ClearErrorsNameThePath) {
  struct Case {
    const char* path;
    const char* text;
    const char* messagePart;
  } cases[] = {
      {"Nope", "1", "Unknown property \"Nope\""},
      {"SSL.SSLOptions.Nope", "1", "Unknown property \"SSL.SSLOptions.Nope\""},
      {"Title.Sub", "1", "Unknown property \"Title.Sub\""},
      {"Port", "70000", "Value 70000 out of range (0..65535) for property \"Port\""},
      {"Port", "-1", "out of range"},
      {"Port", "abc", "Property \"Port\" expects an integer, got identifier abc"},
      {"ServerLimits.MaxSessions", "0", "out of range (1..100000)"},
      {"SSL.SSLOptions.Method", "sslvTLS9", "Invalid value \"sslvTLS9\" for property \"SSL.SSLOptions.Method\""},
      {"Options", "[soBogus]", "Invalid set member \"soBogus\" for property \"Options\""},
      {"SSL.Enabled", "yes", "expects True or False"},
      {"BGColor", "clNoSuchColour", "Invalid colour"},
      {"Version", "2", "Property \"Version\" is read-only"},
      {"OnBeforeInit", "NoSuchMethod", "Method \"NoSuchMethod\" not found in TModule"},
      {"OnCount", "ModuleBeforeInit", "does not have the parameters of \"OnCount\""},
      {"Port", "1 2", "Invalid value \"1 2\" for property \"Port\""},
      {"Charset", "OEM_CHARSET", "expected a number or one of ANSI_CHARSET, DEFAULT_CHARSET, SYMBOL_CHARSET"},
  };
  for (const auto& c : cases) {
    TModule m;
    try {
      SetPropertyText(m, c.path, c.text);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << c.path << " = " << c.text << " was accepted";
    } catch (const EPropertyError& e) {
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
    }
  }
}

// PropertyNames lists base class properties before derived ones, starting with Name.
TEST(PublishedProperties, InheritanceAndAssign) {
  TModule m;
  auto names = PropertyNames(m);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "Name");  // base class first
  EXPECT_TRUE(HasProperty(m, "SSL.SSLOptions.CertFile"));
  EXPECT_FALSE(HasProperty(m, "SSL.Nope"));

  TSSL a, b;
  a.Enabled = true;
  a.SSLPort = 443;
  a.SSLOptions().SetCertFile("x.pem");
  a.SSLOptions().SSLVersions = {sslvTLSv1, sslvTLSv1_2};
  // Assign copies the published values, including the nested options group.
  b.Assign(a);
  EXPECT_TRUE(b.Enabled);
  EXPECT_EQ(b.SSLPort, 443);
  EXPECT_EQ(b.SSLOptions().CertFile(), "x.pem");
  EXPECT_EQ(b.SSLOptions().SSLVersions, (TSet<TSSLVersion>{sslvTLSv1, sslvTLSv1_2}));
  TLimits limits;
  // Assigning from an unrelated class throws EConvertError.
  EXPECT_THROW(b.Assign(limits), EConvertError);
}

// The kind is decided from the text: $ marks hex, #n is a character code that can be joined with
// quoted parts, + joins pieces across lines, braces hold hex bytes, and codes above 127 come out
// as UTF-8.
TEST(StoredReader, ValuesOfEveryForm) {
  struct Case {
    const char* text;
    TValueKind kind;
    const char* expected;  // text, or the number as text
  } cases[] = {
      {"42", TValueKind::Integer, "42"},
      {"-42", TValueKind::Integer, "-42"},
      {"$1F", TValueKind::Integer, "31"},
      {"$00804000", TValueKind::Integer, "8404992"},
      {"-$10", TValueKind::Integer, "-16"},
      {"1.5", TValueKind::Float, "1.5"},
      {"-2.5E3", TValueKind::Float, "-2500"},
      {"True", TValueKind::Ident, "True"},
      {"Module.Button1", TValueKind::Ident, "Module.Button1"},
      {"'it''s'", TValueKind::String, "it's"},
      {"''", TValueKind::String, ""},
      {"'a'#13#10'b'", TValueKind::String, "a\r\nb"},
      {"#$41#66", TValueKind::String, "AB"},
      {"'x' +\n  'y' +\n  #33", TValueKind::String, "xy!"},
      {"'caf'#233", TValueKind::String, "caf\xC3\xA9"},
      {"#8364", TValueKind::String, "\xE2\x82\xAC"},
      {"'\xC3\xBC raw UTF-8'", TValueKind::String, "\xC3\xBC raw UTF-8"},
      {"{ 0A1b\n ff }", TValueKind::Binary, "\x0A\x1B\xFF"},
  };
  // Integers and floats are compared as numbers; every other kind by its text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TStoredValue v = ParseStoredValue(c.text);
    ASSERT_EQ(v.Kind, c.kind);
    switch (v.Kind) {
      case TValueKind::Integer: EXPECT_EQ(std::to_string(v.Integer), c.expected); break;
      case TValueKind::Float: EXPECT_DOUBLE_EQ(v.Float, std::stod(c.expected)); break;
      default: EXPECT_EQ(v.Text, c.expected);
    }
  }
  // Set members come out as bare names, with or without a space after the comma.
  TStoredValue set = ParseStoredValue("[a, b,c]");
  EXPECT_EQ(set.Names, (std::vector<std::string>{"a", "b", "c"}));
  // List items are separated by line breaks, and an item may itself be a joined string.
  TStoredValue list = ParseStoredValue("(\n  'a'\n  'b' + 'c'\n  3)");
  ASSERT_EQ(list.Items.size(), 3u);
  EXPECT_EQ(list.Items[1].Text, "bc");
  TStoredValue coll = ParseStoredValue("<\n item\n  Port = 1\n end\n item\n end>");
  ASSERT_EQ(coll.CollectionItems.size(), 2u);
  EXPECT_EQ(coll.CollectionItems[0].Properties[0].Name, "Port");
  EXPECT_EQ(coll.CollectionItems[0].Properties[0].Line, 3);
}

// A description covering every property kind, dotted paths, a forward reference (Next = Label1
// before Label1 is declared) and an unnamed child.
const char* const kRealistic = R"(object ZebServerModule: TModule
  Port = 8080
  TempFolder = 'temp\'
  Title = 'New Application'
  Ratio = 0.75
  BGColor = clBtnFace
  Options = [soWipeShadowSessions, soDontCompressDownloads]
  SSL.SSLOptions.CertFile = 'cert.pem'
  SSL.SSLOptions.Method = sslvTLSv1_1
  SSL.SSLOptions.SSLVersions = [sslvTLSv1_1]
  SSL.SSLOptions.VerifyDepth = 0
  SSL.SSLPort = 443
  ServerLimits.MaxSessions = 500
  ServerLimits.SessionRestrict = srOnePerIP
  BlockedIPList.Strings = (
    '10.0.0.1'
    '10.0.0.2')
  CustomFiles.Strings = (
    'a.js'
    'b.css')
  Bindings = <
    item
      IP = '127.0.0.1'
      Port = 80
    end
    item
      Port = 8443
    end>
  OnBeforeInit = ModuleBeforeInit
  OnCount = CountUp
  Icon = {
    0001 0203}
  Partner = Label1
  StandAloneServer = True
  object Panel1: TChild
    Caption = 'Line one'#13#10 +
      'line two'
    Left = -8
    Next = Label1
    object Label1: TChild
      Caption = 'Gr'#252#223'e'
    end
  end
  object TChild
    Left = 3
  end
end
)";

// Every property is applied through its accessor, and references are resolved once the whole text
// is read.
TEST(StoredReader, LoadsARealisticDescription) {
  TModule m;
  LoadComponentFromText(m, kRealistic);
  EXPECT_EQ(m.Name(), "ZebServerModule");
  EXPECT_EQ(m.Port(), 8080);
  EXPECT_EQ(m.TempFolder(), "temp\\/");  // the setter's rule ran (folder normalising is the module's job)
  EXPECT_EQ(m.Title, "New Application");
  EXPECT_DOUBLE_EQ(m.Ratio, 0.75);
  EXPECT_EQ(m.BGColor, clBtnFace);
  EXPECT_EQ(m.Options, (TSet<TServerOption>{soWipeShadowSessions, soDontCompressDownloads}));
  EXPECT_EQ(m.SSL.SSLOptions().Method, sslvTLSv1_1);
  EXPECT_EQ(m.SSL.SSLOptions().SSLVersions, TSet<TSSLVersion>{sslvTLSv1_1});
  EXPECT_EQ(m.SSL.SSLPort, 443);
  EXPECT_EQ(m.ServerLimits.MaxSessions, 500);
  EXPECT_EQ(m.ServerLimits.SessionRestrict, srOnePerIP);
  EXPECT_EQ(m.BlockedIPList.ToVector(), (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  EXPECT_EQ(m.CustomFiles().ToVector(), (std::vector<std::string>{"a.js", "b.css"}));
  // The whole list was set in one assignment.
  EXPECT_EQ(m.CustomFilesAssigned, 1);
  ASSERT_EQ(m.Bindings.Count(), 2);
  EXPECT_EQ(m.Bindings.ItemAs<TBinding>(0).IP, "127.0.0.1");
  EXPECT_EQ(m.Bindings.ItemAs<TBinding>(0).Port, 80);
  EXPECT_EQ(m.Bindings.ItemAs<TBinding>(1).Port, 8443);
  // The hex pairs 0001 0203 give four bytes.
  EXPECT_EQ(m.Icon, std::string("\x00\x01\x02\x03", 4));

  // The stored events were bound to the module's published methods.
  ASSERT_TRUE(m.OnBeforeInit);
  m.OnBeforeInit(&m);
  EXPECT_EQ(m.BeforeInitCalls, 1);
  EXPECT_EQ(m.LastSender, &m);
  int n = 1;
  m.OnCount(&m, n);
  EXPECT_EQ(n, 11);

  // Children: all owned by the root, nested ones get the enclosing object as parent.
  ASSERT_EQ(m.ComponentCount(), 3);
  auto* panel = m.FindComponentAs<TChild>("Panel1");
  // Component lookup ignores case: label1 finds Label1.
  auto* label = m.FindComponentAs<TChild>("label1");
  ASSERT_TRUE(panel && label);
  EXPECT_EQ(panel->Caption, "Line one\r\nline two");
  EXPECT_EQ(panel->Left, -8);
  EXPECT_EQ(panel->ParentSeen, &m);
  EXPECT_EQ(label->ParentSeen, panel);
  // #252 and #223 become UTF-8 in the caption.
  EXPECT_EQ(label->Caption, "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(panel->Next, label);  // forward reference resolved after loading
  EXPECT_EQ(m.Partner, label);
  // The unnamed object is the third component, in reading order.
  auto* unnamed = dynamic_cast<TChild*>(m.Components(2));
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->Name(), "");
  EXPECT_EQ(unnamed->Left, 3);

  // Loaded: children in reading order, the root last; nobody still loading.
  EXPECT_EQ(m.LoadedOrder, (std::vector<std::string>{"Panel1", "Label1", "", "ZebServerModule"}));
  // After loading, neither the root nor the children are still in the loading state.
  EXPECT_FALSE(m.IsLoading());
  EXPECT_FALSE(panel->IsLoading());
}

// An inherited line changes a component that already exists instead of creating one; an inline
// line adds a frame that owns its own children.
TEST(StoredReader, InheritedAndInlineObjectsChangeExistingComponents) {
  TModule m;
  LoadComponentFromText(m, "object M: TModule\n object Edit1: TChild\n Left = 1\n end\nend");
  LoadComponentFromText(m,
                        "inherited M: TModule\n"
                        "  inherited Edit1: TChild\n"
                        "    Left = 2\n"
                        "  end\n"
                        "  inline Frame1: TModule\n"
                        "    Title = 'frame'\n"
                        "    object Inner: TChild\n"
                        "    end\n"
                        "  end\n"
                        "end");
  // Still two components: Edit1 was reused and Frame1 added, while Inner belongs to Frame1 and not
  // to m.
  EXPECT_EQ(m.ComponentCount(), 2);
  EXPECT_EQ(m.FindComponentAs<TChild>("Edit1")->Left, 2);
  auto* frame = m.FindComponentAs<TModule>("Frame1");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->Title, "frame");
  EXPECT_NE(frame->FindComponent("Inner"), nullptr);  // owned by the inline frame

  try {
    LoadComponentFromText(m, "inherited M: TModule\n  inherited Missing: TChild\n  end\nend");
    ADD_FAILURE();
  } catch (const EReadError& e) {
    // The error for a missing inherited component carries the line of that inherited line.
    EXPECT_EQ(e.Line(), 2);
  }
}

// Each broken text must throw EReadError with the given line and a message containing the
// fragment; duplicate names are detected regardless of case, as "a" clashes with "A".
TEST(StoredReader, ErrorsCarryTheLineNumber) {
  struct Case {
    const char* text;
    int line;
    const char* messagePart;
  } cases[] = {
      {"", 1, "Empty description"},
      {"object M: TModule\n  Port = 8080\n  Nope = 1\nend", 3, "Unknown property \"Nope\""},
      {"object M: TModule\n  Port = 8080\n", 3, "\"end\" of object M (line 1) missing"},
      {"object M: TModule\n  Title = 'open\nend", 2, "Unterminated string"},
      {"object M: TModule\n\n  Port = 99999\nend", 3, "out of range (0..65535)"},
      {"object M: TModule\n  SSL.SSLOptions.Method = sslvFoo\nend", 2, "Invalid value \"sslvFoo\""},
      {"object M: TModule\n  Options = [soAutoPlatformSwitch, bad]\nend", 2, "Invalid set member \"bad\""},
      {"object M: TModule\n  object X: TNoSuchClass\n  end\nend", 2, "Class TNoSuchClass not found"},
      {"object M: TModule\n  object A: TChild\n  end\n  object a: TChild\n  end\nend", 4, "already exists"},
      {"object M: TModule\n  object A: TChild\n    Next = Nobody\n  end\nend", 3, "Component \"Nobody\" not found"},
      {"object M: TModule\n  Port 8080\nend", 2, "\"=\" expected"},
      {"object M: TModule\n  Title = 'a' +\nend", 3, "String expected after \"+\""},
      {"object M: TModule\n  Bindings = <\n    item\n      Port = x\n    end>\nend", 4, "expects an integer"},
      {"object M: TModule\n  Bindings = <\n    thing\n  >\nend", 3, "\"item\" or \">\" expected"},
      {"object M: TModule\n  BlockedIPList.Strings = (\n    'a'\nend", 4, "\")\" of the list (line 2) missing"},
      {"object M: TModule\n  Bindings = <\n    item\n      Port = 1\n", 5, "\"end\" of the collection item (line 3) missing"},
      {"object M: TModule\nend\nextra", 3, "after the end of the root object"},
      {"object M: TModule\n  Port = 12abc\nend", 2, "Invalid number"},
      {"object M: TModule\n  Title = #55555555\nend", 2, "Invalid character code"},
      {"object M: TModule\n  Icon = { 0G }\nend", 2, "Invalid character in binary data"},
      {"object M: TModule\n  OnBeforeInit = 'text'\nend", 2, "expects a method name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TModule m;
    try {
      LoadComponentFromText(m, c.text);
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
      // rfind("Line ", 0) returns 0 only when the message starts with "Line ", which is expected
      // whenever the line is positive.
      EXPECT_EQ(std::string(e.what()).rfind("Line ", 0), c.line > 0 ? 0u : std::string::npos);
    }
    // Even after a failure the module is not left loading.
    EXPECT_FALSE(m.IsLoading());
  }
}

// A lenient read leaves out what it cannot apply, reports each entry once and
// loads the rest: the properties before and after the bad one, and the
// objects after it.
TEST(StoredReader, LenientReadSkipsWhatItCannotApplyAndLoadsTheRest) {
  // Each case inserts one bad entry between Title and Port; it must be skipped and reported once,
  // while Title, Port and any later objects still apply.
  struct Case {
    const char* inner;  // between the root line (with Title = 'before') and "  Port = 81\nend"
    const char* object;
    const char* property;
    int line;
    const char* reasonPart;
  } cases[] = {
      {"  Nope = 1\n", "M", "Nope", 3, "Unknown property \"Nope\""},
      {"  SessionTimeout = 'ten'\n", "M", "SessionTimeout", 3, "expects an integer"},
      {"  SessionTimeout = 99999999999\n", "M", "SessionTimeout", 3, "out of range"},
      {"  SSL.SSLOptions.Nope = 1\n", "M", "SSL.SSLOptions.Nope", 3, "Unknown property"},
      {"  SSL.SSLOptions.Method = sslvFoo\n", "M", "SSL.SSLOptions.Method", 3, "Invalid value \"sslvFoo\""},
      {"  Options = [soAutoPlatformSwitch, bad]\n", "M", "Options", 3, "Invalid set member \"bad\""},
      {"  BGColor = clNoSuchColour\n", "M", "BGColor", 3, "Invalid colour"},
      {"  OnBeforeInit = NoSuchMethod\n", "M", "OnBeforeInit", 3, "NoSuchMethod"},
      {"  Bindings = <\n    item\n      Nope = 1\n      Port = 80\n    end>\n", "M", "Bindings[0].Nope", 5,
       "Unknown property"},
      {"  object C1: TChild\n    Left = 'x'\n    Caption = 'kept'\n  end\n", "C1", "Left", 4, "expects an integer"},
      {"  object C1: TChild\n    Nope.Deeper = 1\n    Caption = 'kept'\n  end\n", "C1", "Nope.Deeper", 4,
       "Unknown property"},
      {"  object C1: TChild\n    Next = Nobody\n    Caption = 'kept'\n  end\n", "C1", "Next", 4,
       "Component \"Nobody\" not found"},
      {"  object X: TNoSuchClass\n    Caption = 'lost'\n  end\n", "X", "", 3, "Class TNoSuchClass not found"},
      {"  inherited Missing: TChild\n  end\n", "Missing", "", 3, "Inherited component Missing not found"},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("object M: TModule\n  Title = 'before'\n") + c.inner + "  Port = 81\nend";
    SCOPED_TRACE(text);
    TModule m;
    std::vector<TSkippedEntry> skipped;
    // The handler receives each skipped entry, so LoadComponentFromTree does not throw for these.
    ASSERT_NO_THROW(LoadComponentFromTree(m, ParseStoredText(text), [&](const TSkippedEntry& e) { skipped.push_back(e); }));
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].Object, c.object);
    EXPECT_EQ(skipped[0].Property, c.property);
    EXPECT_EQ(skipped[0].Line, c.line);
    EXPECT_NE(skipped[0].Reason.find(c.reasonPart), std::string::npos) << skipped[0].Reason;
    EXPECT_EQ(m.Title, "before");
    EXPECT_EQ(m.Port(), 81);
    // SessionTimeout keeps its default of 300000 whenever its value is skipped.
    EXPECT_EQ(m.SessionTimeout, 300000);
    EXPECT_FALSE(m.IsLoading());
    EXPECT_EQ(m.LoadedOrder.back(), "M");
    // Only in the cases with C1: properties after the bad one still load, and an unresolved Next
    // stays null.
    if (auto* child = dynamic_cast<TChild*>(m.FindComponent("C1"))) {
      EXPECT_EQ(child->Caption, "kept");
      EXPECT_EQ(child->Next, nullptr);
    }
    // An object of an unknown class is left out entirely, together with its properties.
    EXPECT_EQ(m.FindComponent("X"), nullptr);
    // Strict reading of the same text still refuses it.
    TModule strict;
    // The same text loaded strictly throws.
    EXPECT_THROW(LoadComponentFromText(strict, text), EReadError);
  }
}

// A bad property in one collection item skips only that property, and the item and the other items
// remain.
TEST(StoredReader, LenientReadKeepsTheRestOfACollectionAndStillRefusesBrokenText) {
  TModule m;
  std::vector<TSkippedEntry> skipped;
  auto collect = [&](const TSkippedEntry& e) { skipped.push_back(e); };
  LoadComponentFromTree(m,
                        ParseStoredText("object M: TModule\n  Bindings = <\n    item\n      Port = 80\n    end\n"
                                        "    item\n      Port = -1\n      IP = '10.0.0.2'\n    end>\nend"),
                        collect);
  // Both items exist, and the second keeps its IP even though its Port was skipped.
  ASSERT_EQ(m.Bindings.Count(), 2);
  EXPECT_EQ(m.Bindings.ItemAs<TBinding>(0).Port, 80);
  EXPECT_EQ(m.Bindings.ItemAs<TBinding>(1).IP, "10.0.0.2");
  ASSERT_EQ(skipped.size(), 1u);
  // A skipped property of a collection item is named with the item's index in brackets.
  EXPECT_EQ(skipped[0].Property, "Bindings[1].Port");
  // Text that cannot be parsed is not a property to skip.
  EXPECT_THROW(ParseStoredText("object M: TModule\n  Title = 'open\nend"), EReadError);
  // A skip handler does not outlive its read: a later strict read throws.
  TModule later;
  EXPECT_THROW(LoadComponentFromText(later, "object M: TModule\n  Nope = 1\nend"), EReadError);
}

// 100,000 opening parentheses must end in EReadError, not in running out of stack.
TEST(StoredReader, DeepNestingIsRefusedNotCrashing) {
  std::string text = "object M: TModule\n  BlockedIPList = ";
  for (int i = 0; i < 100000; ++i) text += "(";
  text += "\nend";
  TModule m;
  EXPECT_THROW(LoadComponentFromText(m, text), EReadError);
}

}  // namespace
}  // namespace zeb
