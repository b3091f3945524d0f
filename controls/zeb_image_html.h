#pragma once
// The HTML of an image control: one <img> element, sized and placed by the
// control's flags (stretch, proportional, centre) or, when its parent lays
// it out in the browser, by percentages.

#include <string>

namespace zeb {

struct TZebImageHtmlInput {
  std::string Src;
  // The alt text; empty for none.
  std::string AltName;
  int ControlWidth = 0, ControlHeight = 0;
  // The picture's own size; 0 when unknown or there is none.
  int ImageWidth = 0, ImageHeight = 0;
  bool AutoSize = false, Proportional = false, Stretch = false, Center = false, FitWidth = false;
  // The parent positions the control in the browser.
  bool ClientAlign = false;
  // Width and height from the control's layout config (client alignment).
  std::string LayoutWidth, LayoutHeight;
};

// <img src='S' alt='A' width='W' height='H' hspace='X' vspace='Y'>, the
// parts left out that do not apply. Attribute values are quoted with single
// quotes and cannot end their attribute.
std::string ZebImageHtml(const TZebImageHtmlInput& In);

// The size the image is shown at under server alignment (0: left to the browser).
void ZebImageShownSize(const TZebImageHtmlInput& In, int& Width, int& Height);

}  // namespace zeb
