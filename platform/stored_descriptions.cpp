/*
 * Keeps one table for the whole process that maps class names to description texts, compared with
 * ASCII letters folded to lower case and guarded by one mutex. Registering reads the class name
 * from the first non-blank line of the text. Each registration replaces the whole entry, so a tree
 * parsed earlier is dropped. The tree is parsed on the first tree lookup and then shared. Loading
 * a folder collects the matching files, sorts them and registers each one in turn.
 */
#include "platform/stored_descriptions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/stored_reader.h"

namespace zeb {

namespace {

// Tree stays null until FindStoredDescriptionTree parses Text, and every re-registration sets it
// back to null.
struct TEntry {
  std::string Text;
  std::string Origin;
  // The text read, made when first asked for.
  std::shared_ptr<const TStoredObject> Tree;
};

// Folds only 'A'-'Z' and compares every other byte as it is; is_transparent lets find take a
// string_view without building a std::string.
struct TNoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const {
    return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
      auto L = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
      return L(X) < L(Y);
    });
  }
};

// Both statics are built on their first call, whatever the order of static initialisation.
std::mutex& Lock() {
  static std::mutex M;
  return M;
}

std::map<std::string, TEntry, TNoCaseLess>& Table() {
  static std::map<std::string, TEntry, TNoCaseLess> T;
  return T;
}

// The dot counts as a name character, so a dotted name is read as one word.
bool IsNameChar(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '.';
}

std::string LowerAscii(std::string S) {
  for (char& C : S)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return S;
}

}  // namespace

std::string StoredDescriptionClassName(std::string_view Text) {
  // The first line that is not blank: "object|inherited|inline [Name]: TClass".
  std::size_t Pos = 0;
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Pos = 3;
  while (Pos < Text.size()) {
    std::size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view Line = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    std::size_t B = 0;
    while (B < Line.size() && (Line[B] == ' ' || Line[B] == '\t' || Line[B] == '\r')) ++B;
    // Only the first non-blank line decides: any other first word makes the result "", even if a
    // later line would match.
    if (B == Line.size()) continue;
    Line = Line.substr(B);
    std::size_t Word = 0;
    while (Word < Line.size() && IsNameChar(Line[Word])) ++Word;
    const std::string Keyword = LowerAscii(std::string(Line.substr(0, Word)));
    // For example, "Inherited Frame1: TFrame1" gives the keyword "inherited" and then "TFrame1".
    if (Keyword != "object" && Keyword != "inherited" && Keyword != "inline") return "";
    const std::size_t Colon = Line.find(':');
    if (Colon == std::string_view::npos) return "";
    std::size_t C = Colon + 1;
    while (C < Line.size() && (Line[C] == ' ' || Line[C] == '\t')) ++C;
    std::size_t CE = C;
    while (CE < Line.size() && IsNameChar(Line[CE])) ++CE;
    // The name stops at the first non-name character; a colon followed by nothing gives "", and
    // then RegisterStoredDescription returns false.
    return std::string(Line.substr(C, CE - C));
  }
  return "";
}

bool RegisterStoredDescription(std::string_view Text, std::string_view Origin) {
  const std::string Class = StoredDescriptionClassName(Text);
  if (Class.empty()) return false;
  RegisterStoredDescriptionAs(Class, Text, Origin);
  return true;
}

void RegisterStoredDescriptionAs(std::string_view ClassName, std::string_view Text, std::string_view Origin) {
  std::lock_guard<std::mutex> Guard(Lock());
  Table()[std::string(ClassName)] = TEntry{std::string(Text), std::string(Origin), nullptr};
}

void UnregisterStoredDescription(std::string_view ClassName) {
  std::lock_guard<std::mutex> Guard(Lock());
  auto It = Table().find(ClassName);
  if (It != Table().end()) Table().erase(It);
}

std::optional<std::string> FindStoredDescription(std::string_view ClassName) {
  std::lock_guard<std::mutex> Guard(Lock());
  auto It = Table().find(ClassName);
  if (It == Table().end()) return std::nullopt;
  return It->second.Text;
}

std::shared_ptr<const TStoredObject> FindStoredDescriptionTree(std::string_view ClassName) {
  std::lock_guard<std::mutex> Guard(Lock());
  auto It = Table().find(ClassName);
  if (It == Table().end()) return nullptr;
  // The text is parsed while the lock is held, so other callers wait. If ParseStoredText throws,
  // Tree stays null and the next call parses and throws again.
  if (!It->second.Tree) It->second.Tree = std::make_shared<const TStoredObject>(ParseStoredText(It->second.Text));
  return It->second.Tree;
}

bool HasStoredDescription(std::string_view ClassName) {
  std::lock_guard<std::mutex> Guard(Lock());
  return Table().find(ClassName) != Table().end();
}

std::string StoredDescriptionOrigin(std::string_view ClassName) {
  std::lock_guard<std::mutex> Guard(Lock());
  auto It = Table().find(ClassName);
  return It == Table().end() ? std::string() : It->second.Origin;
}

int LoadStoredDescriptionFolder(const std::string& Folder, const std::string& Extension,
                                std::vector<std::string>* Failed) {
  namespace fs = std::filesystem;
  std::error_code Error;
  if (!fs::is_directory(Folder, Error)) return 0;
  std::vector<fs::path> Files;
  // An error while iterating ends the scan quietly; the files found so far are still loaded.
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    if (!It->is_regular_file(Error)) continue;
    const std::string Name = It->path().filename().string();
    if (Name.size() >= Extension.size() &&
        LowerAscii(Name.substr(Name.size() - Extension.size())) == LowerAscii(Extension))
      Files.push_back(It->path());
  }
  // Registration runs in sorted path order, so when two files name the same class, the one that
  // sorts later wins.
  std::sort(Files.begin(), Files.end());
  int Count = 0;
  for (const fs::path& File : Files) {
    std::ifstream In(File, std::ios::binary);
    std::ostringstream Text;
    Text << In.rdbuf();
    // A read that failed before end of file is reported and skipped.
    if (!In.good() && !In.eof()) {
      if (Failed) Failed->push_back(File.string());
      continue;
    }
    if (RegisterStoredDescription(Text.str(), File.string()))
      ++Count;
    else if (Failed)
      Failed->push_back(File.string());
  }
  return Count;
}

}  // namespace zeb
