#pragma once
// Texts that the controls send as data (values, item texts) never carry the
// value encoder's marks (characters 1 to 4): in a JavaScript string they
// would turn into escapes, placeholders or regular expressions, that is into
// code. ZebDataText removes them; everything else is left to the encoder.

#include <string>
#include <string_view>

namespace zeb {

std::string ZebDataText(std::string_view Text);

}  // namespace zeb
