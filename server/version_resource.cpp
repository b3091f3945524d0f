/*
 * Turns name=value lines into a four-part dotted version and reads the build's own resource text
 * that way.
 */
#include "server/version_resource.h"

#include <map>
#include <sstream>

#include "build_version_resource.h"
#include "server/path_translation.h"

namespace zeb {

std::string ParseVersionResource(const std::string& ResourceText, std::string* Error) {
  std::map<std::string, std::string> Values;
  std::istringstream Lines(ResourceText);
  std::string Line;
  while (std::getline(Lines, Line)) {
    const size_t Equals = Line.find('=');
    if (Equals == std::string::npos) continue;
    // Names and values are trimmed; a repeated name keeps its last value, and lines without "="
    // are skipped.
    Values[TrimText(Line.substr(0, Equals))] = TrimText(Line.substr(Equals + 1));
  }
  std::string Version;
  for (const char* Name : {"VMajor", "VMinor", "VRelease", "VBuild"}) {
    const auto Found = Values.find(Name);
    if (Found == Values.end() || Found->second.empty()) {
      if (Error) *Error = std::string("Value not found: ") + Name;
      return "0.0.0.0";
    }
    if (!Version.empty()) Version += ".";
    Version += Found->second;
  }
  return Version;
}

std::string ZebBuildVersion(std::string* Error) {
  return ParseVersionResource(kBuildVersionResource, Error);
}

}  // namespace zeb
