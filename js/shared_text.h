#pragma once
// TSharedText: a text from a small fixed set (JS class names, event names,
// element names) that many objects hold. Each distinct text is kept once for
// the process and never freed; an object holds a pointer to it (8 bytes
// instead of a 32-byte string). Only texts the server's own code chooses
// belong here, never texts a client sends.

#include <string>
#include <string_view>

namespace zeb {

class TSharedText {
 public:
  TSharedText() = default;
  TSharedText(std::string_view Text) { *this = Text; }  // NOLINT: implicit, as a string
  TSharedText& operator=(std::string_view Text);
  bool empty() const { return FText->empty(); }
  const std::string& str() const { return *FText; }
  operator const std::string&() const { return *FText; }

 private:
  static const std::string kNone;
  const std::string* FText = &kNone;
};

}  // namespace zeb
