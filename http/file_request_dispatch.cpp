#include "http/file_request_dispatch.h"

#include "platform/http_request_info.h"
#include "platform/http_response_info.h"

namespace zeb {

// Static files are not served by this build yet: answer plainly.
void ZebDispatchFileRequest(TZebGUIServerModule& Module, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse) {
  (void)Module;
  (void)ARequest;
  AResponse.ResponseNo = 404;
}

}  // namespace zeb
