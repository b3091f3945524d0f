// Hostile requests against the real executable (its own copy in its own
// folder): files that must never be served, a link swapped while it is
// served, request framing a proxy could read differently, and the terminate
// command sent by another site's page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_support.h"

namespace zeb::test {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& Path, const std::string& Text) {
  fs::create_directories(fs::path(Path).parent_path());
  std::ofstream(Path, std::ios::binary) << Text;
}

TEST(HostileRequests, KeysConfigurationAndDotFilesAreNeverServed) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  const std::string Folder = Server.Folder();
  WriteText(Folder + "public.txt", "public");
  // The TLS key file as the settings name it (beside the executable), and a
  // second name for it that looks harmless.
  WriteText(Folder + "key.pem", "PRIVATE KEY");
  fs::create_hard_link(Folder + "key.pem", Folder + "readme.txt");
  const char* Private[] = {"key.pem",        "readme.txt",    "certs/key.pem", "certs/server.KEY", "certs/site.crt",
                           "certs/id.p12",   "certs/id.pfx",  "zebserver.ini", "conf/site.conf",   ".env",
                           ".git/config.txt", "files/.hidden.txt"};
  for (const char* Name : Private)
    if (!fs::exists(Folder + Name)) WriteText(Folder + Name, "secret");

  EXPECT_EQ(Get(Server.Port(), "/public.txt").Body, "public");
  for (const char* Name : Private) {
    const THttpReply Reply = Get(Server.Port(), std::string("/") + Name);
    EXPECT_EQ(Reply.Status, 401) << Name;  // "Access denied", as for other refused files
    EXPECT_EQ(Reply.Body.find("secret"), std::string::npos) << Name;
    EXPECT_EQ(Reply.Body.find("PRIVATE"), std::string::npos) << Name;
  }
}

TEST(HostileRequests, LinkSwappedWhileServedNeverLeadsOutOfTheFolder) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  TTempFolder Outside;
  WriteText(Outside.Path() + "secret.txt", "SECRET");
  const std::string Folder = Server.Folder();
  WriteText(Folder + "inside.txt", "inside");
  fs::create_symlink("inside.txt", Folder + "link.txt");

  std::atomic<bool> Stop{false};
  std::thread Swapper([&] {
    const std::string Temp = Folder + "link.tmp";
    for (bool Out = true; !Stop; Out = !Out) {
      std::error_code Ignored;
      fs::remove(Temp, Ignored);
      fs::create_symlink(Out ? Outside.Path() + "secret.txt" : std::string("inside.txt"), Temp, Ignored);
      fs::rename(Temp, Folder + "link.txt", Ignored);  // atomic: the name always exists
    }
  });
  int Inside = 0, Leaked = 0;
  for (int I = 0; I < 2000; ++I) {
    const THttpReply Reply = Get(Server.Port(), "/link.txt");
    if (Reply.Body == "inside") ++Inside;
    if (Reply.Body.find("SECRET") != std::string::npos) ++Leaked;
  }
  Stop = true;
  Swapper.join();
  EXPECT_EQ(Leaked, 0);
  EXPECT_GT(Inside, 0) << "a link inside the folder is served";
}

TEST(HostileRequests, AmbiguousFramingIsRefusedAndClosesTheConnection) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  WriteText(Server.Folder() + "public.txt", "public");
  // What a proxy in front might forward as one request, followed by the
  // request it would not see.
  const std::string Smuggled = "GET /public.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  struct TCase {
    const char* Name;
    std::string Request;
    int Status;
  } Cases[] = {
      {"unknown coding", "POST /public.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: xchunked\r\n\r\n" + Smuggled, 400},
      {"chunked not last", "POST /public.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, identity\r\n\r\n" + Smuggled,
       400},
      {"identity", "POST /public.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n\r\n" + Smuggled, 400},
      {"coding before chunked", "POST /public.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n",
       400},
      {"chunked and length",
       "POST /public.txt HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
      {"no host", "GET /public.txt HTTP/1.1\r\n\r\n", 400},
      {"two hosts", "GET /public.txt HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"chunked", "POST /public.txt HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                  "3\r\nabc\r\n0\r\n\r\n", 200},
      {"HTTP/1.0 without host", "GET /public.txt HTTP/1.0\r\n\r\n", 200},
  };
  for (const TCase& Case : Cases) {
    const THttpReply Reply = SendRaw(Server.Port(), Case.Request);
    EXPECT_EQ(Reply.Status, Case.Status) << Case.Name;
    if (Case.Status == 400) {
      EXPECT_TRUE(Reply.ConnectionClosed) << Case.Name;
    }
  }
}

TEST(HostileRequests, TerminateCommandFromAnotherSitesPageIsRefused) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  for (const char* Header : {"Sec-Fetch-Site: cross-site", "Sec-Fetch-Site: same-site", "Origin: http://evil.example",
                             "Origin: null", "Referer: http://evil.example/page.html"}) {
    const THttpReply Reply = Get(Server.Port(), "/?action=terminate", {Header});
    EXPECT_EQ(Reply.Status, 403) << Header;
    EXPECT_EQ(Reply.Reason.find("closing..."), std::string::npos) << Header;
  }
  EXPECT_EQ(Server.WaitExit(std::chrono::milliseconds(300)), -1) << "the server must still run";
  EXPECT_NE(Server.LogText().find("Command refused: <terminate> from a cross-site request"), std::string::npos);
  // A browser's own address bar (Sec-Fetch-Site: none) and command-line clients still may.
  EXPECT_EQ(Get(Server.Port(), "/?action=terminate", {"Sec-Fetch-Site: none"}).Status, 200);
  EXPECT_EQ(Server.WaitExit(), 0);
}

}  // namespace
}  // namespace zeb::test
