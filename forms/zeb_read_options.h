#pragma once
// How a stored description is prepared before it is read into a form, frame
// or module (ZebLoadDescriptions, TZebFrame::CompleteCreation).
//
//   ZebPrepareDescription(Tree, urIsFrame | urCreateRegion);
//
// Every object: a colour stored as clBtnFace reads as -1 (no colour of its
// own, the theme's background shows). With urCreateRegion the root's child
// objects move into one panel named FramePanel that carries the root's
// width, height and colour (client size when given), unless the description
// has such a panel already; with urInherited that panel is the one the
// ancestor's description made ("inherited FramePanel").
//
// A form's outer size follows from ClientWidth and ClientHeight through the
// form's own setters (they add the theme's frame), and properties a form does
// not publish are left out by the lenient reader with a log line, so neither
// needs a text rewrite here.

#include <cstdint>

#include "platform/stored_value.h"

namespace zeb {

enum TZebReadOption : uint32_t {
  urCreateRegion = 1,
  urInherited = 2,
  urBorderlessForm = 4,
  urIsForm = 8,
  urIsFrame = 16,
  urIsMobile = 32,
};
using TZebReadOptions = uint32_t;

void ZebPrepareDescription(TStoredObject& Tree, TZebReadOptions Options);

}  // namespace zeb
