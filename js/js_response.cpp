/*
 * Implements the chunked reply buffer: the text lives in chunks_, each paired with an id from
 * nextChunkId_, and every read or edit first maps a position to a chunk and offset through Locate.
 * Each edit uncounts the markers around the changed range with Count(-1), changes the chunks,
 * calls Changed() so str() rebuilds flat_, and then recounts with Count(+1), which keeps counts_
 * and homes_ in step with the text. FindIndexed uses those counts to answer at once for an absent
 * marker, and to search for a unique one from its recorded chunk instead of from the start.
 */
#include "js/js_response.h"

#include <algorithm>

#include "js/js_markers.h"

namespace zeb {

namespace {

// Longest indexed marker: "/*var*/ O" + delim + 12 hex digits + delim + "=new".
constexpr std::size_t kMaxMarker = 40;
// Text from assign is cut into pieces of this size; an insertion can grow a chunk until it passes
// twice this size, and then SplitIfLarge cuts it again.
constexpr std::size_t kChunk = 4096;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Accepts "O", IdentDelim, at least one hex digit (hence the minimum size of 4), then IdentDelim.
bool IsGeneratedName(std::string_view name) {
  if (name.size() < 4 || name[0] != 'O' || name[1] != IdentDelim || name.back() != IdentDelim) return false;
  for (std::size_t i = 2; i + 1 < name.size(); ++i)
    if (!IsHexDigit(name[i])) return false;
  return true;
}

// Recognises an indexed marker starting at text[p] (which holds "/*"); returns its
// length and fills key, or returns 0.
std::size_t MarkerAt(std::string_view text, std::size_t p, std::string& key) {
  std::size_t i = p + 2;
  char kind = 'M';
  if (text.substr(p, DeclareJS.size()) == DeclareJS) {
    kind = 'D';
    i = p + DeclareJS.size();
  }
  if (i + 1 >= text.size() || text[i] != 'O' || text[i + 1] != IdentDelim) return 0;
  std::size_t h = i + 2;
  while (h < text.size() && h - i < 14 && IsHexDigit(text[h])) ++h;
  if (h == i + 2 || h >= text.size() || text[h] != IdentDelim) return 0;
  std::string_view tail = kind == 'M' ? std::string_view("*/") : std::string_view("=new");
  if (text.substr(h + 1, tail.size()) != tail) return 0;
  // The key is the kind letter followed by the whole name, the same form that FindIndexed and
  // FindConfigMarker build from a JSName.
  key.assign(1, kind);
  key.append(text.substr(i, h + 1 - i));
  return h + 1 + tail.size() - p;
}

}  // namespace

// Text access ------------------------------------------------------------------------

const std::string& TJSResponse::str() const {
  if (!flatValid_) {
    flat_.clear();
    flat_.reserve(size_);
    for (const auto& chunk : chunks_) flat_ += chunk;
    flatValid_ = true;
  }
  return flat_;
}

// Example: chunks of 4096, 4096 and 100 bytes (size 8292) and pos 8292 take the backward walk,
// stop at start 8192, and give chunk 2 with offset 100. This is how insert appends to the last
// chunk.
std::size_t TJSResponse::Locate(std::size_t pos, std::size_t& offset, std::size_t& start) const {
  // Most edits happen near the end: walk from whichever end is nearer.
  if (pos >= size_ / 2) {
    start = size_;
    for (std::size_t c = chunks_.size(); c-- > 0;) {
      start -= chunks_[c].size();
      if (pos >= start) {
        offset = pos - start;
        return c;
      }
    }
    offset = pos;
    start = 0;
    return 0;
  }
  start = 0;
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    if (pos < start + chunks_[c].size()) {
      offset = pos - start;
      return c;
    }
    start += chunks_[c].size();
  }
  offset = chunks_.empty() ? 0 : chunks_.back().size();
  start = size_ - offset;
  return chunks_.empty() ? 0 : chunks_.size() - 1;
}

char TJSResponse::operator[](std::size_t i) const {
  std::size_t offset, start;
  std::size_t c = Locate(i, offset, start);
  return chunks_[c][offset];
}

// Unlike std::string, a pos at or past the end gives an empty string instead of throwing.
std::string TJSResponse::substr(std::size_t pos, std::size_t count) const {
  if (pos >= size_) return {};
  count = std::min(count, size_ - pos);
  std::string out;
  out.reserve(count);
  std::size_t offset, start;
  std::size_t c = Locate(pos, offset, start);
  while (count > 0 && c < chunks_.size()) {
    std::size_t take = std::min(count, chunks_[c].size() - offset);
    out.append(chunks_[c], offset, take);
    count -= take;
    offset = 0;
    ++c;
  }
  return out;
}

bool TJSResponse::matches(std::size_t pos, std::string_view what) const {
  // This bound guarantees that the loop below never steps past the last chunk.
  if (pos > size_ || what.size() > size_ - pos) return false;
  std::size_t offset, start;
  std::size_t c = Locate(pos, offset, start);
  std::size_t done = 0;
  while (done < what.size()) {
    std::size_t take = std::min(what.size() - done, chunks_[c].size() - offset);
    if (std::string_view(chunks_[c]).substr(offset, take) != what.substr(done, take)) return false;
    done += take;
    offset = 0;
    ++c;
  }
  return true;
}

// Each chunk is searched on its own, and then over a window of its last m-1 bytes plus the m-1
// bytes that follow. Example: m = 4 and a chunk of 4096 bytes give a 6-byte window from byte 4093,
// so any match found there still starts in this chunk. The earlier of the two results wins.
std::size_t TJSResponse::find(std::string_view what, std::size_t from) const {
  if (from > size_ || what.size() > size_ - from) return npos;
  if (what.empty()) return from;
  std::size_t offset, start;
  std::size_t c = Locate(from, offset, start);
  const std::size_t m = what.size();
  for (; c < chunks_.size(); ++c) {
    const std::string& chunk = chunks_[c];
    std::size_t inside = chunk.find(what, offset);
    std::size_t best = inside == std::string::npos ? npos : start + inside;
    // Matches that begin in this chunk and run into the next ones.
    if (m > 1 && c + 1 < chunks_.size()) {
      // The window never starts before offset, so a match before from is never returned.
      std::size_t tailFrom = std::max(offset, chunk.size() > m - 1 ? chunk.size() - (m - 1) : 0);
      if (tailFrom < chunk.size()) {
        std::string window = substr(start + tailFrom, (chunk.size() - tailFrom) + (m - 1));
        std::size_t across = window.find(what);
        if (across != std::string::npos && start + tailFrom + across < best) best = start + tailFrom + across;
      }
    }
    if (best != npos) return best;
    start += chunk.size();
    offset = 0;
  }
  return npos;
}

// Chunks are walked from the end. A match that crosses into the next chunk starts later than any
// match lying wholly inside, so it is tried first, and it is kept only when it starts in this
// chunk.
std::size_t TJSResponse::rfind(std::string_view what) const {
  if (what.size() > size_) return npos;
  if (what.empty()) return size_;
  const std::size_t m = what.size();
  std::size_t start = size_;
  for (std::size_t c = chunks_.size(); c-- > 0;) {
    const std::string& chunk = chunks_[c];
    start -= chunk.size();
    std::size_t best = npos;
    // Matches that begin in this chunk and run into the next ones stand later than inside ones.
    if (m > 1 && c + 1 < chunks_.size()) {
      std::size_t tailFrom = chunk.size() > m - 1 ? chunk.size() - (m - 1) : 0;
      std::string window = substr(start + tailFrom, (chunk.size() - tailFrom) + (m - 1));
      std::size_t across = window.rfind(what);
      if (across != std::string::npos && across < chunk.size() - tailFrom) best = start + tailFrom + across;
    }
    if (best == npos) {
      std::size_t inside = chunk.rfind(what);
      if (inside != std::string::npos) best = start + inside;
    }
    if (best != npos) return best;
  }
  return npos;
}

// Editing ----------------------------------------------------------------------------

void TJSResponse::AddChunk(std::size_t index, std::string text) {
  // Ids only ever grow, so a Home that names a removed chunk can never be taken for a newer chunk.
  chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(index), std::move(text));
  chunkIds_.insert(chunkIds_.begin() + static_cast<std::ptrdiff_t>(index), nextChunkId_++);
}

void TJSResponse::RemoveChunk(std::size_t index) {
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(index));
  chunkIds_.erase(chunkIds_.begin() + static_cast<std::ptrdiff_t>(index));
}

TJSResponse::Home TJSResponse::HomeAt(std::size_t pos) const {
  std::size_t offset, start;
  const std::size_t c = Locate(pos, offset, start);
  return {chunkIds_[c], static_cast<uint32_t>(offset)};
}

std::size_t TJSResponse::ChunkStart(uint32_t id) const {
  std::size_t start = 0;
  for (std::size_t c = 0; c < chunks_.size(); ++c) {
    if (chunkIds_[c] == id) return start;
    start += chunks_[c].size();
  }
  return npos;
}

// Example: a chunk of 9000 bytes (more than 8192) keeps its first 4096 bytes, and pieces of 4096
// and 808 bytes are added right after it.
void TJSResponse::SplitIfLarge(std::size_t c) {
  if (chunks_[c].size() <= 2 * kChunk) return;
  // The first part keeps the chunk's id: markers of the later parts are found
  // by searching on from it.
  std::string big = std::move(chunks_[c]);
  chunks_[c] = big.substr(0, kChunk);
  std::size_t at = c + 1;
  for (std::size_t i = kChunk; i < big.size(); i += kChunk) AddChunk(at++, big.substr(i, kChunk));
}

// Text that would pass the limit is dropped whole and leaves the buffer empty. The marker index is
// rebuilt from scratch by one Count over all the text.
void TJSResponse::assign(std::string text) {
  if (!Fits(text.size())) text.clear();
  chunks_.clear();
  chunkIds_.clear();
  counts_.clear();
  homes_.clear();
  size_ = 0;
  Changed();
  if (!text.empty()) {
    size_ = text.size();
    for (std::size_t i = 0; i < text.size(); i += kChunk) AddChunk(chunks_.size(), text.substr(i, kChunk));
  }
  Count(0, size_, +1);
}

void TJSResponse::clear() {
  // A large reply's memory goes back at once; small buffers are kept for reuse.
  constexpr std::size_t kKeep = 64 * 1024;
  if (size_ > kKeep || flat_.capacity() > kKeep) {
    std::vector<std::string>().swap(chunks_);
    std::vector<uint32_t>().swap(chunkIds_);
    decltype(counts_)().swap(counts_);
    decltype(homes_)().swap(homes_);
    std::string().swap(flat_);
  } else {
    chunks_.clear();
    chunkIds_.clear();
    counts_.clear();
    homes_.clear();
    flat_.clear();
  }
  size_ = 0;
  // An empty flat_ already equals the empty text, so no rebuild is needed.
  flatValid_ = true;
}

std::string TJSResponse::release() {
  // Brings flat_ up to date so that the moved-out string is the whole text.
  str();
  std::string text = std::move(flat_);
  std::vector<std::string>().swap(chunks_);
  std::vector<uint32_t>().swap(chunkIds_);
  decltype(counts_)().swap(counts_);
  decltype(homes_)().swap(homes_);
  std::string().swap(flat_);
  size_ = 0;
  flatValid_ = true;
  return text;
}

void TJSResponse::append(std::string_view text) { insert(size_, text); }

// An insertion that would pass the limit is dropped whole; none of its text is kept.
void TJSResponse::insert(std::size_t pos, std::string_view text) {
  if (text.empty() || !Fits(size_ + text.size())) return;
  pos = std::min(pos, size_);
  // Markers that straddle the insertion point are broken by it.
  Count(pos, pos, -1);
  if (chunks_.empty()) {
    AddChunk(0, std::string(text));
    SplitIfLarge(0);
  } else {
    std::size_t offset, start;
    std::size_t c = Locate(pos, offset, start);
    chunks_[c].insert(offset, text);
    SplitIfLarge(c);
  }
  size_ += text.size();
  Changed();
  // Counts every marker that overlaps the new text, including markers formed with the bytes on
  // either side. Markers that lie wholly outside keep their counts.
  Count(pos, pos + text.size(), +1);
}

// Markers that overlap the range are uncounted while they are still readable.
void TJSResponse::erase(std::size_t pos, std::size_t count) {
  if (pos >= size_) return;
  count = std::min(count, size_ - pos);
  if (!count) return;
  Count(pos, pos + count, -1);
  std::size_t left = count;
  while (left > 0) {
    std::size_t offset, start;
    // Locate is called again on each pass because a chunk emptied by the erase is removed and the
    // indices shift. pos stays fixed because the following text moves up into it.
    std::size_t c = Locate(pos, offset, start);
    std::size_t take = std::min(left, chunks_[c].size() - offset);
    chunks_[c].erase(offset, take);
    if (chunks_[c].empty()) RemoveChunk(c);
    size_ -= take;
    left -= take;
  }
  Changed();
  // Markers formed across the junction.
  Count(pos, pos, +1);
}

// Marker index ---------------------------------------------------------------------

void TJSResponse::Count(std::size_t from, std::size_t to, int delta) {
  // The window reaches kMaxMarker bytes beyond both ends, so every marker that overlaps [from, to)
  // lies wholly inside it.
  if (from > to || size_ == 0) return;
  std::size_t windowStart = from > kMaxMarker ? from - kMaxMarker : 0;
  const std::size_t windowSize = std::min(size_, to + kMaxMarker) - windowStart;
  // Nearly always the window lies in one chunk: looked at in place.
  std::string copy;
  std::string_view window;
  std::size_t offset, start;
  const std::size_t c = Locate(windowStart, offset, start);
  // Only a window that crosses a chunk boundary is copied.
  if (offset + windowSize <= chunks_[c].size()) {
    window = std::string_view(chunks_[c]).substr(offset, windowSize);
  } else {
    copy = substr(windowStart, windowSize);
    window = copy;
  }
  std::string key;
  std::size_t p = window.find("/*");
  while (p != std::string::npos && windowStart + p < to) {
    std::size_t length = MarkerAt(window, p, key);
    if (length && windowStart + p + length > from) {
      int& n = counts_[key];
      n += delta;
      // A key whose count drops to zero leaves both maps. On +1 the home follows the occurrence
      // counted last; it only matters while the count is 1.
      if (n <= 0) {
        counts_.erase(key);
        homes_.erase(key);
      } else if (delta > 0) {
        homes_[key] = HomeAt(windowStart + p);
      }
    }
    p = window.find("/*", p + 1);
  }
}

// Names that are not generated are never indexed, and a key with no count has no occurrence, so
// npos is returned without a scan. With several occurrences the first is wanted and a home cannot
// say which is first, so a plain search is used.
std::size_t TJSResponse::FindIndexed(char kind, std::string_view JSName, const std::string& text) const {
  if (!IsGeneratedName(JSName)) return find(text);
  std::string key(1, kind);
  key += JSName;
  auto it = counts_.find(key);
  if (it == counts_.end()) return npos;
  if (it->second != 1) return find(text);
  // A unique marker: searched for from the chunk it was written in.
  auto home = homes_.find(key);
  if (home != homes_.end()) {
    std::size_t start = ChunkStart(home->second.chunk);
    // When the home chunk is gone the search falls back to rfind, which finds the single
    // occurrence. The home is then refreshed, which is why homes_ is mutable.
    std::size_t pos = start == npos ? npos : find(text, std::min(size_, start + home->second.offset));
    if (pos != npos) return pos;
  }
  std::size_t pos = rfind(text);
  if (pos != npos) homes_[key] = HomeAt(pos);
  return pos;
}

std::size_t TJSResponse::FindConfigMarker(std::string_view JSName, std::size_t From) const {
  std::string marker = ConfigMarker(JSName);
  // For a marker that occurs several times, the indexed search may return a position before From,
  // so From must be searched from directly.
  if (From > 0 && !IsGeneratedName(JSName)) return find(marker, From);
  std::size_t pos = FindIndexed(kMarker, JSName, marker);
  if (From == 0 || pos == npos) return pos;
  // Unique markers: the one occurrence counts only when it stands at or after From.
  auto it = counts_.find(std::string(1, kMarker) + std::string(JSName));
  if (it != counts_.end() && it->second == 1) return pos >= From ? pos : npos;
  return find(marker, From);
}

std::size_t TJSResponse::FindDeclaration(std::string_view JSName) const {
  std::string declaration(DeclareJS);
  declaration += JSName;
  declaration += "=new";
  // Builds the same text that MarkerAt recognises as a 'D' marker, so the declaration counts apply
  // to it.
  return FindIndexed(kDeclaration, JSName, declaration);
}

}  // namespace zeb
