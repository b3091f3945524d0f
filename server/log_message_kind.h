#pragma once
// The kind of a log line: its text with the parts that differ from one
// occurrence of the same event to the next (addresses, counts, ids, quoted
// client text) replaced by a mark. Lines of one kind are coalesced, so that
// many addresses or many ids cannot write a line each.

#include <string>
#include <string_view>

namespace zeb {

// Every word that holds a digit ("127.0.0.5", "2001:db8::1", "3", a session
// id) becomes "#", and the inside of double quotes becomes "…". Words end at
// blanks and at ()[]<>{},;=" characters.
std::string ZebLogMessageKind(std::string_view Text);

}  // namespace zeb
