#pragma once
// JPEG files from pictures in memory (libjpeg-turbo).

#include <string>

#include "platform/bitmap.h"

namespace zeb {

// The JPEG file of Bitmap at Quality (1..100, clamped); alpha is dropped, as
// JPEG has none. Throws EZebBitmapError for an empty picture or when the
// library fails.
std::string ZebEncodeJPEG(const TZebBitmap& Bitmap, int Quality = 90);

}  // namespace zeb
