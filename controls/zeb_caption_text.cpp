/*
 * Turns captions with accelerator marks into plain text, and that text into HTML for browsers that
 * render captions as markup.
 */
#include "controls/zeb_caption_text.h"

#include "controls/zeb_data_text.h"

namespace zeb {

std::string ZebCaptionText(std::string_view Caption) {
  std::string Out;
  Out.reserve(Caption.size());
  // A lone "&" adds nothing, while "&&" adds one "&" and skips its twin. So "E&xit" gives "Exit",
  // "A&&B" gives "A&B", and a trailing "&" is dropped.
  for (std::size_t I = 0; I < Caption.size(); ++I) {
    if (Caption[I] != '&') {
      Out += Caption[I];
    } else if (I + 1 < Caption.size() && Caption[I + 1] == '&') {
      Out += '&';
      ++I;
    }
  }
  return Out;
}

std::string ZebCaptionHtml(std::string_view Caption) {
  std::string Out;
  // Accelerators are resolved before escaping, so a "&" kept from "&&" becomes "&amp;".
  for (char C : ZebCaptionText(ZebDataText(Caption))) {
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
