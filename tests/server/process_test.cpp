// The real executable: start-up and shutdown log lines, the terminate command,
// signals and exit codes. Each test runs its own copy in its own folder.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "test_support.h"

namespace zeb::test {
namespace {

std::vector<std::string> StartupLines(const TServerProcess& Server) {
  return StartupLogLines(Server.Folder(), Server.Port());
}

const std::vector<std::string>& kShutdownLines = ShutdownLogLines();

TEST(ServerProcess, StartsServesAndStopsOnTheLocalTerminateCommand) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();

  const THttpReply Head = SendRaw(Server.Port(), "HEAD / HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(Head.Status, 405);
  EXPECT_EQ(Head.Header("Connection"), "close");
  EXPECT_EQ(Head.Header("Server"), "Title Name");  // set by the application's start-up handler

  // The session path answers (a session page, or 503 without a session layer).
  const THttpReply Session = Get(Server.Port(), "/");
  EXPECT_TRUE(Session.Status == 200 || Session.Status == 503) << Session.Status;

  const THttpReply Stop = Get(Server.Port(), "/?action=terminate");
  EXPECT_EQ(Stop.Status, 200);
  EXPECT_EQ(Stop.Reason, R"([{"success":true,"id":"001","text":"closing..."}])");
  EXPECT_NE(Stop.Body.find("closing..."), std::string::npos);
  EXPECT_EQ(Server.WaitExit(), 0);

  const std::vector<std::string> Entries = LogEntries(Server.LogText());
  for (const std::string& Entry : Entries) EXPECT_EQ(Entry.rfind("MALFORMED", 0), std::string::npos) << Entry;
  std::vector<std::string> Expected = StartupLines(Server);
  Expected.push_back("[External Command]Server Terminated. Command: <terminate>");
  Expected.insert(Expected.end(), kShutdownLines.begin(), kShutdownLines.end());
  ExpectInOrder(Entries, Expected);
  ASSERT_FALSE(Entries.empty());
  EXPECT_EQ(Entries.back(), "[Terminated]Exit Code: 0");
}

TEST(ServerProcess, SignalsGiveTheSameOrderlyShutdown) {
  for (const int Sig : {SIGTERM, SIGINT}) {
    TServerProcess Server;
    ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
    Server.Signal(Sig);
    EXPECT_EQ(Server.WaitExit(), 0) << "signal " << Sig;
    std::vector<std::string> Expected = StartupLines(Server);
    Expected.insert(Expected.end(), kShutdownLines.begin(), kShutdownLines.end());
    const std::vector<std::string> Entries = LogEntries(Server.LogText());
    ExpectInOrder(Entries, Expected);
    EXPECT_EQ(Entries.back(), "[Terminated]Exit Code: 0");
  }
}

TEST(ServerProcess, TerminateCommandIsRefusedFromOtherAddressesAndThroughProxies) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  const std::string Port = std::to_string(Server.Port());
  // Another loopback address, and forwarding headers from a local proxy.
  // Such requests are ordinary requests of the session path.
  auto NotClosing = [](const THttpReply& Reply) {
    return Reply.Status != 0 && Reply.Reason.find("closing...") == std::string::npos;
  };
  EXPECT_TRUE(NotClosing(SendRaw(Server.Port(), "GET /?action=terminate HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                                 "127.0.0.2")));
  for (const char* Header : {"X-Forwarded-For: 203.0.113.9", "Forwarded: for=203.0.113.9", "X-Real-IP: 203.0.113.9"})
    EXPECT_TRUE(NotClosing(Get(Server.Port(), "/?action=killsessionall", {Header}))) << Header;
  EXPECT_EQ(Server.WaitExit(std::chrono::milliseconds(300)), -1) << "the server must still run";
  EXPECT_EQ(Server.LogText().find("External Command"), std::string::npos);

  EXPECT_EQ(Get(Server.Port(), "/?action=killsessionall").Status, 200);
  EXPECT_EQ(Server.WaitExit(), 0);
  EXPECT_NE(Server.LogText().find("Server Terminated. Command: <killsessionall>"), std::string::npos);
}

TEST(ServerProcess, AProcessTagGivesTheProcessItsOwnFolders) {
  TServerProcess Server({"/tag=Q7"});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  EXPECT_TRUE(std::filesystem::is_regular_file(Server.Folder() + "cache/zebserver-Q7/favicon.ico"));
  EXPECT_FALSE(std::filesystem::exists(Server.Folder() + "cache/zebserver"));
  EXPECT_FALSE(std::filesystem::exists(Server.Folder() + "log/zebserver"));
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
  EXPECT_NE(Server.LogText().find("Server Shutdown Completed."), std::string::npos);
  // The last line too goes to the tagged log.
  const std::vector<std::string> Entries = LogEntries(Server.LogText());
  ASSERT_FALSE(Entries.empty());
  EXPECT_EQ(Entries.back(), "[Terminated]Exit Code: 0");
  EXPECT_FALSE(std::filesystem::exists(Server.Folder() + "log/zebserver"));
}

TEST(ServerProcess, ATrustedBalancerNamesTheClientInTheLog) {
  TServerProcess Server({"/trustedproxy=10.9.9.9, 127.0.0.1"});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  // An unknown path is logged with the client's address as its category.
  const std::string Request =
      "GET /nosuchpage HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 198.51.100.7\r\nConnection: close\r\n\r\n";
  EXPECT_EQ(SendRaw(Server.Port(), Request).Status, 200);
  EXPECT_EQ(SendRaw(Server.Port(), Request, "127.0.0.2").Status, 200);
  EXPECT_TRUE(WaitFor([&] {
    const std::string Log = Server.LogText();
    return Log.find("[198.51.100.7]:") != std::string::npos && Log.find("[127.0.0.2]:") != std::string::npos;
  })) << Server.LogText();
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
}

TEST(ServerProcess, ATagThatCannotLeadSessionIdsStopsTheStart) {
  for (const char* Tag : {"/tag=0", "/tag=ABC", "/tag=A-"}) {
    TServerProcess Server({Tag});
    EXPECT_EQ(Server.WaitExit(), 1) << Tag;
  }
}

TEST(ServerProcess, MalformedRequestsGetA4xxAndALogLine) {
  TServerProcess Server;
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText();
  const THttpReply Garbage = SendRaw(Server.Port(), "THIS IS NOT HTTP\r\n\r\n");
  EXPECT_GE(Garbage.Status, 400);
  EXPECT_LT(Garbage.Status, 500);
  const std::string LongLine = "GET /" + std::string(70000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n";
  EXPECT_EQ(SendRaw(Server.Port(), LongLine).Status, 414);
  EXPECT_TRUE(WaitFor([&] { return Server.LogText().find("[HTTP]:") != std::string::npos; })) << Server.LogText();
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
}

}  // namespace
}  // namespace zeb::test
