// The hostile event driver against the real server module in this process:
// the template application, the tutorial, a form holding every control
// class, and forms whose every handler may free what it belongs to
// (freeing_form.h), one after the other, each for its share of the time.
//
//   hostile_events                     about 60 s, a fresh seed
//   hostile_events --seconds 1800      a soak (the time is split between the applications)
//   hostile_events --seed 42 --threads 1 --app every-control
//
// It prints its seed first (so that a crash still names it) and a summary
// with the number of events and of the objects the handlers freed at the
// end; the exit code is 1 when a fault was
// found. In the sanitizer build a memory fault or undefined behaviour ends
// the process at once, and leaks are reported at its end.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/zeb_main_module.h"
#include "controls/zeb_control_classes.h"
#include "forms/zeb_form_create.h"
#include "hostile/every_control_form.h"
#include "hostile/freeing_census.h"
#include "hostile/freeing_form.h"
#include "hostile/freeing_plan.h"
#include "hostile/hostile_driver.h"
#include "platform/published_properties.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/zeb_gui_session.h"
#include "support/server/in_process_server.h"
#include "tutorial_data.h"
#include "tutorial_forms.h"

namespace zeb::hostile {
namespace {

// The tutorial's module as its program makes it (that file holds its main()).
class THostileTutorialModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(THostileTutorialModule)
 public:
  explicit THostileTutorialModule(TComponent* Owner) : TZebGUIMainModule(Owner) { Title = "Tutorial"; }
};

const TPublishedClass& THostileTutorialModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<THostileTutorialModule>(TZebGUIMainModule::StaticPublished()).Build();
  return Table;
}

struct TApp {
  std::string Name;
  std::function<void()> Register;
  std::vector<std::string> Pages;
};

std::vector<TApp> Apps() {
  return {
      {"template",
       [] {
         ClearRegistrations();
         RegisterZebControlClasses();
         RegisterMainModuleClass(ZebDescribedClassOf<TZebMainModule>());
         RegisterAppFormClass(ZebDescribedClassOf<TMainForm>());
       },
       {"/"}},
      {"tutorial",
       [] {
         ClearRegistrations();
         RegisterZebControlClasses();
         tutorial::PrepareTutorialDatabase(tutorial::TutorialDatabasePath());
         RegisterMainModuleClass(ZebDescribedClassOf<THostileTutorialModule>());
         RegisterAppFormClass(ZebDescribedClassOf<tutorial::TTutorialForm>());
       },
       {"/"}},
      {"every-control",
       [] {
         ClearRegistrations();
         RegisterEveryControlApp();
       },
       {"/", "/?s=sync", "/?s=sync"}},
      {"freeing",
       [] {
         ClearRegistrations();
         RegisterFreeingApp();
       },
       {"/?seed={seed}", "/?seed={seed}", "/?s=sync&seed={seed}"}},
  };
}

// The server's settings for the run: no limit on sessions (all come from one
// address), a short wait for a missing request, short session lives.
void Configure(TZebGUIServerModule& Module) {
  SetPropertyText(Module, "ServerLimits.NewSessionsPerIPPerMinute", "0");
  SetPropertyText(Module, "ServerLimits.MaxSessions", "0");
  Module.AjaxTimeout = 3000;
  Module.SessionTimeout = 30000;
}

struct TOptions {
  uint64_t Seed = 0;
  double Seconds = 60;
  int Threads = 3;
  std::vector<std::string> Only;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions O;
  O.Seed = std::random_device{}();
  if (const char* Env = std::getenv("ZEB_HOSTILE_SECONDS")) O.Seconds = std::atof(Env);
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    const char* Next = I + 1 < argc ? argv[I + 1] : "";
    if (Arg == "--seconds") O.Seconds = std::atof(Next), ++I;
    else if (Arg == "--seed") O.Seed = std::strtoull(Next, nullptr, 10), ++I;
    else if (Arg == "--threads") O.Threads = std::max(1, std::atoi(Next)), ++I;
    else if (Arg == "--app") O.Only.push_back(Next), ++I;
  }
  return O;
}

}  // namespace
}  // namespace zeb::hostile

int main(int argc, char** argv) {
  using namespace zeb;
  using namespace zeb::hostile;
  const TOptions O = ParseOptions(argc, argv);
  std::printf("hostile_events: seed %llu, %.0f s, %d client threads\n", static_cast<unsigned long long>(O.Seed),
              O.Seconds, O.Threads);
  std::fflush(stdout);
  std::vector<TApp> Selected;
  for (const TApp& App : Apps())
    if (O.Only.empty() || std::find(O.Only.begin(), O.Only.end(), App.Name) != O.Only.end()) Selected.push_back(App);
  THostileStats Total;
  const auto Start = std::chrono::steady_clock::now();
  bool Failed = false;
  for (std::size_t I = 0; I < Selected.size() && !Failed; ++I) {
    const TApp& App = Selected[I];
    THostileStats Stats;
    {
      test::TInProcessServer Server(App.Register, "Hostile " + App.Name, Configure);
      THostileTarget Target;
      Target.Name = App.Name;
      Target.Port = Server.Port();
      Target.Pages = App.Pages;
      Target.FormsMayEndAtCreation = App.Name == "freeing";
      Target.SessionEnded = [&Server](const std::string& Id) {
        TZebGUISession* Session = Server.FindSession(Id);
        return !Session || Session->Terminated();
      };
      // Each application has its share of the time from its own start.
      const auto Share = std::chrono::duration<double>(O.Seconds / static_cast<double>(Selected.size()));
      const auto Deadline =
          std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(Share);
      THostileDriver(Target, Stats).Run(O.Seed + I, O.Threads, Deadline);
      // The server stops here: every session is freed with it.
    }
    std::printf("hostile_events: %-14s %llu events, %llu pages, %llu bursts, %llu ok, %llu 4xx, %llu 5xx of ended sessions, "
                "%llu sessions ended\n",
                App.Name.c_str(), static_cast<unsigned long long>(Stats.Events.load()),
                static_cast<unsigned long long>(Stats.Pages.load()), static_cast<unsigned long long>(Stats.Bursts.load()),
                static_cast<unsigned long long>(Stats.Ok.load()), static_cast<unsigned long long>(Stats.ClientErrors.load()),
                static_cast<unsigned long long>(Stats.EndedSessionAnswers.load()),
                static_cast<unsigned long long>(Stats.SessionsEnded.load()));
    if (App.Name == "freeing") {
      const TCensus Census = TakeCensus();
      std::printf("hostile_events: %-14s %llu objects freed by handlers; %zu of %zu wired events ran (%llu handler runs)\n",
                  App.Name.c_str(), static_cast<unsigned long long>(ObjectsFreedByHandlers()), Census.Ran,
                  Census.Wired, static_cast<unsigned long long>(Census.Runs));
      std::string Never;
      for (const std::string& Name : Census.NeverRan) Never += " " + Name;
      if (!Never.empty()) std::printf("hostile_events: %-14s never ran:%s\n", App.Name.c_str(), Never.c_str());
    }
    for (const std::string& F : Stats.Faults) std::printf("hostile_events: FAULT %s\n", F.c_str());
    Total.Events += Stats.Events.load();
    Failed = !Stats.Faults.empty();
    std::fflush(stdout);
  }
  const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  std::printf("hostile_events: seed %llu: %llu events, %llu objects freed by handlers in %.0f s, %s\n",
              static_cast<unsigned long long>(O.Seed), static_cast<unsigned long long>(Total.Events.load()),
              static_cast<unsigned long long>(ObjectsFreedByHandlers()), Took, Failed ? "FAILED" : "no faults");
  return Failed ? 1 : 0;
}
