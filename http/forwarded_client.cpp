#include "http/forwarded_client.h"

#include <arpa/inet.h>

#include <cstring>

#include "platform/http_request_info.h"
#include "platform/http_util.h"
#include "platform/string_list.h"

namespace zeb {

namespace {

std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

}  // namespace

std::string ZebCanonicalAddress(std::string_view Text) {
  Text = TrimBlanks(Text);
  if (Text.empty() || Text.size() >= INET6_ADDRSTRLEN) return "";
  const std::string Copy(Text);
  char Out[INET6_ADDRSTRLEN];
  in_addr V4{};
  if (::inet_pton(AF_INET, Copy.c_str(), &V4) == 1) return ::inet_ntop(AF_INET, &V4, Out, sizeof Out);
  in6_addr V6{};
  if (::inet_pton(AF_INET6, Copy.c_str(), &V6) != 1) return "";
  if (IN6_IS_ADDR_V4MAPPED(&V6)) {
    std::memcpy(&V4, V6.s6_addr + 12, 4);
    return ::inet_ntop(AF_INET, &V4, Out, sizeof Out);
  }
  return ::inet_ntop(AF_INET6, &V6, Out, sizeof Out);
}

bool ZebApplyForwardedClient(THttpRequestInfo& Request, const TStringList& TrustedProxies, std::string* Unparsed) {
  if (TrustedProxies.Count() == 0) return false;
  bool Trusted = false;
  for (int I = 0; I < TrustedProxies.Count() && !Trusted; ++I)
    Trusted = ZebCanonicalAddress(TrustedProxies[I]) == Request.RemoteIP;
  if (!Trusted) return false;
  const std::string* Last = nullptr;
  for (const auto& [Name, Value] : Request.RawHeaders)
    if (HttpEqualsNoCase(Name, "X-Forwarded-For")) Last = &Value;
  if (!Last) return false;
  std::string_view Entry(*Last);
  const std::size_t Comma = Entry.rfind(',');
  if (Comma != std::string_view::npos) Entry.remove_prefix(Comma + 1);
  const std::string Client = ZebCanonicalAddress(Entry);
  if (Client.empty()) {
    if (Unparsed) *Unparsed = "\"" + std::string(TrimBlanks(Entry).substr(0, 64)) + "\"";
    return false;
  }
  Request.RemoteIP = Client;
  return true;
}

}  // namespace zeb
