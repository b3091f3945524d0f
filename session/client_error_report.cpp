/*
 * Answers the browser's ClientError reports and turns each one into a single server log line.
 * ZebHandleClientError picks the address out by its last path segment and sets a bodiless 204
 * reply. It then asks the session's TZebClientErrorLimit for leave at the current steady-clock
 * millisecond. When allowed, it decodes the msg and stmt query parameters and hands them, with the
 * session id, to ZebClientErrorLine, whose LogText caps and flattens each text before
 * Server.AddLog.
 */
#include "session/client_error_report.h"

#include <chrono>

#include "js/js_string_utils.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"
#include "platform/utf8.h"
#include "server/server_module.h"

namespace zeb {

namespace {

constexpr std::size_t kMessageLimit = 300;
constexpr std::size_t kStatementLimit = 200;

// At most Limit characters, invalid bytes as U+FFFD and control characters
// (line breaks included) as blanks: one line, whatever the browser sent.
std::string LogText(const std::string& Text, std::size_t Limit) {
  std::string Out;
  std::size_t Pos = 0;
  // Limit counts code points, not bytes: with Limit 3, "a\nbc" yields "a b".
  for (std::size_t Characters = 0; Pos < Text.size() && Characters < Limit; ++Characters) {
    const uint32_t Cp = NextUtf8CodePoint(Text, Pos);
    // C0 controls, DEL, C1 controls and the Unicode line and paragraph separators all become a
    // blank, so the text stays on one log line.
    if (Cp < 0x20 || (Cp >= 0x7F && Cp < 0xA0) || Cp == 0x2028 || Cp == 0x2029)
      Out += ' ';
    else
      AppendUtf8(Out, Cp);
  }
  return Out;
}

}  // namespace

bool TZebClientErrorLimit::Allow(int64_t NowMs, int& Suppressed) {
  const int64_t Window = FWindowStart.load();
  // A new minute starts on the first call (start -1) or once 60000 ms have passed since the window
  // began. For example, with a window at 0, lines at 1000, 2000 and 3000 pass, one at 4000 is
  // counted, and one at 60000 resets the window, passes and reports 1.
  if (Window < 0 || NowMs - Window >= 60000) {
    FWindowStart.store(NowMs);
    FLines.store(0);
  }
  // Refused calls also raise FLines; that is harmless because the next window resets it.
  if (FLines.fetch_add(1) >= kLinesPerMinute) {
    FSuppressed.fetch_add(1);
    return false;
  }
  // Hands over and zeroes the dropped count in one step, so each dropped report is named in
  // exactly one line.
  Suppressed = FSuppressed.exchange(0);
  return true;
}

std::string ZebClientErrorLine(const std::string& SessionId, const std::string& Message,
                               const std::string& Statement, int Suppressed) {
  std::string Line = "Client script error [" + LogText(SessionId, 64) + "]: " + LogText(Message, kMessageLimit) +
                     " -- in: " + LogText(Statement, kStatementLimit);
  if (Suppressed > 0) Line += " (" + std::to_string(Suppressed) + " more not logged)";
  return Line;
}

bool ZebHandleClientError(TZebGUIServerModule& Server, const std::string& SessionId, TZebClientErrorLimit& Limit,
                          const THttpRequestInfo& Request, THttpResponseInfo& Response) {
  std::string Path = Request.Document;
  const std::size_t Slash = Path.rfind('/');
  if (Slash != std::string::npos) Path.erase(0, Slash + 1);
  // Compared ignoring case, and only the last segment counts, so "/any/path/clienterror" also
  // matches.
  if (!SameText(Path, "ClientError")) return false;
  Response.ResponseNo = 204;
  Response.NoDefaultBody = true;
  const auto NowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now().time_since_epoch())
                         .count();
  int Suppressed = 0;
  // A refused report is still answered 204 and counts as handled, so the caller does not process
  // it further.
  if (!Limit.Allow(NowMs, Suppressed)) return true;
  const std::string& Raw = Request.QueryParams;
  Server.AddLog(ZebClientErrorLine(SessionId, HttpPercentDecode(HttpRawParam(Raw, "msg"), true),
                                   HttpPercentDecode(HttpRawParam(Raw, "stmt"), true), Suppressed));
  return true;
}

}  // namespace zeb
