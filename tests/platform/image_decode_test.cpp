// Picture decoding: every format from files made in the test, the size
// limits, and truncated or damaged files that must fail cleanly.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "image_samples.h"
#include "platform/image_decode.h"

namespace zeb {
namespace {

using test::TBmpKind;
using test::TPixels;

// Whole buffers compared as strings give one equality check with a printable difference.
std::string View(const TPixels& p) { return std::string(p.Rgba.begin(), p.Rgba.end()); }
std::string View(const TDecodedImage& d) { return std::string(d.Rgba.begin(), d.Rgba.end()); }

// Largest difference of any channel.
int MaxDifference(const TDecodedImage& d, const TPixels& p) {
  int worst = 0;
  // The loop runs over p's size. The caller asserts both sizes equal before calling.
  for (size_t i = 0; i < p.Rgba.size(); ++i) worst = std::max(worst, std::abs(int(d.Rgba[i]) - int(p.Rgba[i])));
  return worst;
}

// Reduces a card to `colors` distinct colours (for palette formats).
TPixels Posterised(int w, int h, int colors) {
  // Only colour is replaced; alpha stays as TestCard set it. Colour index c is (x + 3y) % colors.
  // For example, with 5 colours, pixel (2,1) gets c = 0, which is (0, 255, 0), and c = 4 gives
  // (160, 135, 28).
  TPixels p = test::TestCard(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = (x + y * 3) % colors;
      uint8_t* q = p.At(x, y);
      q[0] = static_cast<uint8_t>(c * 40), q[1] = static_cast<uint8_t>(255 - c * 30), q[2] = static_cast<uint8_t>(c * 7);
    }
  return p;
}

struct TSample {
  std::string Name;
  std::string File;
  TImageFormat Format;
  TPixels Expected;
  // Zero means an exact match is required.
  int Tolerance = 0;  // per channel (lossy formats)
};

std::vector<TSample> Samples() {
  std::vector<TSample> s;
  const TPixels card = test::TestCard(13, 7);
  const TPixels alpha = test::TestCard(13, 7, true);
  s.push_back({"png rgba", test::EncodePng(alpha), TImageFormat::PNG, alpha});
  TPixels smooth = test::TestCard(16, 16);  // no fine detail for the lossy format
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) smooth.At(x, y)[2] = 128;
  s.push_back({"jpeg", test::EncodeJpeg(smooth), TImageFormat::JPEG, smooth, 12});
  TPixels holes = Posterised(11, 9, 5);
  for (int x = 0; x < 11; ++x) holes.At(x, 4)[3] = 0;
  TPixels holesExpected = holes;
  // EncodeGif maps transparent pixels to a black palette entry. The decoder is expected to return
  // all four channels as 0 for the transparent row.
  for (int x = 0; x < 11; ++x) std::fill_n(holesExpected.At(x, 4), 4, 0);
  s.push_back({"gif transparent", test::EncodeGif(holes), TImageFormat::GIF, holesExpected});
  // 19 rows are enough to cover all four interlace passes.
  s.push_back({"gif interlaced", test::EncodeGif(Posterised(5, 19, 7), true), TImageFormat::GIF, Posterised(5, 19, 7)});
  s.push_back({"bmp 24", test::EncodeBmp(card, TBmpKind::Rgb24), TImageFormat::BMP, card});
  s.push_back({"bmp 24 top-down", test::EncodeBmp(card, TBmpKind::TopDown24), TImageFormat::BMP, card});
  s.push_back({"bmp 8", test::EncodeBmp(Posterised(13, 7, 9), TBmpKind::Pal8), TImageFormat::BMP, Posterised(13, 7, 9)});
  s.push_back({"bmp 4", test::EncodeBmp(Posterised(13, 7, 9), TBmpKind::Pal4), TImageFormat::BMP, Posterised(13, 7, 9)});
  s.push_back({"bmp 1", test::EncodeBmp(Posterised(13, 7, 2), TBmpKind::Pal1), TImageFormat::BMP, Posterised(13, 7, 2)});
  // With 13 columns, (x + 3y) % 3 is x % 3, so each row cycles 0, 1, 2 and every encoded run is
  // one pixel long.
  s.push_back({"bmp rle8", test::EncodeBmp(Posterised(13, 7, 3), TBmpKind::Rle8), TImageFormat::BMP, Posterised(13, 7, 3)});
  s.push_back({"bmp 32 alpha", test::EncodeBmp(alpha, TBmpKind::Bitfields32Alpha), TImageFormat::BMP, alpha});
  TPixels five = card;  // 5 bits per channel
  for (size_t i = 0; i < five.Rgba.size(); ++i)
    if (i % 4 != 3) five.Rgba[i] = static_cast<uint8_t>(((five.Rgba[i] >> 3) * 255 + 15) / 31);
  s.push_back({"bmp 16", test::EncodeBmp(card, TBmpKind::Rgb16), TImageFormat::BMP, five});
  TPixels masked = card;
  masked.At(0, 0)[3] = 0;
  masked.At(12, 6)[3] = 0;
  TPixels maskedExpected = masked;
  // The 24-bit DIB has no alpha, so the two corner pixels get alpha 0 only through the AND mask.
  // Their colour channels are still expected intact.
  s.push_back({"ico bitmap with mask", test::EncodeIco({{13, 7, 24, test::EncodeIconDib(masked, false)}}), TImageFormat::ICO,
               maskedExpected});
  const TPixels big = test::TestCard(32, 32, true);
  // The ICO holds a 16x16 DIB and a 32x32 PNG; the decoder must return the 32x32 one.
  s.push_back({"ico picks the largest", test::EncodeIco({{16, 16, 32, test::EncodeIconDib(test::TestCard(16, 16, true), true)},
                                                         {32, 32, 32, test::EncodePng(big)}}),
               TImageFormat::ICO, big});
  s.push_back({"ico 32-bit bitmap", test::EncodeIco({{13, 7, 32, test::EncodeIconDib(alpha, true)}}), TImageFormat::ICO, alpha});
  return s;
}

TEST(ImageDecode, EveryFormatDecodesToItsPixels) {
  for (const TSample& s : Samples()) {
    SCOPED_TRACE(s.Name);
    // Detection, the header-only info and the full decode must all agree on format and size.
    EXPECT_EQ(DetectImageFormat(s.File), s.Format);
    const TImageInfo info = ReadImageInfo(s.File);
    EXPECT_EQ(info.Format, s.Format);
    EXPECT_EQ(info.Width, s.Expected.Width);
    EXPECT_EQ(info.Height, s.Expected.Height);
    TDecodedImage d = DecodeImage(s.File);
    ASSERT_EQ(d.Width, s.Expected.Width);
    ASSERT_EQ(d.Height, s.Expected.Height);
    ASSERT_EQ(d.Rgba.size(), s.Expected.Rgba.size());
    // Only the JPEG sample has a tolerance.
    if (s.Tolerance)
      EXPECT_LE(MaxDifference(d, s.Expected), s.Tolerance);
    else
      EXPECT_EQ(View(d), View(s.Expected));
  }
}

// The cases cover edge signatures. "GIF88a" is not a GIF version, and "BM" alone is too short
// while 18 bytes are enough. An ICO needs type 1 and at least one image; type 2 and a zero count
// are refused.
TEST(ImageDecode, FormatsAreToldByTheirFirstBytes) {
  struct {
    std::string bytes;
    TImageFormat format;
  } cases[] = {
      {"\x89PNG\r\n\x1a\n....", TImageFormat::PNG},
      {"\xFF\xD8\xFF\xE0", TImageFormat::JPEG},
      {"GIF89a", TImageFormat::GIF},
      {"GIF87a", TImageFormat::GIF},
      {"GIF88a", TImageFormat::Unknown},
      {"BM" + std::string(16, '\0'), TImageFormat::BMP},
      {"BM", TImageFormat::Unknown},
      {std::string("\0\0\1\0\1\0", 6), TImageFormat::ICO},
      {std::string("\0\0\1\0\0\0", 6), TImageFormat::Unknown},  // no images
      {std::string("\0\0\2\0\1\0", 6), TImageFormat::Unknown},  // a cursor
      {"<svg/>", TImageFormat::Unknown},
      {"", TImageFormat::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(DetectImageFormat(c.bytes), c.format) << c.bytes;
  // Unknown data throws EImageError and does not return an empty image.
  EXPECT_THROW(DecodeImage("<svg/>"), EImageError);
  EXPECT_STREQ(ImageFormatExtension(TImageFormat::JPEG), "jpg");
  EXPECT_STREQ(ImageFormatMimeType(TImageFormat::ICO), "image/x-icon");
}

TEST(ImageDecode, SizeLimitsApplyBeforeDecoding) {
  TImageLimits small;
  small.MaxPixels = 100;
  for (const TSample& s : Samples()) {
    // The 91-, 99- and 95-pixel samples are skipped; every larger one must be refused.
    if (int64_t{s.Expected.Width} * s.Expected.Height <= 100) continue;
    EXPECT_THROW(DecodeImage(s.File, small), EImageError) << s.Name;
    EXPECT_THROW(ReadImageInfo(s.File, small), EImageError) << s.Name;
  }
  TImageLimits narrow;
  narrow.MaxDimension = 12;
  EXPECT_THROW(DecodeImage(test::EncodePng(test::TestCard(13, 1)), narrow), EImageError);
  // A 12x12 picture passes, so MaxDimension is inclusive.
  EXPECT_NO_THROW(DecodeImage(test::EncodePng(test::TestCard(12, 12)), narrow));

  // Headers that claim huge pictures fail without taking their memory.
  std::string bmp = test::EncodeBmp(test::TestCard(2, 2), TBmpKind::Rgb24);
  // Offsets 18 and 22 are the info header's width and height, placed after the 14-byte file
  // header. They claim 10^10 pixels.
  test::PutU32(bmp, 18, 100000);
  test::PutU32(bmp, 22, 100000);
  EXPECT_THROW(DecodeImage(bmp), EImageError);
  std::string gif = test::EncodeGif(Posterised(2, 2, 2));
  // Offsets 6 and 8, right after the 6-byte signature, hold the logical screen width and height.
  test::PutU16(gif, 6, 65535);
  test::PutU16(gif, 8, 65535);
  EXPECT_THROW(DecodeImage(gif), EImageError);
  std::string png = test::EncodePng(test::TestCard(2, 2));  // IHDR says 9000 x 9000, CRC made right
  const auto putBE = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  putBE(16, 9000);
  putBE(20, 9000);
  // The IHDR CRC covers the 4-byte type at 12 plus 13 data bytes, 17 bytes in all, and is stored
  // at 29. With the checksum right, only the size check can refuse the file.
  putBE(29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)));
  try {
    DecodeImage(png);
    FAIL() << "a 81-megapixel PNG must be refused";
  } catch (const EImageError& e) {
    // The message must say why the file was refused, not just that it failed.
    EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
  }
  TImageLimits tiny;
  tiny.MaxFileBytes = 10;
  // A 2x2 PNG is over 10 bytes, since its signature and IHDR chunk alone take 33.
  EXPECT_THROW(DecodeImage(test::EncodePng(test::TestCard(2, 2)), tiny), EImageError);
}

TEST(ImageDecode, TruncatedFilesFailCleanly) {
  for (const TSample& s : Samples()) {
    SCOPED_TRACE(s.Name);
    // Cutting anywhere before the last few bytes (end markers) loses pixels.
    const size_t keep = s.File.size() > 16 ? s.File.size() - 16 : 0;
    for (size_t n = 0; n < keep; ++n) {
      const std::string cut = s.File.substr(0, n);
      EXPECT_THROW(DecodeImage(cut), EImageError) << "cut at " << n << " of " << s.File.size();
    }
    for (size_t n = keep; n < s.File.size(); ++n) {
      try {
        // Near the end, a prefix may either decode or throw, but a decoded image must keep the
        // full width.
        TDecodedImage d = DecodeImage(s.File.substr(0, n));
        EXPECT_EQ(d.Width, s.Expected.Width);
      } catch (const EImageError&) {
      }
    }
  }
}

TEST(ImageDecode, DamagedFilesFailCleanlyOrDecode) {
  // A fixed seed keeps the damaged files the same on every run.
  std::mt19937 random(1234);
  for (const TSample& s : Samples()) {
    SCOPED_TRACE(s.Name);
    for (int round = 0; round < 300; ++round) {
      std::string damaged = s.File;
      const int flips = 1 + static_cast<int>(random() % 4);
      // One to four random positions are overwritten, possibly with their old value.
      for (int i = 0; i < flips; ++i) damaged[random() % damaged.size()] = static_cast<char>(random());
      try {
        TDecodedImage d = DecodeImage(damaged);
        // Any exception other than EImageError escapes and fails the test, as does a decode whose
        // buffer disagrees with its size.
        EXPECT_EQ(d.Rgba.size(), size_t(d.Width) * size_t(d.Height) * 4);
      } catch (const EImageError&) {
      }
    }
  }
}

TEST(ImageDecode, BrokenBitmapsNameTheirFault) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* message;
  } cases[] = {
      {"pixel offset past the end", [](std::string& b) { test::PutU32(b, 10, 1u << 30); }, "pixel offset"},
      {"bit depth 7", [](std::string& b) { test::PutU16(b, 28, 7); }, "bit depth"},
      {"unknown compression", [](std::string& b) { test::PutU32(b, 30, 9); }, "compression"},
      {"palette of 1000 colours", [](std::string& b) { test::PutU32(b, 46, 1000); }, "palette"},
      {"index outside the palette", [](std::string& b) { test::PutU32(b, 46, 2); }, "palette"},
      {"header size 300", [](std::string& b) { test::PutU32(b, 14, 300); }, "header"},
      {"zero width", [](std::string& b) { test::PutU32(b, 18, 0); }, "size"},
  };
  for (const Case& c : cases) {
    // Each case damages a fresh bitmap, so faults never combine.
    std::string bmp = test::EncodeBmp(Posterised(13, 7, 9), TBmpKind::Pal8);
    c.damage(bmp);
    try {
      DecodeImage(bmp);
      ADD_FAILURE() << c.name << " decoded";
    } catch (const EImageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace zeb
