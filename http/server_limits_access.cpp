/*
 * Decides whether a client address may be served, using a white list and a blocked list, and fills
 * in the access-denied answer when it may not. The address and each list entry are compared after
 * blanks are trimmed. A white list takes effect only if at least one of its lines is not blank.
 * ZebCheckAddressAccess makes the decision first and writes the answer only for a refused address;
 * a passing address leaves the response untouched.
 */
#include "http/server_limits_access.h"

#include "http/terminate_page.h"
#include "platform/http_response_info.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

// Every byte up to and including the space counts as a blank, so control characters are trimmed
// too; a string of blanks only trims to empty.
std::string TrimBlanks(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

bool ListHolds(const TStringList& list, const std::string& address) {
  for (int i = 0; i < list.Count(); ++i)
    if (TrimBlanks(list[i]) == address) return true;
  return false;
}

bool HasEntries(const TStringList& list) {
  for (int i = 0; i < list.Count(); ++i)
    if (!TrimBlanks(list[i]).empty()) return true;
  return false;
}

}  // namespace

bool ZebIsAddressRefused(const TStringList& whiteIPList, const TStringList& blockedIPList,
                         const std::string& address) {
  const std::string client = TrimBlanks(address);
  if (HasEntries(whiteIPList)) return !ListHolds(whiteIPList, client);
  // Without the empty check, a blank line in the blocked list would trim to empty, match an empty
  // address and refuse it.
  return !client.empty() && ListHolds(blockedIPList, client);
}

std::string ZebAccessDeniedMessage(const std::string& address) { return "Access denied " + address + "."; }

void ZebAnswerAccessDenied(THttpResponseInfo& response, const std::string& address, bool isAjax) {
  response.ResponseNo = 200;
  response.ContentType = "text/html; charset=utf-8";
  // Drops any body stream, so the response carries only the text set below.
  response.ContentStream.reset();
  response.ContentText = zebTerminateMsg(ZebAccessDeniedMessage(address), "", "", {}, isAjax);
}

bool ZebCheckAddressAccess(const TStringList& whiteIPList, const TStringList& blockedIPList,
                           const std::string& address, bool isAjax, THttpResponseInfo& response) {
  if (!ZebIsAddressRefused(whiteIPList, blockedIPList, address)) return false;
  ZebAnswerAccessDenied(response, address, isAjax);
  return true;
}

}  // namespace zeb
