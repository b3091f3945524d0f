// std::exit called by application code while the server runs: the process
// cannot refuse it, so it ends in order instead of at once - the attempt is
// logged, the server shuts down (a request that never returns is abandoned
// after the stop time-out) and the process ends with exit code 0. The server
// runs in a child process: this test program again, with the child's test
// selected.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "server/program_entry.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "support/free_port.h"
#include "test_support.h"

namespace zeb {
namespace {

constexpr const char* kFolderVariable = "ZEB_EXIT_GUARD_FOLDER";
constexpr const char* kPortVariable = "ZEB_EXIT_GUARD_PORT";

// The child's server: "/exit" calls std::exit(7) inside the request.
class TExitingModule : public TZebGUIServerModule {
  ZEB_PUBLISHED_CLASS(TExitingModule)
 public:
  explicit TExitingModule(TComponent* AOwner = nullptr) : TZebGUIServerModule(AOwner) {}
  void FirstInit() override {
    TZebGUIServerModule::FirstInit();
    SetProcessPath(std::getenv(kFolderVariable));
    DeriveStartPath();
    Port = static_cast<uint16_t>(std::atoi(std::getenv(kPortVariable)));
    HTTPServerOptions.StopTimeoutSecs = 1;
    OnHTTPCommand = [](THttpRequestInfo& Rq, THttpResponseInfo& Rs, bool& Handled) {
      if (Rq.Document != "/exit") return;
      Rs.ContentText = "not sent";
      Handled = true;
      std::exit(7);
    };
  }
};

const TPublishedClass& TExitingModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TExitingModule>(TZebGUIServerModule::StaticPublished()).Build();
  return Table;
}

// Runs only as the child the test below starts.
TEST(ExitGuardChild, ServerWhoseRequestCallsExit) {
  if (!std::getenv(kFolderVariable)) GTEST_SKIP() << "run by ExitGuard.StdExitInARequestEndsTheServerInOrder";
  RegisterServerModuleClass(ZebClassOf<TExitingModule>());
  const int Code = ZebRunApplication();
  std::_Exit(100 + Code);  // not reached when the guard works: the stop ends the process
}

int WaitChild(pid_t Pid, std::chrono::seconds Timeout) {
  const auto End = std::chrono::steady_clock::now() + Timeout;
  while (std::chrono::steady_clock::now() < End) {
    int Status = 0;
    if (::waitpid(Pid, &Status, WNOHANG) == Pid) return WIFEXITED(Status) ? WEXITSTATUS(Status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(Pid, SIGKILL);
  ::waitpid(Pid, nullptr, 0);
  return -1;
}

std::string AllLogs(const std::string& Folder) {
  std::string Text;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder + "log"))
    if (Entry.is_regular_file()) Text += test::ReadFile(Entry.path().string());
  return Text;
}

TEST(ExitGuard, StdExitInARequestEndsTheServerInOrder) {
  if (std::getenv(kFolderVariable)) GTEST_SKIP() << "the child";
  test::TTempFolder Folder;
  const int Port = test::FreePort();
  const pid_t Pid = ::fork();
  ASSERT_GE(Pid, 0);
  if (Pid == 0) {
    ::setenv(kFolderVariable, Folder.Path().c_str(), 1);
    ::setenv(kPortVariable, std::to_string(Port).c_str(), 1);
    std::string Filter = "--gtest_filter=ExitGuardChild.*";
    char Self[] = "/proc/self/exe";
    char* Argv[] = {Self, Filter.data(), nullptr};
    ::execv(Self, Argv);
    std::_Exit(127);
  }
  // Started: the listener answers.
  bool Up = false;
  for (int I = 0; I < 500 && !Up; ++I) {
    Up = test::Get(Port, "/?DUMMYTEST=1").Status > 0;
    if (!Up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(Up);
  const test::THttpReply Reply = test::Get(Port, "/exit");
  EXPECT_NE(Reply.Body, "not sent");
  EXPECT_EQ(WaitChild(Pid, std::chrono::seconds(30)), 0);
  // "[Category]Message" of every line, whatever program wrote it.
  std::vector<std::string> Entries;
  const std::string Logs = AllLogs(Folder.Path());
  const std::regex Line(R"(\d\d:\d\d:\d\d \[([^\]]*)\]:([^\r\n]*))");
  for (std::sregex_iterator It(Logs.begin(), Logs.end(), Line), End; It != End; ++It)
    Entries.push_back("[" + (*It)[1].str() + "]" + (*It)[2].str());
  test::ExpectInOrder(Entries, {"[Exit]Unexpected attempt to terminate server application with Exit Code: 7",
                                "[TExitingModule]Shutting Down Server.", "[TExitingModule]Stopping HTTP Server.",
                                "[TExitingModule]Server Shutdown Forced.", "[Terminated]Exit Code: 0"});
  if (HasFailure()) std::printf("%s\n", Logs.c_str());
}

}  // namespace
}  // namespace zeb
