// Pictures written into the cache and handed out as URLs, the content names
// that let equal pictures share a file, and the deletion jobs of the cache
// eraser, against an in-process server module.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <vector>

#include "js/thread_scope.h"
#include "platform/image_decode.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"
#include "session/cache_images.h"
#include "session/zeb_gui_session.h"
#include "session/support/browser.h"
#include "session/support/http_client.h"
#include "session/support/test_app.h"

namespace zeb::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kPngSignature = "\x89PNG\r\n\x1A\n";

// Reads the whole file as bytes; when the file cannot be opened the range is empty and so is the
// result.
std::string ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// The PNG file decoded to RGBA, as a browser would see it.
TZebBitmap DecodePNG(const std::string& File) {
  // The simplified libpng API reads the header first, which fills width and height; a failure
  // there or at finish_read returns a default bitmap.
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&Image, File.data(), File.size())) return {};
  Image.format = PNG_FORMAT_RGBA;
  TZebBitmap Bitmap(static_cast<int>(Image.width), static_cast<int>(Image.height));
  // PNG_IMAGE_SIZE is taken after the format is set to RGBA, so the buffer holds width * height *
  // 4 bytes; the stride of 0 passed below means packed rows.
  std::vector<uint8_t> Pixels(PNG_IMAGE_SIZE(Image));
  if (!png_image_finish_read(&Image, nullptr, Pixels.data(), 0, nullptr)) return {};
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X) {
      // Row-major offset: in the 3 x 2 pictures of these tests, pixel (2,1) starts at byte (1*3 +
      // 2) * 4 = 20.
      const uint8_t* P = Pixels.data() + (static_cast<size_t>(Y) * Bitmap.Width() + X) * 4;
      Bitmap.SetPixel(X, Y, TZebRGBA{P[0], P[1], P[2], P[3]});
    }
  return Bitmap;
}

// Corners top-left, top-right, bottom-left, bottom-right of a 3 x 2 picture
// whose middle column is grey.
TZebBitmap Cornered(uint32_t TopLeft, uint32_t TopRight, uint32_t BottomLeft, uint32_t BottomRight) {
  // All six pixels start grey; the four corner writes touch only columns 0 and 2, so (1,0) and
  // (1,1) stay grey.
  TZebBitmap Bitmap(3, 2, TZebRGBA::FromRGB(0x808080));
  Bitmap.SetPixel(0, 0, TZebRGBA::FromRGB(TopLeft));
  Bitmap.SetPixel(2, 0, TZebRGBA::FromRGB(TopRight));
  Bitmap.SetPixel(0, 1, TZebRGBA::FromRGB(BottomLeft));
  Bitmap.SetPixel(2, 1, TZebRGBA::FromRGB(BottomRight));
  return Bitmap;
}

TEST(CacheImages, ContentHashFollowsTheBlockSums) {
  // A null pointer and an empty graphic give the same fixed name, so "nothing" never shares a file
  // name with a real picture.
  EXPECT_EQ(zebImageToHash(nullptr), "__nil");
  const TZebGraphic Nothing;
  EXPECT_EQ(zebImageToHash(&Nothing), "__nil");
  // One block: the PNG signature, 89 50 4E 47 | 0D 0A 1A 0A.
  const TZebGraphic One = TZebGraphic::FromFile(TZebGraphicKind::PNG, kPngSignature);
  // The expected text is "__", then the sum of the 8-byte little-endian blocks, high word first:
  // the signature's bytes read as two 32-bit words give 0A1A0A0D and 474E5089; eight more hex
  // digits follow.
  EXPECT_EQ(zebImageToHash(&One), "__0A1A0A0D474E5089" "51685A96");
  // A second block (low 1, high 2: index 1 gives 0 + 3) and three bytes that
  // make no whole block.
  const TZebGraphic Two =
      TZebGraphic::FromFile(TZebGraphicKind::PNG, kPngSignature + std::string("\1\0\0\0\2\0\0\0xyz", 11));
  // Tracing the second block: the low word 474E5089 + 1 = 474E508A and the high word 0A1A0A0D + 2
  // = 0A1A0A0F, while the last eight digits move from ...96 to ...99.
  EXPECT_EQ(zebImageToHash(&Two), "__0A1A0A0F474E508A" "51685A99");
  // Bitmaps hash their size and pixels.
  const TZebGraphic A = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4)), B = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4)),
                    C = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 5));
  // Two separately built bitmaps with equal pixels hash alike, and changing one corner from 4 to 5
  // changes the hash.
  EXPECT_EQ(zebImageToHash(&A), zebImageToHash(&B));
  EXPECT_NE(zebImageToHash(&A), zebImageToHash(&C));
}

TEST(CacheImages, PngTransparencyFollowsTheOption) {
  constexpr uint32_t F = 0xFF00FF, R = 0xFF0000, G = 0x00FF00, K = 0x000000, W = 0xFFFFFF;
  struct TCase {
    const char* What;
    TZebBitmap Bitmap;
    TZebTransparentOption Option;
    // An int, so that -1 can mean "none" without clashing with any 24-bit colour, black (0)
    // included.
    int TransparentColor;  // -1: none
  };
  // The auto cases fix the choice: a fuchsia corner wins, otherwise the colour of most corners;
  // with all four different, or in a two-two tie, the top-left corner's colour is chosen.
  const TCase Cases[] = {
      {"none", Cornered(F, R, G, K), toNone, -1},
      {"fuchsia", Cornered(R, R, R, R), toFuchsia, static_cast<int>(F)},
      {"auto, a fuchsia corner", Cornered(R, R, R, F), toAuto, static_cast<int>(F)},
      {"auto, most corners", Cornered(R, G, G, K), toAuto, static_cast<int>(G)},
      {"auto, all different", Cornered(W, R, G, K), toAuto, static_cast<int>(W)},
      {"auto, a tie", Cornered(K, G, G, K), toAuto, static_cast<int>(K)},
  };
  // The process id keeps test processes that run at once apart; every case overwrites this one
  // file.
  const std::string File = ::testing::TempDir() + "zeb_png_" + std::to_string(::getpid()) + ".png";
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    zebCreateCachePNGImage(File, TZebGraphic::FromBitmap(C.Bitmap), C.Option);
    const TZebBitmap Read = DecodePNG(ReadBytes(File));
    ASSERT_EQ(Read.Width(), 3);
    ASSERT_EQ(Read.Height(), 2);
    for (int Y = 0; Y < 2; ++Y)
      for (int X = 0; X < 3; ++X) {
        const TZebRGBA P = C.Bitmap.Pixel(X, Y);
        // A pixel should be clear only when its RGB equals the case's colour; with -1 nothing
        // matches, so every pixel must stay opaque.
        const bool Clear = static_cast<int>(P.RGB()) == C.TransparentColor;
        EXPECT_EQ(Read.Pixel(X, Y).A, Clear ? 0 : 255) << X << "," << Y;
        if (!Clear) {
          // PNG is lossless, so an opaque pixel must come back with exactly its RGB.
          EXPECT_EQ(Read.Pixel(X, Y).RGB(), P.RGB()) << X << "," << Y;
        }
      }
  }
  // A PNG file is written as it is; other files go through their pixels.
  const std::string Png = ZebEncodePNG(Cornered(R, G, W, K));
  zebCreateCachePNGImage(File, TZebGraphic::FromFile(TZebGraphicKind::PNG, Png), toAuto);
  // A PNG-kind graphic is copied byte for byte, so the toAuto option leaves it unchanged.
  EXPECT_EQ(ReadBytes(File), Png);
  const TZebBitmap Photo = Cornered(F, R, G, K);
  zebCreateCachePNGImage(File, TZebGraphic::FromFile(TZebGraphicKind::JPEG, ZebEncodeJPEG(Photo, 100)), toFuchsia);
  const TZebBitmap FromJpeg = DecodePNG(ReadBytes(File));
  // JPEG is lossy, so only the size of the converted picture is checked, not its pixels.
  EXPECT_EQ(FromJpeg.Width(), 3);
  EXPECT_EQ(FromJpeg.Height(), 2);
  // Failure is reported by the EImageError exception; here the bytes of a GIF-kind graphic are
  // only a header.
  EXPECT_THROW(zebCreateCachePNGImage(File, TZebGraphic::FromFile(TZebGraphicKind::GIF, "GIF89a...."), toNone),
               EImageError);
  std::remove(File.c_str());
}

class CacheImagesServer : public ::testing::Test {
 protected:
  // Server is a member of the fixture, so it is already constructed when SetUp resets the test
  // application.
  void SetUp() override { ResetTestApp(); }
  std::string Res() { return Server.Module().GetGlobalResourceCachePath(); }
  // Res() is the folder on disk and ResURL() the URL prefix for the same files; each case checks
  // the output path against one and the URL against the other.
  std::string ResURL() { return "cache/" + Server.Module().ProcessCacheName() + "/res/"; }
  TTestServer Server;
};

TEST_F(CacheImagesServer, EachKindIsWrittenWithItsExtension) {
  const std::string Png = ZebEncodePNG(Cornered(1, 2, 3, 4));
  const std::string Icon("\0\0\1\0\1\0rest", 10);
  struct TCase {
    TZebGraphic Image;
    bool AsJPEG;
    const char* Extension;
    std::string Bytes;  // empty: only the file's signature is checked
    std::string Signature;
  };
  const TCase Cases[] = {
      {TZebGraphic::FromFile(TZebGraphicKind::PNG, Png), false, "png", Png, ""},
      {TZebGraphic::FromFile(TZebGraphicKind::Icon, Icon), false, "ico", Icon, ""},
      {TZebGraphic::FromFile(TZebGraphicKind::GIF, "GIF89a-gif"), true, "gif", "GIF89a-gif", ""},
      {TZebGraphic::FromFile(TZebGraphicKind::JPEG, "\xFF\xD8\xFF-jpg"), false, "jpg", "\xFF\xD8\xFF-jpg", ""},
      {TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4)), false, "png", "", kPngSignature},
      {TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4)), true, "jpg", "", "\xFF\xD8\xFF"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Extension);
    // Name is both input and output: the call replaces the base name with the full path, which is
    // why Base keeps a copy.
    std::string Name = std::string("pic_") + C.Extension + (C.AsJPEG ? "_j" : "");
    const std::string Base = Name;
    std::string URL;
    zebCreateImageURL(true, &C.Image, Name, URL, toNone, C.AsJPEG);
    EXPECT_EQ(URL, ResURL() + Base + "." + C.Extension);
    EXPECT_EQ(Name, Res() + Base + "." + C.Extension);
    const std::string Written = ReadBytes(Name);
    if (!C.Bytes.empty()) {
      EXPECT_EQ(Written, C.Bytes);
    } else {
      // rfind(..., 0) == 0 tests that Written starts with the signature.
      EXPECT_EQ(Written.rfind(C.Signature, 0), 0u);
    }
    // Served as a file under its URL.
    const TReply Served = HttpGet(Server.Port(), "/" + URL);
    EXPECT_EQ(Served.Status, 200);
    EXPECT_EQ(Served.Body, Written);
  }
  // Nothing to show: no URL, no file.
  std::string Name = "nothing", URL = "old";
  zebCreateImageURL(true, nullptr, Name, URL);
  EXPECT_TRUE(URL.empty());
  const TZebGraphic Empty;
  zebCreateImageURL(true, &Empty, Name, URL);
  EXPECT_TRUE(URL.empty());
  EXPECT_FALSE(fs::exists(Res() + "nothing.png"));
  // A name is a file name, never a path.
  Name = "../escape";
  const TZebGraphic Picture = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4));
  // A name that climbs out of the folder makes the call throw instead of writing anywhere.
  EXPECT_THROW(zebCreateImageURL(true, &Picture, Name, URL), std::runtime_error);
}

TEST_F(CacheImagesServer, EqualPicturesShareOneFileWrittenOnce) {
  const TZebGraphic First = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4));
  const TZebGraphic Same = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4));
  const TZebGraphic Other = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 5));
  std::string File1, URL1, File2, URL2, File3, URL3;
  zebImageToHashURL(true, &First, File1, URL1);
  ASSERT_FALSE(URL1.empty());
  // The URL begins with the content hash and "_"; what follows depends on the transparency option,
  // as the toAuto call below shows.
  EXPECT_EQ(URL1.rfind(ResURL() + zebImageToHash(&First) + "_", 0), 0u) << URL1;
  // The file is final: a second call finds it and writes nothing.
  std::ofstream(File1, std::ios::binary | std::ios::trunc) << "kept";
  zebImageToHashURL(true, &Same, File2, URL2);
  EXPECT_EQ(URL2, URL1);
  EXPECT_EQ(File2, File1);
  EXPECT_EQ(ReadBytes(File1), "kept");
  zebImageToHashURL(true, &Other, File3, URL3);
  EXPECT_NE(URL3, URL1);
  // The transparency made into a bitmap's PNG is part of its name.
  std::string FileT, URLT;
  zebImageToHashURL(true, &First, FileT, URLT, toAuto);
  EXPECT_NE(URLT, URL1);

  // Threads asking for one new picture at once get one URL and one whole file.
  const TZebGraphic Big = TZebGraphic::FromBitmap(TZebBitmap(300, 300, TZebRGBA::FromRGB(0x123456)));
  std::vector<std::future<std::string>> Calls;
  for (int I = 0; I < 6; ++I)
    Calls.push_back(std::async(std::launch::async, [&] {
      SetZebServerInstance(&Server.Module());
      std::string File, URL;
      zebImageToURL(true, &Big, File, URL);
      return URL;
    }));
  std::set<std::string> URLs;
  for (auto& Call : Calls) URLs.insert(Call.get());
  ASSERT_EQ(URLs.size(), 1u);
  // The path on disk is Res() plus the part of the URL after the ResURL() prefix.
  const std::string Path = Res() + URLs.begin()->substr(ResURL().size());
  EXPECT_EQ(DecodePNG(ReadBytes(Path)).Width(), 300);
  // A file that is complete, not listed in GlobalFileList, with no ".part" file left behind in the
  // folder.
  EXPECT_FALSE(Server.Module().GlobalFileList().IsListed(Path));
  for (const auto& Entry : fs::directory_iterator(Res()))
    EXPECT_EQ(Entry.path().filename().string().find(".part"), std::string::npos) << Entry.path();
}

TEST_F(CacheImagesServer, SessionPicturesGoToTheSessionsFolder) {
  TBrowser Browser(Server);
  Browser.Open();
  TZebGUISession* Session = Server.FindSession(Browser.Id);
  ASSERT_NE(Session, nullptr);
  const TZebGraphic Picture = TZebGraphic::FromBitmap(Cornered(1, 2, 3, 4));
  TZebThreadVarRecord Saved;
  // The calls between the two SetThreadScope calls act for this session; Saved holds the previous
  // scope so the second call can restore it.
  SetThreadScope(Session, Saved);
  std::string File1, URL1, File2, URL2, Hashed, HashedURL;
  // With false the file goes to the session's folder; equal pictures still get different random
  // names unless the sixth argument asks for a hashed name.
  zebImageToURL(false, &Picture, File1, URL1);
  zebImageToURL(false, &Picture, File2, URL2);
  zebImageToURL(false, &Picture, Hashed, HashedURL, toNone, true);
  SetThreadScope(Saved);
  const std::string Prefix = "/cache/" + Server.Module().ProcessCacheName() + "/" + Browser.Id + "/";
  for (const std::string& URL : {URL1, URL2, HashedURL}) EXPECT_EQ(URL.rfind(Prefix, 0), 0u) << URL;
  EXPECT_NE(URL1, URL2);  // random names
  EXPECT_EQ(File1.rfind(Session->LocalCacheFolder(), 0), 0u) << File1;
  // The hashed name starts right after the session prefix, at index Prefix.size().
  EXPECT_EQ(HashedURL.find(zebImageToHash(&Picture)), Prefix.size());
  const TReply Served = HttpGet(Server.Port(), URL1);
  EXPECT_EQ(Served.Status, 200);
  EXPECT_EQ(Served.Body, ReadBytes(File1));

  const TZebGraphic Icon = TZebGraphic::FromFile(TZebGraphicKind::Icon, std::string("\0\0\1\0\1\0", 6));
  // Even for a session, an icon goes to the shared resource folder under a "__" hash name with the
  // ".ico" extension.
  const std::string IconURL = zebIconToURL(&Icon);
  EXPECT_EQ(IconURL.rfind(ResURL() + "__", 0), 0u) << IconURL;
  EXPECT_EQ(IconURL.substr(IconURL.size() - 4), ".ico");
}

TEST_F(CacheImagesServer, EraseJobsReachTheCacheEraser) {
  TZebGUIServerModule& M = Server.Module();
  const std::string File = Res() + "old.png", Folder = Res() + "old_folder/";
  fs::create_directories(Folder + "inner");
  std::ofstream(File) << "x";
  std::ofstream(Folder + "inner/a.txt") << "x";
  EXPECT_TRUE(M.AddFileEraseJob(File));
  EXPECT_TRUE(M.AddFolderEraseJob(Folder));
  // Erase jobs run in the background, so the test polls for up to 10 seconds until both paths are
  // gone.
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(File) && !fs::exists(Folder); }, 10s));

  // An ended session's folder, by id; never a live session's, nor a path.
  const std::string Ended = "AbCdEfGhJk0123ABCD";
  fs::create_directories(M.GetGlobalCachePath() + Ended);
  std::ofstream(M.GetGlobalCachePath() + Ended + "/f.txt") << "x";
  EXPECT_TRUE(M.AddSessionEraseJob(Ended));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(M.GetGlobalCachePath() + Ended); }, 10s));
  TBrowser Browser(Server);
  Browser.Open();
  // A session makes its folder when it first puts something in it; here it has one.
  fs::create_directories(M.GetGlobalCachePath() + Browser.Id);
  // The folder of a live session is refused, and the check below shows it is left in place.
  EXPECT_FALSE(M.AddSessionEraseJob(Browser.Id));
  EXPECT_TRUE(fs::exists(M.GetGlobalCachePath() + Browser.Id));
  // An empty id, a blank one, a path and "res" are all refused; the last check shows the resource
  // folder survived.
  for (const char* Bad : {"", "  ", "../../etc", "res"}) EXPECT_FALSE(M.AddSessionEraseJob(Bad)) << Bad;
  EXPECT_FALSE(M.AddFileEraseJob(" "));
  EXPECT_TRUE(fs::is_directory(Res()));
}

}  // namespace
}  // namespace zeb::test
