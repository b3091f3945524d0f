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
// "/" + the parameter SCRIPT_NAME without leading and trailing "/" ("/"
// when the parameter is not a plain path).
std::string ZebRestartUrl(const THttpRequestInfo& Request);
// A path a client may hand us as the application's folder: empty, or ASCII
// letters, digits and "-._~/" only, no "//", no "." or ".." segment, at most
// 256 characters. Anything else cannot be put into a page or a redirect.
bool ZebIsPlainUrlPath(std::string_view Path);
// The request comes from another site's page: it carries Sec-Fetch-Site
// other than "none", or an Origin or Referer whose host and port are not the
// request's Host. Command-line clients send none of these.
bool ZebIsCrossSiteRequest(const THttpRequestInfo& Request);
// The event URL: the document path's last segment is "HandleEvent" (any case).
bool ZebIsEventPath(std::string_view Document);
// A multipart/form-data body (a file upload) with its boundary parameter.
bool ZebIsUploadContentType(std::string_view ContentType);
// A file upload: a multipart body (ZebIsUploadContentType) sent to the event
// path. Only such a request is an "upload" event, whatever its parameters say.
bool ZebIsUploadRequest(const THttpRequestInfo& Request);
// The remote terminate command: "terminate" or "killsessionall", honoured only
// from 127.0.0.1 and only when the request names no forwarding header (a local
// proxy would otherwise pass on any client's command).
bool ZebIsTerminateCommand(const THttpRequestInfo& Request, std::string* Action = nullptr);
// A request from the server's own machine: from 127.0.0.1 or ::1 and naming
// no forwarding header (a local proxy passes on others' requests).
bool ZebIsLocalClient(const THttpRequestInfo& Request);
// The document path without one leading and one trailing "/".
std::string ZebStripDocument(std::string_view Document);

}  // namespace zeb
