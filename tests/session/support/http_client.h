#pragma once
// A small blocking HTTP/1.1 client for the session tests: one request per
// connection, optional source address (any of 127.0.0.0/8).

#include <string>
#include <utility>
#include <vector>

namespace zeb::test {

struct TReply {
  int Status = 0;
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
  std::string Header(const std::string& Name) const;  // case-insensitive, "" when absent
  bool HasHeader(const std::string& Name) const;
};

// A loopback port that was free a moment ago.
int FreePort();
// GET Target (with "Connection: close"); Ajax adds X-Requested-With.
TReply HttpGet(int Port, const std::string& Target, bool Ajax = false, const std::string& SourceAddress = "",
               const std::vector<std::string>& ExtraHeaders = {});

}  // namespace zeb::test
