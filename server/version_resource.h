#pragma once
// The framework version, read from the build's version resource text.

#include <string>

namespace zeb {

// "VMajor.VMinor.VRelease.VBuild" from name=value lines; "0.0.0.0" when a
// value is missing (Error then says which).
std::string ParseVersionResource(const std::string& ResourceText, std::string* Error = nullptr);
// The version compiled into this build (1.90.0.1541); Error, when given, gets
// the reason when the resource cannot be read ("0.0.0.0" then).
std::string ZebBuildVersion(std::string* Error = nullptr);

}  // namespace zeb
