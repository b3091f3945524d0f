#pragma once
// Cache files that a control wrote for its own pictures.

#include <string>

#include "http/cache_folders.h"

namespace zeb {

// The calling session as the cache folders see it (empty outside a request).
TZebCacheSession ZebCallingCacheSession();
// The image controls show without a picture; empty without a server.
std::string ZebBlankImageUrl();
// The URL of the server's files folder ("/files/"); empty without a server.
std::string ZebFilesFolderUrl();

// Queues the file for deletion by the server's cache eraser, unless the
// calling session is ending (its whole cache folder goes then) or there is
// no file.
void ZebDropCacheFile(const std::string& FileName);

}  // namespace zeb
