#pragma once
// Per-format decoders behind DecodeImage (internal to the platform layer).

#include <string_view>

#include "platform/image_decode.h"

namespace zeb::image_detail {

// Throws EImageError when a picture of this size is not acceptable.
void CheckSize(int64_t width, int64_t height, const TImageLimits& limits);

// Each fills Width and Height, and the pixels unless `headerOnly`.
TDecodedImage DecodePng(std::string_view bytes, const TImageLimits& limits, bool headerOnly);
TDecodedImage DecodeJpeg(std::string_view bytes, const TImageLimits& limits, bool headerOnly);
TDecodedImage DecodeGif(std::string_view bytes, const TImageLimits& limits, bool headerOnly);
TDecodedImage DecodeBmp(std::string_view bytes, const TImageLimits& limits, bool headerOnly);
TDecodedImage DecodeIco(std::string_view bytes, const TImageLimits& limits, bool headerOnly);
// A device-independent bitmap without file header (BMP body, ICO entry). In
// an icon the height counts the colour rows and the transparency mask rows.
TDecodedImage DecodeDib(std::string_view dib, const TImageLimits& limits, bool headerOnly, bool iconMask,
                        size_t pixelOffset = 0);

}  // namespace zeb::image_detail
