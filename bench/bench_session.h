#pragma once
// A session context and request for the benchmarks that build replies
// without the HTTP pipeline.

#include <string>

#include "components/zeb_interfaces.h"
#include "js/ext_request.h"
#include "js/ext_session.h"
#include "js/thread_scope.h"
#include "platform/component.h"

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

// A bench session inside a request for as long as it lives. Objects declared
// after it are freed inside a request too (before it ends); the session
// thread is cleared at the end.
struct BenchSessionScope {
  BenchSessionScope() { Session.BeginRequest(&Request); }
  ~BenchSessionScope() {
    Session.EndRequest();
    SetCurrentSessionThread(nullptr);
  }
  BenchSessionScope(const BenchSessionScope&) = delete;
  BenchSessionScope& operator=(const BenchSessionScope&) = delete;
  // Ends the request and begins the next one (an Ajax request or not).
  void NextRequest(bool Ajax = false) {
    Session.EndRequest();
    Session.BeginRequest(&Request);
    Session.FIsAjax = Ajax;
  }
  BenchRequest Request;
  BenchSession Session;
};

// The phases a form runs on its controls in every request.
inline void RunFormPhases(TComponent& Owner) {
  const int N = Owner.ComponentCount();
  auto Each = [&](auto Step) {
    for (int I = 0; I < N; ++I)
      if (auto* C = dynamic_cast<IZebCoreNotify*>(Owner.Components(I))) Step(C);
  };
  Each([](IZebCoreNotify* C) { C->DoBeforeLoadCompleted(); });
  Each([](IZebCoreNotify* C) { C->DoBeforeRender(); });
  Each([](IZebCoreNotify* C) { C->DoLoadCompleted(false); });
  Each([](IZebCoreNotify* C) { C->DoAfterLoadCompleted(false); });
  Each([](IZebCoreNotify* C) { C->DoFinalLoadCompleted(false); });
  Each([](IZebCoreNotify* C) { C->DoRenderCompleted(); });
}

}  // namespace zeb::bench
