/*
 * Builds and shares ordered lists of client library entries. TZebLibraryList turns a file name
 * into entry text with LibraryText and keeps entries unique by exact text, inserting at the front
 * or the back. TZebGlobalLibraries wraps one list in a mutex so that registration and per-session
 * copies can come from different threads. Two function-local statics provide the process-wide
 * library and dependency lists, and ZebRegisterServerLibraries fills a list with the server's own
 * style sheets and jQuery.
 */
#include "session/library_list.h"

#include <algorithm>
#include <filesystem>

#include "js/js_string_utils.h"

namespace zeb {

bool ZebLibraryFitsPlatform(TZebLibraryFileOptions Options, bool Mobile) {
  // An entry with no platform option fits neither kind of session.
  return Options.Contains(upoPlatformBoth) || Options.Contains(Mobile ? upoPlatformMobile : upoPlatformDesktop);
}

std::string TZebLibraryList::LibraryText(const std::string& Name, bool StyleSheet, bool CustomPath) {
  std::string Text = Name;
  if (!CustomPath) {
    const std::string Ext = StyleSheet ? ".css" : ".js";
    // The extension is dropped, ignoring case, only when the name is longer than it: ("lib/x.CSS",
    // true, false) gives "@lib/x", while ".js" alone stays; ("p/x.js", false, true) gives
    // "*p/x.js".
    if (Text.size() > Ext.size() && SameText(Text.substr(Text.size() - Ext.size()), Ext))
      Text.resize(Text.size() - Ext.size());
  }
  return std::string(StyleSheet ? "@" : "") + (CustomPath ? "*" : "") + Text;
}

bool TZebLibraryList::Contains(const std::string& Text) const {
  // Comparison is exact and case-sensitive and ignores options, so the same text with other
  // options is refused.
  return std::any_of(FEntries.begin(), FEntries.end(), [&](const TZebLibraryEntry& E) { return E.Text == Text; });
}

bool TZebLibraryList::Add(const std::string& Text, TZebLibraryFileOptions Options) {
  if (Text.empty() || Contains(Text)) return false;
  // Each front insertion goes before all earlier ones, so several uopAddFirst entries end up in
  // reverse order of adding.
  if (Options.Contains(uopAddFirst))
    FEntries.insert(FEntries.begin(), TZebLibraryEntry{Text, Options});
  else
    FEntries.push_back(TZebLibraryEntry{Text, Options});
  return true;
}

bool TZebLibraryList::AddLibrary(const std::string& Name, bool StyleSheet, TZebLibraryFileOptions Options,
                                 bool CustomPath) {
  // Checked before LibraryText, because the "@" prefix would make an empty style sheet name look
  // non-empty.
  if (Name.empty()) return false;
  return Add(LibraryText(Name, StyleSheet, CustomPath), Options);
}

bool TZebGlobalLibraries::Add(const std::string& Text, TZebLibraryFileOptions Options) {
  std::lock_guard<std::mutex> Guard(FLock);
  return FList.Add(Text, Options);
}

bool TZebGlobalLibraries::AddLibrary(const std::string& Name, bool StyleSheet, TZebLibraryFileOptions Options) {
  std::lock_guard<std::mutex> Guard(FLock);
  return FList.AddLibrary(Name, StyleSheet, Options);
}

TZebLibraryList TZebGlobalLibraries::Copy() const {
  std::lock_guard<std::mutex> Guard(FLock);
  // The copy is made under the lock, so the caller can read it freely afterwards.
  return FList;
}

void TZebGlobalLibraries::Clear() {
  std::lock_guard<std::mutex> Guard(FLock);
  FList.Clear();
}

TZebGlobalLibraries& ZebGlobalLibraries() {
  // Created on first use; the language makes this initialisation thread-safe.
  static TZebGlobalLibraries Instance;
  return Instance;
}

TZebGlobalLibraries& ZebGlobalDependencies() {
  static TZebGlobalLibraries Instance;
  return Instance;
}

void ZebRegisterServerLibraries(TZebGlobalLibraries& Libraries, bool IncludeFontAwesome4, bool LoadJQuery,
                                const std::string& ExtFullPath) {
  const TZebLibraryFileOptions ExtOptions{upoFolderJS, upoPlatformBoth, uopAddFirst};
  auto AddExtStyle = [&](const std::string& Name) {
    if (!ExtFullPath.empty()) {
      std::error_code Error;
      // The error_code overload does not throw; a failed check counts as a missing file.
      if (!std::filesystem::exists(ExtFullPath + Name + ".css", Error)) return;
    }
    // Each style sheet goes to the front, so they end in reverse order of these calls; jQuery,
    // added last, leads the list as "jQuery/jquery-1.11.2.min", with its ".js" dropped.
    Libraries.AddLibrary(Name, true, ExtOptions);
  };
  AddExtStyle("build/packages/font-awesome/resources/font-awesome-all");
  AddExtStyle("build/packages/font-pictos/resources/font-pictos-all");
  if (IncludeFontAwesome4) AddExtStyle("build/packages/font-awesome-4.7.0/resources/font-awesome-all");
  if (LoadJQuery) Libraries.AddLibrary("jQuery/jquery-1.11.2.min.js", false, {upoFolderZeb, upoPlatformBoth, uopAddFirst});
}

}  // namespace zeb
