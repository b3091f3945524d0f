#pragma once
// GET requests as the session tests send them: one request per connection,
// a browser's User-Agent, optional Ajax mark and source address.

#include <string>
#include <vector>

#include "support/http_test_client.h"

namespace zeb::test {

using TReply = THttpReply;

// GET Target (with "Connection: close"); Ajax adds X-Requested-With.
TReply HttpGet(int Port, const std::string& Target, bool Ajax = false, const std::string& SourceAddress = "",
               const std::vector<std::string>& ExtraHeaders = {});

}  // namespace zeb::test
