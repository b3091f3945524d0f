// Static files through the whole server: a copy of the zebserver executable
// is started on a free loopback port from a private folder (so that other
// suites running the server at the same time share no cache or log with it)
// and asked for the Ext JS library, as a browser does.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/free_port.h"
#include "transport/test_client.h"
#include "test_paths.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kBuiltRuntime = ZEB_RUNTIME_DIR;
const std::string kExtFile = "ext-6.2.0/build/ext-all.js";
std::string kRuntime;  // the private server folder

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Gunzip(const std::string& data) {
  z_stream zs{};
  inflateInit2(&zs, 31);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::string buffer(1 << 16, '\0');
  int rc;
  do {
    zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
    zs.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    out.append(buffer.data(), buffer.size() - zs.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&zs);
  return rc == Z_STREAM_END ? out : "<inflate failed>";
}

class ServerProcess {
 public:
  bool Start() {
    Port = static_cast<uint16_t>(test::FreePort());
    Pid = ::fork();
    if (Pid == 0) {
      if (::chdir(kRuntime.c_str()) != 0) ::_exit(126);
      const std::string portArgument = "/port=" + std::to_string(Port);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl((kRuntime + "/zebserver").c_str(), "zebserver", portArgument.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < until) {
      try {
        test::TTestClient probe(Port);
        return true;
      } catch (const std::exception&) {
        std::this_thread::sleep_for(50ms);
      }
      int status = 0;
      if (::waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return false;
      }
    }
    return false;
  }

  ~ServerProcess() {
    if (Pid <= 0) return;
    ::kill(Pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
      int status = 0;
      if (::waitpid(Pid, &status, WNOHANG) == Pid) return;
      std::this_thread::sleep_for(25ms);
    }
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
  }

  test::TClientResponse Get(const std::string& target, const std::vector<std::string>& headers = {}) {
    test::TTestClient client(Port);
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& h : headers) request += h + "\r\n";
    client.Send(request + "\r\n");
    return client.ReadResponse(false, 15000);
  }

  uint16_t Port = 0;
  pid_t Pid = -1;
};

class StaticFilesServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kBuiltRuntime + "/zebserver") || !fs::exists(kBuiltRuntime + "/" + kExtFile)) return;
    kRuntime = (fs::temp_directory_path() / ("zeb_static_server_" + std::to_string(::getpid()))).string();
    fs::remove_all(kRuntime);
    fs::create_directories(kRuntime);
    fs::copy_file(kBuiltRuntime + "/zebserver", kRuntime + "/zebserver");
    for (const auto& entry : fs::directory_iterator(kBuiltRuntime))
      if (entry.is_directory() && entry.path().filename().string().rfind("ext-", 0) == 0)
        fs::create_directory_symlink(entry.path(), kRuntime + "/" + entry.path().filename().string());
    Server = new ServerProcess();
    if (!Server->Start()) {
      delete Server;
      Server = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete Server;
    Server = nullptr;
    if (!kRuntime.empty()) fs::remove_all(kRuntime);
  }
  void SetUp() override {
    if (!Server) GTEST_SKIP() << "zebserver or " << kExtFile << " not available in " << kBuiltRuntime;
  }
  static ServerProcess* Server;
};
ServerProcess* StaticFilesServerTest::Server = nullptr;

TEST_F(StaticFilesServerTest, ExtLibraryGzipAndNotModified) {
  const std::string file = ReadFile(kRuntime + "/" + kExtFile);
  const auto plain = Server->Get("/" + kExtFile);
  ASSERT_EQ(plain.Status, 200);
  EXPECT_EQ(plain.Body, file);
  EXPECT_EQ(plain.Header("Content-Type"), "text/javascript; charset=utf-8");

  const auto gzip = Server->Get("/" + kExtFile, {"Accept-Encoding: gzip, deflate"});
  ASSERT_EQ(gzip.Status, 200);
  EXPECT_EQ(gzip.Header("Content-Encoding"), "gzip");
  EXPECT_LT(gzip.Body.size(), file.size() / 2);
  EXPECT_EQ(Gunzip(gzip.Body), file);
  // The second compressed reply is the same bytes (served from the cache).
  EXPECT_EQ(Server->Get("/" + kExtFile, {"Accept-Encoding: gzip"}).Body, gzip.Body);

  const auto current = Server->Get("/" + kExtFile, {"If-Modified-Since: " + plain.Header("Last-Modified")});
  EXPECT_EQ(current.Status, 304);
  EXPECT_TRUE(current.Body.empty());
}

TEST_F(StaticFilesServerTest, RefusalsAndTraversalThroughTheRouter) {
  struct Case {
    const char* target;
    int status;
  } cases[] = {
      {"/ext-6.2.0/build/no-such-file.js", 404},
      {"/ext-6.2.0/../../../../../etc/hostname.txt", 404},
      {"/ext-6.2.0/%2e%2e/%2e%2e/%2e%2e/etc/hostname.txt", 404},
      {"/ext-6.2.0/..%2f..%2f..%2fetc%2fhostname.txt", 404},
      {"/zebserver.exe", 401},
      {"/files/x.dll", 401},
      {"/log/zebserver/x.log", 404},
  };
  for (const auto& c : cases) {
    const auto r = Server->Get(c.target);
    EXPECT_EQ(r.Status, c.status) << c.target;
  }
  // The log file of today names the missing file.
  char day[16];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  std::string log;
  for (int i = 0; i < 40 && log.find("no-such-file.js") == std::string::npos; ++i) {
    std::this_thread::sleep_for(50ms);
    for (const auto& entry : fs::recursive_directory_iterator(kRuntime + "/log"))
      if (entry.path().filename().string().find(day) != std::string::npos) log = ReadFile(entry.path().string());
  }
  EXPECT_NE(log.find("[HandleFileRequest[127.0.0.1]]:File not found: "), std::string::npos);
  EXPECT_NE(log.find("no-such-file.js"), std::string::npos);
}

// Types from the system's table are served; what it withholds stays refused.
TEST_F(StaticFilesServerTest, FilesTypedByTheSystemTable) {
  const std::string folder = kRuntime + "/files/";
  ASSERT_TRUE(fs::is_directory(folder));
  const struct Case {
    const char* name;
    int status;
    const char* type;
  } cases[] = {
      {"captions.vtt", 200, "text/vtt; charset=utf-8"},
      {"site.webmanifest", 200, "application/manifest+json"},
      {"list.m3u8", 200, "application/vnd.apple.mpegurl"},
      {"server.key", 401, nullptr},
  };
  for (const auto& c : cases) {
    std::ofstream(folder + c.name) << "content";
    const auto r = Server->Get(std::string("/files/") + c.name);
    EXPECT_EQ(r.Status, c.status) << c.name;
    if (c.type) {
      EXPECT_EQ(r.Header("Content-Type"), c.type) << c.name;
    }
    if (c.status == 200) {
      EXPECT_EQ(r.Body, "content") << c.name;
    }
    fs::remove(folder + c.name);
  }
}

// Nothing secret is served under another name: the server's own settings,
// log, key and certificate files by device and inode wherever they are
// linked, and secret files (.env, keys) whatever name a link gives them.
TEST_F(StaticFilesServerTest, SecretsAreRefusedUnderAnyName) {
  const std::string key = "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n-----END PRIVATE KEY-----\n";
  std::ofstream(kRuntime + "/zebserver.zfm") << "object ServerModule: TZebGUIServerModule\nend\n";
  std::ofstream(kRuntime + "/.env") << "DB_PASSWORD=secret\n";
  std::ofstream(kRuntime + "/cert.pem") << "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  std::ofstream(kRuntime + "/extra.pem") << key;
  std::ofstream(kRuntime + "/hello.txt") << "hello";
  // Today's log file exists once the server has logged.
  std::string logFile;
  for (const auto& entry : fs::recursive_directory_iterator(kRuntime + "/log"))
    if (entry.is_regular_file()) logFile = entry.path().string();
  ASSERT_FALSE(logFile.empty());
  const struct Case {
    const char* name;     // beside the executable, a .txt name
    std::string target;   // what it is another name of ("" : a plain file)
    bool hardLink;
    int status;
  } cases[] = {
      {"hello-again.txt", kRuntime + "/hello.txt", true, 200},
      {"settings.txt", kRuntime + "/zebserver.zfm", true, 401},
      {"env.txt", kRuntime + "/.env", true, 401},
      {"env-link.txt", kRuntime + "/.env", false, 401},
      {"certificate.txt", kRuntime + "/cert.pem", true, 401},
      {"notes.txt", kRuntime + "/extra.pem", true, 401},
      {"today.txt", logFile, true, 401},
      {"zebserver.txt", kRuntime + "/zebserver", true, 401},
  };
  for (const auto& c : cases) {
    const std::string link = kRuntime + "/" + c.name;
    if (c.hardLink)
      fs::create_hard_link(c.target, link);
    else
      fs::create_symlink(c.target, link);
    const auto r = Server->Get(std::string("/") + c.name);
    EXPECT_EQ(r.Status, c.status) << c.name;
    fs::remove(link);
  }
  // A private key copied under a harmless name is known by its first line.
  std::ofstream(kRuntime + "/copied.txt") << key;
  EXPECT_EQ(Server->Get("/copied.txt").Status, 401);
  EXPECT_EQ(Server->Get("/hello.txt").Body, "hello");
  for (const char* name : {"zebserver.zfm", ".env", "cert.pem", "extra.pem", "hello.txt", "copied.txt"})
    fs::remove(kRuntime + "/" + name);
}

TEST_F(StaticFilesServerTest, DownloadRangeFromTheCache) {
  // A download written into the global cache, as a session does.
  std::string cacheRoot;
  for (const auto& entry : fs::directory_iterator(kRuntime + "/cache"))
    if (entry.is_directory()) cacheRoot = entry.path().string();
  ASSERT_FALSE(cacheRoot.empty());
  const std::string folder = cacheRoot + "/res/$$$";
  fs::create_directories(folder);
  std::string bytes(1000, 'a');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  std::ofstream(folder + "/report.txt", std::ios::binary) << bytes;
  const std::string target = "/cache/" + fs::path(cacheRoot).filename().string() + "/res/$$$/report.txt";
  const auto r = Server->Get(target, {"Range: bytes=100-"});
  EXPECT_EQ(r.Status, 206);
  EXPECT_EQ(r.Header("Content-Range"), "bytes 100-999/1000");
  EXPECT_EQ(r.Header("Content-Length"), "900");
  EXPECT_EQ(r.Body, bytes.substr(100));
  const auto beyond = Server->Get(target, {"Range: bytes=1000-"});
  EXPECT_EQ(beyond.Status, 416);
  EXPECT_EQ(beyond.Header("Content-Range"), "bytes */1000");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace zeb
