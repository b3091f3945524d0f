#pragma once
// The lists of client files a start-up page loads: libraries (scripts and
// style sheets) and dependencies (class requires, scripts for the loader,
// loader paths), each entry with its folder, platform and loading options.
//
// Library entry text: ["@" for a style sheet] ["*" for a custom path] + name.
// Dependency entry text: "@@" + class (synchronous require), "@" + class
// (require), "#" + script name, or name=path (a loader path).

#include <mutex>
#include <string>
#include <vector>

#include "platform/enum_set.h"

namespace zeb {

enum TZebLibraryFileOption {
  upoFolderJS,
  upoFolderFiles,
  upoFolderZeb,
  upoFolderZebPackages,
  upoFolderZebMobile,
  upoPlatformDesktop,
  upoPlatformMobile,
  upoPlatformBoth,
  upoAsync,
  upoDefer,
  uopAddFirst
};
using TZebLibraryFileOptions = TSet<TZebLibraryFileOption>;

struct TZebLibraryEntry {
  std::string Text;
  TZebLibraryFileOptions Options;
  bool operator==(const TZebLibraryEntry&) const = default;
};

// Whether an entry's platform options fit a desktop or a mobile session.
bool ZebLibraryFitsPlatform(TZebLibraryFileOptions Options, bool Mobile);

class TZebLibraryList {
 public:
  // Library text of a name: the ".js" / ".css" extension is dropped unless the
  // path is custom ("*"); "@" and "*" prefixes are put in front.
  static std::string LibraryText(const std::string& Name, bool StyleSheet, bool CustomPath);

  // Adds Text unless that exact text is already listed; at the front with
  // uopAddFirst. Returns whether it was added. An empty text is ignored.
  bool Add(const std::string& Text, TZebLibraryFileOptions Options);
  // Library form: the text is made with LibraryText first.
  bool AddLibrary(const std::string& Name, bool StyleSheet, TZebLibraryFileOptions Options, bool CustomPath = false);
  bool Contains(const std::string& Text) const;
  void Clear() { FEntries.clear(); }
  const std::vector<TZebLibraryEntry>& Entries() const { return FEntries; }
  std::size_t Count() const { return FEntries.size(); }

 private:
  std::vector<TZebLibraryEntry> FEntries;
};

// The process-wide library list that every new session copies. Registration
// happens at server start-up; sessions copy it under its lock.
class TZebGlobalLibraries {
 public:
  bool Add(const std::string& Text, TZebLibraryFileOptions Options);
  bool AddLibrary(const std::string& Name, bool StyleSheet, TZebLibraryFileOptions Options);
  TZebLibraryList Copy() const;
  void Clear();

 private:
  mutable std::mutex FLock;
  TZebLibraryList FList;
};
TZebGlobalLibraries& ZebGlobalLibraries();
// The process-wide dependency list (class requires, loader scripts and paths)
// that components register into and every new session copies.
TZebGlobalLibraries& ZebGlobalDependencies();

// The libraries the server registers at start-up, each for both platforms and
// at the front: the Font Awesome and Pictos style sheets of Ext JS, the
// Font Awesome 4.7 style sheet when asked for, and jQuery unless left out.
// ExtFullPath (the Ext JS folder on disk, trailing "/"), when given, is used
// to leave out style sheets that the installed Ext JS does not ship, so that
// the page never asks for a missing file.
void ZebRegisterServerLibraries(TZebGlobalLibraries& Libraries, bool IncludeFontAwesome4, bool LoadJQuery,
                                const std::string& ExtFullPath = "");

}  // namespace zeb
