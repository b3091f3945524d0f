#pragma once
// Exceptions the server module treats specially.

#include <exception>
#include <stdexcept>
#include <string>

namespace zeb {

// The silent abort: unwinds to the caller, never logged, never shown.
class EZebAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// A silent abort raised where a handler freed the object whose work was
// running: it unwinds to the loop that can go on without the object
// (components/zeb_freed_by_handler.h).
class EZebFreedByHandler : public EZebAbort {
 public:
  const char* what() const noexcept override { return "Object freed by its handler"; }
};

// A session that does not exist, has expired or is refused.
class EZebSessionException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Errors of the HTTP transport reported outside a request (connection and
// TLS failures); kept apart so the logger options can filter them.
class EZebHttpException : public std::runtime_error {
 public:
  explicit EZebHttpException(const std::string& Message, bool Tls = false)
      : std::runtime_error(Message), FTls(Tls) {}
  bool IsTls() const noexcept { return FTls; }

 private:
  bool FTls;
};

}  // namespace zeb
