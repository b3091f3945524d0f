// A form's decorations in the real server: the window icon (its image list,
// its own picture, the application's icon), tool buttons, mouse events, the
// screen mask and layout class given by its description; the master form's
// script in the page; a blocking prompt without synchronous operations; a
// child window kept inside an MDI main form.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "forms/support/forms_app.h"
#include "forms/support/forms_server.h"
#include "forms/support/forms_suite.h"
#include "server/server_module.h"
#include "support/node_runner.h"

namespace zeb::formstest {
namespace {

class FormDecorations : public TFormsSuite {
 protected:
  static bool Has(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }
  // The statements of a reply that concern the twin Js (its creation and its calls).
  static std::string Of(const std::string& Reply, const std::string& Js) {
    std::string Out;
    for (std::size_t At = Reply.find(Js); At != std::string::npos; At = Reply.find(Js, At + 1)) {
      const std::size_t End = Reply.find(';', At);
      Out += Reply.substr(At, End == std::string::npos ? std::string::npos : End - At) + "\n";
    }
    return Out;
  }
  // The JS name of the decorated form's tool button with this id.
  static std::string ToolName(const TFormsBrowser& B, int Id) {
    const std::string Tail = ".ButtonItem" + std::to_string(Id);
    for (const auto& [Key, Js] : B.Names)
      if (Key.rfind("FormsDecorated.", 0) == 0 && Key.size() > Tail.size() &&
          Key.compare(Key.size() - Tail.size(), Tail.size(), Tail) == 0)
        return Js;
    return "";
  }
};

TEST_F(FormDecorations, ADescriptionGivesTheWindowItsIconToolsMaskLayoutAndMouseEvents) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Opened = B.Click("Decorated");
  ASSERT_EQ(Opened.Status, 200);
  ExpectParses(Opened.Body);
  const std::string Window = B.Name("FormsDecorated.window");
  ASSERT_FALSE(Window.empty()) << Opened.Body;
  const std::string Body = Opened.Body;
  // What the description says, and what reaches the window for it.
  struct TCase {
    const char* What;
    std::string Expected;
  };
  const std::vector<TCase> Cases = {
      {"icon class of ImageIndex 0", "iconCls:\"x-fa fa-star\""},
      {"tool with its id and the list's icon class", "buttonId:7,tooltip:\"Seven\",iconCls:\"x-fa fa-star\""},
      {"tool type", "type:\"refresh\""},
      {"layout class", "cls:\"decorated-window\""},
      {"mouse down", Window + ".on(\"mousedown\""},
      {"mouse enter", Window + ".on(\"mouseover\""},
      {"mouse leave", Window + ".on(\"mouseout\""},
      {"screen mask shown", "_shmask_(" + Window + ", false, true);"},
      {"mask message", "maskMsg:\"Working...\""},
  };
  for (const TCase& C : Cases) EXPECT_TRUE(Has(Body, C.Expected)) << C.What << ": " << C.Expected << "\n" << Body;
  // An icon class needs no picture: no icon URL for the window.
  EXPECT_FALSE(Has(Of(Body, Window), "x-zeb-icon-contain")) << Of(Body, Window);

  // The events come back with the form as Sender.
  B.Event(Window, "mousedown", "&This=" + Window + "&X=5&Y=6&B=2");
  EXPECT_TRUE(Logged("decorated:down:form:right:5,6"));
  B.Event(Window, "mouseover", "&this=" + Window);
  EXPECT_TRUE(Logged("decorated:enter:form"));
  B.Event(Window, "mouseout", "&this=" + Window);
  EXPECT_TRUE(Logged("decorated:leave:form"));
  // A position that is no number is taken as 0.
  B.Event(Window, "mousedown", "&This=" + Window + "&X=1e999&Y=-&B=0");
  EXPECT_TRUE(Logged("decorated:down:form:left:0,0"));
  const std::string Tool = ToolName(B, 7);
  ASSERT_FALSE(Tool.empty()) << Opened.Body;
  B.Event(Tool, "click", "&th=" + Tool);
  EXPECT_TRUE(Logged("decorated:tool:7"));
}

TEST_F(FormDecorations, TheIconFollowsTheStyleAndTheApplicationIcon) {
  TFormsBrowser B(*Server);
  const test::THttpReply Page = B.Open();
  const std::string Main = B.Name("FormsMainForm.window");
  ASSERT_FALSE(Main.empty());
  // Without an icon of its own a window shows the application's, when there is one.
  const std::size_t Link = Page.Body.find("REL=\"SHORTCUT ICON\" HREF=\"");
  ASSERT_NE(Link, std::string::npos) << Page.Body;
  const std::size_t Start = Link + 26;
  const std::string Url = Page.Body.substr(Start, Page.Body.find('"', Start) - Start);
  EXPECT_TRUE(Has(Page.Body, "icon:\"" + Url + "\"") || Has(Page.Body, ".setIcon(\"" + Url + "\")")) << Page.Body;
  EXPECT_TRUE(Has(Page.Body, "x-zeb-icon-contain")) << Page.Body;
  // A dialog shows none.
  const test::THttpReply Dialog = B.Click("OpenModal");
  const std::string DialogWindow = B.Name("FormsDialog.window");
  ASSERT_FALSE(DialogWindow.empty()) << Dialog.Body;
  EXPECT_FALSE(Has(Dialog.Body, "x-zeb-icon-contain")) << Dialog.Body;
  EXPECT_FALSE(Has(Dialog.Body, "setIcon(")) << Dialog.Body;
}

TEST_F(FormDecorations, AChangedImageIndexReachesTheOpenWindowOnce) {
  TFormsBrowser B(*Server);
  B.Open();
  B.Click("Decorated");
  const std::string Window = B.Name("FormsDecorated.window");
  const std::string Tool = ToolName(B, 8);
  ASSERT_FALSE(Tool.empty());
  // Tool 8 shows image 1 of the list, a picture, in the window's header.
  const test::THttpReply Changed = B.Event(Tool, "click", "&th=" + Tool);
  ExpectParses(Changed.Body);
  EXPECT_TRUE(Has(Changed.Body, Window + ".setIcon(\"/files/seven.png\");")) << Changed.Body;
  EXPECT_TRUE(Has(Changed.Body, Window + ".setIconCls(\"x-zeb-icon-contain\");")) << Changed.Body;
  const test::THttpReply Again = B.Event(Tool, "click", "&th=" + Tool);
  EXPECT_FALSE(Has(Again.Body, ".setIcon")) << Again.Body;
}

TEST_F(FormDecorations, TheMasterFormsScriptIsPartOfThePage) {
  TFormsBrowser B(*Server);
  const test::THttpReply Page = B.Open();
  const std::size_t Script = Page.Body.find("zebVars.formsMainScript=1;");
  const std::size_t App = Page.Body.find("Ext.application(");
  ASSERT_NE(Script, std::string::npos) << Page.Body;
  ASSERT_NE(App, std::string::npos);
  // Ahead of the forms, once.
  EXPECT_LT(Script, App);
  EXPECT_EQ(Script, Page.Body.rfind("zebVars.formsMainScript=1;"));
}

TEST_F(FormDecorations, ABlockingPromptWithoutSynchronousOperationsAsksForNoAnswer) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Asked = B.Click("PromptBlocking");
  ExpectParses(Asked.Body);
  EXPECT_TRUE(Logged("blocking-prompt:0:kept"));
  EXPECT_TRUE(Has(Asked.Body, "prompt:true")) << Asked.Body;
  EXPECT_FALSE(Has(Asked.Body, "promptcallback")) << Asked.Body;
  // The prompt with a callback still asks for its answer.
  const test::THttpReply Named = B.Click("AskName");
  EXPECT_TRUE(Has(Named.Body, "\"promptcallback\"")) << Named.Body;
}

TEST_F(FormDecorations, AnMdiChildIsKeptInsideTheMainForm) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Opened = B.Click("Mdi");
  ExpectParses(Opened.Body);
  const std::string MainWindow = B.Name("FormsMainForm.window");
  const std::string MainPanel = B.Name("FormsMainForm");
  ASSERT_FALSE(MainWindow.empty());
  ASSERT_FALSE(MainPanel.empty());
  EXPECT_TRUE(Has(Opened.Body, "constrain:true")) << Opened.Body;
  EXPECT_TRUE(Has(Opened.Body, "constrainTo:" + MainPanel + ".getEl()")) << Opened.Body;
  EXPECT_TRUE(std::regex_search(Opened.Body, std::regex(MainWindow + R"(\.add\(O[0-9A-F]+\);)"))) << Opened.Body;
}

// OnKeyPress gets the typed character, whatever its length in UTF-8 (the
// client sends it URL-encoded), not the first byte of its text.
TEST_F(FormDecorations, KeyPressGetsTheTypedCharacter) {
  TFormsBrowser B(*Server);
  B.Open();
  const test::THttpReply Opened = B.Click("Decorated");
  const std::string Panel = B.Name("FormsDecorated");
  ASSERT_FALSE(Panel.empty()) << Opened.Body;
  EXPECT_TRUE(Has(Opened.Body, "&key=\"+_gkp_(null,P0)+\"")) << Opened.Body;
  struct TCase {
    const char* Sent;  // as the client encodes it
    const char* Logged;
  };
  const std::vector<TCase> Cases = {
      {"a", "decorated:key:97"},
      {"%C3%A9", "decorated:key:233"},             // é
      {"%E2%82%AC", "decorated:key:8364"},         // €
      {"%F0%9F%98%80", "decorated:key:128512"},    // beyond U+FFFF
      {"%26", "decorated:key:38"},                 // "&" stays a character
      {"", nullptr},                               // no character: no handler
  };
  for (const TCase& C : Cases) {
    TakeFormsLog();
    const test::THttpReply Reply = B.Event(Panel, "keypress", "&This=" + Panel + "&key=" + C.Sent);
    EXPECT_EQ(Reply.Status, 200) << C.Sent;
    const std::vector<std::string> Log = TakeFormsLog();
    const std::vector<std::string> Expected = C.Logged ? std::vector<std::string>{C.Logged} : std::vector<std::string>{};
    EXPECT_EQ(Log, Expected) << C.Sent;
  }
}

// A key handler written for a byte still compiles; it runs for the
// characters a byte holds (ASCII), and may change the key it gets.
TEST(FormKeyPressEvent, AHandlerForAByteSeesAsciiOnly) {
  TZebKeyPressFormEvent Event;
  std::vector<char32_t> Seen;
  Event = [&](TObject*, char& Key) {
    Seen.push_back(static_cast<unsigned char>(Key));
    Key = 'z';
  };
  std::vector<char32_t> After;
  for (char32_t Typed : {U'a', U'\u00E9', U'\U0001F600'}) {
    char32_t Key = Typed;
    Event.Get()(nullptr, Key);
    After.push_back(Key);
  }
  EXPECT_EQ(Seen, std::vector<char32_t>{U'a'});
  EXPECT_EQ(After, (std::vector<char32_t>{U'z', U'\u00E9', U'\U0001F600'}));
  Event = [&](TObject*, char32_t& Key) { Seen.push_back(Key); };
  char32_t Key = U'\U0001F600';
  Event.Get()(nullptr, Key);
  EXPECT_EQ(Seen.back(), U'\U0001F600');
}

}  // namespace
}  // namespace zeb::formstest
