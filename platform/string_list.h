#pragma once
// A list of text lines with the name=value, delimited-text and sorted-list
// behaviour that settings, request parameters and item lists rely on.
// A value type: copying copies lines and object pointers (objects are not owned).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zeb {

class EStringListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> lines);

  // Lines -------------------------------------------------------------------
  int Count() const noexcept { return static_cast<int>(FItems.size()); }
  bool Empty() const noexcept { return FItems.empty(); }
  // Index checked: throws EStringListError "List index out of bounds (i)".
  const std::string& operator[](int index) const;
  const std::string& Strings(int index) const { return (*this)[index]; }
  // On a sorted list the line is moved to its sorted place.
  void SetStrings(int index, std::string value);
  void* Objects(int index) const;
  void SetObjects(int index, void* object);

  // Returns the index of the new line; on a sorted list with dupIgnore the
  // index of the existing equal line; dupError throws.
  int Add(std::string line, void* object = nullptr);
  int AddObject(std::string line, void* object) { return Add(std::move(line), object); }
  void AddStrings(const TStringList& other);
  // Not allowed on a sorted list (throws).
  void Insert(int index, std::string line, void* object = nullptr);
  void Delete(int index);
  void Clear() noexcept { FItems.clear(); }
  void Exchange(int a, int b);
  void Assign(const TStringList& other) { *this = other; }
  std::vector<std::string> ToVector() const;

  // Search (case-insensitive unless CaseSensitive; ASCII case folding) ------
  int IndexOf(std::string_view line) const;
  int IndexOfName(std::string_view name) const;
  int IndexOfObject(const void* object) const;
  // Binary search on a sorted list; `index` gets the match or insert position.
  bool Find(std::string_view line, int& index) const;

  // name=value ------------------------------------------------------------------
  // The part before the first separator; empty when the line has none.
  std::string Names(int index) const;
  // The part after the first separator; empty when the line has none.
  std::string ValueFromIndex(int index) const;
  void SetValueFromIndex(int index, std::string_view value);
  // Value of the first line named `name`, empty when there is none.
  std::string Values(std::string_view name) const;
  // Replaces the value of the line named `name` or adds "name=value"; an empty
  // value removes the line.
  void SetValues(std::string_view name, std::string_view value);
  char NameValueSeparator() const noexcept { return FNameValueSeparator; }
  void SetNameValueSeparator(char c) noexcept { FNameValueSeparator = c; }

  // Whole text ------------------------------------------------------------------
  // Every line followed by "\r\n".
  std::string Text() const;
  // Splits at CR LF, LF or CR; a final line break adds no empty line.
  void SetText(std::string_view text);

  // Delimited text ----------------------------------------------------------------
  char Delimiter() const noexcept { return FDelimiter; }
  void SetDelimiter(char c) noexcept { FDelimiter = c; }
  char QuoteChar() const noexcept { return FQuoteChar; }
  void SetQuoteChar(char c) noexcept { FQuoteChar = c; }
  bool StrictDelimiter() const noexcept { return FStrictDelimiter; }
  void SetStrictDelimiter(bool v) noexcept { FStrictDelimiter = v; }
  // Lines joined by Delimiter; a line with the delimiter or quote character
  // (or, unless StrictDelimiter, a blank or control character) is quoted with
  // QuoteChar, quote characters doubled.
  std::string DelimitedText() const;
  // Without StrictDelimiter: items split at the delimiter and at blanks and
  // control characters, quoted items may hold anything. With StrictDelimiter:
  // split only at the delimiter, no quote handling.
  void SetDelimitedText(std::string_view text);
  // DelimitedText with ',' and '"', not strict, whatever the list's settings.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);

  // Order ---------------------------------------------------------------------------
  bool Sorted() const noexcept { return FSorted; }
  // Turning Sorted on sorts the lines (stable); duplicates already present stay.
  void SetSorted(bool value);
  TDuplicates Duplicates() const noexcept { return FDuplicates; }
  void SetDuplicates(TDuplicates value) noexcept { FDuplicates = value; }
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  void Sort();

  // Compares two lines the way this list does (<0, 0, >0).
  int CompareStrings(std::string_view a, std::string_view b) const noexcept;

  // Same lines in the same order (objects and settings not compared).
  bool operator==(const TStringList& other) const;

 private:
  struct TItem {
    std::string Line;
    void* Object = nullptr;
  };
  void CheckIndex(int index) const;
  int InsertSorted(std::string line, void* object);

  std::vector<TItem> FItems;
  char FNameValueSeparator = '=';
  char FDelimiter = ',';
  char FQuoteChar = '"';
  bool FStrictDelimiter = false;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = dupIgnore;
};

// ASCII case-insensitive comparisons shared by the platform layer.
int CompareText(std::string_view a, std::string_view b) noexcept;
bool SameText(std::string_view a, std::string_view b) noexcept;
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);

}  // namespace zeb
