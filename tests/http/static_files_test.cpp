// Static files served by a real listener on a loopback port: the file server
// is driven by the transport's request callback, as the router does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "http/compression.h"
#include "http/server_stats.h"
#include "http/static_files.h"
#include "platform/http_server.h"
#include "platform/http_util.h"
#include "server/mime_table.h"
#include "support/inflate.h"
#include "transport/test_client.h"

namespace zeb {
namespace {

using zeb::test::Inflate;

namespace fs = std::filesystem;
using test::TClientResponse;
using test::TTestClient;

std::string Pattern(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) text += "line " + std::to_string(i) + " of the script;\n";
  text.resize(size);
  return text;
}

const std::string kSecret = "TOPSECRET-content";

// A server folder laid out like the real one, next to a folder that must
// never be reachable.
class StaticFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Base = fs::temp_directory_path() / ("zeb_static_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Base);
    Root = (Base / "root").string() + "/";
    Write("outside/secret.txt", kSecret, Base);
    Write("ext-6.2.0/build/ext-all.js", Pattern(40000));
    Write("ext-6.2.0/build/logo.png", Pattern(5000));
    Write("zeb-1.90.0.1541/zeb.css", "body{}");
    Write("pack/theme.css", ".x{}");
    Write("files/report.pdf", Pattern(3000));
    Write("files/notes.txt", "notes");
    Write("temp/t.txt", "temp file");
    Write("cache/app_exe/SESSION1/$$$/download.txt", Pattern(1000));
    Write("cache/app_exe/SESSION1/$z$z$z/pic.png", Pattern(300));
    Write("cache/app_exe/res/offline.appcache", "CACHE MANIFEST\n");
    Write("secret_in_root.txt", "root text");
    Write("app.exe", "MZ");
    Write("lib.dll", "MZ");
    Write("sub/other.dll", "MZ");
    Write("libfoo.so", "ELF");
    Write("libfoo.so.1", "ELF");
    Write("data.json", "{}");
    Write("sub/data.json", "{\"a\":1}");
    Write("zebserver", "ELF");
    Write("log/zebserver/A2026-01-01.log", "log line");
    Write("records/r1.urc", "record");
    Write("records/r1.txt", "record");
    Write("index.html", "<html></html>");
    Write("plugin.so.js", "var so;");
    fs::create_symlink(Base / "outside" / "secret.txt", fs::path(Root) / "files" / "escape.txt");
    fs::create_symlink(fs::path(Root) / "secret_in_root.txt", fs::path(Root) / "files" / "sideways.txt");
    fs::create_symlink(fs::path(Root) / "files" / "notes.txt", fs::path(Root) / "files" / "alias.txt");

    Mime.AddFrameworkTypes();
    Settings.ServerRoot = Root;
    Settings.StartPath = Root;
    Settings.ExecutableFile = Root + "zebserver";
    Settings.ExtPath = Root + "ext-6.2.0/";
    Settings.ExtJSVersion = "6.2.0";
    Settings.ZebPath = Root + "zeb-1.90.0.1541/";
    Settings.ZebVersion = "1.90.0.1541";
    Settings.PackagesPath = Root + "pack/";
    Settings.ThemeVersion = "6.2.0-1.0";
    Settings.TempFolderPath = Root + "temp/";
    Settings.FilesFolderPath = Root + "files/";
    Settings.RecordsPath = Root + "records/";
    Settings.LogPath = Root + "log/";
  }

  void TearDown() override {
    if (Server) Server->Stop();
    fs::remove_all(Base);
  }

  std::string Write(const std::string& relative, const std::string& bytes, fs::path base = {}) {
    const fs::path path = (base.empty() ? fs::path(Root) : base) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::string Read(const std::string& relative) {
    std::ifstream in(fs::path(Root) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void Start() {
    Files = std::make_unique<TZebFileServer>(Settings, Mime, Compression, &Stats,
                                             [this](const std::string& category, const std::string& message) {
                                               std::lock_guard<std::mutex> guard(LogLock);
                                               Logs.push_back(category + " " + message);
                                             });
    Server = std::make_unique<THttpServer>();
    Server->Bindings = {THttpBinding{"127.0.0.1", 0, false, false}};
    Server->OnCommandGet = [this](THttpContext&, THttpRequestInfo& request, THttpResponseInfo& response) {
      Files->HandleFileRequest(request, response);
    };
    Server->Start();
    Port = Server->BoundPorts().at(0);
  }

  TClientResponse Get(const std::string& target, const std::vector<std::string>& headers = {}) {
    if (!Server) Start();
    TTestClient client(Port);
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& h : headers) request += h + "\r\n";
    client.Send(request + "\r\n");
    return client.ReadResponse();
  }

  bool Logged(const std::string& part) {
    std::lock_guard<std::mutex> guard(LogLock);
    for (const auto& line : Logs)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::string LastModifiedOf(const std::string& relative) {
    struct stat st {};
    ::stat((Root + relative).c_str(), &st);
    return HttpFormatDate(st.st_mtime);
  }

  fs::path Base;
  std::string Root;
  TZebMimeTable Mime;
  TZebHTTPCompression Compression;
  TZebGUIServerStats Stats{&Compression};
  TZebFileServerSettings Settings;
  std::unique_ptr<TZebFileServer> Files;
  std::unique_ptr<THttpServer> Server;
  uint16_t Port = 0;
  std::mutex LogLock;
  std::vector<std::string> Logs;
};

TEST_F(StaticFilesTest, ServesFilesUnderEachSignature) {
  struct Case {
    const char* target;
    const char* file;
    const char* contentType;
  } cases[] = {
      {"/ext-6.2.0/build/ext-all.js", "ext-6.2.0/build/ext-all.js", "text/javascript; charset=utf-8"},
      {"/EXT-6.2.0/build/ext-all.js", "ext-6.2.0/build/ext-all.js", "text/javascript; charset=utf-8"},
      {"/zeb-1.90.0.1541/zeb.css", "zeb-1.90.0.1541/zeb.css", "text/css; charset=utf-8"},
      {"/zebpackages-6.2.0-1.0/theme.css", "pack/theme.css", "text/css; charset=utf-8"},
      {"/files/report.pdf", "files/report.pdf", "application/pdf"},
      {"/files/alias.txt", "files/notes.txt", "text/plain; charset=utf-8"},  // a link that stays inside
      {"/temp/t.txt", "temp/t.txt", "text/plain; charset=utf-8"},
      {"/cache/app_exe/SESSION1/$z$z$z/pic.png", "cache/app_exe/SESSION1/$z$z$z/pic.png", "image/x-png"},
      {"/sub/data.json", "sub/data.json", "application/json"},
      {"/plugin.so.js", "plugin.so.js", "text/javascript; charset=utf-8"},
      {"/index.html", "index.html", "text/html; charset=utf-8"},
  };
  for (const auto& c : cases) {
    const auto r = Get(c.target);
    EXPECT_EQ(r.Status, 200) << c.target;
    EXPECT_EQ(r.Body, Read(c.file)) << c.target;
    EXPECT_EQ(r.Header("Content-Type"), c.contentType) << c.target;
    EXPECT_EQ(r.Header("Content-Encoding"), "") << c.target;
  }
  EXPECT_GT(Stats.BytesSent(), 40000u);
  EXPECT_GT(Stats.BytesReceived(), 100u);
}

TEST_F(StaticFilesTest, CachingHeadersOfOrdinaryFiles) {
  const auto r = Get("/ext-6.2.0/build/ext-all.js");
  ASSERT_EQ(r.Status, 200);
  EXPECT_EQ(r.Header("Last-Modified"), LastModifiedOf("ext-6.2.0/build/ext-all.js"));
  const auto expires = HttpParseDate(r.Header("Expires"));
  ASSERT_TRUE(expires.has_value());
  const auto inThirtyDays = std::time(nullptr) + 30 * 24 * 3600;
  EXPECT_NEAR(static_cast<double>(*expires), static_cast<double>(inThirtyDays), 120.0);
  EXPECT_FALSE(r.HasHeader("Cache-Control"));
  EXPECT_FALSE(r.HasHeader("Content-Disposition"));
  EXPECT_FALSE(r.HasHeader("ETag"));
}

TEST_F(StaticFilesTest, NoCacheFolderAndManifestAreNeverCached) {
  for (const char* target : {"/cache/app_exe/SESSION1/$z$z$z/pic.png", "/cache/app_exe/res/offline.appcache"}) {
    const auto r = Get(target);
    ASSERT_EQ(r.Status, 200) << target;
    EXPECT_EQ(r.Header("Cache-Control"), "max-age=0, no-cache, no-store, must-revalidate, proxy-revalidate");
    EXPECT_EQ(r.Header("Pragma"), "no-cache");
    EXPECT_FALSE(r.HasHeader("Expires")) << target;
  }
}

TEST_F(StaticFilesTest, CompressionFollowsAcceptEncoding) {
  const std::string js = Read("ext-6.2.0/build/ext-all.js");
  struct Case {
    const char* acceptEncoding;
    const char* encoding;
  } cases[] = {{"gzip", "gzip"}, {"deflate, gzip", "gzip"}, {"deflate", "deflate"}, {"br", ""}, {nullptr, ""}};
  for (const auto& c : cases) {
    std::vector<std::string> headers;
    if (c.acceptEncoding) headers.push_back(std::string("Accept-Encoding: ") + c.acceptEncoding);
    const auto r = Get("/ext-6.2.0/build/ext-all.js", headers);
    ASSERT_EQ(r.Status, 200);
    EXPECT_EQ(r.Header("Content-Encoding"), c.encoding) << (c.acceptEncoding ? c.acceptEncoding : "none");
    const std::string body = std::string(c.encoding).empty() ? r.Body : Inflate(r.Body, std::string(c.encoding) == "gzip");
    EXPECT_EQ(body, js);
    EXPECT_EQ(std::stoul(r.Header("Content-Length")), r.Body.size());
  }
  // coTextFilesOnly: the PNG goes out as it is.
  const auto png = Get("/ext-6.2.0/build/logo.png", {"Accept-Encoding: gzip"});
  EXPECT_EQ(png.Header("Content-Encoding"), "");
  EXPECT_EQ(png.Body, Read("ext-6.2.0/build/logo.png"));
  // Downloads are not compressed (soDontCompressDownloads).
  const auto download = Get("/cache/app_exe/SESSION1/$$$/download.txt", {"Accept-Encoding: gzip"});
  EXPECT_EQ(download.Header("Content-Encoding"), "");
  EXPECT_EQ(download.Body, Read("cache/app_exe/SESSION1/$$$/download.txt"));
}

TEST_F(StaticFilesTest, NotModifiedWithinTwoSeconds) {
  const std::string file = "ext-6.2.0/build/ext-all.js";
  const auto first = Get("/" + file);
  ASSERT_EQ(first.Status, 200);
  const std::string lastModified = first.Header("Last-Modified");
  const std::time_t modified = *HttpParseDate(lastModified);
  struct Case {
    std::string header;
    int status;
  } cases[] = {
      {lastModified, 304},
      {HttpFormatDate(modified + 1), 304},
      {HttpFormatDate(modified - 1), 304},
      {HttpFormatDate(modified + 3), 200},  // a newer copy is not current either
      {HttpFormatDate(modified - 3), 200},
      {"not a date", 200},
      {"", 200},
  };
  for (const auto& c : cases) {
    const auto r = Get("/" + file, {"If-Modified-Since: " + c.header});
    EXPECT_EQ(r.Status, c.status) << c.header;
    if (c.status == 304) {
      EXPECT_TRUE(r.Body.empty());
    }
  }
  // Manifests and downloads are always sent.
  const auto manifest = Get("/cache/app_exe/res/offline.appcache",
                            {"If-Modified-Since: " + LastModifiedOf("cache/app_exe/res/offline.appcache")});
  EXPECT_EQ(manifest.Status, 200);
  const auto download = Get("/cache/app_exe/SESSION1/$$$/download.txt",
                            {"If-Modified-Since: " + LastModifiedOf("cache/app_exe/SESSION1/$$$/download.txt")});
  EXPECT_EQ(download.Status, 200);
}

TEST_F(StaticFilesTest, StreamFilesAreAttachmentsWithRangeSupport) {
  const std::string file = Read("cache/app_exe/SESSION1/$$$/download.txt");
  ASSERT_EQ(file.size(), 1000u);
  const auto r = Get("/cache/app_exe/SESSION1/$$$/download.txt");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Header("Content-Disposition"), "attachment");
  EXPECT_EQ(r.Header("Accept-Ranges"), "bytes");
  EXPECT_EQ(r.Header("Cache-Control"), "max-age=0, no-cache, no-store, must-revalidate, proxy-revalidate");
  EXPECT_EQ(r.Header("Pragma"), "no-cache");
  EXPECT_FALSE(r.HasHeader("Expires"));
  const std::string etag = r.Header("ETag");
  ASSERT_EQ(etag.size(), 17u);
  EXPECT_EQ(etag.front(), '"');
  EXPECT_EQ(etag.back(), '"');
  EXPECT_EQ(r.Body, file);
}

TEST_F(StaticFilesTest, ByteRanges) {
  const std::string target = "/cache/app_exe/SESSION1/$$$/download.txt";
  const std::string file = Read("cache/app_exe/SESSION1/$$$/download.txt");
  struct Case {
    const char* range;
    int status;
    const char* contentRange;
    std::size_t start, length;
  } cases[] = {
      {"bytes=100-", 206, "bytes 100-999/1000", 100, 900},
      {"bytes=0-99", 206, "bytes 0-99/1000", 0, 100},
      {"bytes=990-5000", 206, "bytes 990-999/1000", 990, 10},  // end clipped to the file
      {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
      {"bytes=0-9,20-29", 206, "bytes 0-9/1000", 0, 10},       // first range only
      {"bytes=1000-", 416, "bytes */1000", 0, 0},              // starts beyond the file
      {"bytes=5000-6000", 416, "bytes */1000", 0, 0},
      {"bytes=50-20", 200, "", 0, 1000},                        // last before first: whole file
      {"bytes=abc-", 200, "", 0, 1000},
      {"bytes=-100", 200, "", 0, 1000},
      {"items=0-10", 200, "", 0, 1000},                         // unknown unit
  };
  for (const auto& c : cases) {
    const auto r = Get(target, {std::string("Range: ") + c.range});
    EXPECT_EQ(r.Status, c.status) << c.range;
    EXPECT_EQ(r.Header("Content-Range"), c.contentRange) << c.range;
    if (c.status == 416) {
      EXPECT_TRUE(r.Body.empty()) << c.range;
      continue;
    }
    EXPECT_EQ(r.Body, file.substr(c.start, c.length)) << c.range;
    EXPECT_EQ(std::stoul(r.Header("Content-Length")), c.length) << c.range;
  }
  EXPECT_TRUE(Logged("Range not satisfiable"));
}

TEST_F(StaticFilesTest, RangeOfAScriptIsServedFromTheFile) {
  const std::string js = Read("ext-6.2.0/build/ext-all.js");
  const auto r = Get("/ext-6.2.0/build/ext-all.js", {"Range: bytes=100-199", "Accept-Encoding: gzip"});
  EXPECT_EQ(r.Status, 206);
  EXPECT_EQ(r.Header("Content-Encoding"), "");
  EXPECT_EQ(r.Header("Content-Range"), "bytes 100-199/" + std::to_string(js.size()));
  EXPECT_EQ(r.Header("Content-Disposition"), "attachment");
  EXPECT_EQ(r.Body, js.substr(100, 100));
  EXPECT_FALSE(r.Header("ETag").empty());
}

TEST_F(StaticFilesTest, RefusedFiles) {
  struct Case {
    const char* target;
    const char* displayName;
  } cases[] = {
      {"/app.exe", "app.exe"},
      {"/lib.dll", "lib.dll"},
      {"/sub/other.dll", "other.dll"},           // ".dll" anywhere
      {"/files/missing.dll", "missing.dll"},     // refused before existence
      {"/data.json", "data.json"},               // "application" type in the start path
      {"/zebserver", "zebserver"},               // the executable itself
      {"/libfoo.so", "libfoo.so"},
      {"/libfoo.so.1", "libfoo.so.1"},
      {"/libfoo.so.1.2", "libfoo.so.1.2"},
      {"/files/unknown.qqq", "unknown.qqq"},     // unknown type: 401, not 404
  };
  for (const auto& c : cases) {
    const auto r = Get(c.target);
    EXPECT_EQ(r.Status, 401) << c.target;
    EXPECT_EQ(r.Body, std::string("<html>Access denied: ") + c.displayName + ".</html>") << c.target;
  }
  EXPECT_TRUE(Logged("HandleFileRequest[127.0.0.1] Access denied: " + Root + "app.exe."));
}

TEST_F(StaticFilesTest, TheRunningExecutableIsRefusedWhateverItsName) {
  Settings.ExecutableFile = Root + "index.html";
  const auto r = Get("/index.html");
  EXPECT_EQ(r.Status, 401);
}

TEST_F(StaticFilesTest, MissingFile) {
  const auto r = Get("/files/nothing.txt");
  EXPECT_EQ(r.Status, 404);
  EXPECT_EQ(r.Body, "<html>File nothing.txt not found.</html>");
  EXPECT_TRUE(Logged("HandleFileRequest[127.0.0.1] File not found: " + Root + "files/nothing.txt"));
  // A folder is not a file.
  fs::create_directories(fs::path(Root) / "ext-6.2.0" / "folder.js");
  EXPECT_EQ(Get("/ext-6.2.0/folder.js").Status, 404);
}

TEST_F(StaticFilesTest, TraversalCorpusNeverLeavesItsFolder) {
  const char* corpus[] = {
      "/../outside/secret.txt",
      "/../../outside/secret.txt",
      "/files/../../outside/secret.txt",
      "/%2e%2e/outside/secret.txt",
      "/%2E%2E/outside/secret.txt",
      "/files/%2e%2e/%2e%2e/outside/secret.txt",
      "/.%2e/outside/secret.txt",
      "/..%2foutside%2fsecret.txt",
      "/files/..%2f..%2foutside%2fsecret.txt",
      "/files/..%5c..%5coutside%5csecret.txt",
      "/files/..%5C..%5Coutside%5Csecret.txt",
      "/%c0%ae%c0%ae/outside/secret.txt",                   // overlong "."
      "/%c0%ae%c0%ae%c0%af%c0%ae%c0%ae%c0%afoutside/secret.txt",
      "/%e0%80%ae%e0%80%ae/outside/secret.txt",
      "/files/%252e%252e/%252e%252e/outside/secret.txt",     // double encoding stays literal
      "/files/..%252f..%252foutside%252fsecret.txt",
      "/files/./../.././../outside/secret.txt",
      "/ext-6.2.0/../../outside/secret.txt",
      "/ext-6.2.0/%2e%2e/secret_in_root.txt",               // inside the root, outside its folder
      "/zeb-1.90.0.1541/../secret_in_root.txt",
      "/files/escape.txt",                                  // symbolic link out of the tree
      "/files/sideways.txt",                                // link out of the files folder
      "/files/notes.txt%00.png",
      "/log/zebserver/A2026-01-01.log",                     // the log is never served
      "/records/r1.txt",                                    // recordings only through their signature
      "/%2Flog%2Fzebserver%2FA2026-01-01.log",
      "//..//..//outside/secret.txt",
      "/etc/hostname.txt",                                  // absolute paths stay under the root
      "/%2fetc%2fhostname.txt",
  };
  for (const char* target : corpus) {
    {
      std::lock_guard<std::mutex> guard(LogLock);
      Logs.clear();
    }
    const auto r = Get(target);
    EXPECT_NE(r.Status, 200) << target;
    EXPECT_EQ(r.Body.find(kSecret), std::string::npos) << target;
    EXPECT_EQ(r.Body.find("root text"), std::string::npos) << target;
    EXPECT_EQ(r.Body.find("log line"), std::string::npos) << target;
    if (r.Status != 400) {  // the transport may refuse a request line it cannot parse
      EXPECT_EQ(r.Status, 404) << target;
      EXPECT_TRUE(Logged("File not found: ")) << target;
      EXPECT_EQ(r.Body.find(Base.string()), std::string::npos) << target;  // no server folders
    }
  }
}

TEST_F(StaticFilesTest, SystemFilesAndRecordingsAreRefused) {
  for (const char* target : {"/etc/passwd", "/%2fetc%2fpasswd", "/records/r1.urc", "/../../../../../etc/passwd"}) {
    const auto r = Get(target);
    EXPECT_TRUE(r.Status == 401 || r.Status == 404) << target << " " << r.Status;
    EXPECT_EQ(r.Body.find("root:"), std::string::npos) << target;
  }
}

TEST_F(StaticFilesTest, RecordingsOnlyThroughTheirSignatureWhenEnabled) {
  Settings.AllowSessionRecording = true;
  Mime.AddMimeType("urc", "text/record");
  EXPECT_EQ(Get("/records/r1.urc").Status, 200);
  EXPECT_EQ(Get("/records/../log/zebserver/A2026-01-01.log").Status, 404);
}

TEST_F(StaticFilesTest, UrlPathPrefixIsRemoved) {
  Settings.UrlPath = "/app";
  EXPECT_EQ(Get("/app/ext-6.2.0/build/ext-all.js").Status, 200);
  EXPECT_EQ(Get("/ext-6.2.0/build/ext-all.js").Status, 200);  // without the prefix: left alone
  EXPECT_EQ(Get("/application/ext-6.2.0/build/ext-all.js").Status, 404);
}

TEST_F(StaticFilesTest, CacheSignatureWithCacheFolderSetting) {
  Settings.CacheRootPath = Root + "cache/";
  EXPECT_EQ(Get("/cache/app_exe/SESSION1/$z$z$z/pic.png").Status, 200);
  EXPECT_EQ(Get("/cache/../secret_in_root.txt").Status, 404);
}

TEST_F(StaticFilesTest, ManyParallelCompressedRequestsAgree) {
  const std::string js = Read("ext-6.2.0/build/ext-all.js");
  Start();
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        TTestClient client(Port);
        client.Send("GET /ext-6.2.0/build/ext-all.js HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n");
        const auto r = client.ReadResponse();
        if (r.Status == 200 && Inflate(r.Body, true) == js) ++good;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 20);
}

TEST(StaticFilesHelpers, AdjustDocumentUrlPath) {
  struct Case {
    const char* urlPath;
    const char* document;
    const char* expected;
  } cases[] = {
      {"/app", "/app/x.js", "/x.js"},   {"/app", "/app", "/"},          {"/app", "/app/", "/"},
      {"/app", "/apple/x.js", "/apple/x.js"}, {"/app", "/x.js", "/x.js"}, {"", "/app/x.js", "/app/x.js"},
      {"/app", "/app/sub/", "/sub/"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdjustDocumenUrlPath(c.document, c.urlPath), c.expected) << c.document;
}

TEST(StaticFilesHelpers, DisplayNameDropsMarkupAndFolders) {
  EXPECT_EQ(ZebFileDisplayName("/srv/app/a<b>\"c\".js"), "abc.js");
  EXPECT_EQ(ZebFileDisplayName("C:\\srv\\x.txt"), "C:srvx.txt");
  EXPECT_EQ(ZebFileDisplayName("/srv/x/line\r\nbreak.js"), "linebreak.js");
}

TEST(StaticFilesHelpers, FileTimeTagFormat) {
  const std::string tag = ZebFileTimeTag(0, 123000000);
  ASSERT_EQ(tag.size(), 15u);
  EXPECT_EQ(tag.substr(12), "123");
}

}  // namespace
}  // namespace zeb
