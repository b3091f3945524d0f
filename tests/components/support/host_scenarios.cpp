// The scenarios of the control host that the browser tests open by name.

#include <atomic>

#include "components/support/host_app.h"
#include "js/thread_scope.h"
#include "session/zeb_gui_session.h"

namespace zeb::host {

namespace {

template <class T>
T* Place(THostForm& Form, const std::string& Name, int L, int T_, int W, int H) {
  auto* C = new T(&Form);
  C->SetName(Name);
  C->SetParent(Form.WebForm());
  C->SetBounds(L, T_, W, H);
  return C;
}

// Bounds, colours, fonts, cursor, border, tab order, hint and icon classes
// set on the server; buttons that change them in later events.
void ControlsScenario(THostForm& Form) {
  auto* Box = Place<THostBox>(Form, "Box1", 200, 40, 150, 60);
  Box->SetText("Hello");
  Box->SetColor(static_cast<TColor>(0x00FF8000));  // #0080FF
  Box->Font().SetSize(15);                         // 20 pixels
  Box->Font().SetStyle({fsBold, fsItalic});
  Box->Font().SetColor(clRed);
  Box->Font().SetName("monospace");
  Box->SetCursor(-21);
  Box->SetBorderStyle(ubsSolid);
  Box->SetHint("Box hint \"quoted\" </script>");
  Box->SetShowHint(true);
  Box->SetWebTabIndex(2);

  auto* Star = Place<THostButton>(Form, "Star", 400, 40, 120, 32);
  Star->SetCaption("Star");
  Star->SetIconCls("x-fa fa-star");
  Star->SetWebTabIndex(1);

  auto* Change = Place<THostButton>(Form, "Change", 20, 30, 120, 40);
  Change->SetCaption("Change");
  Change->OnClick = [Box](TObject*) {
    Box->SetText("Changed");
    Box->SetColor(clLime);
    Box->SetBounds(210, 120, 180, 70);
    Box->Font().SetStyle({});
    Box->SetCursor(-4);
  };
  auto* Toggle = Place<THostButton>(Form, "Toggle", 20, 80, 120, 30);
  Toggle->SetCaption("Toggle");
  Toggle->OnClick = [Box](TObject*) { Box->SetVisible(!Box->Visible()); };
  auto* MaskOn = Place<THostButton>(Form, "MaskOn", 20, 120, 120, 30);
  MaskOn->SetCaption("Mask");
  MaskOn->OnClick = [Box](TObject*) { Box->ShowMask("Working..."); };
  auto* MaskOff = Place<THostButton>(Form, "MaskOff", 20, 160, 120, 30);
  MaskOff->SetCaption("Unmask");
  MaskOff->OnClick = [Box](TObject*) { Box->HideMask(); };
  auto* Victim = Place<THostBox>(Form, "Victim", 400, 120, 100, 40);
  Victim->SetText("Victim");
  auto* Kill = Place<THostButton>(Form, "Kill", 20, 200, 120, 30);
  Kill->SetCaption("Destroy");
  Kill->OnClick = [&Form](TObject*) {
    if (TZebControl* V = Form.Control("Victim")) V->Free();
  };
  auto* Counter = Place<THostButton>(Form, "Counter", 20, 240, 120, 30);
  Counter->SetCaption("0");
  Counter->OnClick = [Counter](TObject*) { Counter->SetCaption(std::to_string(std::stoi(Counter->Caption()) + 1)); };
}

}  // namespace

void RegisterBuiltInScenarios() {
  static const bool Done = [] {
    SetHostScenario("controls", ControlsScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
