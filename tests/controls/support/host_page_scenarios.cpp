// The control host's scenario for the page control and the timer.

#include "controls/support/host_page_scenarios.h"

#include <memory>

#include "components/support/host_app.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"

namespace zeb::host {

namespace {

// The sheets are created in the order General, Details, Notes, so their tab indexes are 0 to 2 in
// that order. "Out" starts at "page:0" before any change has fired.
void PagesScenario(THostForm& Form) {
  auto* Out = PlaceOnForm<THostBox>(Form, "Out", 20, 300, 400, 30);
  auto* Ticks = PlaceOnForm<THostBox>(Form, "Ticks", 20, 340, 400, 30);
  auto* Pages = PlaceOnForm<TZebPageControl>(Form, "Pages", 20, 20, 400, 260);
  for (const char* Name : {"General", "Details", "Notes"}) {
    auto* Sheet = new TZebTabSheet(&Form);
    Sheet->SetName(std::string("Sheet") + Name);
    Sheet->SetCaption(Name);
    Sheet->SetPageControl(Pages);
  }
  // The counters sit in shared_ptrs so the stored handlers keep them after PagesScenario returns.
  // A first change to Notes writes "page:2:Notes:1".
  auto Changes = std::make_shared<int>(0);
  Out->SetText("page:0");
  Pages->OnChange = [Pages, Out, Changes](TObject*) {
    Out->SetText("page:" + std::to_string(Pages->TabIndex()) + ":" + Pages->ActivePage()->Caption() + ":" +
                 std::to_string(++*Changes));
  };
  auto* Timer = new TZebTimer(&Form);
  Timer->SetName("Tick");
  Timer->SetInterval(300);
  auto Count = std::make_shared<int>(0);
  Ticks->SetText("ticks:0");
  // Each tick raises Count by one, every 300 ms while the timer is enabled.
  Timer->OnTimer = [Ticks, Count](TObject*) { Ticks->SetText("ticks:" + std::to_string(++*Count)); };
  auto* Stop = PlaceOnForm<THostButton>(Form, "StopTimer", 440, 20, 120, 28);
  Stop->SetCaption("StopTimer");
  // Disabling the timer leaves "Ticks" at the last count it reached.
  Stop->OnClick = [Timer](TObject*) { Timer->SetEnabled(false); };
  auto* Last = PlaceOnForm<THostButton>(Form, "LastPage", 440, 60, 120, 28);
  Last->SetCaption("LastPage");
  // PageCount() - 1 is index 2 here, the Notes sheet. The change handler then reports it.
  Last->OnClick = [Pages](TObject*) { Pages->SetTabIndex(Pages->PageCount() - 1); };
}

}  // namespace

void RegisterPageScenarios() {
  // The static initializer runs its lambda once, so repeated calls register "pages" a single time.
  static const bool Done = [] {
    SetHostScenario("pages", PagesScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
