/*
 * Interns non-empty texts for the process; an empty text points at the shared kNone.
 */
#include "js/shared_text.h"

#include "platform/interned_text.h"

namespace zeb {

const std::string TSharedText::kNone;

TSharedText& TSharedText::operator=(std::string_view Text) {
  FText = Text.empty() ? &kNone : &InternText(Text);
  return *this;
}

}  // namespace zeb
