/*
 * Raw HTTP and TLS client helpers for server tests. A request is written exactly as given over a
 * plain socket or an OpenSSL session, and the reply is read until its Content-Length is reached or
 * the peer closes. The reply is then parsed into status, headers and body. ReadReply takes a read
 * callback, so one loop serves both transports. The file also makes temporary folders and test
 * certificates (through the openssl command line) and reads files and log folders.
 */
#include "support/http_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace zeb::test {

// mkdtemp fills in the XXXXXX in place; if it fails, the path is the unfilled template. The
// trailing "/" lets callers append file names directly.
TTempFolder::TTempFolder() {
  std::string Template = (fs::temp_directory_path() / "zebsrvXXXXXX").string();
  char* Made = ::mkdtemp(Template.data());
  FPath = std::string(Made ? Made : Template.c_str()) + "/";
}

TTempFolder::~TTempFolder() {
  // Errors are ignored so the destructor doesn't throw.
  std::error_code Ignored;
  fs::remove_all(FPath, Ignored);
}

std::string THttpReply::Header(const std::string& Name) const {
  // Names are compared without case and the first match wins. An absent header and an empty value
  // both give "", which HasHeader tells apart.
  auto Lower = [](std::string S) {
    std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return std::tolower(C); });
    return S;
  };
  for (const auto& [N, V] : Headers)
    if (Lower(N) == Lower(Name)) return V;
  return "";
}

bool THttpReply::HasHeader(const std::string& Name) const {
  for (const auto& Entry : Headers)
    if (Entry.first.size() == Name.size() &&
        std::equal(Name.begin(), Name.end(), Entry.first.begin(),
                   [](unsigned char A, unsigned char B) { return std::tolower(A) == std::tolower(B); }))
      return true;
  return false;
}

// Text without a blank line ending the head gives a default-constructed reply. "HTTP/1.1 404 Not
// Found" gives First=8, Second=12, Status=atoi("404")=404 and Reason "Not Found".
THttpReply ParseReply(const std::string& Text, bool Closed) {
  THttpReply Reply;
  const size_t HeadEnd = Text.find("\r\n\r\n");
  if (HeadEnd == std::string::npos) return Reply;
  std::istringstream Head(Text.substr(0, HeadEnd));
  std::string Line;
  std::getline(Head, Line);
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  // "HTTP/1.1 200 Reason"
  const size_t First = Line.find(' ');
  const size_t Second = Line.find(' ', First + 1);
  Reply.Status = std::atoi(Line.substr(First + 1, Second - First - 1).c_str());
  Reply.Reason = Second == std::string::npos ? "" : Line.substr(Second + 1);
  while (std::getline(Head, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const size_t Colon = Line.find(':');
    // Lines without a colon are skipped. Leading spaces are stripped from the value, names are
    // kept as sent.
    if (Colon == std::string::npos) continue;
    std::string Value = Line.substr(Colon + 1);
    while (!Value.empty() && Value.front() == ' ') Value.erase(0, 1);
    Reply.Headers.emplace_back(Line.substr(0, Colon), Value);
  }
  Reply.Body = Text.substr(HeadEnd + 4);
  const std::string Length = Reply.Header("Content-Length");
  // Bytes past Content-Length are dropped; without that header, the body is everything after the
  // head.
  if (!Length.empty()) Reply.Body = Reply.Body.substr(0, std::atoi(Length.c_str()));
  Reply.ConnectionClosed = Closed;
  return Reply;
}

namespace {

// Reads until the reply is complete (by Content-Length) or the peer closes.
template <class ReadF>
THttpReply ReadReply(ReadF Read) {
  std::string Text;
  char Buffer[8192];
  bool Closed = false;
  for (;;) {
    const size_t HeadEnd = Text.find("\r\n\r\n");
    if (HeadEnd != std::string::npos) {
      THttpReply Partial = ParseReply(Text, false);
      const std::string Length = Partial.Header("Content-Length");
      // With the head ending at 100 and Content-Length 20, the reply is complete at 124 bytes.
      // Without Content-Length, reading goes on until the peer closes.
      if (!Length.empty() && Text.size() >= HeadEnd + 4 + std::stoul(Length)) {
        // Complete; see whether the server closes right after.
        const bool WantsClose = Partial.Header("Connection") == "close";
        if (WantsClose) {
          const long N = Read(Buffer, sizeof Buffer);
          Closed = N <= 0;
        }
        return ParseReply(Text, Closed);
      }
    }
    const long N = Read(Buffer, sizeof Buffer);
    // End of stream, an error or the 30-second receive timeout all end the loop as closed.
    if (N <= 0) {
      Closed = true;
      break;
    }
    Text.append(Buffer, static_cast<size_t>(N));
  }
  return ParseReply(Text, Closed);
}

int Connect(int Port, const std::string& SourceAddress) {
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval Timeout{30, 0};  // generous: some tests hold requests in slow handlers
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  // With an empty SourceAddress, the kernel chooses the local address; errors from bind are not
  // checked.
  if (!SourceAddress.empty()) {
    // The port is chosen at connect time, from the range meant for outgoing
    // connections: a bind alone would take one from the range the servers of
    // the tests running beside this one bind their listeners in.
    const int NoPort = 1;
    ::setsockopt(Socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &NoPort, sizeof NoPort);
    sockaddr_in Local{};
    Local.sin_family = AF_INET;
    ::inet_pton(AF_INET, SourceAddress.c_str(), &Local.sin_addr);
    ::bind(Socket, reinterpret_cast<sockaddr*>(&Local), sizeof Local);
  }
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(static_cast<uint16_t>(Port));
  ::inet_pton(AF_INET, "127.0.0.1", &Address.sin_addr);
  if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) {
    ::close(Socket);
    return -1;
  }
  return Socket;
}

}  // namespace

// The caller writes requests on the returned socket, reads with ReadReplyFrom and closes it.
int OpenConnection(int Port, const std::string& SourceAddress) { return Connect(Port, SourceAddress); }

THttpReply ReadReplyFrom(int Socket) {
  return ReadReply([Socket](char* Buffer, size_t Size) { return ::recv(Socket, Buffer, Size, 0); });
}

// One connection per call. MSG_NOSIGNAL makes a peer that has already closed give an error instead
// of raising SIGPIPE; failing to connect gives a default reply.
THttpReply SendRaw(int Port, const std::string& RawRequest, const std::string& SourceAddress) {
  const int Socket = Connect(Port, SourceAddress);
  if (Socket < 0) return {};
  ::send(Socket, RawRequest.data(), RawRequest.size(), MSG_NOSIGNAL);
  THttpReply Reply = ReadReply([Socket](char* Buffer, size_t Size) { return ::recv(Socket, Buffer, Size, 0); });
  ::close(Socket);
  return Reply;
}

// "Connection: close" makes ReadReply wait for the server's close. ExtraHeaders entries are whole
// header lines without CRLF.
THttpReply Get(int Port, const std::string& Target, const std::vector<std::string>& ExtraHeaders) {
  std::string Request = "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (const std::string& Header : ExtraHeaders) Request += Header + "\r\n";
  Request += "Connection: close\r\n\r\n";
  return SendRaw(Port, Request);
}

THttpReply SendRawTls(int Port, const std::string& RawRequest) { return SendRawTls(Port, RawRequest, TTlsClient{}); }

// A fresh context is made per call. A nonzero MaxVersion lowers the security level and caps the
// protocol so that older versions can be negotiated.
THttpReply SendRawTls(int Port, const std::string& RawRequest, const TTlsClient& Client) {
  const int Socket = Connect(Port, "");
  if (Socket < 0) return {};
  SSL_CTX* Context = SSL_CTX_new(TLS_client_method());
  if (Client.MaxVersion) {
    SSL_CTX_set_security_level(Context, 0);  // so that old versions are offered at all
    SSL_CTX_set_min_proto_version(Context, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(Context, Client.MaxVersion);
  }
  // A client certificate is loaded only when CertFile is set, and KeyFile must then be a PEM key.
  // A load failure returns a default reply.
  if (!Client.CertFile.empty() && (SSL_CTX_use_certificate_chain_file(Context, Client.CertFile.c_str()) != 1 ||
                                   SSL_CTX_use_PrivateKey_file(Context, Client.KeyFile.c_str(), SSL_FILETYPE_PEM) != 1)) {
    SSL_CTX_free(Context);
    ::close(Socket);
    return {};
  }
  SSL* Ssl = SSL_new(Context);
  SSL_set_fd(Ssl, Socket);
  THttpReply Reply;
  // A failed handshake leaves Reply default-constructed.
  if (SSL_connect(Ssl) == 1) {
    SSL_write(Ssl, RawRequest.data(), static_cast<int>(RawRequest.size()));
    Reply = ReadReply([Ssl](char* Buffer, size_t Size) { return static_cast<long>(SSL_read(Ssl, Buffer, static_cast<int>(Size))); });
  }
  SSL_free(Ssl);
  SSL_CTX_free(Context);
  ::close(Socket);
  return Reply;
}

bool MakeSelfSignedCertificate(const std::string& CertFile, const std::string& KeyFile) {
  const std::string Command = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout '" +
                              KeyFile + "' -out '" + CertFile + "' >/dev/null 2>&1";
  return std::system(Command.c_str()) == 0;
}

// Writes into folder F (ending in "/") a root CA, a client signed by the root, an intermediate CA
// signed by the root, a leaf signed by the intermediate, chain.pem (leaf then intermediate) with
// chain.key, and an unrelated self-signed stranger. The commands run in this order because each
// one signs with files made before it.
bool MakeClientCertificates(const std::string& F) {
  {
    // The streams are temporaries, closed at the end of each statement, so both files are complete
    // before the signing commands read them.
    std::ofstream(F + "ca.ext") << "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n";
    std::ofstream(F + "leaf.ext") << "basicConstraints=critical,CA:FALSE\nextendedKeyUsage=clientAuth\n";
  }
  const std::string Key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  auto Request = [&](const std::string& Name, const std::string& Subject) {
    return "openssl req" + Key + " -subj '/CN=" + Subject + "' -keyout '" + F + Name + ".key' -out '" + F + Name +
           ".csr'";
  };
  auto Sign = [&](const std::string& Name, const std::string& Issuer, const std::string& Ext) {
    return "openssl x509 -req -days 2 -in '" + F + Name + ".csr' -CA '" + F + Issuer + ".pem' -CAkey '" + F + Issuer +
           ".key' -CAcreateserial -extfile '" + F + Ext + "' -out '" + F + Name + ".pem'";
  };
  const std::vector<std::string> Commands = {
      "openssl req -x509 -days 2" + Key + " -subj '/CN=Test Root' -keyout '" + F + "root.key' -out '" + F +
          "root.pem' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign",
      Request("client", "Client"), Sign("client", "root", "leaf.ext"),
      Request("inter", "Test Intermediate"), Sign("inter", "root", "ca.ext"),
      Request("leaf", "Chained Client"), Sign("leaf", "inter", "leaf.ext"),
      "cat '" + F + "leaf.pem' '" + F + "inter.pem' > '" + F + "chain.pem' && cp '" + F + "leaf.key' '" + F +
          "chain.key'",
      "openssl req -x509 -days 2" + Key + " -subj '/CN=Stranger' -keyout '" + F + "stranger.key' -out '" + F +
          "stranger.pem'",
  };
  // Stops at the first failing command and returns false.
  for (const std::string& Command : Commands)
    if (std::system((Command + " >/dev/null 2>&1").c_str()) != 0) return false;
  return true;
}

// Reads in binary mode; a missing file gives "".
std::string ReadFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::stringstream Text;
  Text << File.rdbuf();
  return Text.str();
}

// Joins the regular files, sorted by path; a missing folder gives "" because the error is
// absorbed.
std::string ReadLogs(const std::string& LogFolder) {
  std::vector<std::string> Files;
  std::error_code Ignored;
  for (const auto& Entry : fs::directory_iterator(LogFolder, Ignored))
    if (Entry.is_regular_file()) Files.push_back(Entry.path().string());
  std::sort(Files.begin(), Files.end());
  std::string Text;
  for (const std::string& File : Files) Text += ReadFile(File);
  return Text;
}

}  // namespace zeb::test
