#pragma once
// Where the running program lies: files that belong to it (settings, sample
// data, client files) are found beside it, whatever the working directory.

#include <string>

namespace zeb {

// The folder of the running executable, with a trailing "/".
std::string ExecutableFolder();

}  // namespace zeb
