// The template application (its main module and main form with their stored
// descriptions) under the in-process server on a loopback port:
//   (a) the resident memory that 1,000 sessions add, each having loaded its
//       main form (the start-up page);
//   (b) new sessions per second over 50 kept-alive connections, and the
//       bytes of the start-up page;
//   (c) event round trips per second on 50 live sessions: a click on the
//       image posted as the browser posts it, with the values of the edit,
//       the memo, the check box and the second combo box; a handler added
//       for the benchmark reads them on the server and shows them as the
//       panel's caption.
// Usage: bench_template_sessions [seconds per phase, default 5]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "app/main_form.h"
#include "bench/session_load.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_image.h"
#include "controls/zeb_memo.h"
#include "controls/zeb_panel.h"
#include "forms/zeb_form_create.h"
#include "http/server_limits.h"
#include "platform/http_util.h"
#include "server/registration.h"
#include "server/server_module.h"
#include "session/session_layer_impl.h"
#include "session/session_manager.h"

namespace zeb {
namespace {

// The template's form with one handler: a click on the image writes the
// values the server-side controls hold into the panel's caption.
class TBenchMainForm : public TMainForm {
  ZEB_PUBLISHED_CLASS(TBenchMainForm)
 public:
  explicit TBenchMainForm(TComponent* AOwner) : TMainForm(AOwner) {
    Bind(Panel, "ZebPanel1");
    Bind(Image, "ZebImage1");
    Bind(Edit, "ZebEdit1");
    Bind(Memo, "ZebMemo1");
    Bind(Check, "ZebCheckBox1");
    Bind(Combo, "ZebComboBox2");
    OnCreate = [this](TObject*) {
      Image->OnClick = [this](TObject*) {
        Panel->SetCaption(Edit->Text() + "|" + Memo->Lines().Text() + "|" +
                          (Check->Checked() ? "checked" : "unchecked") + "|" + Combo->Text());
      };
    };
  }
  TZebPanel* Panel = nullptr;
  TZebImage* Image = nullptr;
  TZebEdit* Edit = nullptr;
  TZebMemo* Memo = nullptr;
  TZebCheckBox* Check = nullptr;
  TZebComboBox* Combo = nullptr;
};

const TPublishedClass& TBenchMainForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TBenchMainForm>(TMainForm::StaticPublished()).Build();
  return Table;
}

class TBenchServerModule : public TZebGUIServerModule {
 public:
  explicit TBenchServerModule(std::string Folder) : FFolder(std::move(Folder)) {}
  void FirstInit() override {
    InitServerModule(this);
    SetProcessPath(FFolder);
    DeriveStartPath();
  }

 private:
  std::string FFolder;
};

constexpr int kConnections = 50;
constexpr int kSessions = 1000;

// A field as the browser's client script posts it: the name, and the value
// encoded twice (the server decodes the block, then every value), with the
// submit state of a value the user changed.
std::string Field(const std::string& Name, const std::string& Value, unsigned State) {
  char Prefix[16];
  std::snprintf(Prefix, sizeof Prefix, "\x02%X\x02\x02", State);
  return HttpPercentEncode(Name) + "=" + HttpPercentEncode(HttpPercentEncode(Prefix + Value));
}

// Twins in the start-up page: image, edit, memo, check box, second combo box.
void FindTwins(TEventSession& S) {
  for (const char* Name : {"ZebImage1", "ZebEdit1", "ZebMemo1", "ZebCheckBox1", "ZebComboBox2"})
    S.Twins.push_back(FindInPage(S.Page, std::regex(std::string("_cdo_\\(\"") + Name + "\",(O[0-9A-F]+)")));
}

bool PostClick(TConnection& C, const TEventSession& S, unsigned Seq, std::string& Body) {
  const std::string& Image = S.Twins[0];
  char Head[160];
  std::snprintf(Head, sizeof Head, "_S_ID=%s&_seq_=%X&IsEvent=1&Obj=%s&Evt=click&this=%s", S.Id.c_str(), Seq,
                Image.c_str(), Image.c_str());
  const std::string Block = Field(S.Twins[1], "typed text " + std::to_string(Seq), Seq + 1) + "%26" +
                            Field(S.Twins[2], "line one\nline two", Seq + 1) + "%26" +
                            Field(S.Twins[3], "true", Seq + 1) + "%26" +
                            Field(S.Twins[4], "Veli", Seq + 1) + "%26_S_ID=" + S.Id;
  return C.Post("/HandleEvent", std::string(Head) + "&_fp_=" + Block, Body);
}

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const double Seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  std::string Folder = (std::filesystem::temp_directory_path() / "zebbenchXXXXXX").string();
  if (!::mkdtemp(Folder.data())) return 1;
  Folder += "/";
  // Replaces the template's registration of TMainForm.
  RegisterAppFormClass(ZebDescribedClassOf<TBenchMainForm>());
  RegisterSessionLayerFactory([](TZebGUIServerModule& Module) { return std::make_unique<TZebSessionLayer>(Module); });
  {
    TBenchServerModule Module(Folder);
    Module.Port = static_cast<uint16_t>(FreePort());
    Module.ServerLimits().MaxSessions = 0;
    Module.ServerLimits().MaxRequests = 0;
    Module.ServerLimits().MaxConnections = 1000;
    Module.ServerLogger.Enabled = false;
    Module.ConnectionFailureRecovery.LogEnabled = false;
    Module.Startup();
    auto& Manager = *dynamic_cast<TZebSessionLayer&>(*Module.SessionLayer()).Manager();

    // Memory first, in a process whose allocator has not yet seen sessions.
    const long Added = IdleSessionsKiB(Module.Port, kSessions);
    std::printf("(a) resident memory: +%ld KiB for %d sessions with the template main form = %.1f KiB per session "
                "(live %d)\n",
                Added, kSessions, Added / static_cast<double>(kSessions), Manager.Sessions().Count());

    std::string Page;
    TConnection(Module.Port).Get("/", false, Page);
    const TNewSessionsResult S = RunNewSessions(Module.Port, Seconds, kConnections);
    std::printf("(b) new sessions: %ld in %.2f s = %.0f sessions/s over %d connections (failed %ld), live %d; "
                "start-up page %zu bytes\n",
                S.Created, S.Seconds, S.PerSecond(), kConnections, S.Failed, Manager.Sessions().Count(), Page.size());

    const TEventResult E = RunEvents(Module.Port, Seconds, kConnections, FindTwins, PostClick, "|checked|Veli");
    std::printf("(c) events with four field values: %ld round trips in %.2f s = %.0f/s on %d sessions (failed %ld, "
                "a failure is a reply without the posted values); latency median %.0f us, p99 %.0f us\n",
                E.RoundTrips, E.Seconds, E.PerSecond(), kConnections, E.Failed, E.MedianUs, E.P99Us);
    Module.Shutdown();
  }
  std::filesystem::remove_all(Folder);
  return 0;
}
