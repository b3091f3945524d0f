#pragma once
// The text of a reply while it is being built. It behaves like a string that is
// searched and edited in place, and it keeps a count of the markers of generated
// names (config markers "/*O<4>hex<4>*/" and declarations "/*var*/ O<4>hex<4>=new"),
// so that the first occurrence of a unique marker is found from the end of the
// text, where the object being configured normally stands, instead of by a scan
// over the whole reply.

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

  const std::string& str() const { return text_; }
  operator const std::string&() const { return text_; }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](std::size_t i) const { return text_[i]; }

  void assign(std::string text);
  void clear();
  void append(std::string_view text);
  void insert(std::size_t pos, std::string_view text);
  void erase(std::size_t pos, std::size_t count);

  std::size_t find(std::string_view what, std::size_t from = 0) const { return text_.find(what, from); }
  std::size_t rfind(std::string_view what) const { return text_.rfind(what); }
  bool contains(std::string_view what) const { return text_.find(what) != npos; }

  // First occurrence of "/*" + JSName + "*/" at or after From.
  std::size_t FindConfigMarker(std::string_view JSName, std::size_t From = 0) const;
  // First occurrence of DeclareJS + JSName + "=new".
  std::size_t FindDeclaration(std::string_view JSName) const;

 private:
  enum : char { kMarker = 'M', kDeclaration = 'D' };
  std::size_t FindIndexed(char kind, std::string_view JSName, std::string_view text) const;
  // Adds (delta +1) or removes (delta -1) the indexed markers that overlap [from, to).
  void Count(std::size_t from, std::size_t to, int delta);

  // Last known places of a few unique markers, kept in step with every edit and
  // checked against the text before use.
  struct Hint {
    std::string marker;
    std::size_t pos;
  };
  std::size_t FromHint(const std::string& marker) const;
  void RememberHint(const std::string& marker, std::size_t pos) const;
  void ShiftHints(std::size_t pos, std::ptrdiff_t delta, std::size_t erased) const;

  std::string text_;
  std::unordered_map<std::string, int> counts_;
  mutable std::vector<Hint> hints_;
  mutable std::size_t nextHint_ = 0;
};

}  // namespace zeb
