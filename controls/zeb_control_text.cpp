#include "controls/zeb_control_text.h"

namespace zeb {

const char* ZebAlignmentWebName(TAlignment Value) {
  return Value == taRightJustify ? "right" : Value == taCenter ? "center" : "left";
}

}  // namespace zeb
