// The real executable when it cannot serve: a port that cannot be bound, or
// a /port= switch that names no port, stops the start with one line on
// standard error (and in the log) and exit code 1, so that a service
// manager sees the failure.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "test_support.h"

// A namespace of its own: the suite is compiled in batches of files.
namespace zeb::test::start_failure {
namespace {

// Expects the start to stop with the one line Expected (a part of it) on
// standard error and in the log.
void ExpectStartStops(TServerProcess& Server, const std::string& Expected) {
  EXPECT_EQ(Server.WaitExit(), 1) << Expected;
  const std::string Err = Server.StderrText();
  ASSERT_FALSE(Err.empty()) << Expected;
  EXPECT_EQ(Err.find('\n'), Err.size() - 1) << "one line: " << Err;
  EXPECT_NE(Err.find(Expected), std::string::npos) << Err << "\n(expected " << Expected << ")";
  const std::string Log = Server.LogText();
  EXPECT_NE(Log.find(Expected), std::string::npos) << Log;
  EXPECT_EQ(Log.find("HTTP Server Started"), std::string::npos) << Log;
  // Nothing was drawn as if serving.
  EXPECT_EQ(Server.StdoutText().find("port "), std::string::npos) << Server.StdoutText();
}

// A listening socket on every interface, holding a port.
class TPortHolder {
 public:
  TPortHolder() : FPort(FreePort()) {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<uint16_t>(FPort));
    Address.sin_addr.s_addr = htonl(INADDR_ANY);
    Bound = ::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0 && ::listen(FSocket, 1) == 0;
  }
  ~TPortHolder() { ::close(FSocket); }
  int Port() const { return FPort; }
  bool Bound = false;

 private:
  int FPort;
  int FSocket = -1;
};

TEST(StartFailure, APortInUseStopsTheStart) {
  TPortHolder Holder;
  ASSERT_TRUE(Holder.Bound);
  const std::string Port = std::to_string(Holder.Port());
  TServerProcess Server({"/port=" + Port});
  ExpectStartStops(Server, "Cannot bind HTTP listener to 0.0.0.0:" + Port + ": Address already in use");
}

TEST(StartFailure, AnAddressThatIsNotTheMachinesStopsTheStart) {
  // 192.0.2.1 (a documentation network) belongs to no interface here.
  const std::string Port = std::to_string(FreePort());
  TServerProcess Server({}, {{"zebserver.zfm", "object ZebServerModule: TZebServerModule\n"
                                               "  Bindings = <\n    item\n      IP = '192.0.2.1'\n      Port = " +
                                                   Port + "\n    end>\nend\n"}});
  ExpectStartStops(Server, "Cannot bind HTTP listener to 192.0.2.1:" + Port + ": Cannot assign requested address");
}

TEST(StartFailure, APortWithoutPermissionStopsTheStart) {
  int Unprivileged = 1024;
  if (std::FILE* File = std::fopen("/proc/sys/net/ipv4/ip_unprivileged_port_start", "r")) {
    if (std::fscanf(File, "%d", &Unprivileged) != 1) Unprivileged = 1024;
    std::fclose(File);
  }
  if (::geteuid() == 0 || Unprivileged <= 1) GTEST_SKIP() << "every port may be bound here";
  TServerProcess Server({"/port=1"});
  ExpectStartStops(Server, "Cannot bind HTTP listener to 0.0.0.0:1: Permission denied");
}

TEST(StartFailure, APortSwitchThatNamesNoPortStopsTheStart) {
  for (const char* Text : {"abc", "0", "65536", "99999999999", "80x", "8077 x", "-1", "+80", ""}) {
    TServerProcess Server({std::string("/port=") + Text});
    ExpectStartStops(Server, std::string("\"/port=") + Text + "\" is not a port: give a number from 1 to 65535");
  }
}

TEST(StartFailure, AGoodPortSwitchStillStarts) {
  const std::string Port = std::to_string(FreePort());
  TServerProcess Server({"/port=" + Port});
  ASSERT_TRUE(Server.WaitStarted()) << Server.LogText() << Server.StderrText();
  EXPECT_NE(Server.LogText().find("HTTP Server Started on Port: " + Port), std::string::npos);
  Server.Signal(SIGTERM);
  EXPECT_EQ(Server.WaitExit(), 0);
}

}  // namespace
}  // namespace zeb::test::start_failure
