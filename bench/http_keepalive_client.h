#pragma once
// A kept-alive HTTP/1.1 client for the benchmarks: one connection to a
// loopback port, GET requests one after the other, replies with a
// Content-Length (as the server and HAProxy send them).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace zeb {

class TConnection {
 public:
  explicit TConnection(int Port) : FPort(Port) { Open(); }
  ~TConnection() { ::close(FSocket); }
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;

  // Sends a GET and reads one reply; returns the body and the session_id header.
  bool Get(const std::string& Target, bool Ajax, std::string& Body, std::string* SessionId = nullptr) {
    std::string Request = "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (Ajax) Request += "X-Requested-With: XMLHttpRequest\r\n";
    Request += "\r\n";
    if (::send(FSocket, Request.data(), Request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(Request.size())) {
      Reopen();
      return false;
    }
    std::size_t HeadEnd;
    while ((HeadEnd = FBuffer.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return Reopen(), false;
    // Header names in any case: a balancer may write them in lower case.
    std::string Head = FBuffer.substr(0, HeadEnd);
    for (char& C : Head) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    std::size_t Length = 0;
    const std::size_t At = Head.find("\r\ncontent-length: ");
    if (At != std::string::npos) Length = std::strtoul(Head.c_str() + At + 18, nullptr, 10);
    if (SessionId) {
      const std::size_t Id = Head.find("\r\nsession_id: ");
      std::size_t End = Id == std::string::npos ? Id : Head.find("\r\n", Id + 2);
      if (End == std::string::npos) End = HeadEnd;
      *SessionId = Id == std::string::npos ? "" : FBuffer.substr(Id + 14, End - Id - 14);
    }
    while (FBuffer.size() < HeadEnd + 4 + Length)
      if (!Fill()) return Reopen(), false;
    Body = FBuffer.substr(HeadEnd + 4, Length);
    FBuffer.erase(0, HeadEnd + 4 + Length);
    const bool Ok = Head.compare(0, 12, "http/1.1 200") == 0;
    if (Head.find("\r\nconnection: close") != std::string::npos) Reopen();
    return Ok;
  }

 private:
  void Open() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    int One = 1;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<uint16_t>(FPort));
    ::inet_pton(AF_INET, "127.0.0.1", &Address.sin_addr);
    ::connect(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
    FBuffer.clear();
  }
  void Reopen() {
    ::close(FSocket);
    Open();
  }
  bool Fill() {
    char Chunk[65536];
    const ssize_t N = ::recv(FSocket, Chunk, sizeof Chunk, 0);
    if (N <= 0) return false;
    FBuffer.append(Chunk, static_cast<std::size_t>(N));
    return true;
  }

  int FPort;
  int FSocket = -1;
  std::string FBuffer;
};

}  // namespace zeb
