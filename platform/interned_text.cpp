#include "platform/interned_text.h"

#include <mutex>
#include <unordered_set>

namespace zeb {

namespace {

struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view Text) const { return std::hash<std::string_view>{}(Text); }
};

struct TPool {
  std::mutex Lock;
  // Nodes never move, so references to the texts stay valid.
  std::unordered_set<std::string, TTextHash, std::equal_to<>> Texts;
};

TPool& Pool() {
  static TPool* Instance = new TPool;  // never freed: holders may outlive static destruction
  return *Instance;
}

}  // namespace

const std::string& InternText(std::string_view Text) {
  static const std::string Empty;
  if (Text.empty()) return Empty;
  TPool& P = Pool();
  std::lock_guard<std::mutex> Guard(P.Lock);
  auto Found = P.Texts.find(Text);
  if (Found == P.Texts.end()) Found = P.Texts.emplace(Text).first;
  return *Found;
}

std::size_t InternedTextCount() {
  TPool& P = Pool();
  std::lock_guard<std::mutex> Guard(P.Lock);
  return P.Texts.size();
}

}  // namespace zeb
