#pragma once
// What the session context needs to know about the HTTP request being handled.
// The session layer implements it over the transport's request record; this
// layer never sees HTTP itself.

#include <string>
#include <string_view>

namespace zeb {

class IExtRequest {
 public:
  virtual ~IExtRequest() = default;

  // The query text as received ("a=1&b=2"), not decoded.
  virtual std::string RawQuery() const = 0;
  // The document path, with its leading "/".
  virtual std::string Document() const = 0;
  // A header as the client sent it (any case of the name); empty when absent.
  virtual std::string RawHeader(std::string_view Name) const = 0;
  // Headers set by the server for this request (such as forwarded values); empty when absent.
  virtual std::string CustomHeader(std::string_view) const { return {}; }
  virtual std::string UserAgent() const { return RawHeader("User-Agent"); }
  virtual std::string AcceptLanguage() const { return RawHeader("Accept-Language"); }
  virtual std::string Cookie(std::string_view Name) const = 0;
  virtual std::string RemoteAddress() const = 0;
  // The server's own folder for icon files, for the existence check of icons.
  // It is configuration, never a value the client sends.
  virtual std::string DocumentRoot() const { return {}; }
};

}  // namespace zeb
