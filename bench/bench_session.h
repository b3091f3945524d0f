#pragma once
// A session context and request for the benchmarks that build replies
// without the HTTP pipeline.

#include <string>

#include "js/ext_request.h"
#include "js/ext_session.h"

namespace zeb::bench {

class BenchRequest : public IExtRequest {
 public:
  std::string RawQuery() const override { return ""; }
  std::string Document() const override { return "/"; }
  std::string RawHeader(std::string_view) const override { return ""; }
  std::string Cookie(std::string_view) const override { return ""; }
  std::string RemoteAddress() const override { return "127.0.0.1"; }
};

class BenchSession : public TExtThread {
 public:
  void OnError(const std::string&, const std::exception*) override {}
  void Home() override {}
};

}  // namespace zeb::bench
