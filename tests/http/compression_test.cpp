/*
 * Tests TZebHTTPCompression: choosing gzip or deflate from Accept-Encoding, mapping levels to
 * zlib, compressing text and files, and keeping traffic totals. Output is checked by inflating it
 * back with the test Inflate helper. HandleCompression tests check when a response's text is moved
 * into a compressed stream and when the response is left alone. File tests write into a
 * TempFolder, then check that a compressed copy is reused until the file changes and that parallel
 * requests receive the same bytes. The last tests read and set the compression and server-limit
 * settings by property name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "http/compression.h"
#include "http/compression_response.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "support/inflate.h"

namespace zeb {
namespace {

using zeb::test::Inflate;

namespace fs = std::filesystem;

// The fixed seed makes every call with the same size return the same text. The file tests rely on
// this when they build the text twice and compare.
std::string SampleText(std::size_t size) {
  std::string text;
  std::mt19937 rng(42);
  const char* words[] = {"Ext.define(", "function ", "return ", "this.", "var ", "{", "}", ";\n"};
  while (text.size() < size) text += words[rng() % 8];
  text.resize(size);
  return text;
}

class TempFolder {
 public:
  TempFolder() {
    // The pid plus the object's address keeps TempFolders apart, both across processes and within
    // one process.
    Path = fs::temp_directory_path() / ("zeb_compression_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(Path);
  }
  ~TempFolder() { fs::remove_all(Path); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // Binary mode writes the bytes unchanged. The full path is returned for use as a file name.
    std::ofstream(Path / name, std::ios::binary) << bytes;
    return (Path / name).string();
  }
  fs::path Path;
};

// Matching is case-insensitive. "gzip" anywhere in the header selects gzip, and "deflate" alone
// still compresses without gzip. An empty header or "br" alone disables compression.
TEST(CompressionEncoding, ChoiceFromAcceptEncoding) {
  struct Case {
    const char* header;
    bool useGzip;
    bool compress;
  } cases[] = {
      {"deflate, gzip", true, true}, {"deflate", false, true},   {"", false, false},
      {"GZIP", true, true},         {"br", false, false},       {"gzip;q=1.0, br", true, true},
      {"Deflate", false, true},
  };
  for (const auto& c : cases) {
    const auto flags = TZebHTTPCompression::InitCompress(c.header);
    EXPECT_EQ(flags.UseGzip, c.useGzip) << c.header;
    EXPECT_EQ(flags.Compress, c.compress) << c.header;
  }
}

TEST(CompressionEncoding, LevelsMapToZlib) {
  EXPECT_EQ(ZebZlibLevel(zcNone), 0);
  EXPECT_EQ(ZebZlibLevel(zcFastest), 1);
  // zcDefault maps to -1, zlib's value for its default level.
  EXPECT_EQ(ZebZlibLevel(zcDefault), -1);
  EXPECT_EQ(ZebZlibLevel(zcMax), 9);
  EXPECT_EQ(ZebZlibLevel(zcLevel1), 1);
  EXPECT_EQ(ZebZlibLevel(zcLevel5), 5);
  EXPECT_EQ(ZebZlibLevel(zcLevel9), 9);
}

TEST(CompressionText, GzipAndDeflateRoundTrip) {
  // Larger than the 64 KiB output buffer, so the buffer is drained several times.
  const std::string text = SampleText(300000);
  for (bool gzip : {true, false}) {
    TZebHTTPCompression compression;
    std::string encoding;
    auto stream = compression.CompressText(TZebHTTPCompression::InitCompress(gzip ? "gzip" : "deflate"),
                                           text, encoding);
    EXPECT_EQ(encoding, gzip ? "gzip" : "deflate");
    const std::string& bytes = stream->Data();
    ASSERT_GE(bytes.size(), 2u);
    if (gzip) {
      // 0x1f 0x8b are the gzip magic bytes.
      EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
      EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);
    } else {
      EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);  // zlib wrapper
    }
    EXPECT_EQ(Inflate(bytes, gzip), text);
    // TotalIn counts the input bytes and TotalOut counts the compressed bytes written.
    EXPECT_EQ(compression.TotalIn(), text.size());
    EXPECT_EQ(compression.TotalOut(), bytes.size());
  }
}

TEST(CompressionText, EmptyInputRoundTrips) {
  TZebHTTPCompression compression;
  std::string encoding;
  // Both flags are set, as InitCompress("gzip") would set them. Even empty input must give a gzip
  // stream that inflates to "".
  auto stream = compression.CompressText({true, true}, "", encoding);
  EXPECT_EQ(encoding, "gzip");
  EXPECT_EQ(Inflate(stream->Data(), true), "");
}

TEST(CompressionText, NoCompressionCopiesAndCounts) {
  TZebHTTPCompression compression;
  compression.Level = zcNone;
  // The preset value shows that zcNone overwrites the encoding with "".
  std::string encoding = "stale";
  auto stream = compression.CompressText({true, true}, "abcdef", encoding);
  EXPECT_EQ(encoding, "");
  EXPECT_EQ(stream->Data(), "abcdef");
  EXPECT_EQ(compression.TotalIn(), 6u);
  EXPECT_EQ(compression.TotalOut(), 6u);
  // Equal in and out totals give an average of 0.
  EXPECT_DOUBLE_EQ(compression.AvgCompression(), 0.0);
}

TEST(CompressionTotals, AverageFollowsTotals) {
  TZebHTTPCompression compression;
  EXPECT_DOUBLE_EQ(compression.AvgCompression(), 0.0);
  compression.AddTraffic(10000, 2500);
  double avg = -1;
  compression.SetAvgCompression(avg);
  // 1 - 2500 / 10000 = 0.75.
  EXPECT_DOUBLE_EQ(avg, 0.75);
  compression.AddExtraBytes(10000);  // uncompressed bytes lower the rate
  // AddExtraBytes adds 10000 to both totals, giving 1 - 12500 / 20000 = 0.375.
  EXPECT_DOUBLE_EQ(compression.AvgCompression(), 1.0 - 12500.0 / 20000.0);
}

THttpRequestInfo RequestWith(const std::string& acceptEncoding) {
  THttpRequestInfo request;
  request.AcceptEncoding = acceptEncoding;
  return request;
}

TEST(HandleCompressionTest, ThresholdCountsCharactersNotBytes) {
  // "é" is two bytes: 512 characters are 1024 bytes and still stay as text.
  std::string at512, at513;
  for (int i = 0; i < 512; ++i) at512 += "\xC3\xA9";
  // One more character makes 513 characters, just past the default MinTextSize of 512.
  at513 = at512 + "x";
  {
    TZebHTTPCompression compression;
    THttpResponseInfo response;
    response.ContentText = at512;
    HandleCompression(compression, "utf-8", RequestWith("gzip"), response);
    EXPECT_EQ(response.ContentText, at512);
    EXPECT_FALSE(response.ContentStream);
    EXPECT_EQ(response.ContentEncoding, "");
    EXPECT_EQ(compression.TotalIn(), 512u);  // characters, both totals
    EXPECT_EQ(compression.TotalOut(), 512u);
  }
  {
    TZebHTTPCompression compression;
    THttpResponseInfo response;
    response.ContentText = at513;
    HandleCompression(compression, "utf-8", RequestWith("deflate, gzip"), response);
    // When compressed, the text is cleared, the content moves to the stream, and ContentLength is
    // set to the stream's size.
    EXPECT_TRUE(response.ContentText.empty());
    ASSERT_TRUE(response.ContentStream);
    EXPECT_EQ(response.ContentEncoding, "gzip");
    EXPECT_EQ(response.ContentLength, response.ContentStream->Size());
    EXPECT_EQ(Inflate(response.ContentStream->ReadAll(), true), at513);
  }
}

// Even with zcNone, text above the threshold is moved into a stream. Its length is the original
// 2000 and no encoding is set.
TEST(HandleCompressionTest, LevelNoneStillUsesStreamWithoutEncoding) {
  TZebHTTPCompression compression;
  compression.Level = zcNone;
  THttpResponseInfo response;
  response.ContentText = SampleText(2000);
  HandleCompression(compression, "utf-8", RequestWith("gzip"), response);
  ASSERT_TRUE(response.ContentStream);
  EXPECT_EQ(response.ContentEncoding, "");
  EXPECT_EQ(response.ContentLength, 2000);
  EXPECT_EQ(compression.TotalIn(), 2000u);
  EXPECT_EQ(compression.TotalOut(), 2000u);
}

TEST(HandleCompressionTest, LeavesResponseAloneWhenNotAllowed) {
  struct Case {
    const char* name;
    bool enabled;
    bool responseText;
    const char* acceptEncoding;
  } cases[] = {
      {"no header", true, true, ""},
      {"disabled", false, true, "gzip"},
      {"coResponseText off", true, false, "gzip"},
  };
  // Any one of these conditions keeps the text as it is. The totals then stay at 0, since nothing
  // is counted.
  for (const auto& c : cases) {
    TZebHTTPCompression compression;
    compression.Enabled = c.enabled;
    if (!c.responseText) compression.Options.Exclude(coResponseText);
    THttpResponseInfo response;
    response.ContentText = SampleText(5000);
    HandleCompression(compression, "utf-8", RequestWith(c.acceptEncoding), response);
    EXPECT_EQ(response.ContentText.size(), 5000u) << c.name;
    EXPECT_FALSE(response.ContentStream) << c.name;
    EXPECT_EQ(compression.TotalIn(), 0u) << c.name;
  }
}

TEST(HandleCompressionTest, ExistingStreamIsNotTouched) {
  TZebHTTPCompression compression;
  THttpResponseInfo response;
  response.ContentStream = std::make_unique<TMemoryStream>(SampleText(4000));
  // A response that already carries a stream keeps it unchanged and gets no encoding.
  HandleCompression(compression, "utf-8", RequestWith("gzip"), response);
  EXPECT_EQ(response.ContentEncoding, "");
  EXPECT_EQ(response.ContentStream->Size(), 4000);
}

TEST(CompressionFiles, TextFilesOnlyCompressesCssButNotPng) {
  TempFolder folder;
  const std::string css = folder.Write("site.css", SampleText(20000));
  const std::string png = folder.Write("logo.png", SampleText(20000));
  TZebHTTPCompression compression;
  const auto flags = TZebHTTPCompression::InitCompress("gzip, deflate");
  std::string encoding;
  // coTextFilesOnly is in the default options. For that reason the CSS file is compressed, while
  // the PNG comes back as the plain file stream with no encoding.
  auto cssStream = compression.CompressFileStream(flags, css, false, encoding, "text/css");
  EXPECT_EQ(encoding, "gzip");
  EXPECT_EQ(Inflate(cssStream->ReadAll(), true), SampleText(20000));
  auto pngStream = compression.CompressFileStream(flags, png, false, encoding, "image/x-png");
  EXPECT_EQ(encoding, "");
  EXPECT_EQ(pngStream->Size(), 20000);
  EXPECT_NE(dynamic_cast<TFileStream*>(pngStream.get()), nullptr);
  // Without the option the PNG is compressed too; dontCompress always wins.
  compression.Options.Exclude(coTextFilesOnly);
  compression.CompressFileStream(flags, png, false, encoding, "image/x-png");
  EXPECT_EQ(encoding, "gzip");
  // Passing true for the third argument suppresses compression even for CSS and with the option
  // removed.
  compression.CompressFileStream(flags, css, true, encoding, "text/css");
  EXPECT_EQ(encoding, "");
}

TEST(CompressionFiles, CompressedCopyIsReusedUntilTheFileChanges) {
  TempFolder folder;
  const std::string text1 = SampleText(50000);
  const std::string path = folder.Write("app.js", text1);
  TZebHTTPCompression compression;
  const auto flags = TZebHTTPCompression::InitCompress("gzip");
  std::string encoding;
  const std::string first = compression.CompressFileStream(flags, path, false, encoding, "text/javascript")->ReadAll();
  const std::string second = compression.CompressFileStream(flags, path, false, encoding, "text/javascript")->ReadAll();
  EXPECT_EQ(first, second);
  // Two replies of 50000 bytes count 100000, even though the second is served from the stored
  // copy.
  EXPECT_EQ(compression.TotalIn(), 100000u);  // every reply is counted
  // Same size, new content and a new modification time: compressed again.
  std::string text2 = text1;
  // Flipping one character keeps the size the same. Moving the modification time five seconds
  // forward then makes the file count as changed.
  text2[100] = text2[100] == 'a' ? 'b' : 'a';
  folder.Write("app.js", text2);
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(Inflate(compression.CompressFileStream(flags, path, false, encoding, "text/javascript")->ReadAll(), true),
            text2);
  // deflate is its own entry
  const auto deflate = TZebHTTPCompression::InitCompress("deflate");
  EXPECT_EQ(Inflate(compression.CompressFileStream(deflate, path, false, encoding, "text/javascript")->ReadAll(), false),
            text2);
  EXPECT_EQ(encoding, "deflate");
}

TEST(CompressionFiles, MissingFileThrows) {
  TZebHTTPCompression compression;
  std::string encoding;
  // A missing file throws whether or not compression is requested.
  EXPECT_ANY_THROW(compression.CompressFileStream({true, true}, "/nonexistent/x.js", false, encoding, "text/javascript"));
  EXPECT_ANY_THROW(compression.CompressFileStream({false, false}, "/nonexistent/x.js", false, encoding, "text/javascript"));
}

TEST(CompressionFiles, ParallelRequestsGetIdenticalBytes) {
  TempFolder folder;
  const std::string text = SampleText(200000);
  const std::string path = folder.Write("big.js", text);
  TZebHTTPCompression compression;
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  // Four threads ask for the same uncompressed file at once. Each must receive a complete gzip
  // stream of the same text.
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      std::string encoding;
      results[i] = compression.CompressFileStream({true, true}, path, false, encoding, "text/javascript")->ReadAll();
    });
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(Inflate(r, true), text);
}

}  // namespace
}  // namespace zeb

#include "http/server_limits.h"
#include "http/server_stats.h"
#include "platform/critical_section.h"

namespace zeb {
namespace {

TEST(PublishedGroups, CompressionSettingsByName) {
  TZebHTTPCompression compression;
  // Defaults read by name: zcMax, both options, 512 and True. Below, values are set from their
  // text names, and an unknown level name throws.
  EXPECT_EQ(GetPropertyText(compression, "Level"), "zcMax");
  EXPECT_EQ(GetPropertyText(compression, "Options"), "[coResponseText, coTextFilesOnly]");
  EXPECT_EQ(GetPropertyText(compression, "MinTextSize"), "512");
  EXPECT_EQ(GetPropertyText(compression, "Enabled"), "True");
  SetPropertyText(compression, "Level", "zcLevel5");
  SetPropertyText(compression, "Options", "[coResponseText]");
  SetPropertyText(compression, "MinTextSize", "100");
  SetPropertyText(compression, "Enabled", "False");
  EXPECT_EQ(compression.Level, zcLevel5);
  EXPECT_TRUE(compression.Options.Contains(coResponseText));
  EXPECT_FALSE(compression.Options.Contains(coTextFilesOnly));
  EXPECT_EQ(compression.MinTextSize, 100);
  EXPECT_FALSE(compression.Enabled);
  EXPECT_ANY_THROW(SetPropertyText(compression, "Level", "zcTurbo"));

  // Assign copies the settings, not the running totals.
  compression.AddTraffic(100, 50);
  // Assign copies Level, MinTextSize and the other settings, but not the traffic added just
  // before, so the copy's TotalIn stays 0.
  TZebHTTPCompression copy;
  copy.Assign(compression);
  EXPECT_EQ(copy.Level, zcLevel5);
  EXPECT_EQ(copy.MinTextSize, 100);
  EXPECT_EQ(copy.TotalIn(), 0u);
}

TEST(PublishedGroups, ServerLimitsByName) {
  TZebCriticalSection lock;
  TZebGUIServerStats stats;
  TZebGUIServerLimits limits(stats, nullptr, lock);
  SetPropertyText(limits, "MaxSessions", "2");
  SetPropertyText(limits, "SessionRestrict", "srOnePerIP");
  SetPropertyText(limits, "AntiFloodPerIP", "2000");
  EXPECT_EQ(limits.MaxSessions, 2);
  EXPECT_EQ(limits.SessionRestrict, srOnePerIP);
  EXPECT_EQ(limits.AntiFloodPerIP, 2000);
  // MaxRequests was not set, so it still reads its default of "50".
  EXPECT_EQ(GetPropertyText(limits, "MaxRequests"), "50");
  EXPECT_EQ(GetPropertyText(limits, "SessionRestrict"), "srOnePerIP");
}

}  // namespace
}  // namespace zeb
