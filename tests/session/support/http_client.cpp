/*
 * Builds a raw HTTP/1.1 GET with a fixed Host, "Connection: close" and a browser User-Agent, then
 * sends it with SendRaw. Each extra header must come without its own CRLF, because one is added
 * here.
 */
#include "session/support/http_client.h"

namespace zeb::test {

TReply HttpGet(int Port, const std::string& Target, bool Ajax, const std::string& SourceAddress,
               const std::vector<std::string>& ExtraHeaders) {
  std::string Request = "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port) +
                        "\r\nConnection: close\r\nUser-Agent: Mozilla/5.0 (X11; Linux x86_64) Chrome/120.0\r\n";
  if (Ajax) Request += "X-Requested-With: XMLHttpRequest\r\n";
  for (const auto& Header : ExtraHeaders) Request += Header + "\r\n";
  // The empty line ends the header block. Without it the server would keep waiting for more
  // headers.
  Request += "\r\n";
  return SendRaw(Port, Request, SourceAddress);
}

}  // namespace zeb::test
