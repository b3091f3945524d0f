#pragma once
// PNG files from pictures in memory (libpng).

#include <string>

#include "platform/bitmap.h"

namespace zeb {

// The PNG file of Bitmap: 8 bits per channel, with an alpha channel only when
// some pixel is not opaque. Throws EZebBitmapError for an empty picture or when
// libpng fails.
std::string ZebEncodePNG(const TZebBitmap& Bitmap);

}  // namespace zeb
