/*
 * Tests bitmaps stored as four bytes per pixel with checked coordinates, graphic kinds recognised
 * from their leading bytes, PNG and JPEG encoding, and icon data set from stored text. PNG output
 * is read back through libpng's simplified API and compared byte for byte with the bitmap's own
 * data. Graphics built from a bitmap or from file bytes are checked through SavedBytes and
 * FileExtension.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "platform/bitmap.h"
#include "platform/graphic.h"
#include "platform/icon.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

TEST(Bitmap, SizeLimitsAndPixels) {
  TZebBitmap B(2, 3, TZebRGBA{1, 2, 3, 4});
  // Two by three pixels at four bytes each gives 24 bytes.
  EXPECT_EQ(B.Data().size(), 24u);
  EXPECT_EQ(B.Pixel(1, 2), (TZebRGBA{1, 2, 3, 4}));
  B.SetPixel(1, 2, TZebRGBA::FromRGB(0xFF00FF));
  EXPECT_EQ(B.Pixel(1, 2).RGB(), 0xFF00FFu);
  // Rows are laid out four bytes per pixel, so byte 4 of row 2 is the first byte of pixel x = 1,
  // which the SetPixel above made 0xFF.
  EXPECT_EQ(B.Scanline(2)[4], 0xFF);
  EXPECT_THROW(B.Pixel(2, 0), EZebBitmapError);
  EXPECT_THROW(B.SetPixel(0, -1, {}), EZebBitmapError);
  EXPECT_TRUE(TZebBitmap().Empty());
  EXPECT_TRUE(TZebBitmap(0, 5).Empty());
  // A negative width, a very wide row and a very large area each throw, while a zero size only
  // gives an empty bitmap.
  for (auto [W, H] : {std::pair{-1, 1}, {70000, 1}, {10000, 10000}})
    EXPECT_THROW(TZebBitmap(W, H), EZebBitmapError) << W << " x " << H;
  // Any alpha below 255 counts as transparency, even 254; FromRGB pixels are opaque.
  EXPECT_TRUE(TZebBitmap(1, 1, TZebRGBA{0, 0, 0, 254}).HasTransparency());
  EXPECT_FALSE(TZebBitmap(4, 4, TZebRGBA::FromRGB(7)).HasTransparency());
}

TEST(Graphic, KindsBySignature) {
  struct TCase {
    std::string Bytes;
    std::optional<TZebGraphicKind> Kind;
  };
  const TCase Cases[] = {
      {"\x89PNG\r\n\x1A\nrest", TZebGraphicKind::PNG}, {"GIF87a", TZebGraphicKind::GIF},
      {"GIF89a", TZebGraphicKind::GIF},                {"\xFF\xD8\xFF\xE0", TZebGraphicKind::JPEG},
      {std::string("\0\0\1\0\2\0", 6), TZebGraphicKind::Icon},
      {std::string("\0\0\1\0\0\0", 6), std::nullopt},  // an icon directory without images
      {"<html>", std::nullopt},                        {"", std::nullopt},
  };
  for (const TCase& C : Cases) EXPECT_EQ(TZebGraphic::DetectKind(C.Bytes), C.Kind) << C.Bytes;
  // FromFile checks the bytes against the kind it is told, so GIF bytes claimed as PNG throw.
  EXPECT_THROW(TZebGraphic::FromFile(TZebGraphicKind::PNG, "GIF89a"), EZebBitmapError);
  const TZebGraphic Gif = TZebGraphic::FromFile(TZebGraphicKind::GIF, "GIF89a..");
  EXPECT_EQ(Gif.FileExtension(), "gif");
  EXPECT_EQ(Gif.SavedBytes(), "GIF89a..");
  const TZebGraphic Bitmap = TZebGraphic::FromBitmap(TZebBitmap(1, 2, TZebRGBA{9, 8, 7, 6}));
  // The expected bytes are the width 1 and height 2 as four little-endian bytes each, then both
  // pixels in RGBA order.
  EXPECT_EQ(Bitmap.SavedBytes(), std::string("\1\0\0\0\2\0\0\0\x09\x08\x07\x06\x09\x08\x07\x06", 16));
}

// PNG written by us and read back by libpng: same size, same pixels.
TEST(Codecs, PngKeepsPixelsAndAlphaJpegIsAJpeg) {
  TZebBitmap B(5, 4, TZebRGBA::FromRGB(0x336699));
  B.SetPixel(4, 3, TZebRGBA{255, 0, 255, 0});
  // Without transparency the one clear pixel is overwritten with an opaque one, so the written PNG
  // must carry no alpha channel, which the format flag check below confirms.
  for (bool Transparent : {false, true}) {
    TZebBitmap Picture = B;
    if (!Transparent) Picture.SetPixel(4, 3, TZebRGBA::FromRGB(0xFF00FF));
    const std::string File = ZebEncodePNG(Picture);
    png_image Image{};
    Image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&Image, File.data(), File.size()));
    EXPECT_EQ(Image.width, 5u);
    EXPECT_EQ(Image.height, 4u);
    EXPECT_EQ((Image.format & PNG_FORMAT_FLAG_ALPHA) != 0, Transparent);
    // Asking libpng for RGBA output makes the buffer directly comparable with Data().
    Image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> Pixels(PNG_IMAGE_SIZE(Image));
    ASSERT_TRUE(png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr));
    EXPECT_EQ(Pixels, Picture.Data());
  }
  const std::string Jpeg = ZebEncodeJPEG(B, 80);
  EXPECT_EQ(TZebGraphic::DetectKind(Jpeg), TZebGraphicKind::JPEG);
  EXPECT_GT(Jpeg.size(), 100u);
  // Both encoders reject an empty bitmap instead of writing a zero-sized image.
  EXPECT_THROW(ZebEncodePNG(TZebBitmap()), EZebBitmapError);
  EXPECT_THROW(ZebEncodeJPEG(TZebBitmap()), EZebBitmapError);
}

TEST(Icon, DataFromStoredBytes) {
  TZebIcon Icon;
  // Braces hold the bytes as hex digits, two per byte, and GetPropertyText gives them back without
  // the braces.
  SetPropertyValue(Icon, "Data", ParseStoredValue("{0000010001000A}"));
  EXPECT_EQ(Icon.Data(), std::string("\0\0\1\0\1\0\x0A", 7));
  EXPECT_EQ(GetPropertyText(Icon, "Data"), "0000010001000A");
  // A stored value too short to be an icon or a quoted string throws, and the checks after show
  // the earlier data is kept.
  EXPECT_THROW(SetPropertyValue(Icon, "Data", ParseStoredValue("{00}")), EPropertyError);
  EXPECT_THROW(SetPropertyValue(Icon, "Data", ParseStoredValue("'text'")), EPropertyError);
  EXPECT_EQ(Icon.Data().size(), 7u);
  Icon.SetData("");
  EXPECT_TRUE(Icon.Empty());
}

}  // namespace
}  // namespace zeb
