/*
 * Drops bytes 1 to 4; NUL and non-ASCII bytes pass unchanged.
 */
#include "controls/zeb_data_text.h"

namespace zeb {

std::string ZebDataText(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text)
    if (C < '\x01' || C > '\x04') Out += C;
  return Out;
}

}  // namespace zeb
