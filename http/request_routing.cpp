#include "http/request_routing.h"

#include "platform/http_request_info.h"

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
  std::string_view Script = Request.Param("SCRIPT_NAME");
  std::string Name(Script);
  while (!Name.empty() && Name.front() == '/') Name.erase(0, 1);
  while (!Name.empty() && Name.back() == '/') Name.pop_back();
  return "/" + Name;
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

}  // namespace zeb
