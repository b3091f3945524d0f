#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zeb {

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool ZebIsValidUtf8(std::string_view text);

// Joins a request path below a folder and keeps it there. The relative part
// (already percent-decoded) may use "/" or "\" as separators; "." and ".."
// segments are resolved. Answers nullopt when the result would leave the
// folder, or when the text holds control characters (NUL included) or is not
// valid UTF-8. `folder` is absolute; the result is folder + the clean
// relative path (no "." or ".." segments, no doubled "/").
std::optional<std::string> ZebConfinePath(const std::string& folder, std::string_view relative);

// True when `path` is `folder` itself or lies below it (both absolute and
// already normalised; compared segment by segment, not as a text prefix).
bool ZebPathIsWithin(const std::string& path, const std::string& folder);

// The path with every symbolic link and "."/".." resolved (realpath);
// nullopt when it does not exist.
std::optional<std::string> ZebRealPath(const std::string& path);

}  // namespace zeb
