/*
 * Implements a list of lines, each paired with an object pointer the list does not own, plus ASCII
 * case-folding helpers. A single comparison, CompareStrings, drives searching, sorting and name
 * lookup, and Find's binary search relies on the lines being ordered by it. While Sorted is on,
 * every addition goes through InsertSorted, which applies the duplicates rule, and Insert and
 * Exchange are refused. The text, delimited and comma parsers all feed Add, so parsed input also
 * lands in sorted order on a sorted list.
 */
#include "platform/string_list.h"

#include <algorithm>

namespace zeb {

namespace {

char LowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int CompareBytes(std::string_view a, std::string_view b) noexcept {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Every byte up to and including the space counts as blank, so control characters split items too;
// bytes from 128 upward do not.
bool IsBlank(char c) noexcept { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// Only A to Z are folded, and bytes compare as unsigned. When one string is a prefix of the other,
// the shorter sorts first: "abc" against "ABD" gives -1, and "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b) noexcept {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
    auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowerAscii(c);
  return r;
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperAscii(c);
  return r;
}

TStringList::TStringList(std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) FItems.push_back({line, nullptr});
}

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::operator[](int index) const {
  CheckIndex(index);
  return FItems[static_cast<size_t>(index)].Line;
}

void TStringList::SetStrings(int index, std::string value) {
  CheckIndex(index);
  // The item is removed and re-added through InsertSorted with its object, so it moves to its
  // sorted place and the duplicates rule applies to it.
  if (FSorted) {
    void* object = FItems[static_cast<size_t>(index)].Object;
    FItems.erase(FItems.begin() + index);
    InsertSorted(std::move(value), object);
  } else {
    FItems[static_cast<size_t>(index)].Line = std::move(value);
  }
}

void* TStringList::Objects(int index) const {
  CheckIndex(index);
  return FItems[static_cast<size_t>(index)].Object;
}

void TStringList::SetObjects(int index, void* object) {
  CheckIndex(index);
  FItems[static_cast<size_t>(index)].Object = object;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const noexcept {
  return FCaseSensitive ? CompareBytes(a, b) : CompareText(a, b);
}

bool TStringList::Find(std::string_view line, int& index) const {
  // Lower bound, so that with accepted duplicates the first equal line is found.
  int lo = 0, hi = Count();
  // Example: for lines a, b, b, c, finding "b" sets index 1 and returns true. Finding "bb" sets
  // index 3, its insert position, and returns false.
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (CompareStrings(FItems[static_cast<size_t>(mid)].Line, line) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  index = lo;
  return lo < Count() && CompareStrings(FItems[static_cast<size_t>(lo)].Line, line) == 0;
}

int TStringList::InsertSorted(std::string line, void* object) {
  int index = 0;
  if (Find(line, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      // Example: with a, b, b, c, a new "b" is inserted at index 3.
      case dupAccept:
        // After the equal lines already present: keeps insertion order among equals.
        while (index < Count() && CompareStrings(FItems[static_cast<size_t>(index)].Line, line) == 0) ++index;
        break;
    }
  }
  FItems.insert(FItems.begin() + index, TItem{std::move(line), object});
  return index;
}

int TStringList::Add(std::string line, void* object) {
  if (FSorted) return InsertSorted(std::move(line), object);
  FItems.push_back(TItem{std::move(line), object});
  return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other) {
  // Adding a list to itself iterates over a copy, because Add grows FItems and would invalidate
  // the loop's iterator.
  if (&other == this) {
    TStringList copy = other;
    AddStrings(copy);
    return;
  }
  for (const TItem& item : other.FItems) Add(item.Line, item.Object);
}

void TStringList::Insert(int index, std::string line, void* object) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  FItems.insert(FItems.begin() + index, TItem{std::move(line), object});
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  FItems.erase(FItems.begin() + index);
}

void TStringList::Exchange(int a, int b) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(a);
  CheckIndex(b);
  std::swap(FItems[static_cast<size_t>(a)], FItems[static_cast<size_t>(b)]);
}

std::vector<std::string> TStringList::ToVector() const {
  std::vector<std::string> r;
  r.reserve(FItems.size());
  for (const TItem& item : FItems) r.push_back(item.Line);
  return r;
}

int TStringList::IndexOf(std::string_view line) const {
  if (FSorted) {
    int index = 0;
    return Find(line, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (CompareStrings(FItems[static_cast<size_t>(i)].Line, line) == 0) return i;
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = FItems[static_cast<size_t>(i)].Line;
    // Only the first separator splits the line, so "a=b=c" has the name "a". Lines without a
    // separator never match.
    size_t p = line.find(FNameValueSeparator);
    if (p != std::string::npos && CompareStrings(std::string_view(line).substr(0, p), name) == 0) return i;
  }
  return -1;
}

int TStringList::IndexOfObject(const void* object) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Object == object) return i;
  return -1;
}

std::string TStringList::Names(int index) const {
  const std::string& line = (*this)[index];
  size_t p = line.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : line.substr(0, p);
}

std::string TStringList::ValueFromIndex(int index) const {
  const std::string& line = (*this)[index];
  size_t p = line.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : line.substr(p + 1);
}

void TStringList::SetValueFromIndex(int index, std::string_view value) {
  std::string name = Names(index);
  // An empty value deletes the line instead of leaving "name=" behind.
  if (value.empty()) {
    Delete(index);
    return;
  }
  SetStrings(index, name + FNameValueSeparator + std::string(value));
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + FNameValueSeparator + std::string(value);
  // A new line goes through Add, so on a sorted list it lands at its sorted place.
  if (i < 0)
    Add(std::move(line));
  else
    SetStrings(i, std::move(line));
}

std::string TStringList::Text() const {
  std::string r;
  for (const TItem& item : FItems) {
    r += item.Line;
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(std::string_view text) {
  Clear();
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    Add(std::string(text.substr(start, i - start)));
    // CR LF counts as one break, but "\n\r" counts as two. Example: "a\r\nb\n" gives a and b, and
    // "a\n\nb" gives a, an empty line and b.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
}

std::string TStringList::DelimitedText() const {
  auto needsQuotes = [this](const std::string& s) {
    for (char c : s) {
      if (c == FDelimiter || c == FQuoteChar) return true;
      if (!FStrictDelimiter && IsBlank(c)) return true;
    }
    return false;
  };
  // A single empty line must still read back as one line.
  if (Count() == 1 && FItems[0].Line.empty()) return std::string(2, FQuoteChar);
  std::string r;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) r += FDelimiter;
    const std::string& s = FItems[static_cast<size_t>(i)].Line;
    if (needsQuotes(s)) {
      r += FQuoteChar;
      for (char c : s) {
        // Each quote character is doubled, so a"b is written as "a""b".
        if (c == FQuoteChar) r += FQuoteChar;
        r += c;
      }
      r += FQuoteChar;
    } else {
      r += s;
    }
  }
  return r;
}

void TStringList::SetDelimitedText(std::string_view text) {
  Clear();
  // Strict mode splits at every delimiter: "a,,b" gives a, an empty item and b, "a," gives a and
  // an empty item, and empty text gives no items.
  if (FStrictDelimiter) {
    if (text.empty()) return;
    size_t start = 0;
    for (;;) {
      size_t p = text.find(FDelimiter, start);
      if (p == std::string_view::npos) {
        Add(std::string(text.substr(start)));
        return;
      }
      Add(std::string(text.substr(start, p - start)));
      start = p + 1;
    }
  }
  size_t i = 0;
  const size_t n = text.size();
  // Blanks around items are skipped, but never the delimiter itself, even when the delimiter is a
  // blank character.
  auto skipBlanks = [&] {
    while (i < n && IsBlank(text[i]) && text[i] != FDelimiter) ++i;
  };
  skipBlanks();
  // Example with the defaults: a, "b""c", yields a, then b"c, then a final empty item. Unquoted
  // text such as a b yields two items.
  while (i < n) {
    std::string item;
    if (text[i] == FQuoteChar) {
      ++i;
      // A quote that is never closed takes the rest of the text as the item.
      while (i < n) {
        if (text[i] == FQuoteChar) {
          if (i + 1 < n && text[i + 1] == FQuoteChar) {
            item += FQuoteChar;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] != FDelimiter && !IsBlank(text[i])) item += text[i++];
    }
    Add(std::move(item));
    skipBlanks();
    if (i < n && text[i] == FDelimiter) {
      ++i;
      skipBlanks();
      // A delimiter at the very end stands for one more, empty item.
      if (i >= n) Add(std::string());
    }
  }
}

// Only the items are copied into a list with default settings. That list is not sorted, so this
// list's order is kept.
std::string TStringList::CommaText() const {
  TStringList copy;
  copy.FItems = FItems;
  return copy.DelimitedText();
}

// The text is parsed in a default-settings list and then re-added through Add, so this list's
// sorted and duplicates settings still apply. Objects previously in this list are lost with Clear.
void TStringList::SetCommaText(std::string_view text) {
  TStringList parsed;
  parsed.SetDelimitedText(text);
  Clear();
  for (TItem& item : parsed.FItems) Add(std::move(item.Line));
}

// stable_sort keeps equal lines in their present order, which matches the insertion order that
// dupAccept keeps.
void TStringList::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [this](const TItem& a, const TItem& b) { return CompareStrings(a.Line, b.Line) < 0; });
}

void TStringList::SetSorted(bool value) {
  // Turning Sorted off leaves the current order unchanged.
  if (value && !FSorted) Sort();
  FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (value == FCaseSensitive) return;
  FCaseSensitive = value;
  // The order depends on the comparison, so a sorted list is re-sorted to keep Find valid.
  if (FSorted) Sort();
}

// Lines compare byte for byte here, whatever CaseSensitive says.
bool TStringList::operator==(const TStringList& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Line != other.FItems[static_cast<size_t>(i)].Line) return false;
  return true;
}

}  // namespace zeb
