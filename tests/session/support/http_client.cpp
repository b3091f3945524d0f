#include "session/support/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace zeb::test {

namespace {
std::string Lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char C) { return std::tolower(C); });
  return S;
}
}  // namespace

std::string TReply::Header(const std::string& Name) const {
  for (const auto& [N, V] : Headers)
    if (Lower(N) == Lower(Name)) return V;
  return "";
}

bool TReply::HasHeader(const std::string& Name) const {
  for (const auto& Entry : Headers)
    if (Lower(Entry.first) == Lower(Name)) return true;
  return false;
}

int FreePort() {
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
  socklen_t Length = sizeof Address;
  ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
  ::close(Socket);
  return ntohs(Address.sin_port);
}

TReply HttpGet(int Port, const std::string& Target, bool Ajax, const std::string& SourceAddress,
               const std::vector<std::string>& ExtraHeaders) {
  TReply Reply;
  const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  timeval Timeout{30, 0};
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  if (!SourceAddress.empty()) {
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
    return Reply;
  }
  std::string Request = "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) +
                        "\r\nConnection: close\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n";
  if (Ajax) Request += "X-Requested-With: XMLHttpRequest\r\n";
  for (const auto& H : ExtraHeaders) Request += H + "\r\n";
  Request += "\r\n";
  ::send(Socket, Request.data(), Request.size(), MSG_NOSIGNAL);
  std::string Text;
  char Buffer[16384];
  while (true) {
    const ssize_t N = ::recv(Socket, Buffer, sizeof Buffer, 0);
    if (N <= 0) break;
    Text.append(Buffer, static_cast<std::size_t>(N));
  }
  ::close(Socket);
  const std::size_t HeadEnd = Text.find("\r\n\r\n");
  if (HeadEnd == std::string::npos) return Reply;
  std::istringstream Head(Text.substr(0, HeadEnd));
  std::string Line;
  std::getline(Head, Line);
  const std::size_t Space = Line.find(' ');
  Reply.Status = std::atoi(Line.c_str() + (Space == std::string::npos ? 0 : Space + 1));
  while (std::getline(Head, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const std::size_t Colon = Line.find(':');
    if (Colon == std::string::npos) continue;
    std::string Value = Line.substr(Colon + 1);
    while (!Value.empty() && Value.front() == ' ') Value.erase(0, 1);
    Reply.Headers.emplace_back(Line.substr(0, Colon), Value);
  }
  Reply.Body = Text.substr(HeadEnd + 4);
  const std::string Length = Reply.Header("Content-Length");
  if (!Length.empty() && Reply.Body.size() > std::stoul(Length)) Reply.Body.resize(std::stoul(Length));
  return Reply;
}

}  // namespace zeb::test
