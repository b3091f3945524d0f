// PNG through libpng's simplified reading interface, which reports errors by
// return value (no long jumps through our frames) and converts every colour
// type to RGBA.

#include <png.h>

#include <memory>
#include <string>

#include "platform/image_codecs.h"

namespace zeb::image_detail {

TDecodedImage DecodePng(std::string_view bytes, const TImageLimits& limits, bool headerOnly) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::unique_ptr<png_image, void (*)(png_imagep)> guard(&image, png_image_free);
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw EImageError(std::string("Corrupt PNG image: ") + image.message);
  CheckSize(image.width, image.height, limits);
  TDecodedImage out;
  out.Width = static_cast<int>(image.width);
  out.Height = static_cast<int>(image.height);
  if (headerOnly) return out;
  image.format = PNG_FORMAT_RGBA;
  out.Rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.Rgba.data(), 0, nullptr))
    throw EImageError(std::string("Corrupt PNG image: ") + image.message);
  return out;
}

}  // namespace zeb::image_detail
