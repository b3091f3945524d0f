#include "http/method_refusal.h"

#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"

namespace zeb {

void ZebRefuseMethod(const THttpRequestInfo& Request, THttpResponseInfo& Response) {
  const bool Known = HttpIsKnownMethod(Request.Command);
  Response = THttpResponseInfo();
  Response.ResponseNo = Known ? 405 : 501;
  if (Known) Response.AddHeader("Allow", kZebAllowedMethods);
  Response.ContentType = "text/plain; charset=utf-8";
  if (Request.Command != "HEAD") Response.ContentText = Known ? "Method not allowed\n" : "Method not implemented\n";
  Response.CloseConnection = true;
}

}  // namespace zeb
