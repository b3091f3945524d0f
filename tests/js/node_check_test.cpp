// Generated JavaScript checked by a real engine (node): whole replies run against
// a stub of the client calls, and a randomised batch of encoded strings.
#include <random>
#include <sstream>

#include "js/js_encoding.h"
#include "support/node_runner.h"
#include "js_test_support.h"
#include "test_paths.h"

namespace zeb::testing {
namespace {

// Runs node with a helper script from tests/js/node on a temp file holding Input.
std::string RunNode(const std::string&, const std::string& script, const std::string& input) {
  // RunNodeScript runs the named helper script from the source tree on Input and returns what it
  // printed. The tests search that output as plain text.
  return test::RunNodeScript(std::string(ZEB_SOURCE_DIR) + "/tests/js/node/" + script, input);
}

// Lower-case hex of every byte, two digits each. Expectations and traces built this way stay
// comparable even when the text holds invisible or invalid bytes, and the client stub reports
// string values in the same form.
std::string Hex(const std::string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Base64(const std::string& s) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // The condition i + 2 < size guarantees a full triple remains. Written as i < size - 2 it would
  // underflow for inputs shorter than two bytes.
  for (; i + 2 < s.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(s[i]) << 16) | (static_cast<unsigned char>(s[i + 1]) << 8) |
                 static_cast<unsigned char>(s[i + 2]);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  // After the loop zero, one or two bytes remain. One byte yields two characters and "==", two
  // bytes yield three characters and "=".
  if (i + 1 == s.size()) {
    unsigned v = static_cast<unsigned char>(s[i]) << 16;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += "==";
  } else if (i + 2 == s.size()) {
    unsigned v = (static_cast<unsigned char>(s[i]) << 16) | (static_cast<unsigned char>(s[i + 1]) << 8);
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

class NodeCheck : public SessionTest {
 protected:
  // When no node binary is found the test is skipped rather than failed. The session request is
  // only started when the test will really run.
  void SetUp() override {
    node = test::NodePath();
    if (node.empty()) GTEST_SKIP() << "node is not installed";
    SessionTest::SetUp();
  }
  std::string node;
};

// The hostile text mixes a script end, both quote kinds, a backslash, comment delimiters, CRLF,
// U+2028 and U+2029, the three marker bytes, an invalid byte and a percent-digit.
const std::string kHostile =
    std::string("</script><b>\"it's\"</b> \\ /* x */ \r\n\xE2\x80\xA8\xE2\x80\xA9 end\x04\x03\x05") + "\xFF" + "%0";
// This is what the client must end up with. CRLF becomes LF, \x04 disappears, \xFF becomes U+FFFD,
// and \x03 and \x05 survive as ordinary characters.
const std::string kHostileDecoded =
    std::string("</script><b>\"it's\"</b> \\ /* x */ \n\xE2\x80\xA8\xE2\x80\xA9 end\x03\x05") + "\xEF\xBF\xBD" + "%0";

// A first-page reply combining nested items, a config literal, a forward reference, a regular
// expression, a number, a date, an event listener, a client-side expression, an alert and an error
// box. The whole reply is then executed by node.
TEST_F(NodeCheck, FirstPageReplyParsesAndRuns) {
  auto* panel = TExtObject::NewJSCreate<TExtObject>("Ext.panel.Panel");
  panel->JSCode("title:" + StrToJS(kHostile), panel->FJSName);
  auto* items = new TExtObjectList(panel, "items");
  std::vector<TExtObject*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* button = TExtObject::NewJSCreate<TExtObject>("Ext.button.Button");
    button->JSCode("title:" + StrToJS("Button " + std::to_string(i)), button->FJSName);
    items->Add(button);
    buttons.push_back(button);
  }
  auto* literal = new TExtObject();
  items->Add(literal);
  literal->JSCode("xtype:\"box\"", literal->FJSName);
  // A later object that an earlier one refers to.
  auto* target = TExtObject::NewJSCreate<TExtObject>("Ext.panel.Panel");
  // The referenced panel is created after the one that refers to it. The stub output expects
  // renderTo to resolve to O6, so the reference must still work on the client.
  panel->JSCode("renderTo:" + target->FJSName, panel->FJSName);
  panel->JSCode("mask:" + StrToJS(std::string("\x03^\x01") + "d{2}$"), panel->FJSName);
  panel->JSCode("width:" + FloatToStrx(0.5), panel->FJSName);
  // A date variant must arrive as a call that builds a client date; the stub records it as a
  // "date:" string.
  panel->JSCode("when:" + panel->ParamsToString({TJSVariant::Of(TJSDateTime{45000.5})}), panel->FJSName);
  // An event listener as the component layer installs it.
  buttons[0]->Ajax("click", {"x", "%1", "t", "a b"}, "\"&_S_ID=\"+_S_ID", true);
  // With true, VarToJSON turns the Ajax statement just queued on the button into function text.
  // That function is then stored in its own variable and attached as the click listener.
  std::string function = buttons[0]->VarToJSON({buttons[0], true});
  auto* listener = new TExtObject();
  listener->CreateVar("(" + function + ");");
  buttons[0]->JSCode(buttons[0]->FJSName + ".on(\"click\"," + listener->FJSName + ");");
  // JSExpression hands back a number to splice into the next statement. The stub output then shows
  // the panel titled with that number rather than kHostile.
  long long width = panel->JSExpression("Ext.getBody().getWidth()", {});
  session.AddJS(panel->FJSName + ".setTitle(" + std::to_string(width) + ")");
  session.Alert(kHostile);
  session.ErrorMessage("<b>Failed</b> " + kHostile);

  std::string reply = Finished();
  // No raw \x03 may reach the client. Every such marker in the queued code has to be resolved by
  // FinishResponse.
  ASSERT_EQ(reply.find('\x03'), std::string::npos);
  std::string output = RunNode(node, "client_stub.js", reply);
  SCOPED_TRACE(reply + "\n----\n" + output);
  // The stub reports parse and execution failures under these keys, so their absence means the
  // reply both parsed and ran.
  EXPECT_EQ(output.find("syntaxError"), std::string::npos);
  EXPECT_EQ(output.find("runtimeError"), std::string::npos);
  // The stub records the panel as built: items lists the child names plus the literal's xtype,
  // mask holds the expression source and the title holds the number set later.
  EXPECT_NE(output.find("{\"object\":\"O0\",\"nm\":\"O0\",\"className\":\"Ext.panel.Panel\",\"title\":\"" +
                        Hex("1024") + "\",\"width\":0.5,\"renderTo\":\"O6\",\"mask\":\"^\\\\d{2}$\",\"when\":"
                                      "\"date:20230315120000\",\"items\":[\"O2\",\"O3\",\"O4\",\"box\"]}"),
            std::string::npos);
  EXPECT_NE(output.find("{\"alert\":\"" + Hex(kHostileDecoded) + "\"}"), std::string::npos);
  EXPECT_NE(output.find("{\"msg\":\"" + Hex("<b>Failed</b> " + kHostileDecoded) + "\",\"title\":\"Error\"}"),
            std::string::npos);
  EXPECT_NE(output.find("{\"listener\":\"click\",\"on\":\"O2\"}"), std::string::npos);
  // In the stub's record of the Ajax request, %1 became the first event argument, the text "a b"
  // is passed without URL encoding, and the extra "&_S_ID=" expression was appended using the
  // stub's session id.
  EXPECT_NE(output.find("{\"xR\":\"x=arg1&t=a b&_S_ID=SID\",\"obj\":\"O2\",\"event\":\"click\"}"), std::string::npos);
  // The title set by the option before it was replaced by the deferred width.
  EXPECT_NE(output.find("{\"object\":\"O3\",\"nm\":\"O3\",\"className\":\"Ext.button.Button\",\"title\":\"" +
                        Hex("Button 1") + "\""),
            std::string::npos);
  // Deleting the list also frees the objects still held in it, as the list tests in
  // object_test.cpp show.
  delete items;
}

// Objects made during an event request are added to an owner the client already holds. Both
// replies run in one node process, in order, so O0 exists when the second one refers to it.
TEST_F(NodeCheck, AjaxReplyAddsToLivingOwner) {
  auto* panel = TExtObject::NewJSCreate<TExtObject>("Ext.panel.Panel");
  std::string firstPage = Finished();
  StartRequest("IsEvent=1&Obj=O0&Evt=click");
  auto* items = new TExtObjectList(panel, "items");
  auto* child = new TExtObject();
  items->Add(child);
  child->JSCode("xtype:\"box\"", child->FJSName);
  auto* button = TExtObject::NewJSCreate<TExtObject>("Ext.button.Button");
  // The button is inserted at index 0 ahead of the literal and then freed in the same reply. The
  // stub therefore sees it first in items and afterwards as deleted.
  items->Add(button, 0);
  button->Free(true);
  std::string output = RunNode(node, "client_stub.js", firstPage + Finished());
  SCOPED_TRACE(output);
  EXPECT_NE(output.find("\"object\":\"O0\",\"nm\":\"O0\",\"className\":\"Ext.panel.Panel\""), std::string::npos);
  EXPECT_NE(output.find("\"items\":[\"O3\",\"box\"]"), std::string::npos);
  EXPECT_NE(output.find("{\"deleted\":\"O3\"}"), std::string::npos);
  delete items;
}

// Pieces that random strings are made of: everything the encoder treats specially.
const std::vector<std::string> kPieces = {
    "a", "Z", " ", "0", "7", "9", "n", "x", "u", "t", "d", "{", "}", "(", ")", "[", "]", "+", ";", ",", ":", "=",
    "\"", "'", "\\", "/", "*", "*/", "/*", "</script>", "</SCRIPT ", "<!--", "<", ">", "\r", "\n", "\r\n", "\t",
    "%", "$", "-$7", "\x01", "\x01", "\x04", "\x03", "\x05", std::string(1, '\0'), "\x1B", "\x7F", "\xC3\xA9",
    "\xE2\x82\xAC", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF", "\xFF", "\x80", "\xC0\x80",
    "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\xC2"};
// These starts force the regular-expression or placeholder path. The last one puts an IdentDelim
// in front of the \x03, and that delimiter is removed before the path is decided.
const std::vector<std::string> kSpecialStarts = {"\x03", "\x03/", "%\x02" "0", "x %\x02" "1", "\x04\x03^"};

TEST_F(NodeCheck, RandomStringsRoundTripThroughStrToJS) {
  // A fixed seed keeps the 4000 cases identical from run to run, so a failure can be reproduced.
  std::mt19937 random(20261212);
  std::ostringstream batch;
  int literalCases = 0;
  const int kCases = 4000;
  for (int n = 0; n < kCases; ++n) {
    std::string input;
    // Every fifth case starts with a special prefix, and half of those also end with a
    // placeholder. Random pieces can still contain \x03 or %, so other cases may turn special too.
    if (n % 5 == 4) input = kSpecialStarts[random() % kSpecialStarts.size()];
    std::size_t count = random() % 24;
    for (std::size_t i = 0; i < count; ++i) input += kPieces[random() % kPieces.size()];
    if (n % 5 == 4 && random() % 2) input += "%\x02" + std::to_string(random() % 10);

    std::string literal = StrToJS(input);
    SCOPED_TRACE(Hex(input) + " -> " + Hex(literal));
    // Never a marker, never the end of a script element, never broken UTF-8 or a line break.
    for (char c : {'\x03', '\x04', '\x05', '\0', '\r', '\n', '<'}) ASSERT_EQ(literal.find(c), std::string::npos);
    // A comment opener may never appear. A comment closer is checked only for the non-regexp
    // results below.
    ASSERT_EQ(literal.find("/*"), std::string::npos);
    ASSERT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos);
    ASSERT_EQ(literal.find("\xE2\x80\xA9"), std::string::npos);
    // SanitizeUtf8 returning its argument unchanged shows the literal was already valid UTF-8.
    ASSERT_EQ(SanitizeUtf8(literal), literal);

    // plain drops IdentDelim bytes, just as the encoder deletes them. The special test below then
    // looks only at a leading \x03 and at the first percent sign.
    std::string plain;
    for (char c : input)
      if (c != IdentDelim) plain += c;
    std::size_t percent = plain.find('%');
    bool special = (!plain.empty() && plain[0] == '\x03') ||
                   (percent != std::string::npos && percent + 1 < plain.size() && plain[percent + 1] == '\x02');
    // A regular expression may end in a quantifier before its closing slash;
    // anything else never holds a comment end.
    if (!(special && literal[0] == '/')) {
      ASSERT_EQ(literal.find("*/"), std::string::npos);
    }
    if (special) {
      // Placeholders become parameters, as the function writer does it.
      std::string body = literal;
      // This rewrites %digit to Pdigit as the function writer does. Ten parameters are declared so
      // that any index from 0 to 9 resolves.
      for (std::size_t p = body.find('%'); p != std::string::npos; p = body.find('%', p + 1))
        if (p + 1 < body.size() && body[p + 1] >= '0' && body[p + 1] <= '9') body[p] = 'P';
      // F and S records are followed by the base64 of the original input. The checking script can
      // then compare the evaluated value with the exact bytes, and special results are checked as
      // a function body since they may be expressions.
      batch << "F " << Base64(input) << "\nfunction(P0,P1,P2,P3,P4,P5,P6,P7,P8,P9){return (" << body << ");}\n";
    } else {
      batch << "S " << Base64(input) << "\n" << literal << "\n";
      ++literalCases;
    }
  }
  // This guards against the generator drifting so far that most cases leave the plain string path
  // the round trip checks rely on.
  ASSERT_GT(literalCases, kCases / 2);
  std::string output = RunNode(node, "check_literals.js", batch.str());
  EXPECT_EQ(output.find("FAIL"), std::string::npos) << output.substr(0, 4000);
  // The script prints a CHECKED count. Matching kCases proves every record was read and none was
  // skipped.
  EXPECT_NE(output.find("CHECKED " + std::to_string(kCases)), std::string::npos) << output.substr(0, 2000);
}

}  // namespace
}  // namespace zeb::testing
