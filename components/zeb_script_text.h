#pragma once
// Text helpers for the JavaScript that applications hand to the framework
// (client event scripts, form scripts, timer events). Such code is embedded in
// generated statements on one line, so line comments must become block
// comments first and line breaks go away. Pure functions.
//
//   PrepareJSFunction("function onClick(s) { // go\n s.hide(); }", false)
//     == "function(s) { /* go*/  s.hide(); }"

#include <string>
#include <string_view>
#include <vector>

namespace zeb {

// Line comments ("//" outside strings and comments, not after ":") become
// block comments closed before their line break (CR LF, LF, CR, U+2028 or
// U+2029), or at the end of the text; a "*/" inside such a comment is broken
// up so that it cannot end the new block comment early. A quote escaped by an
// odd number of backslashes neither opens nor closes a string.
std::string ConvertComments(std::string_view Text);

// A function text ready to be embedded in generated code: comments
// converted, CR LF, TAB, LF and CR each replaced by a blank, control
// characters written as \u escapes, and a "/" or "*" that pairs up with the
// other inside a string literal escaped (the reply takes "/*...*/" for a
// comment of its own and removes it, as it removes the code's comments).
// When the text holds the keyword
// "function" (outside strings and comments): with OnlyBody everything from it
// through the first ")" after it is removed, leaving the body; otherwise the
// name between "function" and its "(" is removed (function foo(a) becomes
// function(a)).
std::string PrepareJSFunction(std::string_view Text, bool OnlyBody = false);

// A multi-line script (a form's script) as one statement list on one line:
// joined, comments converted, ";" appended unless it ends with one, script
// tags written in lower case, line breaks and tabs replaced by a blank (so
// that no two tokens run together), control characters written as \u
// escapes, "/*" and "*/" inside string literals escaped as for
// PrepareJSFunction, and the first opening and the first closing script tag
// deleted.
std::string AdjustJSCode(const std::vector<std::string>& Lines);

}  // namespace zeb
