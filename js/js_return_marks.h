#pragma once
// The return marks of a reply: stand-ins that JSExpression and JSString hand
// to the caller for a browser expression, replaced by the expression when
// the reply is finished.
//
//   a string mark "-$7<seq>7"   stands inside or outside a string literal;
//                               user text cannot hold one, as the encoder
//                               writes the "$" of "-$7" as "\x24";
//   a number mark "-<digits>"   a negative number, written where code uses
//                               the value; user text may hold the same
//                               digits, so it is replaced only in code, never
//                               inside a string, template or regular
//                               expression literal, nor in a comment.
//
// Only a whole mark is replaced: "-$717" does not eat the start of "-$7177",
// nor a number mark the start of a longer number.

#include <string>
#include <utility>
#include <vector>

namespace zeb {

// Text with each mark of Marks (mark, expression) replaced as above; the
// text as it was when there are none.
std::string ReplaceReturnMarks(const std::string& Text, const std::vector<std::pair<std::string, std::string>>& Marks);

}  // namespace zeb
