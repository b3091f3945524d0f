/*
 * Provides a blocking HTTP test client over an IPv4 socket to loopback, optionally wrapped in an
 * OpenSSL TLS session. The constructor connects and, for TLS, handshakes; Send writes every byte;
 * ReadResponse parses one response out of FPending, a buffer that Fill grows from the socket.
 * Bytes read past one response stay in FPending for the next call and can be inspected through
 * Pending. WaitClosed reuses Fill to tell a server close from silence. TClientResponse holds the
 * status, raw head, headers in arrival order and body.
 */
#pragma once

// A small blocking HTTP client over raw sockets (and OpenSSL for TLS), so the
// tests see exactly the bytes the server sends.

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zeb::test {

// Header lookups ignore ASCII case and return the first match; Header gives an empty string both
// for a missing header and for an empty value, so HasHeader tells the two apart.
struct TClientResponse {
  int Status = 0;
  std::string StatusLine;
  std::string HeadText;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;

  std::string Header(const std::string& name) const {
    for (const auto& [n, v] : Headers)
      if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
    return std::string();
  }
  bool HasHeader(const std::string& name) const {
    for (const auto& h : Headers)
      if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return true;
    return false;
  }
};

class TTestClient {
public:
  // source: the client end's address in 127.0.0.0/8 ("127.0.0.2"); empty: the system's choice.
  explicit TTestClient(uint16_t port, bool tls = false, const std::string& source = "") {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0) throw std::runtime_error("socket");
    if (!source.empty()) {
      // The port comes at connect time, from the outgoing range, not from
      // the range other tests' listeners bind in.
      const int noPort = 1;
      ::setsockopt(FSocket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &noPort, sizeof noPort);
      // Binding to the source address before connect fixes the client address the server sees; a
      // failed bind closes the socket before throwing so the descriptor is not leaked.
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
      if (::bind(FSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(FSocket);
        throw std::runtime_error("bind " + source);
      }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(FSocket);
      throw std::runtime_error("connect");
    }
    // Nagle's algorithm is turned off so small requests go out at once rather than being held
    // back.
    int one = 1;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The TLS session is layered on the already connected socket, so the handshake is the first
    // traffic on it.
    if (tls) {
      FTlsContext = SSL_CTX_new(TLS_client_method());
      FTls = SSL_new(FTlsContext);
      SSL_set_fd(FTls, FSocket);
      if (SSL_connect(FTls) != 1) throw std::runtime_error("TLS handshake failed");
    }
  }
  // The TLS session is freed before its context, then the socket is closed.
  ~TTestClient() {
    if (FTls) SSL_free(FTls);
    if (FTlsContext) SSL_CTX_free(FTlsContext);
    if (FSocket >= 0) ::close(FSocket);
  }
  TTestClient(const TTestClient&) = delete;
  TTestClient& operator=(const TTestClient&) = delete;

  int Handle() const { return FSocket; }

  // Returns false when the peer is gone.
  bool Send(const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      // Partial writes are looped until all bytes are out; MSG_NOSIGNAL makes a write to a closed
      // peer return an error instead of raising SIGPIPE.
      ssize_t n = FTls ? SSL_write(FTls, data.data() + sent, static_cast<int>(data.size() - sent))
                       : ::send(FSocket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Reads one response (Content-Length framing, or up to the close). Throws
  // on time-out or when the connection closes before a full head.
  TClientResponse ReadResponse(bool headRequest = false, int timeoutMs = 5000) {
    size_t headEnd;
    // A head may arrive over several reads, so the buffer is filled until the blank line that ends
    // it appears.
    while ((headEnd = FPending.find("\r\n\r\n")) == std::string::npos)
      if (!Fill(timeoutMs)) throw std::runtime_error("connection closed before a response head");
    TClientResponse response;
    response.HeadText = FPending.substr(0, headEnd + 4);
    FPending.erase(0, headEnd + 4);
    size_t lineEnd = response.HeadText.find("\r\n");
    response.StatusLine = response.HeadText.substr(0, lineEnd);
    // The status code starts after "HTTP/1.1 ", 9 characters, so "HTTP/1.1 404 Not Found" gives
    // 404.
    response.Status = std::atoi(response.StatusLine.c_str() + 9);
    size_t pos = lineEnd + 2;
    // Stops before the CRLF of the closing blank line; each line splits at its first colon,
    // leading spaces are stripped from the value, and a line with no colon becomes a name with an
    // empty value.
    while (pos < response.HeadText.size() - 2) {
      size_t end = response.HeadText.find("\r\n", pos);
      std::string line = response.HeadText.substr(pos, end - pos);
      size_t colon = line.find(':');
      std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      response.Headers.emplace_back(line.substr(0, colon), value);
      pos = end + 2;
    }
    // Answers to HEAD, 204, 304 and any 1xx status carry no body, even when they send a
    // Content-Length.
    if (headRequest || response.Status == 204 || response.Status == 304 || response.Status < 200) return response;
    if (response.HasHeader("Content-Length")) {
      // Exactly Content-Length bytes are taken; anything after them stays pending as the start of
      // the next response on a kept-alive connection.
      size_t length = std::stoull(response.Header("Content-Length"));
      while (FPending.size() < length)
        if (!Fill(timeoutMs)) throw std::runtime_error("connection closed inside a body");
      response.Body = FPending.substr(0, length);
      FPending.erase(0, length);
    } else {
      // Without a length, the body runs to the close: everything read until Fill reports the close
      // becomes the body, and a time-out here throws.
      while (Fill(timeoutMs)) {
      }
      response.Body.swap(FPending);
    }
    return response;
  }

  // True when the server closes the connection within the time (nothing more to read).
  bool WaitClosed(int timeoutMs = 3000) {
    // The deadline bounds the whole wait, not each read; data that arrives meanwhile is appended
    // to FPending and the wait goes on.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      until - std::chrono::steady_clock::now()).count());
      if (left <= 0) return false;
      try {
        if (!Fill(left)) return true;
      } catch (const std::exception&) {
        return false;
      }
    }
  }

  // Lets a test see or clear bytes read beyond the last parsed response.
  std::string& Pending() { return FPending; }

private:
  // Reads more bytes; false on an orderly close (or reset), throws on time-out.
  bool Fill(int timeoutMs) {
    // OpenSSL may already hold decrypted bytes that the socket no longer signals, so poll is
    // skipped when SSL_pending reports some; polling then could wait on an empty socket.
    if (!FTls || SSL_pending(FTls) == 0) {
      pollfd p{FSocket, POLLIN, 0};
      int ready = ::poll(&p, 1, timeoutMs);
      // Only a zero result counts as a time-out; an error from poll falls through to the read.
      if (ready == 0) throw std::runtime_error("read time-out");
    }
    char buffer[65536];
    ssize_t n = FTls ? SSL_read(FTls, buffer, sizeof buffer) : ::recv(FSocket, buffer, sizeof buffer, 0);
    // A close and a read error both give n <= 0, which every caller treats as the end of the
    // stream.
    if (n <= 0) return false;
    FPending.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int FSocket = -1;
  SSL_CTX* FTlsContext = nullptr;
  SSL* FTls = nullptr;
  std::string FPending;
};

}  // namespace zeb::test
