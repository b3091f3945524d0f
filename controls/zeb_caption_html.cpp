/*
 * Makes a caption HTML-safe in three passes. The value encoder's marks go first (ZebDataText),
 * then the accelerator marks, and then each of the five special characters becomes its entity.
 */
#include "controls/zeb_caption_html.h"

#include "controls/zeb_control_text.h"
#include "controls/zeb_data_text.h"

namespace zeb {

std::string ZebCaptionHtml(std::string_view Caption) {
  std::string Out;
  for (char C : ZebStripAccelerators(ZebDataText(Caption))) {
    switch (C) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        Out += "&quot;";
        break;
      case '\'':
        Out += "&#39;";
        break;
      default:
        Out += C;
    }
  }
  return Out;
}

}  // namespace zeb
