#pragma once
// Captions of check boxes, buttons and labels mark their access key with "&":
// "&&" stands for one "&" and every other "&" is dropped ("Save && E&xit"
// shows "Save & Exit").

#include <string>
#include <string_view>

namespace zeb {

std::string ZebCaptionText(std::string_view Caption);
// The same, for a browser that shows it as HTML: "&", "<", ">" and quotes
// become entities, so that a caption is shown as written, never run.
std::string ZebCaptionHtml(std::string_view Caption);

}  // namespace zeb
