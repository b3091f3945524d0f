#pragma once
// Cell texts as JavaScript strings. Cell data comes from users and databases,
// so the characters that the value encoder gives a meaning (1 to 4: escapes,
// placeholders, regular expressions, name marks) are dropped first; the rest
// goes through StrToJS like every server string.

#include <string>
#include <string_view>

namespace zeb {

std::string CellTextToJS(std::string_view Text);
// The text as the browser receives it from CellTextToJS (those characters
// dropped), for comparing with what it sends back.
std::string CellTextAsSent(std::string_view Text);

}  // namespace zeb
