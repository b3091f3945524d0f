#pragma once
// Failures of the JavaScript object layer: ordinary exceptions with literal
// English messages that the request pipeline reports to the browser.

#include <stdexcept>
#include <string>

namespace zeb {

class EExtException : public std::runtime_error {
 public:
  explicit EExtException(const std::string& Message) : std::runtime_error(Message) {}
};

}  // namespace zeb
