// Session layer throughput against the in-process server on a loopback port:
//   (a) new sessions per second for the start-up page over 50 kept-alive
//       connections, and the resident memory that 1,000 idle sessions add;
//   (b) event round trips per second on 50 live sessions with a trivial
//       handler, with the median and 99th-percentile latency.
// Usage: bench_session_throughput [seconds per phase, default 5]

#include <cstdlib>
#include <regex>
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

constexpr int kConnections = 50;

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  TBenchServer Server;
  // Memory first, in a process whose allocator has not yet seen sessions.
  constexpr int kSessions = 2000;
  const long Added = IdleSessionsKiB(Server.Port(), kSessions);
  PrintIdleMemory("(a)", Added, kSessions, "", Server.LiveSessions(), true);
  const TNewSessionsResult New = RunNewSessions(Server.Port(), Seconds, kConnections);
  PrintNewSessions("(a)", New, kConnections, Server.LiveSessions());
  PrintEvents("(b)", "",
              RunEventRoundTrips(Server.Port(), Seconds, kConnections, std::regex(R"re(button\((O[0-9A-F]+)\))re"),
                                 "ok();"),
              kConnections);
  return 0;
}
