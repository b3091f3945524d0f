/*
 * Helpers behind the folder settings: separators become "/", a trailing "/" is added or stripped,
 * text is trimmed and lowercased, relative settings are resolved against a root, and "[mark]"
 * templates are expanded. The process's own name and arguments come from /proc/self, and the
 * existence checks and folder creation use stat and mkdir directly.
 */
#include "server/path_translation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>

namespace zeb {

std::string NormalizePathDelimiters(std::string Path) {
  for (char& C : Path)
    if (C == '\\') C = '/';
  return Path;
}

std::string IncludeTrailingPathDelimiter(const std::string& Path) {
  if (!Path.empty() && Path.back() == '/') return Path;
  return Path + "/";
}

std::string ExcludeTrailingPathDelimiter(const std::string& Path) {
  std::string Result = Path;
  while (Result.size() > 1 && Result.back() == '/') Result.pop_back();
  return Result;
}

std::string TrimText(const std::string& Text) {
  size_t First = 0, Last = Text.size();
  while (First < Last && static_cast<unsigned char>(Text[First]) <= ' ') ++First;
  while (Last > First && static_cast<unsigned char>(Text[Last - 1]) <= ' ') --Last;
  return Text.substr(First, Last - First);
}

std::string AsciiLowerCase(std::string Text) {
  for (char& C : Text)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Text;
}

// Only a leading "./" or "../" is handled; a "../" further in is kept as written. Example: Root
// "/srv/app" and Partial "../data" give Base "/srv/app/", then "/srv/", then "/srv/data" with the
// requested ending.
std::string TranslateFullPath(const std::string& Root, const std::string& Partial, bool TrailingDelimiter) {
  // An empty Root becomes "/" here, so relative settings then land under the file-system root.
  std::string Base = IncludeTrailingPathDelimiter(NormalizePathDelimiters(Root));
  std::string Rest = NormalizePathDelimiters(Partial);
  std::string Result;
  if (Rest.empty()) {
    Result = Base;
  } else if (Rest.front() == '/') {
    Result = Rest;  // absolute
  } else if (Rest.rfind("./", 0) == 0) {
    Result = Base + Rest.substr(2);
  } else if (Rest.rfind("../", 0) == 0) {
    while (Rest.rfind("../", 0) == 0) {
      Rest.erase(0, 3);
      // Drop the last folder of the root, never above "/".
      std::string Trimmed = Base.substr(0, Base.size() - 1);
      const size_t Slash = Trimmed.rfind('/');
      if (Slash != std::string::npos) Base = Trimmed.substr(0, Slash + 1);
    }
    Result = Base + Rest;
  } else {
    Result = Base + Rest;
  }
  return TrailingDelimiter ? IncludeTrailingPathDelimiter(Result) : ExcludeTrailingPathDelimiter(Result);
}

std::string TranslateXRoot(const std::string& RootText, const std::string& Mark, const std::string& FolderName,
                           const std::string& DefaultRoot) {
  const std::string Text = TrimText(NormalizePathDelimiters(RootText));
  const std::string Template = "[" + AsciiLowerCase(Mark) + "]";
  const std::string Lower = AsciiLowerCase(Text);
  const std::string Folder = NormalizePathDelimiters(FolderName);
  if (Lower.rfind(Template, 0) == 0) return IncludeTrailingPathDelimiter(NormalizePathDelimiters(DefaultRoot)) + Folder;
  // Suffix form: the template must be followed by exactly one character, the "/" a folder setting
  // ends with. Example: "some/folder/[ext]/" (18 characters, template 5) matches at position 12,
  // and Head is its first 12 characters, taken from the original-case text.
  if (Lower.size() >= Template.size() + 1 &&
      Lower.compare(Lower.size() - Template.size() - 1, Template.size(), Template) == 0) {
    std::string Head = Text.substr(0, Text.size() - Template.size() - 1);
    if (!Head.empty()) Head = IncludeTrailingPathDelimiter(Head);
    return Head + Folder;
  }
  return Text;
}

std::string ExecutableFileName() {
  char Buffer[PATH_MAX];
  // readlink adds no terminating zero, so the returned length bounds the string; a failure or
  // empty result gives "".
  const ssize_t Length = ::readlink("/proc/self/exe", Buffer, sizeof Buffer - 1);
  if (Length <= 0) return "";
  std::string Path(Buffer, static_cast<size_t>(Length));
  return Path.substr(Path.rfind('/') + 1);
}

std::vector<std::string> ProcessArguments() {
  std::vector<std::string> Arguments;
  std::ifstream File("/proc/self/cmdline", std::ios::binary);
  std::string Argument;
  while (std::getline(File, Argument, '\0')) Arguments.push_back(Argument);
  if (!Arguments.empty()) Arguments.erase(Arguments.begin());
  return Arguments;
}

bool DirectoryExists(const std::string& Path) {
  struct stat Info {};
  return ::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool FileExists(const std::string& Path) {
  struct stat Info {};
  return ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// Parents are made first by recursion: "a/b/c" ensures "a/b", which ensures "a", and Slash > 0
// stops it at a leading "/". mkdir's EEXIST also counts as success.
bool ForceDirectories(const std::string& Path) {
  const std::string Target = ExcludeTrailingPathDelimiter(NormalizePathDelimiters(Path));
  if (Target.empty() || DirectoryExists(Target)) return true;
  const size_t Slash = Target.rfind('/');
  if (Slash != std::string::npos && Slash > 0 && !ForceDirectories(Target.substr(0, Slash))) return false;
  return ::mkdir(Target.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace zeb
