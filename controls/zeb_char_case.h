#pragma once
// Character case of text controls: the server converts every text it sets or
// receives; the browser shows the case by a field style and, when asked,
// converts typed text itself (the twin member zebCase, "up" or "low").

#include <string>
#include <string_view>

#include "controls/zeb_edit_types.h"

namespace zeb {

class TZebControl;

// The text in the given case (Unicode case mapping, whatever the locale).
std::string ZebApplyCharCase(TEditCharCase Case, std::string_view Text);

// Sends the case to the control's main twin: while loading as the field
// style text-transform (and config zebCase with UseJSCharCase), afterwards
// by setFieldStyle (and zebCase assigned). ecNormal sends nothing.
void ZebSendCharCase(TZebControl& Control, TEditCharCase Case, bool UseJSCharCase, bool Loading);

}  // namespace zeb
