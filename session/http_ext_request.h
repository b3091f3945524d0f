/*
 * Adapts a THttpRequestInfo to the IExtRequest interface by forwarding each query to the matching
 * field or lookup of the request record. It holds only a reference, so the record must outlive the
 * adapter; each accessor returns its own std::string.
 */
#pragma once
// The session context's view (IExtRequest) of a transport request record.

#include <string>
#include <string_view>

#include "js/ext_request.h"
#include "platform/http_request_info.h"

namespace zeb {

class THttpExtRequest final : public IExtRequest {
 public:
  explicit THttpExtRequest(const THttpRequestInfo& Request) : FRequest(Request) {}
  std::string RawQuery() const override { return FRequest.QueryParams; }
  std::string Document() const override { return FRequest.Document; }
  std::string RawHeader(std::string_view Name) const override { return FRequest.Header(Name); }
  std::string UserAgent() const override { return FRequest.UserAgent; }
  std::string Cookie(std::string_view Name) const override { return FRequest.Cookie(Name); }
  std::string RemoteAddress() const override { return FRequest.RemoteIP; }

 private:
  const THttpRequestInfo& FRequest;
};

}  // namespace zeb
