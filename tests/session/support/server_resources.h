#pragma once
// Small helpers of the tests that push the server to its limits.

#include <sys/resource.h>

#include <string>

#include "platform/published_properties.h"
#include "session/support/test_app.h"

namespace zeb::test {

// The process's descriptor limit raised to its hard limit; the limit now.
inline rlim_t RaiseDescriptorLimit() {
  rlimit Files{};
  ::getrlimit(RLIMIT_NOFILE, &Files);
  if (Files.rlim_cur < Files.rlim_max) {
    Files.rlim_cur = Files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &Files);
  }
  return Files.rlim_cur;
}

// A server module setting by its published name.
inline int Setting(TTestServer& Server, const char* Name) {
  return std::stoi(GetPropertyText(Server.Module(), Name));
}

}  // namespace zeb::test
