#pragma once
// Requests that reach the server through a load balancer: the balancer's
// connection carries the client's address in X-Forwarded-For. Only a balancer
// the settings trust may name the client; anyone else's header is ignored.

#include <string>
#include <string_view>

namespace zeb {

class THttpRequestInfo;
class TStringList;

// An address as the server writes client addresses ("203.0.113.9", "::1";
// an IPv4 address mapped into IPv6 as plain IPv4), or empty when Text is not
// an IP address.
std::string ZebCanonicalAddress(std::string_view Text);

// When the request's connection comes from an address in TrustedProxies and
// carries X-Forwarded-For, RemoteIP becomes the last address of the last such
// header: the one the balancer added. Earlier entries were sent by the client
// and prove nothing. Returns whether RemoteIP changed. A header whose last
// entry is not an address leaves the request as it came (the balancer's own
// address); Unparsed, when given, then receives that entry in quotes (at
// most 64 bytes of it), so that the caller can say so in the log.
bool ZebApplyForwardedClient(THttpRequestInfo& Request, const TStringList& TrustedProxies,
                             std::string* Unparsed = nullptr);

}  // namespace zeb
