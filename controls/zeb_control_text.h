#pragma once
// Texts that several controls send: captions written with desktop
// accelerator marks, and the browser names of alignments.

#include <string>

#include "platform/control.h"

namespace zeb {

// "&&" stands for one "&"; a single "&" marks the next letter and is not
// shown: "Save && Close" -> "Save & Close", "&Open" -> "Open".
std::string ZebStripAccelerators(const std::string& Caption);

// "left", "right" or "center".
const char* ZebAlignmentWebName(TAlignment Value);

}  // namespace zeb
