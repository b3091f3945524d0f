// Session layer throughput against the in-process server on a loopback port:
//   (a) the resident memory that 2,000 idle sessions add;
//   (b) new sessions per second for the start-up page over 50 kept-alive
//       connections;
//   (c) event round trips per second on 50 live sessions with a trivial
//       handler, with the median and 99th-percentile latency.
// Usage: bench_session_throughput [seconds per phase, default 5]

#include <string>

#include "bench/bench_server.h"
#include "bench/session_load.h"
#include "js/ext_object.h"
#include "js/thread_scope.h"
#include "server/registration.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {
namespace {

// --- a minimal application: one button whose click answers a statement ---------

class TBenchButton : public TExtObject {
 public:
  std::string JSClassName() const override { return "Ext.button.Button"; }
  void HandleEvent(const std::string&) override { ZebSession()->AddJS("ok();"); }
};

class TBenchMainModule : public TZebMainModuleBase {
 public:
  static constexpr const char* StaticClassName() { return "TBenchMainModule"; }
  explicit TBenchMainModule(TComponent* Owner) : TZebMainModuleBase(Owner) {}
};

class TBenchForm : public TZebFormBase {
 public:
  static constexpr const char* StaticClassName() { return "TBenchForm"; }
  explicit TBenchForm(TComponent* Owner) : TZebFormBase(Owner), FButton(TExtObject::New<TBenchButton>()) {}
  ~TBenchForm() override { delete FButton; }
  void Show() override { ZebSession()->AddJS("button(" + FButton->FJSName + ");"); }

 private:
  TBenchButton* FButton;
};

const bool kRegistered = [] {
  RegisterMainModuleClass(ZebClassOf<TBenchMainModule>());
  RegisterAppFormClass(ZebClassOf<TBenchForm>());
  return true;
}();

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  return zeb::RunClickSessionsBenchmark(argc, argv, 2000, "", true, std::regex(R"re(button\((O[0-9A-F]+)\))re"), "ok();");
}
