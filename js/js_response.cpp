#include "js/js_response.h"

#include <algorithm>

#include "js/js_markers.h"

namespace zeb {

namespace {

// Longest indexed marker: "/*var*/ O" + delim + 8 hex digits + delim + "=new".
constexpr std::size_t kMaxMarker = 32;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

bool IsGeneratedName(std::string_view name) {
  if (name.size() < 4 || name[0] != 'O' || name[1] != IdentDelim || name.back() != IdentDelim) return false;
  for (std::size_t i = 2; i + 1 < name.size(); ++i)
    if (!IsHexDigit(name[i])) return false;
  return true;
}

// Recognises an indexed marker starting at text[p] (which holds "/*"); returns its
// length and fills key, or returns 0.
std::size_t MarkerAt(const std::string& text, std::size_t p, std::string& key) {
  std::size_t i = p + 2;
  char kind = 'M';
  if (text.compare(p, DeclareJS.size(), DeclareJS) == 0) {
    kind = 'D';
    i = p + DeclareJS.size();
  }
  if (i + 1 >= text.size() || text[i] != 'O' || text[i + 1] != IdentDelim) return 0;
  std::size_t h = i + 2;
  while (h < text.size() && h - i < 12 && IsHexDigit(text[h])) ++h;
  if (h == i + 2 || h >= text.size() || text[h] != IdentDelim) return 0;
  std::string_view tail = kind == 'M' ? std::string_view("*/") : std::string_view("=new");
  if (text.compare(h + 1, tail.size(), tail) != 0) return 0;
  key.assign(1, kind);
  key.append(text, i, h + 1 - i);
  return h + 1 + tail.size() - p;
}

}  // namespace

void TJSResponse::Count(std::size_t from, std::size_t to, int delta) {
  // Counts markers with start < to and end > from; with from == to, the markers
  // that straddle that position.
  if (from > to) return;
  std::size_t start = from > kMaxMarker ? from - kMaxMarker : 0;
  std::string key;
  std::size_t p = text_.find("/*", start);
  while (p != npos && p < to) {
    std::size_t length = MarkerAt(text_, p, key);
    if (length && p + length > from) {
      int& n = counts_[key];
      n += delta;
      if (n <= 0) counts_.erase(key);
    }
    p = text_.find("/*", p + 1);
  }
}

std::size_t TJSResponse::FromHint(const std::string& marker) const {
  for (const auto& hint : hints_)
    if (hint.pos != npos && hint.marker == marker && text_.compare(hint.pos, marker.size(), marker) == 0)
      return hint.pos;
  return npos;
}

void TJSResponse::RememberHint(const std::string& marker, std::size_t pos) const {
  constexpr std::size_t kHints = 16;
  for (auto& hint : hints_)
    if (hint.marker == marker) {
      hint.pos = pos;
      return;
    }
  if (hints_.size() < kHints) {
    hints_.push_back({marker, pos});
  } else {
    hints_[nextHint_] = {marker, pos};
    nextHint_ = (nextHint_ + 1) % kHints;
  }
}

void TJSResponse::ShiftHints(std::size_t pos, std::ptrdiff_t delta, std::size_t erased) const {
  for (auto& hint : hints_) {
    if (hint.pos == npos) continue;
    if (erased) {
      if (hint.pos >= pos + erased)
        hint.pos -= erased;
      else if (hint.pos + hint.marker.size() > pos)
        hint.pos = npos;
    } else if (hint.pos >= pos) {
      hint.pos += static_cast<std::size_t>(delta);
    }
  }
}

void TJSResponse::assign(std::string text) {
  text_ = std::move(text);
  counts_.clear();
  hints_.clear();
  Count(0, text_.size(), +1);
}

void TJSResponse::clear() {
  text_.clear();
  counts_.clear();
  hints_.clear();
}

void TJSResponse::append(std::string_view text) { insert(text_.size(), text); }

void TJSResponse::insert(std::size_t pos, std::string_view text) {
  if (text.empty()) return;
  pos = std::min(pos, text_.size());
  // Markers that straddle the insertion point are broken by it.
  Count(pos, pos, -1);
  text_.insert(pos, text);
  ShiftHints(pos, static_cast<std::ptrdiff_t>(text.size()), 0);
  Count(pos, pos + text.size(), +1);
}

void TJSResponse::erase(std::size_t pos, std::size_t count) {
  if (pos >= text_.size()) return;
  count = std::min(count, text_.size() - pos);
  if (!count) return;
  Count(pos, pos + count, -1);
  text_.erase(pos, count);
  ShiftHints(pos, 0, count);
  // Markers formed across the junction.
  Count(pos, pos, +1);
}

std::size_t TJSResponse::FindIndexed(char kind, std::string_view JSName, std::string_view text) const {
  if (!IsGeneratedName(JSName)) return text_.find(text);
  std::string key(1, kind);
  key += JSName;
  auto it = counts_.find(key);
  if (it == counts_.end()) return npos;
  if (it->second != 1) return text_.find(text);
  // A unique marker: its first occurrence is its last, and the last is near the end
  // unless a recent lookup knows better.
  std::string marker(text);
  std::size_t pos = FromHint(marker);
  if (pos == npos) {
    pos = text_.rfind(marker);
    RememberHint(marker, pos);
  }
  return pos;
}

std::size_t TJSResponse::FindConfigMarker(std::string_view JSName, std::size_t From) const {
  std::string marker = ConfigMarker(JSName);
  if (From > 0 && !IsGeneratedName(JSName)) return text_.find(marker, From);
  std::size_t pos = FindIndexed(kMarker, JSName, marker);
  if (From == 0 || pos == npos) return pos;
  // Unique markers: the one occurrence counts only when it stands at or after From.
  auto it = counts_.find(std::string(1, kMarker) + std::string(JSName));
  if (it != counts_.end() && it->second == 1) return pos >= From ? pos : npos;
  return text_.find(marker, From);
}

std::size_t TJSResponse::FindDeclaration(std::string_view JSName) const {
  std::string declaration(DeclareJS);
  declaration += JSName;
  declaration += "=new";
  return FindIndexed(kDeclaration, JSName, declaration);
}

}  // namespace zeb
