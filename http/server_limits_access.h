#pragma once

#include <string>

namespace zeb {

class TStringList;
class THttpResponseInfo;

// The address lists: with a non-empty white list only its addresses pass
// (the blocked list is then not consulted); otherwise an address on the
// blocked list is refused. Addresses are compared as whole lines (blanks
// around a line do not count).
bool ZebIsAddressRefused(const TStringList& whiteIPList, const TStringList& blockedIPList,
                         const std::string& address);

// "Access denied %s." with the address.
std::string ZebAccessDeniedMessage(const std::string& address);

// The answer to a refused address: status 200, "text/html; charset=utf-8"
// and the terminate page of the access-denied message, without template, in
// Ajax form for Ajax requests.
void ZebAnswerAccessDenied(THttpResponseInfo& response, const std::string& address, bool isAjax);

// Both steps: true (and the answer filled in) when the address is refused.
bool ZebCheckAddressAccess(const TStringList& whiteIPList, const TStringList& blockedIPList,
                           const std::string& address, bool isAjax, THttpResponseInfo& response);

}  // namespace zeb
