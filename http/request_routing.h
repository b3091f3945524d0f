#pragma once
// Small questions the router asks of each request; kept free of allocation
// where they sit on the path of every request.

#include <string>
#include <string_view>

namespace zeb {

class THttpRequestInfo;

// A file request: the path without its leading "/" is not empty, is not made
// of ASCII letters only, and contains a ".".
bool ZebIsFileRequest(std::string_view Document);
// The request carries "X-Requested-With: XMLHttpRequest" (or the older
// "HTTP-X-Requested-With").
bool ZebIsAjaxRequest(const THttpRequestInfo& Request);
// "/" + the parameter SCRIPT_NAME without leading and trailing "/".
std::string ZebRestartUrl(const THttpRequestInfo& Request);
// The remote terminate command: "terminate" or "killsessionall", honoured only
// from 127.0.0.1 and only when the request names no forwarding header (a local
// proxy would otherwise pass on any client's command).
bool ZebIsTerminateCommand(const THttpRequestInfo& Request, std::string* Action = nullptr);
// The document path without one leading and one trailing "/".
std::string ZebStripDocument(std::string_view Document);

}  // namespace zeb
