/*
 * Builds an image control's <img> tag from a plain input struct. Under client alignment, sizes are
 * the layout config's strings or percentages chosen from Stretch, Proportional and FitWidth, and
 * centring uses absolute CSS positioning. Otherwise ZebImageShownSize works out pixel sizes, and
 * centring uses hspace and vspace. Each text value goes through AttrValue, so a quote or an angle
 * bracket cannot end its attribute.
 */
#include "controls/zeb_image_html.h"

#include <cmath>

namespace zeb {

namespace {

// A value inside a single-quoted attribute: the characters that could end
// the attribute or the tag are written as URL escapes (for a URL) or dropped.
std::string AttrValue(const std::string& Text, bool Url) {
  std::string Out;
  for (char C : Text) {
    switch (C) {
      // In a URL these characters become percent escapes; in other text they are dropped, so an
      // alt of O'Neil becomes ONeil.
      case '\'': if (Url) Out += "%27"; break;
      case '"': if (Url) Out += "%22"; break;
      case '<': if (Url) Out += "%3C"; break;
      case '>': if (Url) Out += "%3E"; break;
      default: Out += C;
    }
  }
  return Out;
}

}  // namespace

void ZebImageShownSize(const TZebImageHtmlInput& In, int& Width, int& Height) {
  const bool Known = In.ImageWidth > 0 && In.ImageHeight > 0;
  // AutoSize uses the picture's own size. A size of 0 x 0 leaves both attributes out, so the
  // browser decides.
  if (In.AutoSize) {
    Width = In.ImageWidth;
    Height = In.ImageHeight;
  } else if (In.Proportional && Known) {
    Width = In.ImageWidth;
    Height = In.ImageHeight;
    const bool Larger = In.ImageWidth > In.ControlWidth || In.ImageHeight > In.ControlHeight;
    // Proportional alone only shrinks a picture larger than the control; with Stretch it also
    // grows. For example, 400 x 200 in a 100 x 100 control gives RW 0.25 and RH 0.5, so the result
    // is 100 x 50.
    if (In.Stretch || Larger) {
      const double RW = double(In.ControlWidth) / In.ImageWidth;
      const double RH = double(In.ControlHeight) / In.ImageHeight;
      // The side whose ratio is smaller limits; the other keeps the proportion.
      if (RW < RH) {
        Width = In.ControlWidth;
        Height = static_cast<int>(std::lround(In.ImageHeight * RW));
      } else {
        Height = In.ControlHeight;
        Width = static_cast<int>(std::lround(In.ImageWidth * RH));
      }
    }
  } else if (In.Stretch || In.Proportional || !Known) {
    Width = In.ControlWidth;
    Height = In.ControlHeight;
  } else {
    Width = In.ImageWidth;
    Height = In.ImageHeight;
  }
}

std::string ZebImageHtml(const TZebImageHtmlInput& In) {
  std::string Html = "<img src='" + AttrValue(In.Src, true) + "'";
  if (!In.AltName.empty()) Html += " alt='" + AttrValue(In.AltName, false) + "'";
  if (In.ClientAlign) {
    std::string W = In.LayoutWidth, H = In.LayoutHeight;
    // Percentages apply only with Stretch and no layout size: both sides 100%, the width alone
    // under FitWidth, or else the height alone.
    if (W.empty() && H.empty() && In.Stretch) {
      if (!In.Proportional) {
        W = H = "100%";
      } else if (In.FitWidth) {
        W = "100%";
        H = "auto";
      } else {
        W = "auto";
        H = "100%";
      }
    }
    if (!W.empty()) Html += " width='" + AttrValue(W, false) + "'";
    if (!H.empty()) Html += " height='" + AttrValue(H, false) + "'";
    if (In.Center) return Html + " style='margin:auto;top:0;left:0;bottom:0;right:0;position:absolute;'>";
    return Html + ">";
  }
  int W = 0, H = 0;
  ZebImageShownSize(In, W, H);
  if (W > 0) Html += " width='" + std::to_string(W) + "'";
  if (H > 0) Html += " height='" + std::to_string(H) + "'";
  int X = 0, Y = 0;
  if (In.Center) {
    // Centring offsets by half the spare space, so a width of 50 in 100 gives hspace 25.
    if (W < In.ControlWidth) X = (In.ControlWidth - W) / 2;
    if (H < In.ControlHeight) Y = (In.ControlHeight - H) / 2;
  }
  return Html + " hspace='" + std::to_string(X) + "' vspace='" + std::to_string(Y) + "'>";
}

}  // namespace zeb
