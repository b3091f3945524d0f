#pragma once
// Script errors of the browser reach the operator: when a reply of the
// server throws in the browser, the client script posts the error to the
// session's "ClientError" address (message, the first 200 characters of the
// failing statement, the session id), and the session writes one line to
// the server log. Each session is limited to a few lines a minute; what it
// sends beyond that is counted and named in its next line.
//
//   Client script error [<session id>]: <message> -- in: <statement>

#include <atomic>
#include <cstdint>
#include <string>

namespace zeb {

class THttpRequestInfo;
class THttpResponseInfo;
class TZebGUIServerModule;

// The per-session limit of client error lines (thread-safe).
class TZebClientErrorLimit {
 public:
  static constexpr int kLinesPerMinute = 3;
  // True when a line may be written at NowMs; Suppressed then holds the
  // number of reports dropped since the last line.
  bool Allow(int64_t NowMs, int& Suppressed);

 private:
  std::atomic<int64_t> FWindowStart{-1};
  std::atomic<int> FLines{0};
  std::atomic<int> FSuppressed{0};
};

// The log line of one report; texts are cut to their limits and every
// control character (line breaks included) becomes a blank.
std::string ZebClientErrorLine(const std::string& SessionId, const std::string& Message,
                               const std::string& Statement, int Suppressed);

// True when the request is a client error report (path "ClientError"); it
// is then answered (204) and logged within the session's limit.
bool ZebHandleClientError(TZebGUIServerModule& Server, const std::string& SessionId, TZebClientErrorLimit& Limit,
                          const THttpRequestInfo& Request, THttpResponseInfo& Response);

}  // namespace zeb
