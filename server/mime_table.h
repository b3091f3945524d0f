#pragma once
// Extension-to-MIME-type table of the server: a built-in table of common types,
// the system's table for the extensions the built-in one lacks, then the pairs
// the framework adds when the table still lacks them.

#include <map>
#include <string>

namespace zeb {

class TZebMimeTable {
 public:
  // Fills the built-in table.
  TZebMimeTable();

  // Adds the pair only when the extension is not in the table yet; returns
  // whether it was added. Extensions are taken with or without the leading ".".
  bool AddMimeType(const std::string& Extension, const std::string& MimeType);
  // Type of an extension, empty when unknown.
  std::string GetMimeType(const std::string& Extension) const;
  // Type of a file name (by its last extension), "application/octet-stream" when unknown.
  std::string GetFileMIMEType(const std::string& FileName) const;
  size_t Count() const { return FTypes.size(); }

  // The framework's own additions (json, csv, fonts, ...).
  void AddFrameworkTypes();

  // The system's table (Debian's media-types package).
  static constexpr const char* kSystemTypesFile = "/etc/mime.types";
  // Adds the pairs of a mime.types file ("type ext ext ..." lines, "#"
  // comments) that the table lacks; extensions of keys, databases, backups
  // and object files are left out, so such files stay unknown and refused.
  // Returns the number of pairs added; a missing or unreadable file adds none.
  int AddSystemTypes(const std::string& FileName = kSystemTypesFile);

 private:
  static std::string KeyOf(const std::string& Extension);
  std::map<std::string, std::string> FTypes;
};

}  // namespace zeb
