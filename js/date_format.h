#pragma once
// Date and time formats of the application's notation turned into the client
// library's notation: dd/mm/yyyy -> d/m/Y, d.m.yy h:nn -> j.n.y G:i.

#include <string>
#include <string_view>

namespace zeb {

// Lower-cases the format, then replaces day, hour, minute, am/pm, month and
// year patterns in that order. "mm" is always the month (minutes are "nn").
std::string NativeToExtDateFormat(std::string_view Format);

}  // namespace zeb
