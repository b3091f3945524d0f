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

// Opens `relative` (clean: no "." or ".." segments) below `folder` for
// reading, so that what is checked is what is served: symbolic links may not
// lead out of the folder (openat2 with RESOLVE_BENEATH; for an absolute link,
// or where the kernel lacks openat2, the name is resolved with O_PATH, the
// inode reached must lie in the folder, and that very inode is opened). Never
// blocks on a FIFO. Answers the descriptor (the caller closes it) or -1 with
// errno set.
int ZebOpenBeneath(const std::string& folder, std::string_view relative);

// The path a descriptor stands for now (its /proc/self/fd link); nullopt
// when it cannot be read.
std::optional<std::string> ZebDescriptorPath(int fd);

// Names that are never served, wherever they lie: a segment starting with
// "." (dot-files and dot-folders: .env, .htpasswd, .git), private keys and
// certificates (.pem, .key, .crt, .p12, .pfx, .p8, .jks, .keystore, and SSH
// keys id_rsa, id_dsa, id_ecdsa, id_ed25519), configuration and settings
// files (.ini, .conf, .zfm). Case-insensitive; `path` is "/"-separated.
bool ZebIsPrivateFileName(std::string_view path);

}  // namespace zeb
