// The router's steps that belong to the server module: application commands
// and documents, the session path, custom headers and request throttling.

#include "http/method_refusal.h"
#include "http/request_routing.h"
#include "http/server_limits.h"
#include "http/server_stats.h"
#include "platform/http_request_info.h"
#include "platform/http_response_info.h"
#include "platform/http_util.h"
#include "server/exceptions.h"
#include "server/server_module.h"
#include "server/session_layer.h"

namespace zeb {

namespace {

// Counts the request in stActiveRequests for as long as it runs.
class TActiveRequest {
 public:
  explicit TActiveRequest(TZebGUIServerStats& Stats) : FStats(Stats) { FStats.AddStat(stActiveRequests, 1); }
  ~TActiveRequest() { FStats.AddStat(stActiveRequests, -1); }

 private:
  TZebGUIServerStats& FStats;
};

void SetDefaultContentType(THttpResponseInfo& AResponse) {
  if (AResponse.ContentType.empty()) AResponse.ContentType = "text/html; charset=utf-8";
}

}  // namespace

bool TZebGUIServerModule::HandleDocument(THttpRequestInfo& ARequest, THttpResponseInfo& AResponse) {
  const int Status = AResponse.ResponseNo;
  try {
    if (!ServesRequests()) {
      AResponse.ResponseNo = 503;
      return true;
    }
    bool Handled = false;
    if (OnHTTPCommand) {
      OnHTTPCommand(ARequest, AResponse, Handled);
      if (Handled) {
        SetDefaultContentType(AResponse);
        return true;
      }
    }
    if (OnHTTPDocument) {
      // Strictly at "&": the raw parameter text, each part decoded on its own.
      TStringList Params;
      const std::string& Raw = ARequest.QueryParams;
      size_t Start = 0;
      while (Start <= Raw.size() && !Raw.empty()) {
        size_t End = Raw.find('&', Start);
        if (End == std::string::npos) End = Raw.size();
        Params.Add(HttpPercentDecode(std::string_view(Raw).substr(Start, End - Start), true));
        Start = End + 1;
      }
      OnHTTPDocument(ZebStripDocument(ARequest.Document), Params, ARequest, AResponse, Handled);
      if (Handled) {
        SetDefaultContentType(AResponse);
        return true;
      }
    }
    // GET and POST go on to files and sessions; any other method (only HEAD
    // comes this way) is refused.
    if (ARequest.Command != "GET" && ARequest.Command != "POST") {
      ZebRefuseMethod(ARequest, AResponse);
      return true;
    }
    return false;
  } catch (const EZebAbort&) {
    throw;  // silent: the response stays as the handler left it
  } catch (...) {
    // The guard then answers with the short page that names the error.
    if (AResponse.ResponseNo == Status) AResponse.ResponseNo = 500;
    throw;
  }
}

IZebSession* TZebGUIServerModule::HandleHTTPRequest(THttpRequestInfo& ARequest, THttpResponseInfo& AResponse,
                                                    bool ASecure, bool& AHandled) {
  CheckWaitRequest();
  TActiveRequest Active(*FStats);
  IZebSession* Session = nullptr;
  if (!FSessionLayer) {
    // Nothing may pretend to serve sessions.
    AResponse.ResponseNo = 503;
    AResponse.ResponseText = "Session layer not available";
    AResponse.ContentType = "text/plain; charset=utf-8";
    AResponse.ContentText = "Session layer not available";
    AHandled = true;
    ProcessCustomHeaders(AResponse);
    return nullptr;
  }
  Session = FSessionLayer->GetZebGUISession(ARequest, AResponse, ASecure, AHandled);
  if (Session) {
    try {
      Session->HandleRequest(ARequest, AResponse);
    } catch (...) {
      Session->ClearSessionBusy();
      throw;
    }
  }
  ProcessCustomHeaders(AResponse);
  return Session;
}

void TZebGUIServerModule::ProcessCustomHeaders(THttpResponseInfo& AResponse) {
  for (const auto& Header : AResponse.CustomHeaders)
    if (HttpEqualsNoCase(Header.first, "X-Frame-Options")) return;  // once per response
  // Browsers that know Content-Security-Policy follow frame-ancestors, the
  // others X-Frame-Options: both say the same.
  switch (ExOptions.XFrameOptions) {
    case uxoDeny:
      AResponse.AddHeader("X-Frame-Options", "DENY");
      AResponse.AddHeader("Content-Security-Policy", "frame-ancestors 'none'");
      break;
    case uxoSameOrigin:
      AResponse.AddHeader("X-Frame-Options", "SAMEORIGIN");
      AResponse.AddHeader("Content-Security-Policy", "frame-ancestors 'self'");
      break;
    case uxoDefault: break;
  }
}

void TZebGUIServerModule::CheckWaitRequest() {
  FServerLimits->CheckWaitRequest([this] { return !ServesRequests(); });
}

}  // namespace zeb
