#include "js/shared_text.h"

#include <mutex>
#include <unordered_set>

namespace zeb {

const std::string TSharedText::kNone;

TSharedText& TSharedText::operator=(std::string_view Text) {
  if (Text.empty()) {
    FText = &kNone;
    return *this;
  }
  // Elements of an unordered_set keep their address when it grows; entries are never removed.
  static std::mutex Guard;
  static std::unordered_set<std::string> Texts;
  std::string Key(Text);
  std::lock_guard<std::mutex> Lock(Guard);
  auto It = Texts.find(Key);
  if (It == Texts.end()) It = Texts.insert(std::move(Key)).first;
  FText = &*It;
  return *this;
}

}  // namespace zeb
