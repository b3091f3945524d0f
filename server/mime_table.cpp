/*
 * Maps file extensions to MIME types for serving files. The constructor loads a built-in table;
 * AddSystemTypes reads a system file of lines holding a type followed by extensions, and
 * AddFrameworkTypes adds a few more. Every addition keeps an entry already there, so whichever
 * source adds an extension first decides its type. GetFileMIMEType takes the extension from a file
 * name and falls back to application/octet-stream.
 */
#include "server/mime_table.h"

#include <fstream>
#include <sstream>

#include "server/path_translation.h"

namespace zeb {

namespace {

struct TMimePair {
  const char* Extension;
  const char* MimeType;
};

// Common types; the framework's own files rely on js, css, html, htm, png,
// gif, jpg, ico, txt and xml having exactly these values.
constexpr TMimePair kBuiltInTypes[] = {
    {"js", "text/javascript"},     {"mjs", "text/javascript"},   {"css", "text/css"},
    {"html", "text/html"},         {"htm", "text/html"},         {"shtml", "text/html"},
    {"xhtml", "application/xhtml+xml"},                           {"png", "image/x-png"},
    {"gif", "image/gif"},          {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
    {"jpe", "image/jpeg"},         {"ico", "image/x-icon"},      {"txt", "text/plain"},
    {"text", "text/plain"},        {"log", "text/plain"},        {"ini", "text/plain"},
    {"xml", "text/xml"},           {"xsl", "text/xml"},          {"xsd", "text/xml"},
    {"dtd", "application/xml-dtd"},                              {"svg", "image/svg+xml"},
    {"svgz", "image/svg+xml"},     {"bmp", "image/bmp"},         {"tif", "image/tiff"},
    {"tiff", "image/tiff"},        {"webp", "image/webp"},       {"avif", "image/avif"},
    {"apng", "image/apng"},        {"cur", "image/x-icon"},      {"psd", "image/vnd.adobe.photoshop"},
    {"webm", "video/webm"},        {"mp4", "video/mp4"},         {"mpeg", "video/mpeg"},
    {"mpg", "video/mpeg"},         {"mpe", "video/mpeg"},        {"ogv", "video/ogg"},
    {"mov", "video/quicktime"},    {"qt", "video/quicktime"},    {"avi", "video/x-msvideo"},
    {"wmv", "video/x-ms-wmv"},     {"flv", "video/x-flv"},       {"mkv", "video/x-matroska"},
    {"3gp", "video/3gpp"},         {"mp3", "audio/mpeg"},        {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},          {"oga", "audio/ogg"},         {"flac", "audio/flac"},
    {"aac", "audio/aac"},          {"m4a", "audio/mp4"},         {"mid", "audio/midi"},
    {"midi", "audio/midi"},        {"wma", "audio/x-ms-wma"},    {"weba", "audio/webm"},
    {"pdf", "application/pdf"},    {"zip", "application/zip"},   {"gz", "application/gzip"},
    {"tgz", "application/gzip"},   {"tar", "application/x-tar"}, {"bz2", "application/x-bzip2"},
    {"7z", "application/x-7z-compressed"},                       {"rar", "application/vnd.rar"},
    {"jar", "application/java-archive"},                         {"exe", "application/octet-stream"},
    {"dll", "application/octet-stream"},                         {"bin", "application/octet-stream"},
    {"iso", "application/octet-stream"},                         {"msi", "application/octet-stream"},
    {"doc", "application/msword"}, {"dot", "application/msword"}, {"rtf", "application/rtf"},
    {"xls", "application/vnd.ms-excel"},                         {"xlt", "application/vnd.ms-excel"},
    {"ppt", "application/vnd.ms-powerpoint"},                    {"pps", "application/vnd.ms-powerpoint"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"odt", "application/vnd.oasis.opendocument.text"},
    {"ods", "application/vnd.oasis.opendocument.spreadsheet"},
    {"odp", "application/vnd.oasis.opendocument.presentation"},
    {"epub", "application/epub+zip"},                            {"ps", "application/postscript"},
    {"eps", "application/postscript"},                           {"ai", "application/postscript"},
    {"swf", "application/x-shockwave-flash"},                    {"wasm", "application/wasm"},
    {"map", "application/json"},   {"jsonld", "application/ld+json"},
    {"yaml", "text/yaml"},         {"yml", "text/yaml"},         {"md", "text/markdown"},
    {"ics", "text/calendar"},      {"vcf", "text/vcard"},        {"tsv", "text/tab-separated-values"},
    {"sql", "text/plain"},         {"c", "text/plain"},          {"h", "text/plain"},
    {"cpp", "text/plain"},         {"java", "text/plain"},       {"py", "text/plain"},
    {"sh", "application/x-sh"},    {"php", "application/x-httpd-php"},
    {"rss", "application/rss+xml"},                              {"atom", "application/atom+xml"},
    {"crt", "application/x-x509-ca-cert"},                       {"cer", "application/x-x509-ca-cert"},
    {"der", "application/x-x509-ca-cert"},                       {"pem", "application/x-pem-file"},
    {"p12", "application/x-pkcs12"},                             {"pfx", "application/x-pkcs12"},
};

}  // namespace

TZebMimeTable::TZebMimeTable() {
  // Font files are not in the built-in table: the system's table types them,
  // else the framework adds them as text/plain (AddFrameworkTypes).
  for (const TMimePair& Pair : kBuiltInTypes) FTypes.emplace(Pair.Extension, Pair.MimeType);
}

// Keys are lower-cased and lose one leading dot: ".PNG" gives "png", while "..png" gives ".png".
std::string TZebMimeTable::KeyOf(const std::string& Extension) {
  std::string Key = AsciiLowerCase(TrimText(Extension));
  if (!Key.empty() && Key.front() == '.') Key.erase(0, 1);
  return Key;
}

bool TZebMimeTable::AddMimeType(const std::string& Extension, const std::string& MimeType) {
  const std::string Key = KeyOf(Extension);
  // An empty key, from "" or ".", is refused.
  if (Key.empty()) return false;
  // emplace leaves an existing entry alone and reports false, so the first type added for an
  // extension stays.
  return FTypes.emplace(Key, MimeType).second;
}

std::string TZebMimeTable::GetMimeType(const std::string& Extension) const {
  const auto Found = FTypes.find(KeyOf(Extension));
  // An unknown extension gives an empty string; GetFileMIMEType turns that into the fallback.
  return Found == FTypes.end() ? std::string() : Found->second;
}

std::string TZebMimeTable::GetFileMIMEType(const std::string& FileName) const {
  const size_t Dot = FileName.rfind('.');
  const size_t Slash = FileName.find_last_of("/\\");
  // A dot before the last slash or backslash belongs to a folder: "v1.2/readme" has no extension
  // and, like a name without a dot, gets application/octet-stream.
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return "application/octet-stream";
  // "photo.JPG" looks up "JPG", lowered by KeyOf to "jpg", giving image/jpeg; "file." looks up ""
  // and falls back.
  const std::string Type = GetMimeType(FileName.substr(Dot + 1));
  return Type.empty() ? std::string("application/octet-stream") : Type;
}

int TZebMimeTable::AddSystemTypes(const std::string& FileName) {
  // Never served, whatever the system calls them.
  static const char* const kWithheld[] = {"key", "sqlite", "sqlite3", "mmdb", "bak", "old", "sik", "o", "a", "~", "%"};
  // A file that cannot be opened yields no lines, so the result is 0.
  std::ifstream File(FileName);
  int Added = 0;
  std::string Line;
  while (std::getline(File, Line)) {
    const std::size_t Hash = Line.find('#');
    // Text from '#' on is a comment.
    if (Hash != std::string::npos) Line.erase(Hash);
    std::istringstream Words(Line);
    std::string Type, Extension;
    // The first word must contain '/': "application/x-demo demo" adds demo, while a line of bare
    // words is skipped.
    if (!(Words >> Type) || Type.find('/') == std::string::npos) continue;
    while (Words >> Extension) {
      const std::string Key = KeyOf(Extension);
      bool Withheld = false;
      // Compared after KeyOf, so ".KEY" is withheld like "key"; entries already in the table are
      // not touched.
      for (const char* W : kWithheld) Withheld = Withheld || Key == W;
      // Only extensions not yet in the table count toward the result.
      if (!Withheld && AddMimeType(Key, Type)) ++Added;
    }
  }
  return Added;
}

// Each type is added only where no entry exists yet, so when called after the built-in and system
// tables these only fill their gaps.
void TZebMimeTable::AddFrameworkTypes() {
  AddMimeType("json", "application/json");
  AddMimeType("csv", "text/csv");
  AddMimeType("xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
  AddMimeType("docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
  AddMimeType("manifest", "text/cache-manifest");
  AddMimeType("appcache", "text/cache-manifest");
  AddMimeType("m4v", "video/mp4");
  AddMimeType("webm", "video/webmedia");
  // Font and svg extensions get text/plain only when nothing typed them before.
  for (const char* Extension : {"properties", "ttf", "woff", "woff2", "eot", "otf", "svg"})
    AddMimeType(Extension, "text/plain");
}

}  // namespace zeb
