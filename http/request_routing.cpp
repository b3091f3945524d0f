#include "http/request_routing.h"

#include "platform/http_request_info.h"
#include "platform/http_util.h"

namespace zeb {

bool ZebIsFileRequest(std::string_view Document) {
  if (!Document.empty() && Document.front() == '/') Document.remove_prefix(1);
  if (Document.empty()) return false;
  bool LettersOnly = true;
  bool HasDot = false;
  for (const char C : Document) {
    if (C == '.') HasDot = true;
    if (!((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'))) LettersOnly = false;
  }
  return !LettersOnly && HasDot;
}

bool ZebIsAjaxRequest(const THttpRequestInfo& Request) {
  for (const auto& [Name, Value] : Request.RawHeaders) {
    if (Value != "XMLHttpRequest") continue;
    if (Name.size() == 16 || Name.size() == 21) {
      std::string Lower;
      Lower.reserve(Name.size());
      for (const char C : Name) Lower += (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
      if (Lower == "x-requested-with" || Lower == "http-x-requested-with") return true;
    }
  }
  return false;
}

std::string ZebRestartUrl(const THttpRequestInfo& Request) {
  std::string Name = Request.Param("SCRIPT_NAME");
  if (!ZebIsPlainUrlPath(Name)) Name.clear();
  while (!Name.empty() && Name.front() == '/') Name.erase(0, 1);
  while (!Name.empty() && Name.back() == '/') Name.pop_back();
  return "/" + Name;
}

bool ZebIsLocalClient(const THttpRequestInfo& Request) {
  if (Request.RemoteIP != "127.0.0.1" && Request.RemoteIP != "::1") return false;
  return !Request.HasHeader("Forwarded") && !Request.HasHeader("X-Forwarded-For") && !Request.HasHeader("X-Real-IP");
}

bool ZebIsTerminateCommand(const THttpRequestInfo& Request, std::string* Action) {
  if (Request.RemoteIP != "127.0.0.1" || Request.Params.empty()) return false;
  const std::string Value = Request.Param("action");
  if (Value != "terminate" && Value != "killsessionall") return false;
  if (Request.HasHeader("Forwarded") || Request.HasHeader("X-Forwarded-For") || Request.HasHeader("X-Real-IP"))
    return false;
  if (Action) *Action = Value;
  return true;
}

std::string ZebStripDocument(std::string_view Document) {
  if (!Document.empty() && Document.front() == '/') Document.remove_prefix(1);
  if (!Document.empty() && Document.back() == '/') Document.remove_suffix(1);
  return std::string(Document);
}

namespace {

char AsciiLower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

// "host:port" of an absolute URL in lower case; empty when there is none.
std::string AuthorityOf(std::string_view Url) {
  const std::size_t Scheme = Url.find("://");
  if (Scheme == std::string_view::npos) return "";
  Url.remove_prefix(Scheme + 3);
  Url = Url.substr(0, Url.find_first_of("/?#"));
  std::string Text;
  for (const char C : Url) Text += AsciiLower(C);
  return Text;
}

}  // namespace

bool ZebIsPlainUrlPath(std::string_view Path) {
  if (Path.size() > 256) return false;
  std::size_t SegmentStart = 0;
  for (std::size_t I = 0; I <= Path.size(); ++I) {
    if (I == Path.size() || Path[I] == '/') {
      const std::string_view Segment = Path.substr(SegmentStart, I - SegmentStart);
      if (Segment == "." || Segment == "..") return false;
      SegmentStart = I + 1;
      continue;
    }
    const char C = Path[I];
    const bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
                       C == '.' || C == '_' || C == '~';
    if (!Plain) return false;
  }
  return Path.find("//") == std::string_view::npos;
}

bool ZebIsCrossSiteRequest(const THttpRequestInfo& Request) {
  if (Request.HasHeader("Sec-Fetch-Site") && !HttpEqualsNoCase(HttpTrim(Request.Header("Sec-Fetch-Site")), "none"))
    return true;
  std::string Host;
  for (const char C : HttpTrim(Request.Host)) Host += AsciiLower(C);
  for (const char* Name : {"Origin", "Referer"}) {
    if (!Request.HasHeader(Name)) continue;
    const std::string Authority = AuthorityOf(HttpTrim(Request.Header(Name)));
    if (Authority.empty() || Authority != Host) return true;
  }
  return false;
}

bool ZebIsEventPath(std::string_view Document) {
  while (!Document.empty() && Document.back() == '/') Document.remove_suffix(1);
  const std::size_t Slash = Document.rfind('/');
  return HttpEqualsNoCase(Slash == std::string_view::npos ? Document : Document.substr(Slash + 1), "handleevent");
}

bool ZebIsUploadContentType(std::string_view ContentType) {
  const std::size_t Semicolon = ContentType.find(';');
  if (!HttpEqualsNoCase(HttpTrim(ContentType.substr(0, Semicolon)), "multipart/form-data")) return false;
  // A multipart body cannot be read without its boundary: 1 to 70
  // characters, quoted or not.
  std::string_view Rest = Semicolon == std::string_view::npos ? std::string_view() : ContentType.substr(Semicolon + 1);
  while (!Rest.empty()) {
    const std::size_t End = Rest.find(';');
    const std::string_view Parameter = Rest.substr(0, End);
    Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 1);
    const std::size_t Equals = Parameter.find('=');
    if (Equals == std::string_view::npos || !HttpEqualsNoCase(HttpTrim(Parameter.substr(0, Equals)), "boundary"))
      continue;
    std::string Value = HttpTrim(Parameter.substr(Equals + 1));
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') Value = Value.substr(1, Value.size() - 2);
    return !Value.empty() && Value.size() <= 70;
  }
  return false;
}

bool ZebIsUploadRequest(const THttpRequestInfo& Request) {
  return ZebIsEventPath(Request.Document) && ZebIsUploadContentType(Request.ContentType);
}

}  // namespace zeb
