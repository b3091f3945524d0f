#pragma once
// Helpers of the server tests: temporary folders, free loopback ports, a raw
// HTTP client (plain and TLS), and the real executable in a folder of its own.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace zeb::test {

// A fresh folder under the system's temp folder, removed by the destructor.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  const std::string& Path() const { return FPath; }  // with a trailing "/"

 private:
  std::string FPath;
};

// A loopback port that was free a moment ago.
int FreePort();

struct THttpReply {
  int Status = 0;
  std::string Reason;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  bool ConnectionClosed = false;  // the server closed the connection after the reply
  std::string Header(const std::string& Name) const;  // case-insensitive, "" when absent
};

// Sends RawRequest (complete, with the blank line) to 127.0.0.1:Port and reads
// one reply. SourceAddress binds the client end (e.g. "127.0.0.2").
THttpReply SendRaw(int Port, const std::string& RawRequest, const std::string& SourceAddress = "");
THttpReply Get(int Port, const std::string& Target, const std::vector<std::string>& ExtraHeaders = {});
// The same over TLS (no certificate check: the tests make their own).
THttpReply SendRawTls(int Port, const std::string& RawRequest);
// Parses one reply from the text (for the clients above).
THttpReply ParseReply(const std::string& Text, bool Closed);

// A self-signed certificate and key (PEM files) made with the openssl tool.
bool MakeSelfSignedCertificate(const std::string& CertFile, const std::string& KeyFile);

std::string ReadFile(const std::string& Path);
// Every log file under Folder, in name order, joined.
std::string ReadLogs(const std::string& LogFolder);
// Waits until Predicate holds or Timeout passes; returns the last value.
template <class F>
bool WaitFor(F Predicate, std::chrono::milliseconds Timeout = std::chrono::seconds(15));

// The real server executable, copied into a temp folder and run there.
class TServerProcess {
 public:
  explicit TServerProcess(const std::vector<std::string>& Arguments = {});
  ~TServerProcess();  // kills the process when it still runs
  int Port() const { return FPort; }
  const std::string& Folder() const { return FFolder.Path(); }
  std::string LogText() const { return ReadLogs(Folder() + "log/zebserver/"); }
  // Waits until the log shows the listener started; false on time-out or exit.
  bool WaitStarted();
  // Waits for the exit; returns the exit code, or -1 (time-out), -2 (killed by a signal).
  int WaitExit(std::chrono::milliseconds Timeout = std::chrono::seconds(20));
  void Signal(int Signal);

 private:
  TTempFolder FFolder;
  int FPort;
  pid_t FPid = -1;
  bool FExited = false;
};

}  // namespace zeb::test

#include <thread>

namespace zeb::test {
template <class F>
bool WaitFor(F Predicate, std::chrono::milliseconds Timeout) {
  const auto Deadline = std::chrono::steady_clock::now() + Timeout;
  while (std::chrono::steady_clock::now() < Deadline) {
    if (Predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Predicate();
}
}  // namespace zeb::test
