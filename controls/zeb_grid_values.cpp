/*
 * Drops characters 1 to 4 from cell text, then encodes the rest with StrToJS. CellTextAsSent
 * therefore matches what the browser holds.
 */
#include "controls/zeb_grid_values.h"

#include "js/js_encoding.h"

namespace zeb {

std::string CellTextAsSent(std::string_view Text) {
  std::string Clean;
  Clean.reserve(Text.size());
  for (char C : Text)
    if (C < '\x01' || C > '\x04') Clean += C;
  return Clean;
}

std::string CellTextToJS(std::string_view Text) { return StrToJS(CellTextAsSent(Text)); }

}  // namespace zeb
