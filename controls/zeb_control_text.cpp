/*
 * Converts captions and alignment values into the texts the browser side shows.
 */
#include "controls/zeb_control_text.h"

namespace zeb {

std::string ZebStripAccelerators(const std::string& Caption) {
  std::string Text;
  Text.reserve(Caption.size());
  for (std::size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] != '&') {
      Text += Caption[I];
    } else if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
      Text += '&';
      ++I;
    }
  }
  return Text;
}

const char* ZebAlignmentWebName(TAlignment Value) {
  return Value == taRightJustify ? "right" : Value == taCenter ? "center" : "left";
}

}  // namespace zeb
