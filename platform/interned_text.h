#pragma once
// One shared copy of a text the program uses again and again (the browser
// class names of its twins): every holder keeps a pointer to it instead of a
// string of its own. Texts are kept until the process ends, so only texts
// that come from the program, never ones a client sends, belong here.

#include <string>
#include <string_view>

namespace zeb {

// The shared copy of Text; the same reference for equal texts. Thread-safe.
const std::string& InternText(std::string_view Text);

// Distinct texts kept so far (for tests and the curious).
std::size_t InternedTextCount();

}  // namespace zeb
