// The text helpers that put application JavaScript on one line: comment
// conversion, function texts and form scripts, as tables of cases; node
// checks that the results parse and compute what the originals computed.

#include <gtest/gtest.h>

#include "components/zeb_script_text.h"
#include "support/node_runner.h"
#include "test_paths.h"

namespace zeb {
namespace {

// One table row: What labels a failing row, In goes to the helper and Out is the exact text
// expected back.
struct TextCase {
  const char* What;
  std::string In;
  std::string Out;
};

TEST(ScriptText, ConvertComments) {
  const std::vector<TextCase> Cases = {
      {"empty", "", ""},
      {"line comment before CR LF", "x = 1; // note\r\ny = 2;", "x = 1; /* note*/\r\ny = 2;"},
      {"LF only", "a(); // c\nb();", "a(); /* c*/\nb();"},
      {"CR only", "a(); // c\rb();", "a(); /* c*/\rb();"},
      {"trailing comment closed at the end", "x(); // end", "x(); /* end*/"},
      {"URL scheme after a colon", "u = http://x", "u = http://x"},
      {"inside a double-quoted string", "s = \"a // b\"; // c\nz", "s = \"a // b\"; /* c*/\nz"},
      {"inside a single-quoted string", "s = 'a // b';", "s = 'a // b';"},
      {"inside a template", "s = `a // b`; // c", "s = `a // b`; /* c*/"},
      {"escaped quote does not end the string", "s = 'it\\'s // no'; // yes", "s = 'it\\'s // no'; /* yes*/"},
      {"escaped backslash before the quote", "s = 'C:\\\\'; // c", "s = 'C:\\\\'; /* c*/"},
      {"other quote inside a string", "s = \"it's\"; // c", "s = \"it's\"; /* c*/"},
      {"apostrophe inside a comment", "a(); // don't\nb('x'); // two", "a(); /* don't*/\nb('x'); /* two*/"},
      {"end of block comment inside a line comment", "a(); // x */ y\nb();", "a(); /* x * / y*/\nb();"},
      {"line comment inside a block comment", "/* a // b */ c();", "/* a // b */ c();"},
      {"second // inside a line comment", "a(); // see http://x // more\nb();", "a(); /* see http://x // more*/\nb();"},
      {"regex with escaped slashes", "r = /\\/\\//;", "r = /\\/\\//;"},
      {"U+2028 ends the comment", "a(); // c\xE2\x80\xA8" "b();", "a(); /* c*/\xE2\x80\xA8" "b();"},
      {"unterminated string ends at the line", "s = 'abc\n// c\nd", "s = 'abc\n/* c*/\nd"},
  };
  for (const TextCase& C : Cases) EXPECT_EQ(ConvertComments(C.In), C.Out) << C.What;
}

TEST(ScriptText, PrepareJSFunction) {
  struct Case {
    const char* What;
    std::string In;
    bool OnlyBody;
    std::string Out;
  };
  const std::vector<Case> Cases = {
      {"named becomes anonymous", "function foo(sender){alert(1)}", false, "function(sender){alert(1)}"},
      {"already anonymous", "function(sender){alert(1)}", false, "function(sender){alert(1)}"},
      {"blank before the parameters", "function (a) {return a}", false, "function(a) {return a}"},
      {"only the body", "function foo(sender){alert(1)}", true, "{alert(1)}"},
      {"only the body, no parameters", "function(){x()}", true, "{x()}"},
      {"lines, tabs and a comment", "function (a) {\r\n\treturn a; // x\r\n}", false, "function(a) {  return a; /* x*/ }"},
      {"LF and CR", "function(a){\nvar b = a;\rreturn b;}", false, "function(a){ var b = a; return b;}"},
      {"comment before the function", "// handler\nfunction go(s){s()}", false, "/* handler*/ function(s){s()}"},
      {"trailing comment", "function go(s){s()} // trailing", false, "function(s){s()} /* trailing*/"},
      {"only the first function", "function outer(a){ return function inner(b){return a+b} }", false,
       "function(a){ return function inner(b){return a+b} }"},
      {"a function name is no keyword", "functional(x)", false, "functional(x)"},
      {"the word in a string is no keyword", "'function f(' + g(1)", false, "'function f(' + g(1)"},
      {"the word in a comment is no keyword", "/* function x( */ h", false, "/* function x( */ h"},
      {"a reference to a function", "myHandler", false, "myHandler"},
      {"an arrow function", "(s) => s.hide()", false, "(s) => s.hide()"},
      {"quotes stay", "function(){return \"a'b\" + 'c\"d'}", false, "function(){return \"a'b\" + 'c\"d'}"},
      {"script tag stays (the page escapes it)", "function(){t='</script>'}", false, "function(){t='</script>'}"},
      {"control characters as escapes", std::string("function(){return '\x01\x03\x04\x05\x1F'}"), false,
       "function(){return '\\u0001\\u0003\\u0004\\u0005\\u001F'}"},
      {"U+2028 in a string stays", "function(){return 'a\xE2\x80\xA8" "b'}", false, "function(){return 'a\xE2\x80\xA8" "b'}"},
      {"comment marks in strings escaped", "function(){return '/*x*/' + \"a*/b\" + `/*/`}", false,
       "function(){return '\\/\\*x\\*\\/' + \"a\\*\\/b\" + `\\/\\*\\/`}"},
      {"lone slashes and stars in strings stay", "function(){return 'a/b*c' + '**'}", false,
       "function(){return 'a/b*c' + '**'}"},
      {"comments in code stay comments", "function(){/* a */ return 1}", false, "function(){/* a */ return 1}"},
      {"empty", "", false, ""},
  };
  for (const Case& C : Cases) EXPECT_EQ(PrepareJSFunction(C.In, C.OnlyBody), C.Out) << C.What;
}

// Lines are joined with one blank each. An opening script tag with its attributes is removed, and
// only the first closing tag is removed. Comments and strings are treated as in PrepareJSFunction,
// and a semicolon is appended unless the text already ends with one. So the three tag-wrapped
// lines give " var a = 1; ;": the emptied tag lines leave blanks, and the text then ends in a
// blank, which gets the semicolon.
TEST(ScriptText, AdjustJSCode) {
  struct Case {
    const char* What;
    std::vector<std::string> In;
    std::string Out;
  };
  const std::vector<Case> Cases = {
      {"nothing", {}, ""},
      {"one empty line", {""}, ""},
      {"semicolon appended", {"x=1"}, "x=1;"},
      {"semicolon kept", {"x=1;"}, "x=1;"},
      {"script tags removed", {"<script type=\"text/javascript\">", "var a = 1;", "</script>"}, " var a = 1; ;"},
      {"tags in any case", {"<SCRIPT>", "f();", "</Script>"}, " f(); ;"},
      {"comments converted", {"a();", "b(); // c"}, "a(); b(); /* c*/;"},
      {"tabs do not join words", {"var\tx = 1;"}, "var x = 1;"},
      {"lines do not join words", {"if (a)", "\treturn;"}, "if (a)  return;"},
      {"only the first closing tag", {"<script>a='</script>';</script>"}, "a='';</script>;"},
      {"control characters", {std::string("s='\x04';")}, "s='\\u0004';"},
      {"comment marks in strings", {"s='/*';", "t='*/';"}, "s='\\/\\*'; t='\\*\\/';"},
  };
  for (const Case& C : Cases) EXPECT_EQ(AdjustJSCode(C.In), C.Out) << C.What;
}

// What the helpers make of real functions still parses and computes the same.
TEST(ScriptText, PreparedFunctionsRunLikeTheOriginals) {
  if (test::NodePath().empty()) GTEST_SKIP() << "node is not installed";
  struct Case {
    std::string Function;
    std::string Args;  // JSON array
  };
  const std::vector<Case> Cases = {
      {"function add(a, b) {\r\n  // sum\r\n  return a + b; // done\r\n}", "[2,3]"},
      {"function(s) {\n  var u = 'http://host/a'; // url\n  return u + s;\n}", "[\"!\"]"},
      {"function q(s){\n\tvar t = \"it's // not a comment\"; // it's one\n\treturn t + s;\n}", "[\"?\"]"},
      {"function(p) { // don't */ stop\n  return 'C:\\\\' + p; // path\n}", "[\"x\"]"},
      {"function re(s) {\n  return /\\/\\//.test(s); // slashes\n}", "[\"a//b\"]"},
      {"function(a) {\n  return `t // ${a}`; // template\n}", "[1]"},
      {"function(n) {\n  var f = function inner(k) { return k * 2; };\n  return f(n); // twice\n}", "[21]"},
      {"function(){ return 'a\xE2\x80\xA8" "b'.length; // ls\n}", "[]"},
      {"function(){\n  return '/* not */' + \"*/\" + `/*/`; // marks\n}", "[]"},
  };
  std::string Input;
  for (const Case& C : Cases) {
    const std::string Prepared = PrepareJSFunction(C.Function);
    EXPECT_EQ(Prepared.find_first_of("\r\n\t"), std::string::npos) << Prepared;
    // The parentheses make an anonymous function parse as an expression rather than as a
    // declaration, which would need a name.
    EXPECT_EQ(test::JSSyntaxError("var f=(" + Prepared + ");"), "") << Prepared;
    // The original, prepared text and arguments are separated by one control character, and
    // another ends each case, so a single node run checks every case.
    Input += C.Function + "\x1E" + Prepared + "\x1E" + C.Args + "\x1D";
  }
  const std::string Out = test::RunNodeScript(ZEB_SOURCE_DIR "/tests/components/node/same_functions.js", Input);
  EXPECT_EQ(Out, "SAME " + std::to_string(Cases.size()) + "\n") << Out;
}

// Whole scripts must still parse after AdjustJSCode: with the tags removed, the comments
// converted, and "if (true)" joined to its tab-indented next line.
TEST(ScriptText, AdjustedScriptsParse) {
  if (test::NodePath().empty()) GTEST_SKIP() << "node is not installed";
  const std::vector<std::vector<std::string>> Scripts = {
      {"<script>", "var a = 1; // one", "function f(x) { return x; } // f", "a = f(a);", "</script>"},
      {"var s = \"// not a comment\";", "/* block // */ var t = s;"},
      {"if (true)", "\talert('x')"},
  };
  for (const auto& S : Scripts) EXPECT_EQ(test::JSSyntaxError(AdjustJSCode(S)), "") << AdjustJSCode(S);
}

}  // namespace
}  // namespace zeb
