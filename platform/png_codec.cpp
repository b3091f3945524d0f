/*
 * Encodes a TZebBitmap as a PNG file held in a std::string, using libpng's simplified write
 * interface. The bitmap's pixels are four bytes each. When it reports no transparency they are
 * first repacked into three-byte RGB rows. libpng is then called twice: once to size the output
 * and once to fill it.
 */
#include "platform/png_codec.h"

#include <png.h>

#include <vector>

namespace zeb {

std::string ZebEncodePNG(const TZebBitmap& Bitmap) {
  if (Bitmap.Empty()) throw EZebBitmapError("An empty picture has no PNG form");
  const bool Alpha = Bitmap.HasTransparency();
  // libpng's simplified interface reads whole rows of the given format.
  std::vector<uint8_t> Rgb;
  const void* Pixels = Bitmap.Data().data();
  if (!Alpha) {
    Rgb.resize(std::size_t(Bitmap.Width()) * Bitmap.Height() * 3);
    const std::vector<uint8_t>& Data = Bitmap.Data();
    // Drops every fourth byte. The pixel at source offset 4n lands at 3n; for example, bytes 8..11
    // become bytes 6..8.
    for (std::size_t From = 0, To = 0; From < Data.size(); From += 4, To += 3) {
      Rgb[To] = Data[From];
      Rgb[To + 1] = Data[From + 1];
      Rgb[To + 2] = Data[From + 2];
    }
    Pixels = Rgb.data();
  }
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Bitmap.Width());
  Image.height = static_cast<png_uint_32>(Bitmap.Height());
  Image.format = Alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t Size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&Image, nullptr, &Size, 0, Pixels, 0, nullptr)) {
    const std::string Message = Image.message;
    png_image_free(&Image);
    throw EZebBitmapError("PNG encoding failed: " + Message);
  }
  std::string File(Size, '\0');
  if (!png_image_write_to_memory(&Image, File.data(), &Size, 0, Pixels, 0, nullptr)) {
    const std::string Message = Image.message;
    png_image_free(&Image);
    throw EZebBitmapError("PNG encoding failed: " + Message);
  }
  // The second call stores in Size the byte count it actually wrote, so the string is cut to that
  // length.
  File.resize(Size);
  return File;
}

}  // namespace zeb
