#include "server/log_message_kind.h"

#include <cstring>

namespace zeb {

namespace {

bool EndsWord(char C) {
  return static_cast<unsigned char>(C) <= ' ' || std::strchr("()[]<>{},;=\"", C) != nullptr;
}

}  // namespace

std::string ZebLogMessageKind(std::string_view Text) {
  std::string Kind;
  Kind.reserve(Text.size());
  std::size_t I = 0;
  while (I < Text.size()) {
    const char C = Text[I];
    if (C == '"') {
      const std::size_t Close = Text.find('"', I + 1);
      Kind += "\"\xE2\x80\xA6\"";
      // An unclosed quote swallows the rest: 'open "a b' gives 'open "…"'.
      I = Close == std::string_view::npos ? Text.size() : Close + 1;
      continue;
    }
    if (EndsWord(C)) {
      Kind += C;
      ++I;
      continue;
    }
    std::size_t End = I;
    bool Digit = false;
    while (End < Text.size() && !EndsWord(Text[End])) Digit = Digit || (Text[End] >= '0' && Text[End] <= '9'), ++End;
    if (Digit)
      Kind += '#';
    else
      Kind.append(Text.substr(I, End - I));
    I = End;
  }
  return Kind;
}

}  // namespace zeb
