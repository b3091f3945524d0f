#pragma once

#include <cstdint>
#include <string>

#include "platform/http_response_info.h"

namespace zeb {

// What goes on the wire for one response: the serialized head and which body
// follows it. The body is ContentStream (BodyFromStream), else Body.
struct THttpResponseWire {
  std::string Head;           // status line and headers through the blank line
  std::string Body;           // content text or default page, when not from the stream
  bool BodyFromStream = false;
  int64_t BodyLength = 0;     // bytes that follow the head
};

struct THttpResponseWireOptions {
  bool HeadRequest = false;   // headers only
  bool KeepAlive = true;      // false: "Connection: close"
  bool Http10Client = false;  // keep-alive must then be announced
  const std::string* DefaultServerSoftware = nullptr;
};

// Serializes a response following the rules written on THttpResponseInfo.
// Moves the content text out of the response (the stream stays in it).
THttpResponseWire HttpBuildResponseWire(THttpResponseInfo& response, const THttpResponseWireOptions& options);

// The default page of a response without content.
std::string HttpDefaultBody(int code, const std::string& phrase);

}  // namespace zeb
