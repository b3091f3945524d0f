// The JavaScript helper, the twin list and the Ext wrappers: templates, calls,
// collected config, the event registry and the wrapper setters.

#include <gtest/gtest.h>

#include "components/ext/ext_wrappers.h"
#include "components/support/host_app.h"
#include "js/ext_exception.h"
#include "js/js_string_utils.h"
#include "js/js_test_support.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostButton;
using host::THostForm;

// Each test gets a form holding one box, with T as the box's default twin and Name as its JS name.
// TearDown deletes only Form, and the box was created with Form as its owner.
class HelperTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Form = new THostForm(nullptr);
    Box = new THostBox(Form);
    Box->SetName("Box1");
    T = Box->GetJSControl();
    Name = Box->GetThisJSName();
  }
  void TearDown() override {
    delete Form;
    SessionTest::TearDown();
  }
  TZebJSHelper& Helper() { return *Box->GetJSHelper(); }
  // Returns the finished reply and opens a fresh Ajax request, so the next writes start a new
  // reply.
  std::string NextRequest() {
    std::string Reply = Finished();
    StartRequest("Ajax=1");
    return Reply;
  }
  THostForm* Form = nullptr;
  THostBox* Box = nullptr;
  TExtObject* T = nullptr;
  std::string Name;
};

TEST_F(HelperTest, WritingTable) {
  // The loading page is discarded, so each case's reply holds only what that case wrote.
  NextRequest();
  struct Case {
    const char* What;
    std::function<void()> Write;
    std::string Expected;  // "@" is the twin's name
  };
  // "@" stands for the twin's name. In the template, \x01 becomes the twin and \x04 and the
  // trailing spaces disappear. A delay of -1 writes a plain call. A "#" name in JSCallCatch calls
  // a global function. JSProperty without a setter writes nothing after loading.
  const std::vector<Case> Cases = {
      {"template", [&] { Helper().JSCode("\x01.setTitle(\"a\x04\");  "); }, "@.setTitle(\"a\");"},
      {"call", [&] { Helper().JSCall("setSize", {10, "x"}); }, "@.setSize(10,\"x\");"},
      {"global", [&] { Helper().JSCallGlobal("_ffc_", {T}); }, "_ffc_(@);"},
      {"defer 0", [&] { Helper().JSCallDefer("focus", {}, nullptr, 0); },
       "Ext.defer(function(){@.focus();},0,@);"},
      {"defer -1", [&] { Helper().JSCallDefer("focus", {}, nullptr, -1); }, "@.focus();"},
      {"catch", [&] { Helper().JSCallCatch("focus", "1"); }, "try{@.focus(1)}catch(e){};"},
      {"catch global", [&] { Helper().JSCallCatch("#doIt", "1"); }, "try{doIt(1)}catch(e){};"},
      {"assign", [&] { Helper().JSAssign("stateValue", {"s"}); }, "@.stateValue=\"s\";"},
      {"assign text", [&] { Helper().JSAssignText("x", "1+1"); }, "@.x=1+1;"},
      {"property after loading", [&] { Helper().JSProperty("title", "t", nullptr, "setTitle"); },
       "@.setTitle(\"t\");"},
      {"property without method", [&] { Helper().JSProperty("title", "t"); }, ""},
      {"var", [&] { Helper().JSCreateVar("v", {1}); }, "var v=1;"},
      {"listener", [&] { Helper().JSAddListenerText("show", "function(){}"); }, "@.on(\"show\",function(){});"},
  };
  for (const Case& C : Cases) {
    C.Write();
    EXPECT_EQ(NextRequest(), ReplaceAll(C.Expected, "@", Name)) << C.What;
  }
}

TEST_F(HelperTest, CollectedConfigIsOneOptionEach) {
  // Repeated JSConfigObject and JSConfigArray calls for the same option merge into one entry. A
  // plugin with a class name is built with Ext.create, and a blank class name gives a plain
  // literal.
  Helper().JSConfigObject("defaults", {"a", 1});
  Helper().JSConfigObject("defaults", {"b", "x"});
  Helper().JSConfigArray("cols", {1, 2});
  Helper().JSConfigArray("cols", {3});
  Helper().JSConfigPlugin("Ext.plugin.Viewport", {"p", true});
  Helper().JSConfigPlugin(" ", {"q", 1});
  Helper().LoadCompleted();
  const std::string Reply = Finished();
  EXPECT_NE(Reply.find("defaults:{a:1,b:\"x\"}"), std::string::npos) << Reply;
  EXPECT_NE(Reply.find("cols:[1,2,3]"), std::string::npos) << Reply;
  EXPECT_NE(Reply.find("plugins:[Ext.create(\"Ext.plugin.Viewport\",{p:true}),{q:1}]"), std::string::npos) << Reply;
}

TEST_F(HelperTest, NoDefaultTwin) {
  auto* Bare = new host::THostWebForm(Form);
  Bare->SetName("Bare");
  TExtObject* Main = Bare->GetJSControl();
  ASSERT_NE(Main, nullptr);
  // Clearing the list and deleting the main twin leaves the form with no default twin. Any call
  // then raises EExtException naming the component and its class.
  Bare->GetJSObjects()->Clear();
  delete Main;
  try {
    Bare->GetJSHelper()->JSCall("x");
    FAIL();
  } catch (const EExtException& E) {
    EXPECT_STREQ(E.what(), "There is no Default JavaScript Object. [Bare : THostWebForm]");
  }
}

TEST_F(HelperTest, EventRegistry) {
  int Runs = 0;
  auto Handler = TZebEventHandler::Named("h", [&](TExtObject*, const std::string&, TZebStrings&) { ++Runs; });
  Helper().JSAddEvent("click", {"this", "%0.nm"}, T, Handler);
  // Registering the same handler twice for the same event and twin counts once, and the page holds
  // a single listener.
  Helper().JSAddEvent("click", {"this", "%0.nm"}, T, Handler);
  EXPECT_EQ(Helper().EventCount(), 1);
  const std::string Page = NextRequest();
  std::size_t On = 0, Count = 0;
  while ((On = Page.find(Name + ".on(\"click\",", On)) != std::string::npos) ++Count, ++On;
  EXPECT_EQ(Count, 1u) << Page;
  // The listener function's name is reserved while it is registered; no
  // server object answers to it.
  const std::size_t FnAt = Page.find(Name + ".on(\"click\",") + Name.size() + 12;
  const std::string Fn = Page.substr(FnAt, Page.find(')', FnAt) - FnAt);
  EXPECT_TRUE(session.ExistsReference(Fn)) << Fn;
  EXPECT_FALSE(session.FindObject(Fn)) << Fn;
  EXPECT_NE(Page.find("P0.nm"), std::string::npos) << Page;
  // The "%0.nm" parameter is written as P0.nm, and the session id is appended to the posted
  // parameters.
  EXPECT_NE(Page.find("+\"&\"+_S_ID"), std::string::npos) << Page;
  // Handlers by element name.
  auto Body = TZebEventHandler::Named("b", [&](TExtObject*, const std::string&, TZebStrings&) { Runs += 10; });
  Helper().JSAddElEvent("click", "body", {}, T, Body);
  TZebStrings Params;
  EXPECT_TRUE(Helper().HandleEvent("click", T, Params));
  // With no el_name, both registrations run: 1 + 10 = 11. With el_name=body only the body one
  // runs, taking Runs to 21, and the event name matches regardless of case.
  EXPECT_EQ(Runs, 11) << "without el_name every registration runs";
  Params.Add("el_name=body");
  EXPECT_TRUE(Helper().HandleEvent("CLICK", T, Params));
  EXPECT_EQ(Runs, 21) << "with el_name only that element's";
  NextRequest();
  Helper().JSRemoveEvent("click", T, Handler);
  const std::string Removed = NextRequest();
  // rfind at position 0 tests that the removal reply begins with the .un call, which uses the same
  // function name as the registration.
  EXPECT_EQ(Removed.rfind(Name + ".un(\"click\"," + Fn + ");", 0), 0u) << Removed;
  EXPECT_FALSE(Helper().JSHasEvent("click", T, Handler));
  EXPECT_FALSE(session.ExistsReference(Fn)) << "the name goes with the registration";
}

// An element of a twin exists only once the twin is rendered (and some
// twins have no element of that name): the client script registers and
// removes such listeners (_eon_, _eun_) instead of a call on the element,
// which would throw before the render.
TEST_F(HelperTest, ElementListenersWaitForTheirElement) {
  auto Key = TZebEventHandler::Named("k", [](TExtObject*, const std::string&, TZebStrings&) {});
  Helper().JSAddElEvent("keydown", "el", {"key", "%0.getKey()"}, T, Key);
  const std::string Page = NextRequest();
  // The listener is not put on the element directly. _eon_ registers it, and _eun_ later removes
  // it.
  EXPECT_EQ(Page.find(Name + ".el.on("), std::string::npos) << Page;
  EXPECT_NE(Page.find("_eon_(" + Name + ",\"el\",\"keydown\",O"), std::string::npos) << Page;
  Helper().JSRemoveEvent("keydown", T, Key);
  const std::string Removed = NextRequest();
  EXPECT_EQ(Removed.rfind("_eun_(" + Name + ",\"el\",\"keydown\",O", 0), 0u) << Removed;
}

TEST_F(HelperTest, HandlerThatFreesItsOwnerStopsTheRun) {
  int Later = 0;
  THostBox* Victim = Box;
  Helper().JSAddEvent("click", {}, T, TZebEventHandler::Named("a", [&](TExtObject*, const std::string&, TZebStrings&) {
                        delete Victim;
                      }));
  Helper().JSAddEvent("click", {}, T,
                      TZebEventHandler::Named("b", [&](TExtObject*, const std::string&, TZebStrings&) { ++Later; }));
  TZebStrings Params;
  // Once a handler deletes the component, HandleEvent returns false and skips later handlers. Box
  // is cleared so the fixture holds no dangling pointer.
  EXPECT_FALSE(Box->GetJSHelper()->HandleEvent("click", T, Params));
  EXPECT_EQ(Later, 0);
  Box = nullptr;
}

TEST_F(HelperTest, TwinList) {
  TJSObjectList& List = *Box->GetJSObjects();
  // Class "@" creates no twin, an empty class gives Ext.Component, and a class name is created as
  // given. JSCreateContainer yields a TExtContainer.
  List.SetJSClasses("a", "@");
  List.SetJSClasses("b", "");
  List.SetJSClasses("c", "Ext.panel.Panel");
  EXPECT_EQ(List.JSCreateControl("a"), nullptr);
  TExtObject* B = List.JSCreateControl("b");
  TExtObject* C = List.JSCreateContainer("c");
  EXPECT_EQ(B->GetExtClassName(), "Ext.Component");
  EXPECT_NE(dynamic_cast<TExtContainer*>(C), nullptr);
  EXPECT_EQ(C->GetExtClassName(), "Ext.panel.Panel");
  EXPECT_EQ(List.GetObjects("b"), B);
  EXPECT_EQ(B->FAttachedComponent, Box);
  // The first line asks for font and style rendering, and the second for nothing.
  EXPECT_EQ(List.GetControlOptionsFromIndex(0), TJSControlOptions({jsRenderFont, jsRenderStyle}));
  EXPECT_EQ(List.GetControlOptionsFromIndex(1), TJSControlOptions());
  delete B;
  // Deleting a twin clears its entry in the list.
  EXPECT_EQ(List.GetObjects("b"), nullptr) << "a freed twin leaves its line";
}

TEST_F(HelperTest, ComponentIdsFromNames) {
  auto* Button = new THostButton(Form);
  Button->SetName("Button1");
  // In these cases the id is "hostform_" followed by the lowercased component name and the given
  // index. An unnamed button takes "hostbutton" with a count that rises for each one.
  EXPECT_EQ(TZebJSHelper::GetUniqueName(Button, 0), "hostform_button1_0");
  auto* Unnamed = new THostButton(Form);
  EXPECT_EQ(TZebJSHelper::GetUniqueName(Unnamed, 2), "hostform_hostbutton1_2");
  auto* Second = new THostButton(Form);
  EXPECT_EQ(TZebJSHelper::GetUniqueName(Second, 0), "hostform_hostbutton2_0");
}

class WrapperTest : public testing::SessionTest {};

TEST_F(WrapperTest, SettersTable) {
  auto* C = TExtObject::New<TExtContainer>();
  const std::string N = RemoveJSDelimeter(C->FJSName);
  // Before the first reply, setters become config options. On a mobile twin SetX becomes left, and
  // SetPosition writes setLeft and setTop calls.
  C->SetLayout(lyHbox);
  C->SetWidth(200);
  C->SetDisabled(true);
  C->SetCls("a\"b");
  auto* Auto = TExtObject::New<TExtContainer>();
  Auto->SetLayout(lyAuto);
  auto* Mobile = TExtObject::New<TExtComponent>();
  Mobile->FIsMobile = true;
  Mobile->SetX(10);
  Mobile->SetPosition(1, 2);
  auto* Listeners = Mobile->JSObject("click:f");
  Listeners->CreateVar("({click:f});");
  const std::string ListenersName = RemoveJSDelimeter(Listeners->FJSName);
  // Passing the listeners object to a setter removes it from the session's object registry, while
  // its name stays reserved.
  C->SetListeners(Listeners);
  const std::string First = Finished();
  EXPECT_NE(First.find(N + "=new Ext.container.Container({layout:\"hbox\",width:200,disabled:true,cls:\"a\\\"b\""),
            std::string::npos)
      << First;
  EXPECT_NE(First.find("left:10"), std::string::npos) << First;
  EXPECT_NE(First.find("({layout:\"auto\"})"), std::string::npos) << First;
  EXPECT_NE(First.find(".setLeft(1);"), std::string::npos) << First;
  EXPECT_NE(First.find(".setTop(2);"), std::string::npos) << First;
  EXPECT_FALSE(session.FindObject(ListenersName)) << "an object given to a setter leaves the registry";
  EXPECT_TRUE(session.ExistsReference(ListenersName)) << "its name stays reserved";
  StartRequest("Ajax=1");
  // After the first reply, SetWidth stores the value and falls back to setWidth. SetCls is
  // config-only and raises. Free(true) writes destroy.
  C->SetWidth(300);
  EXPECT_EQ(C->Width(), 300);
  EXPECT_EQ(Finished(), N + ".setWidth(300);") << "a config-or-call setter falls back to the method";
  StartRequest("Ajax=1");
  EXPECT_THROW(C->SetCls("late"), EExtException) << "a config option of an old twin raises";
  C->Free(true);
  EXPECT_EQ(Finished(), N + ".destroy();");
  delete Mobile;
  delete Auto;
}

TEST_F(WrapperTest, MethodsWriteAndReturnTheWrapper) {
  auto* C = TExtObject::New<TExtContainer>();
  auto* Child = TExtObject::New<TExtComponent>();
  const std::string N = RemoveJSDelimeter(C->FJSName), M = RemoveJSDelimeter(Child->FJSName);
  StartRequest("Ajax=1");
  // Add returns the wrapper itself. Each method call is written in the order it was made.
  EXPECT_EQ(C->Add(Child), C);
  C->Remove(Child, false);
  C->CallSetWidth(5);
  C->Show();
  C->Focus();
  EXPECT_EQ(Finished(), N + ".add(" + M + ");" + N + ".remove(" + M + ",false);" + N + ".setWidth(5);" + N +
                            ".show();" + N + ".focus();");
  delete Child;
  delete C;
}

}  // namespace
}  // namespace zeb
