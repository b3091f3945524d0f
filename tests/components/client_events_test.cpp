// Client event scripts on the twins of controls: what the creating request
// writes (_coe_, _coxe_, beforeinit, afterCreate), what a later change writes,
// and hostile script texts. Every reply is parsed by node.

#include <gtest/gtest.h>

#include <regex>

#include "components/support/host_form_test.h"
#include "components/support/host_events.h"
#include "components/zeb_control.h"
#include "js/js_test_support.h"
#include "platform/stored_reader.h"
#include "support/node_runner.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostButton;
using host::THostForm;
using host::THostTwoTwins;

class ClientEvents : public host::THostFormTest {
 protected:
  void SetUp() override {
    host::RegisterEventScenarios();
    THostFormTest::SetUp();
  }
  // The text between the twin's creation and the next creation (or the end).
  static std::string AfterCreation(const std::string& Reply, const std::string& JSName) {
    const std::size_t P = Reply.find(JSName + "=new ");
    if (P == std::string::npos) return "<none>";
    const std::size_t Next = Reply.find("=new ", P + JSName.size() + 5);
    return Reply.substr(P, Next == std::string::npos ? std::string::npos : Next - P);
  }
};

TEST_F(ClientEvents, ExtEventAfterTheButtonsCreation) {
  THostButton* B = Make("Button1");
  // An "On" prefix is dropped and the name of the function is removed, so "OnClick=function
  // foo(sender)" becomes a click listener on an anonymous function.
  B->ClientEvents().ExtEvents().Add("OnClick=function foo(sender){alert(1)}");
  const std::string Name = B->GetThisJSName();
  const std::string Reply = EndRequest();
  // _coe_ takes the form's name, the control's name, null for the main twin, the event, and the
  // script.
  const std::string Call = "_coe_(\"HostForm\",\"Button1\",null,\"click\",function(sender){alert(1)});";
  const std::string Block = AfterCreation(Reply, Name);
  const std::size_t At = Block.find(Call);
  ASSERT_NE(At, std::string::npos) << Reply;
  EXPECT_LT(Block.find("_cdo_(\"Button1\"," + Name), At) << "the twin is registered before the listener";
}

TEST_F(ClientEvents, LinesAndTheirCalls) {
  struct Case {
    const char* What;
    std::string Line;
    bool Ext;          // ExtEvents, else ZebEvents
    std::string Call;  // the call after the twin's creation, "" = none
  };
  // ExtEvents lines become _coe_ calls and ZebEvents lines become _coxe_ calls, with the "On"
  // prefix removed in any case and the event name in lower case. Blank, empty-sided or
  // unknown-twin lines yield no call at all.
  const std::vector<Case> Cases = {
      {"on prefix any case", "ONMOUSEOVER=function(){}", true, "_coe_(\"HostForm\",\"B\",null,\"mouseover\",function(){});"},
      {"event name lower case", "Render=function(){}", true, "_coe_(\"HostForm\",\"B\",null,\"render\",function(){});"},
      {"main twin named", "@.click=function(){}", true, "_coe_(\"HostForm\",\"B\",null,\"click\",function(){});"},
      {"blanks around", "  click =  function x(a){}  ", true, "_coe_(\"HostForm\",\"B\",null,\"click\",function(a){});"},
      {"a function reference", "click=window.myHandler", true, "_coe_(\"HostForm\",\"B\",null,\"click\",window.myHandler);"},
      {"framework hook", "beforeAjax=function(t){return false}", false,
       "_coxe_(\"HostForm\",\"B\",null,\"beforeajax\",function(t){return false});"},
      {"blank line", "   ", true, ""},
      {"no function text", "click=", true, ""},
      {"no event name", "=function(){}", true, ""},
      {"only the prefix", "On=function(){}", true, ""},
      {"unknown twin", "nosuch.click=function(){}", true, ""},
      {"unknown twin hook", "nosuch.beforeAjax=function(){}", false, ""},
  };
  for (const Case& C : Cases) {
    THostButton* B = Make("B");
    (C.Ext ? B->ClientEvents().ExtEvents() : B->ClientEvents().ZebEvents()).Add(C.Line);
    const std::string Reply = EndRequest();
    if (C.Call.empty()) {
      EXPECT_EQ(Reply.find("_coe_("), std::string::npos) << C.What << ": " << Reply;
      EXPECT_EQ(Reply.find("_coxe_("), std::string::npos) << C.What << ": " << Reply;
    } else {
      EXPECT_NE(AfterCreation(Reply, B->GetThisJSName()).find(C.Call), std::string::npos) << C.What << ": " << Reply;
    }
    // The button is freed and one more request is ended, so the next case's reply starts with no
    // twins from this one.
    delete B;
    NextAjaxRequest();
    EndRequest();
  }
}

TEST_F(ClientEvents, BeforeInitGoesIntoTheNamedTwinsConfigOnly) {
  auto* C = Make<THostTwoTwins>("Two");
  // A beforeInit line goes into the named twin's config, written once with the key in lower case;
  // a line naming a twin the control does not have is dropped.
  C->ClientEvents().ZebEvents().Add("body.beforeInit=function(t, c){ c.html = 'x'; }");
  C->ClientEvents().ZebEvents().Add("other.beforeInit=function(){}");
  ASSERT_NE(C->GetJSObjects()->GetObjects("body"), nullptr);
  const std::string Body = RemoveJSDelimeter(C->GetJSObjects()->GetObjects("body")->FJSName);
  const std::string Reply = EndRequest();
  EXPECT_NE(AfterCreation(Reply, Body).find("({id:\"" + Body + "_id\",beforeinit:function(t, c){ c.html = 'x'; }});"),
            std::string::npos)
      << Reply;
  // The main twin's config gets no beforeinit, and no hook call is made for it.
  EXPECT_EQ(AfterCreation(Reply, C->GetThisJSName()).find("beforeinit"), std::string::npos) << Reply;
  EXPECT_EQ(Reply.find("_coxe_("), std::string::npos) << "beforeinit is no hook call: " << Reply;
  EXPECT_EQ(Reply.find("beforeinit", Reply.find("beforeinit") + 1), std::string::npos) << "only once: " << Reply;
}

TEST_F(ClientEvents, AfterCreateIsTheFifthArgumentOfTheTwinsRegistration) {
  auto* C = Make<THostTwoTwins>("Two");
  // The afterCreate line becomes the fifth argument of _cdo_; the trailing comment is cut, leaving
  // a space before ")". "AfterCreate" is matched the same way.
  C->ClientEvents().ZebEvents().Add("afterCreate=function named(t){ t.a = 1; } // main");
  C->ClientEvents().ZebEvents().Add("body.AfterCreate=function(t){ t.b = 2; }");
  const std::string Main = C->GetThisJSName();
  const std::string Body = RemoveJSDelimeter(C->GetJSObjects()->GetObjects("body")->FJSName);
  const std::string Reply = EndRequest();
  // The reply drops comments.
  EXPECT_NE(Reply.find("_cdo_(\"Two\"," + Main + ",null,\"HostForm\",function(t){ t.a = 1; } );"),
            std::string::npos)
      << Reply;
  EXPECT_NE(Reply.find("_cdo_(\"Two\"," + Body + ",\"body\",\"HostForm\",function(t){ t.b = 2; });"),
            std::string::npos)
      << Reply;
  EXPECT_EQ(Reply.find("_coxe_("), std::string::npos) << Reply;
}

TEST_F(ClientEvents, DisabledOrUnnamed) {
  THostButton* Off = Make("Off");
  // With Enabled false, none of the control's client scripts are written.
  Off->ClientEvents().Enabled = false;
  Off->ClientEvents().ExtEvents().Add("click=function(){}");
  Off->ClientEvents().ZebEvents().Add("afterCreate=function(){}");
  // A control without a name is known in the page by its twin's name.
  THostButton* Anonymous = Make("");
  Anonymous->ClientEvents().ExtEvents().Add("click=function(){}");
  const std::string Anon = Anonymous->GetThisJSName();
  const std::string Reply = EndRequest();
  // The first "function(){}" in the reply must be the one inside the unnamed control's _coe_ call.
  EXPECT_EQ(Reply.find("function(){}"), Reply.find("_coe_(\"HostForm\",\"" + Anon + "_C\",null,\"click\",function(){});") +
                                            std::string("_coe_(\"HostForm\",\"" + Anon + "_C\",null,\"click\",").size())
      << "only the unnamed control's script: " << Reply;
  EXPECT_NE(Reply.find("_cdo_(\"" + Anon + "_C\"," + Anon), std::string::npos) << Reply;
}

TEST_F(ClientEvents, LaterChangesAreAttachedAgainAndOnlyThen) {
  THostButton* B = Make("Button1");
  B->ClientEvents().ExtEvents().Add("click=function(){a()}");
  EndRequest();
  NextAjaxRequest();
  // With no change to the scripts, a later request writes nothing.
  EXPECT_EQ(EndRequest(), "") << "nothing changed, nothing sent";
  NextAjaxRequest();
  B->ClientEvents().ExtEvents().Add("body.click=function(){}");  // no such twin: dropped
  B->ClientEvents().ExtEvents().Add("dblclick=function(){b()}");
  B->ClientEvents().ZebEvents().Add("beforeInit=function(){}");  // too late for a config
  B->ClientEvents().ZebEvents().Add("afterAjax=function(){c()}");
  // A change sends a _cre_ call first, then every listener again, the old click included. The
  // unknown twin's line and a beforeInit made too late for a config are dropped.
  EXPECT_EQ(EndRequest(),
            "_cre_(\"HostForm\",\"Button1\",null);"
            "_coe_(\"HostForm\",\"Button1\",null,\"click\",function(){a()});"
            "_coe_(\"HostForm\",\"Button1\",null,\"dblclick\",function(){b()});"
            "_coxe_(\"HostForm\",\"Button1\",null,\"afterajax\",function(){c()});");
  NextAjaxRequest();
  B->ClientEvents().Enabled = false;
  // Disabling sends only the _cre_ call.
  EXPECT_EQ(EndRequest(), "_cre_(\"HostForm\",\"Button1\",null);") << "disabled: only taken back";
  NextAjaxRequest();
  EXPECT_EQ(EndRequest(), "");
}

TEST_F(ClientEvents, ScriptsSetBeforeTheFirstRequestOfAControlMadeLater) {
  EndRequest();
  NextAjaxRequest();
  THostButton* B = Make("Late");
  B->ClientEvents().ExtEvents().Add("click=function(){}");
  const std::string Reply = EndRequest();
  EXPECT_NE(AfterCreation(Reply, B->GetThisJSName()).find("_coe_(\"HostForm\",\"Late\",null,\"click\",function(){});"),
            std::string::npos)
      << Reply;
  // A control made in a later request gets its listeners together with its creation, with no _cre_
  // call.
  EXPECT_EQ(Reply.find("_cre_("), std::string::npos) << Reply;
}

TEST_F(ClientEvents, HostileScriptTextsStayOneWellFormedReply) {
  THostButton* B = Make("Button1");
  B->ClientEvents().ExtEvents().Add("click=function(){ var s = '</script><script>alert(1)</script>'; }");
  B->ClientEvents().ExtEvents().Add("focus=function(){ return 'line\xE2\x80\xA8sep' + \"q\\\"uote\"; }");
  B->ClientEvents().ExtEvents().Add(std::string("blur=function(){ return '\x03\x04\x05/*[O1]*/'; }"));
  B->ClientEvents().ExtEvents().Add("\"quoted\x01.\\event=function(){}");  // an odd twin name: dropped
  B->ClientEvents().ExtEvents().Add("ev\"il\\=function(){}");                // an odd event name: a JS string
  B->ClientEvents().ExtEvents().Add("show=function(){ return '/* not a comment */' + \"*/\"; } /* one */");
  const std::string Reply = EndRequest();
  EXPECT_NE(Reply.find("\\u0003\\u0004\\u0005"), std::string::npos) << Reply;
  // Comment marks inside strings are kept but escaped as \/\* and \*\/, while the comment outside
  // them is cut.
  EXPECT_NE(Reply.find("function(){ return '\\/\\* not a comment \\*\\/' + \"\\*\\/\"; } );"), std::string::npos)
      << "strings keep their comment marks, the code's comment goes: " << Reply;
  // An odd event name is written as an escaped JS string.
  EXPECT_NE(Reply.find("\"ev\\\"il\\\\\""), std::string::npos) << Reply;
  for (char C : Reply) EXPECT_TRUE(static_cast<unsigned char>(C) >= 0x20 || C == '\r' || C == '\n') << int(C);
}

TEST_F(ClientEvents, StoredDescriptionsAndAssign) {
  LoadComponentFromText(*Form,
                        "object HostForm: THostForm\n"
                        "  object Button1: THostButton\n"
                        "    ClientEvents.ExtEvents.Strings = (\n"
                        "      'OnClick=function(b){b.x=1}'\n"
                        "      'body.render=function(){}')\n"
                        "    ClientEvents.ZebEvents.Strings = (\n"
                        "      'afterCreate=function(){}')\n"
                        "  end\n"
                        "end\n");
  auto* B = dynamic_cast<THostButton*>(Form->Control("Button1"));
  ASSERT_NE(B, nullptr);
  EXPECT_EQ(B->ClientEvents().ExtEvents().Count(), 2);
  // Script looks a line up by its event name in any case and returns only the text after the "=".
  EXPECT_EQ(B->ClientEvents().Script("AFTERCREATE"), "function(){}");
  TZebClientEvents Copy;
  // Assign copies both lists, so they compare equal afterwards.
  Copy.Assign(B->ClientEvents());
  EXPECT_TRUE(Copy.ExtEvents() == B->ClientEvents().ExtEvents());
  EXPECT_TRUE(Copy.ZebEvents() == B->ClientEvents().ZebEvents());
  const std::string Reply = EndRequest();
  // A loaded "OnClick" line is written the same way as one added in code.
  EXPECT_NE(Reply.find("_coe_(\"HostForm\",\"Button1\",null,\"click\",function(b){b.x=1});"), std::string::npos)
      << Reply;
}

}  // namespace
}  // namespace zeb
