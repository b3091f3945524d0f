#include "http/file_request_dispatch.h"

#include "http/static_files.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "server/server_module.h"

namespace zeb {

void ZebDispatchFileRequest(TZebGUIServerModule& Module, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse) {
  if (TZebFileServer* Files = Module.FileServer())
    Files->HandleFileRequest(ARequest, AResponse);
  else
    AResponse.ResponseNo = 404;  // not started: no folders to serve from
}

}  // namespace zeb
