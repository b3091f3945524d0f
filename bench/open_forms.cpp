// What a request costs while a session holds many open forms: one session of
// an application whose main form opens a dialog (a memo, OK and Cancel, shown
// modally with a callback, as the tutorial's notes dialog) per click of its
// "Open" button, against the in-process server on a loopback port. With 1,
// 100 and 1,000 dialogs open (none closed), the time of a click that changes
// a caption of the main form (p50/p99 over the given number of clicks) and of
// the click that opens one more dialog; then the resident memory per open
// dialog. CPU is the process's (server and client) per click, steadier
// than the times on a busy machine.
// Usage: bench_open_forms [clicks per figure, default 200] [largest count, default 1000; 2000 adds a figure]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/http_keepalive_client.h"
#include "bench/session_load.h"
#include "controls/zeb_button.h"
#include "controls/zeb_label.h"
#include "controls/zeb_memo.h"
#include "forms/zeb_form.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"

namespace zeb {
namespace {

class TOpenFormsModule : public TZebGUIMainModule {
  ZEB_PUBLISHED_CLASS(TOpenFormsModule)
 public:
  explicit TOpenFormsModule(TComponent* Owner) : TZebGUIMainModule(Owner) {}
};

const TPublishedClass& TOpenFormsModule::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TOpenFormsModule>(TZebGUIMainModule::StaticPublished()).Build();
  return T;
}

template <class T>
T* Place(TZebForm* Form, const std::string& Name, int Left, int Top, int Width, int Height) {
  auto* Control = new T(Form);
  Control->SetName(Name);
  Control->SetParent(Form->WebForm());
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

// The notes dialog: a memo, OK and Cancel.
class TOpenFormsDialog : public TZebForm {
  ZEB_PUBLISHED_CLASS(TOpenFormsDialog)
 public:
  explicit TOpenFormsDialog(TComponent* Owner) : TZebForm(Owner, zebNoDescription) {
    SetCaption("Notes");
    SetClientWidth(320);
    SetClientHeight(180);
    Notes = Place<TZebMemo>(this, "Notes", 10, 10, 300, 120);
    auto* Ok = Place<TZebButton>(this, "OkButton", 140, 142, 80, 25);
    Ok->SetCaption("OK");
    Ok->SetModalResult(mrOk);
    auto* Cancel = Place<TZebButton>(this, "CancelButton", 230, 142, 80, 25);
    Cancel->SetCaption("Cancel");
    Cancel->SetModalResult(mrCancel);
  }
  TZebMemo* Notes = nullptr;
};

const TPublishedClass& TOpenFormsDialog::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TOpenFormsDialog>(TZebForm::StaticPublished()).Build();
  return T;
}

class TOpenFormsMain : public TZebForm {
  ZEB_PUBLISHED_CLASS(TOpenFormsMain)
 public:
  explicit TOpenFormsMain(TComponent* Owner) : TZebForm(Owner, zebNoDescription) {
    SetCaption("Open forms");
    SetClientWidth(400);
    SetClientHeight(200);
    auto* Answer = Place<TZebLabel>(this, "Answer", 10, 10, 300, 20);
    auto* Open = Place<TZebButton>(this, "Open", 10, 40, 100, 25);
    Open->SetCaption("Open");
    Open->OnClick = [this, Answer](TObject*) {
      auto* Dialog = ZebCreateForm<TOpenFormsDialog>();
      Dialog->ShowModal([Answer, Dialog](TObject*, int Result) {
        Answer->SetCaption(Result == mrOk ? "Notes: " + Dialog->Notes->Lines().Text() : "No notes.");
      });
      Answer->SetCaption("opened " + std::to_string(++FOpened));
    };
    auto* Ping = Place<TZebButton>(this, "Ping", 120, 40, 100, 25);
    Ping->SetCaption("Ping");
    Ping->OnClick = [this, Answer](TObject*) { Answer->SetCaption("ping " + std::to_string(++FPings)); };
  }

 private:
  int FOpened = 0;
  int FPings = 0;
};

const TPublishedClass& TOpenFormsMain::StaticPublished() {
  static const TPublishedClass T = TPublishedBuilder<TOpenFormsMain>(TZebForm::StaticPublished()).Build();
  return T;
}

ZEB_REGISTER_MAIN_MODULE(TOpenFormsModule);
ZEB_REGISTER_FORM(TOpenFormsMain);

struct TSessionClient {
  TConnection Connection;
  std::string Id, OpenTwin, PingTwin;
  unsigned Seq = 0;
  explicit TSessionClient(int Port) : Connection(Port) {}

  // One click; its time in microseconds (negative when the reply lacks Expected).
  double Click(const std::string& Twin, const std::string& Expected) {
    char Target[256];
    std::snprintf(Target, sizeof Target, "/HandleEvent?IsEvent=1&Obj=%s&Evt=click&_S_ID=%s&_seq_=%x", Twin.c_str(),
                  Id.c_str(), Seq++);
    std::string Body;
    const auto T0 = std::chrono::steady_clock::now();
    const bool Sent = Connection.Get(Target, true, Body);
    const double Us = MicrosecondsSince(T0);
    return Sent && Body.find(Expected) != std::string::npos ? Us : -Us;
  }
};

}  // namespace
}  // namespace zeb

int main(int argc, char** argv) {
  using namespace zeb;
  const int Clicks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const int Largest = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  // No bound on forms per session: the benchmark measures past any default.
  auto Server = std::make_unique<TBenchServer>([](TZebGUIServerModule& M) {
    try {
      SetPropertyText(M, "ServerLimits.MaxFormsPerSession", "0");
    } catch (const std::exception&) {
      // A server without the setting has no bound to lift.
    }
  });
  TSessionClient Client(Server->Port());
  std::string Page;
  Client.Connection.Get("/", false, Page, &Client.Id);
  Client.OpenTwin = FindInPage(Page, std::regex(R"re(_cdo_\("Open",(O[0-9A-F]+))re"));
  Client.PingTwin = FindInPage(Page, std::regex(R"re(_cdo_\("Ping",(O[0-9A-F]+))re"));
  if (Client.Id.empty() || Client.OpenTwin.empty() || Client.PingTwin.empty()) {
    std::fprintf(stderr, "no session or no buttons in the start-up page\n");
    return 1;
  }
  int Open = 0;
  long Failed = 0;
  const long Resident0 = ResidentKiB();
  for (int Target : {1, 100, 300, 1000, 2000}) {
    if (Target > Largest) break;
    double LastOpenUs = 0;
    while (Open < Target) {
      LastOpenUs = Client.Click(Client.OpenTwin, "opened " + std::to_string(Open + 1));
      if (LastOpenUs < 0) ++Failed;
      ++Open;
    }
    std::vector<double> Us;
    const double Cpu0 = ProcessCpuUs();
    for (int I = 0; I < Clicks; ++I) {
      const double T = Client.Click(Client.PingTwin, "ping ");
      if (T < 0) ++Failed;
      Us.push_back(std::abs(T));
    }
    const double CpuPerClick = (ProcessCpuUs() - Cpu0) / Clicks;
    std::sort(Us.begin(), Us.end());
    std::printf("%5d open dialogs: click p50 %.3f ms, p99 %.3f ms, CPU %.3f ms (%d clicks); opening the last %.3f ms\n",
                Open, Percentile(Us, 0.5) / 1000, Percentile(Us, 0.99) / 1000, CpuPerClick / 1000, Clicks,
                std::abs(LastOpenUs) / 1000);
    std::fflush(stdout);
  }
  const long Added = ResidentKiB() - Resident0;
  std::printf("resident memory: +%ld KiB for %d dialogs (%.1f KiB each)\n", Added, Open,
              Open > 1 ? static_cast<double>(Added) / (Open - 1) : 0.0);
  // The session ends with the server: its forms are freed.
  const auto Stop0 = std::chrono::steady_clock::now();
  Server.reset();
  std::printf("stopping the server with the session: %.1f ms\n", MicrosecondsSince(Stop0) / 1000);
  if (Failed) std::printf("%ld replies without the expected text\n", Failed);
  return Failed ? 1 : 0;
}
