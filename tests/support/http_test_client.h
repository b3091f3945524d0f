#pragma once
// Test helpers shared by the suites that speak HTTP to a real server: temporary
// folders, free loopback ports, a raw HTTP client (plain and TLS, any source
// address in 127.0.0.0/8), self-signed certificates and log reading.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/free_port.h"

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

struct THttpReply {
  int Status = 0;
  std::string Reason;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  bool ConnectionClosed = false;  // the server closed the connection after the reply
  std::string Header(const std::string& Name) const;  // case-insensitive, "" when absent
  bool HasHeader(const std::string& Name) const;
};

// A connected socket to 127.0.0.1:Port (SourceAddress binds the client end);
// -1 when the connection fails. The caller closes it.
int OpenConnection(int Port, const std::string& SourceAddress = "");
// Sends RawRequest (complete, with the blank line) to 127.0.0.1:Port and reads
// one reply. SourceAddress binds the client end (e.g. "127.0.0.2").
THttpReply SendRaw(int Port, const std::string& RawRequest, const std::string& SourceAddress = "");
// Reads one reply from a connected socket (the connection stays open unless
// the server closes it; bytes of a later reply are not kept).
THttpReply ReadReplyFrom(int Socket);
THttpReply Get(int Port, const std::string& Target, const std::vector<std::string>& ExtraHeaders = {});
// The same over TLS (no certificate check: the tests make their own). A
// failed handshake, or a server that closes without a reply, gives Status 0.
THttpReply SendRawTls(int Port, const std::string& RawRequest);
struct TTlsClient {
  std::string CertFile, KeyFile;  // a client certificate (chain) to present
  int MaxVersion = 0;             // highest protocol offered (TLS1_2_VERSION, ...); 0 = any
};
THttpReply SendRawTls(int Port, const std::string& RawRequest, const TTlsClient& Client);
// Parses one reply from the text (for the clients above).
THttpReply ParseReply(const std::string& Text, bool Closed);

// A self-signed certificate and key (PEM files) made with the openssl tool.
bool MakeSelfSignedCertificate(const std::string& CertFile, const std::string& KeyFile);
// Client certificates in Folder (with a trailing "/"): root.pem (a CA);
// client.pem/.key signed by it; chain.pem/.key signed by an intermediate CA
// of the root (chain.pem holds both certificates); stranger.pem/.key signed by
// nobody the root knows.
bool MakeClientCertificates(const std::string& Folder);

std::string ReadFile(const std::string& Path);
// Every log file under Folder, in name order, joined.
std::string ReadLogs(const std::string& LogFolder);
// Waits until Predicate holds or Timeout passes; returns the last value.
template <class F>
bool WaitFor(F Predicate, std::chrono::milliseconds Timeout = std::chrono::seconds(15));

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
