#pragma once
// Texts that several controls send: the browser names of alignments.

#include <string>

#include "platform/control.h"

namespace zeb {

// "left", "right" or "center".
const char* ZebAlignmentWebName(TAlignment Value);

}  // namespace zeb
