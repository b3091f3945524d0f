#pragma once
// A caption for a browser that shows it as HTML (a check box's box label):
// accelerator marks processed (ZebStripAccelerators), the value encoder's
// marks removed, and "&", "<", ">" and quotes as entities, so that the
// caption is shown as written and never run.

#include <string>
#include <string_view>

namespace zeb {

std::string ZebCaptionHtml(std::string_view Caption);

}  // namespace zeb
