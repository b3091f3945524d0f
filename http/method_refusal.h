#pragma once
// The answer to a request method that nothing on the server handles.

namespace zeb {

class THttpRequestInfo;
class THttpResponseInfo;

// The methods the router serves on its own (every other one reaches only
// the application's OnHTTPCommand), as the Allow header lists them.
inline constexpr char kZebAllowedMethods[] = "GET, POST";

// 405 with an Allow header for a method HTTP defines, 501 for any other; a
// short text body (none for HEAD); the connection closes after it.
void ZebRefuseMethod(const THttpRequestInfo& Request, THttpResponseInfo& Response);

}  // namespace zeb
