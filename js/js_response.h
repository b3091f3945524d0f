#pragma once
// The text of a reply while it is being built. It behaves like a string that is
// searched and edited in place, but is held in chunks of a few kilobytes, so that
// an insertion far from the end (a declaration moved in front of its container)
// costs the size of one chunk, not the size of the reply.
//
// It also keeps a count of the markers of generated names (config markers
// "/*O<4>hex<4>*/" and declarations "/*var*/ O<4>hex<4>=new") and, for each
// marker that occurs once, the chunk it was written in, so that it is found
// by a search from that chunk on instead of a scan over the whole reply.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zeb {

class TJSResponse {
 public:
  static constexpr std::size_t npos = std::string::npos;

  TJSResponse() = default;
  TJSResponse(std::string text) { assign(std::move(text)); }
  TJSResponse(const TJSResponse& other) { assign(other.str()); }
  TJSResponse& operator=(const TJSResponse& other) {
    if (this != &other) assign(other.str());
    return *this;
  }
  TJSResponse& operator=(std::string text) {
    assign(std::move(text));
    return *this;
  }
  TJSResponse& operator=(const char* text) {
    assign(std::string(text));
    return *this;
  }
  TJSResponse& operator+=(std::string_view text) {
    append(text);
    return *this;
  }

  // The whole text (built on demand; valid until the next change).
  const std::string& str() const;
  operator const std::string&() const { return str(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const;
  std::string substr(std::size_t pos, std::size_t count = npos) const;

  void assign(std::string text);
  void clear();
  // The whole text, leaving the buffer empty with all its memory given back
  // (at the end of a request: an idle session keeps nothing of its reply).
  std::string release();
  void append(std::string_view text);
  void insert(std::size_t pos, std::string_view text);
  void erase(std::size_t pos, std::size_t count);

  std::size_t find(std::string_view what, std::size_t from = 0) const;
  std::size_t find(char what, std::size_t from = 0) const { return find(std::string_view(&what, 1), from); }
  std::size_t rfind(std::string_view what) const;
  bool contains(std::string_view what) const { return find(what) != npos; }
  bool matches(std::size_t pos, std::string_view what) const;

  // A reply may grow to Limit bytes (0: no limit); text that would pass it
  // is dropped and Overflowed() becomes true, so that an oversized reply is
  // never built whole. Setting a limit clears the mark.
  void SetLimit(std::size_t Limit) {
    limit_ = Limit;
    overflowed_ = false;
  }
  std::size_t Limit() const { return limit_; }
  bool Overflowed() const { return overflowed_; }

  // First occurrence of "/*" + JSName + "*/" at or after From.
  std::size_t FindConfigMarker(std::string_view JSName, std::size_t From = 0) const;
  // First occurrence of DeclareJS + JSName + "=new".
  std::size_t FindDeclaration(std::string_view JSName) const;

 private:
  enum : char { kMarker = 'M', kDeclaration = 'D' };

  // Chunk holding position pos (pos == size gives the last chunk) and pos's offset in it.
  std::size_t Locate(std::size_t pos, std::size_t& offset, std::size_t& start) const;
  void SplitIfLarge(std::size_t chunk);
  void AddChunk(std::size_t index, std::string text);
  void RemoveChunk(std::size_t index);
  // Start of the chunk with that id, npos when it is gone.
  std::size_t ChunkStart(uint32_t id) const;
  void Changed() { flatValid_ = false; }

  std::size_t FindIndexed(char kind, std::string_view JSName, const std::string& text) const;
  // Adds (delta +1) or removes (delta -1) the indexed markers with start < to and
  // end > from; with from == to, those that straddle that position.
  void Count(std::size_t from, std::size_t to, int delta);

  // False (and the mark set) when a text of Total bytes would pass the limit.
  bool Fits(std::size_t Total) {
    if (limit_ == 0 || Total <= limit_) return true;
    overflowed_ = true;
    return false;
  }

  std::size_t limit_ = 0;
  bool overflowed_ = false;
  std::vector<std::string> chunks_;
  std::vector<uint32_t> chunkIds_;  // parallel to chunks_, never reused
  uint32_t nextChunkId_ = 0;
  std::size_t size_ = 0;
  mutable std::string flat_;
  mutable bool flatValid_ = true;
  std::unordered_map<std::string, int> counts_;
  // Unique marker key -> the chunk it was written in and its offset there
  // then. Text inserted in front only moves a marker forward; a search from
  // that place finds it, and a marker that moved back is looked up afresh.
  struct Home {
    uint32_t chunk;
    uint32_t offset;
  };
  mutable std::unordered_map<std::string, Home> homes_;
  Home HomeAt(std::size_t pos) const;
};

}  // namespace zeb
