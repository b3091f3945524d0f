// The JavaScript of message boxes, prompts and progress boxes, and the
// mapping of their answers: tables of cases, every code parsed by node.

#include <gtest/gtest.h>

#include "forms/zeb_dialogs.h"
#include "forms/zeb_keys.h"
#include "support/node_runner.h"

namespace zeb {
namespace {

// Builds a request whose twin is always "O5" and title always "App", so every expected script
// below reads ajaxRequest(O5,...) and title:"App"; Box names the JS object whose show() is called.
TZebDialogRequest Request(const std::string& Msg, bool Answer, const std::string& Box = "Ext.Msg") {
  TZebDialogRequest R;
  R.Box = Box;
  R.Twin = "O5";
  R.Title = "App";
  R.Msg = Msg;
  R.WantAnswer = Answer;
  return R;
}

// Runs node's parser only when a node path is configured; without node the syntax check is skipped
// and the tests pass on the string comparisons alone.
void ExpectParses(const std::string& Code) {
  if (!test::NodePath().empty()) {
    // An empty string means node reported no syntax error; on failure the code is printed with it.
    EXPECT_EQ(test::JSSyntaxError(Code), "") << Code;
  }
}

TEST(DialogCode, ShowMessage) {
  struct TCase {
    std::string Msg;
    bool Answer;
    std::string Box;
    std::string Code;
  };
  // Expected scripts are exact. For example, "a\r\nb\rc\nd" yields three \x3Cbr\x3E, so \r\n
  // counts as one break rather than two.
  const TCase Cases[] = {
      {"Hello", false, "Ext.Msg", R"(Ext.Msg.show({title:"App",msg:"Hello",buttons:Ext.MessageBox.OK});)"},
      {"Hello", true, "Ext.Msg",
       R"(Ext.Msg.show({title:"App",msg:"Hello",buttons:Ext.MessageBox.OK,fn:function(bid){ajaxRequest(O5,"callback",{ButtonID:bid})}});)"},
      // "@@" is never shown and lets the answer skip the request sequence.
      {"@@Saved", true, "Ext.RtlMsg",
       R"(Ext.RtlMsg.show({title:"App",msg:"Saved",buttons:Ext.MessageBox.OK,fn:function(bid){ajaxRequest(O5,"callback",{ButtonID:bid},undefined,true)}});)"},
      // Line breaks of every kind; text that could end the script is encoded.
      {"a\r\nb\rc\nd", false, "Ext.Msg",
       R"(Ext.Msg.show({title:"App",msg:"a\x3Cbr\x3Eb\x3Cbr\x3Ec\x3Cbr\x3Ed",buttons:Ext.MessageBox.OK});)"},
      {"x\"</script>\xE2\x80\xA8y", false, "Ext.Msg",
       R"(Ext.Msg.show({title:"App",msg:"x\"\x3C/script\x3E\u2028y",buttons:Ext.MessageBox.OK});)"},
  };
  for (const TCase& C : Cases) {
    const std::string Code = ZebShowMessageCode(Request(C.Msg, C.Answer, C.Box));
    EXPECT_EQ(Code, C.Code) << C.Msg;
    ExpectParses(Code);
  }
}

TEST(DialogCode, MessageDlgTitlesIconsAndButtons) {
  struct TCase {
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    bool Answer;
    std::string Code;
  };
  // Each case pairs a dialog type and button set with the exact script; the type picks both the
  // title and the icon.
  const TCase Cases[] = {
      {mtWarning, {mbOK}, false, R"(var m=Ext.Msg.show({title:"Warning",msg:"M",buttons:Ext.MessageBox.OK,icon:Ext.Msg.WARNING});)"},
      {mtError, {mbOK, mbCancel}, false,
       R"(var m=Ext.Msg.show({title:"Error",msg:"M",buttons:Ext.MessageBox.OK+Ext.MessageBox.CANCEL,icon:Ext.Msg.ERROR});)"},
      {mtInformation, {}, false, R"(var m=Ext.Msg.show({title:"Information",msg:"M",icon:Ext.Msg.INFO});)"},
      // Buttons in the order yes, no, ok, cancel; others of the set are ignored.
      {mtConfirmation, {mbCancel, mbNo, mbYes, mbAbort, mbHelp}, true,
       R"(var m=Ext.Msg.show({title:"Confirm",msg:"M",buttons:Ext.MessageBox.YES+Ext.MessageBox.NO+Ext.MessageBox.CANCEL,fn:function(bid,t){ajaxRequest(O5,"callback",{ButtonID:bid})},icon:Ext.Msg.QUESTION});)"},
      {mtConfirmation, {mbYes, mbOK}, false,
       R"(var m=Ext.Msg.show({title:"Confirm",msg:"M",buttons:Ext.MessageBox.YES+Ext.MessageBox.OK,icon:Ext.Msg.QUESTION});)"},
      // A custom dialog type shows nothing at all.
      {mtCustom, {mbOK}, true, ""},
  };
  for (const TCase& C : Cases) {
    const std::string Code = ZebMessageDlgCode(Request("M", C.Answer), C.Type, C.Buttons);
    EXPECT_EQ(Code, C.Code) << EnumToString(C.Type);
    // Only non-empty code goes to node, since mtCustom yields an empty string.
    if (!Code.empty()) ExpectParses(Code);
  }
}

TEST(DialogCode, LocalisedCaptionsAreSentOnlyWhenTheyDiffer) {
  // ZebDialogCaptions() returns shared state that later tests also read, so a copy is kept and put
  // back at the end. The EXPECTs in between do not abort, so the restore still runs.
  const TZebDialogCaptions Saved = ZebDialogCaptions();
  // The expected text drops the '&' markers ("&Ja" is sent as yes:"Ja") and sends no ok entry for
  // "&Ok", treating it as unchanged.
  ZebDialogCaptions().Yes = "&Ja";
  ZebDialogCaptions().No = "&Nein";
  ZebDialogCaptions().OK = "&Ok";
  ZebDialogCaptions().Confirm = "Best\xC3\xA4tigen";
  const std::string Code = ZebMessageDlgCode(Request("M", false), mtConfirmation, {mbYes, mbNo, mbOK});
  EXPECT_EQ(Code,
            "var m=Ext.Msg.show({title:\"Best\xC3\xA4tigen\",msg:\"M\"" R"(,buttons:Ext.MessageBox.YES+Ext.MessageBox.NO+Ext.MessageBox.OK,buttonText:{yes:"Ja",no:"Nein"},icon:Ext.Msg.QUESTION});)");
  // Now only ok differs from its default, so a plain message box gets buttonText:{ok:"Okay"}.
  ZebDialogCaptions().OK = "Okay";
  EXPECT_EQ(ZebShowMessageCode(Request("M", false)),
            R"(Ext.Msg.show({title:"App",msg:"M",buttons:Ext.MessageBox.OK,buttonText:{ok:"Okay"}});)");
  ZebDialogCaptions() = Saved;
}

TEST(DialogCode, Prompts) {
  struct TCase {
    std::string Msg;
    bool MultiLine;
    std::string Value;
    std::string Code;
  };
  // "@*" sets the field type to password and "@@" adds undefined,true to ajaxRequest; both
  // prefixes are stripped from msg. Value is escaped like any JS string, and its option is omitted
  // when empty.
  const TCase Cases[] = {
      {"Name?", false, "",
       R"(var m=Ext.Msg.show({title:"Information",msg:"Name?",buttons:Ext.MessageBox.OK+Ext.MessageBox.CANCEL,fn:function(bid,t){ajaxRequest(O5,"promptcallback",{ButtonID:bid, text:t})},prompt:true,icon:Ext.Msg.INFO});m.textField.inputEl.dom.type="text";)"},
      {"@*Password?", false, "x\"y",
       R"(var m=Ext.Msg.show({title:"Information",msg:"Password?",buttons:Ext.MessageBox.OK+Ext.MessageBox.CANCEL,fn:function(bid,t){ajaxRequest(O5,"promptcallback",{ButtonID:bid, text:t})},prompt:true,value:"x\"y",icon:Ext.Msg.INFO});m.textField.inputEl.dom.type="password";)"},
      {"@@Notes", true, "",
       R"(var m=Ext.Msg.show({title:"Information",msg:"Notes",buttons:Ext.MessageBox.OK+Ext.MessageBox.CANCEL,fn:function(bid,t){ajaxRequest(O5,"promptcallback",{ButtonID:bid, text:t},undefined,true)},prompt:true,multiline:true,icon:Ext.Msg.INFO});m.textField.inputEl.dom.type="text";)"},
  };
  for (const TCase& C : Cases) {
    // The trailing arguments are the prompt flag, multiline and the initial value.
    const std::string Code =
        ZebMessageDlgCode(Request(C.Msg, true), mtInformation, mbOKCancel, true, C.MultiLine, C.Value);
    EXPECT_EQ(Code, C.Code) << C.Msg;
    ExpectParses(Code);
  }
  // A prompt nothing waits for (a blocking one without synchronous operations) sends no answer.
  const std::string Unanswered = ZebMessageDlgCode(Request("Name?", false), mtInformation, mbOKCancel, true);
  // With WantAnswer false the fn callback is left out entirely, while prompt:true and the field
  // type stay.
  EXPECT_EQ(Unanswered,
            R"(var m=Ext.Msg.show({title:"Information",msg:"Name?",buttons:Ext.MessageBox.OK+Ext.MessageBox.CANCEL,prompt:true,icon:Ext.Msg.INFO});m.textField.inputEl.dom.type="text";)");
  ExpectParses(Unanswered);
  // "@*" means nothing outside prompts.
  EXPECT_EQ(ZebParseDialogMessage("@*x", false).Text, "@*x");
  // Outside a prompt "@*" is kept in the text and sets no password flag.
  EXPECT_FALSE(ZebParseDialogMessage("@*x", false).Password);
}

TEST(DialogCode, ProgressBox) {
  // The expected progress box has no fn even though an answer is wanted, and closable:false keeps
  // the user from closing it.
  const std::string Code = ZebShowProgressCode(Request("Working\n...", true));
  EXPECT_EQ(Code, R"(Ext.Msg.show({title:"App",msg:"Working\x3Cbr\x3E...",progress: true,closable:false});)");
  ExpectParses(Code);
}

TEST(DialogCode, Answers) {
  // Only exact lowercase ids map (ok 1, cancel 2, yes 6, no 7). Other case, spaces, digits, a
  // trailing newline or unknown ids give 0.
  const std::pair<const char*, int> Cases[] = {{"ok", 1},    {"cancel", 2}, {"yes", 6},    {"no", 7},
                                               {"abort", 0}, {"OK", 0},     {"", 0},       {" yes", 0},
                                               {"6", 0},     {"yes\n", 0},  {"retry", 0}};
  for (const auto& [Id, Result] : Cases) EXPECT_EQ(ZebDialogAnswer(Id), Result) << Id;
}

TEST(FormKeys, NavigateAndMonitoredKeysJSON) {
  TZebNavigateKeys Nav;
  // The defaults are Enter (13) for next and Enter with s:1 for previous; submit and cancel carry
  // no key code.
  EXPECT_EQ(Nav.ToJSON(), "{e:true,t:true,c:true,gn:{k:13,s:0},gp:{k:13,s:1},gs:{s:0},gc:{s:0}}");
  Nav.SelectText = true;
  Nav.Cycle = false;
  Nav.KeySubmit = TZebNavigateKey(13, {ussCtrl});
  Nav.KeySubmit.HandleBrowser = true;
  // Shift+Alt gives s:3, and Ctrl alone gives s:4 above, so s sums shift 1, alt 2 and ctrl 4.
  Nav.KeyCancel = TZebNavigateKey(27, {ussShift, ussAlt});
  // Cycle false drops c:true, and SelectText adds st:true.
  EXPECT_EQ(Nav.ToJSON(), "{e:true,st:true,t:true,gn:{k:13,s:0},gp:{k:13,s:1},gs:{k:13,h:true,s:4},gc:{k:27,s:3}}");
  TZebFormNavigateKeys FormNav;
  // A default form set writes an empty object.
  EXPECT_EQ(FormNav.ToJSON(), "{}");

  TZebMonitoredKeys Keys;
  // Disabled defaults write only the empty key array.
  EXPECT_EQ(Keys.ToJSON(), "{a:[]}");
  Keys.Enabled = true;
  Keys.KeyHandleAll = false;
  // AddKey returns a reference to the new entry, written as ks/ke for the 112..123 range, with
  // h:false once HandleBrowser is cleared.
  Keys.AddKey(112, 123).HandleBrowser = false;
  // An entry added with 0 writes no key codes, only its character range cs/ce, with the quote
  // escaped.
  auto& Chars = Keys.AddKey(0);
  Chars.CharStart = "a";
  Chars.CharEnd = "\"";
  EXPECT_EQ(Keys.ToJSON(), R"({e:true,ha:false,a:[{ks:112,ke:123,h:false},{cs:"a",ce:"\""}]})");
  // The outputs use unquoted keys and are not strict JSON, so they are checked as JS assignments.
  ExpectParses("var x=" + Keys.ToJSON() + ";var y=" + Nav.ToJSON() + ";");
}

}  // namespace
}  // namespace zeb
