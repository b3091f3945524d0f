#pragma once
// The router's one call into static-file serving.

namespace zeb {

class TZebGUIServerModule;
class THttpRequestInfo;
class THttpResponseInfo;

void ZebDispatchFileRequest(TZebGUIServerModule& Module, THttpRequestInfo& ARequest, THttpResponseInfo& AResponse);

}  // namespace zeb
