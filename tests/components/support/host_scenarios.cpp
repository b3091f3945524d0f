// The scenarios of the control host that the browser tests open by name.

#include <atomic>

#include "components/support/host_app.h"
#include "components/support/host_containers.h"
#include "components/support/host_events.h"
#include "components/zeb_font.h"
#include "js/thread_scope.h"
#include "session/zeb_gui_session.h"

namespace zeb::host {

namespace {

// Bounds, colours, fonts, cursor, border, tab order, hint and icon classes
// set on the server; buttons that change them in later events.
void ControlsScenario(THostForm& Form) {
  auto* Box = PlaceOnForm<THostBox>(Form, "Box1", 200, 40, 150, 60);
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

  auto* Star = PlaceOnForm<THostButton>(Form, "Star", 400, 40, 120, 32);
  Star->SetCaption("Star");
  Star->SetIconCls("x-fa fa-star");
  Star->SetWebTabIndex(1);

  auto* Change = PlaceOnForm<THostButton>(Form, "Change", 20, 30, 120, 40);
  Change->SetCaption("Change");
  Change->OnClick = [Box](TObject*) {
    Box->SetText("Changed");
    Box->SetColor(clLime);
    Box->SetBounds(210, 120, 180, 70);
    Box->Font().SetStyle({});
    Box->SetCursor(-4);
  };
  auto* Toggle = PlaceOnForm<THostButton>(Form, "Toggle", 20, 80, 120, 30);
  Toggle->SetCaption("Toggle");
  Toggle->OnClick = [Box](TObject*) { Box->SetVisible(!Box->Visible()); };
  auto* MaskOn = PlaceOnForm<THostButton>(Form, "MaskOn", 20, 120, 120, 30);
  MaskOn->SetCaption("Mask");
  MaskOn->OnClick = [Box](TObject*) { Box->ShowMask("Working..."); };
  auto* MaskOff = PlaceOnForm<THostButton>(Form, "MaskOff", 20, 160, 120, 30);
  MaskOff->SetCaption("Unmask");
  MaskOff->OnClick = [Box](TObject*) { Box->HideMask(); };
  auto* Victim = PlaceOnForm<THostBox>(Form, "Victim", 400, 120, 100, 40);
  Victim->SetText("Victim");
  auto* Kill = PlaceOnForm<THostButton>(Form, "Kill", 20, 200, 120, 30);
  Kill->SetCaption("Destroy");
  Kill->OnClick = [&Form](TObject*) {
    if (TZebControl* V = Form.Control("Victim")) V->Free();
  };
  auto* Counter = PlaceOnForm<THostButton>(Form, "Counter", 20, 240, 120, 30);
  Counter->SetCaption("0");
  Counter->OnClick = [Counter](TObject*) { Counter->SetCaption(std::to_string(std::stoi(Counter->Caption()) + 1)); };
}

// Children aligned by the server inside the page and inside a client-aligned
// panel: docked bars, anchored boxes, margins. Every box shows the bounds the
// server gave it ("left,top,width,height"), again after each browser resize.
void AlignScenario(THostForm& Form) {
  THostWebForm* Page = Form.WebForm();
  Page->BrowserResized(800, 600);  // the design size
  auto Box = [&](const char* Name, TZebContainer* Parent, TAlign Align, int L, int T, int W, int H,
                 TAnchors Anchors = DefaultAnchors) {
    auto* C = new THostBox(&Form);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(L, T, W, H);
    C->SetAnchors(Anchors);
    C->SetAlign(Align);
    C->SetColor(static_cast<TColor>(0x00E0E0E0));
    return C;
  };
  Box("Header", Page, alTop, 0, 0, 10, 40);
  Box("Footer", Page, alBottom, 0, 0, 10, 30)->SetAlignWithMargins(true);
  Box("LeftBar", Page, alLeft, 0, 0, 100, 10);
  Box("RightBar", Page, alRight, 0, 0, 80, 10);
  auto* Body = new THostPanel(&Form);
  Body->SetName("Body");
  Body->SetParent(Page);
  Body->SetBounds(100, 40, 620, 524);
  Body->SetAlign(alClient);
  Body->SetColor(static_cast<TColor>(0x00F0FFF0));
  Box("AnchorRB", Page, alNone, 700, 500, 50, 40, TAnchors{akRight, akBottom});
  Box("Centered", Page, alNone, 375, 275, 50, 50, TAnchors{});
  // Inside the client-aligned panel (620 x 524 at design time).
  Box("InnerTop", Body, alTop, 0, 0, 10, 30);
  Box("InnerLeft", Body, alLeft, 0, 0, 120, 10)->SetAlignWithMargins(true);
  TZebControl* Margins = Box("InnerRight", Body, alRight, 0, 0, 90, 10);
  Margins->SetMargins({8, 4, 6, 2});
  Margins->SetAlignWithMargins(true);
  Box("InnerStretch", Body, alNone, 200, 100, 300, 200, TAnchors{akLeft, akTop, akRight, akBottom});
  Box("InnerCorner", Body, alNone, 520, 444, 60, 40, TAnchors{akRight, akBottom});
  // Every box shows its server bounds.
  auto Report = [&Form] {
    for (int I = 0; I < Form.ComponentCount(); ++I)
      if (auto* B = dynamic_cast<THostBox*>(Form.Components(I)))
        B->SetText(std::to_string(B->Left()) + "," + std::to_string(B->Top()) + "," + std::to_string(B->Width()) +
                   "," + std::to_string(B->Height()));
  };
  Page->AfterBrowserResize = Report;
  Report();
}

// Settings that reach a container's own twin and a value control's parts:
// padding and body padding of a panel, the direction of an input and of a
// field's body, a label font; "Flip" turns the directions round later.
void SettingsScenario(THostForm& Form) {
  auto* Padded = PlaceOnForm<THostPanel>(Form, "Padded", 20, 20, 300, 120);
  Padded->LayoutConfig().SetPadding("12");
  Padded->LayoutConfig().SetBodyPadding("9");
  auto* Inner = new THostBox(&Form);
  Inner->SetName("Inner");
  Inner->SetParent(Padded);
  Inner->SetBounds(0, 0, 60, 30);
  auto* Rtl = PlaceOnForm<THostEdit>(Form, "RtlInput", 20, 160, 300, 24);
  Rtl->SetFieldLabel("Input");
  Rtl->SetInputRTL(true);
  Rtl->FieldLabelFont().SetStyle(TFontStyles{fsBold});
  auto* Body = PlaceOnForm<THostEdit>(Form, "RtlBody", 20, 200, 300, 24);
  Body->SetFieldLabel("Body");
  Body->SetBodyRTL(true);
  auto* Flip = PlaceOnForm<THostButton>(Form, "Flip", 20, 240, 100, 30);
  Flip->SetCaption("Flip");
  Flip->OnClick = [Rtl, Body](TObject*) {
    Rtl->SetInputRTL(false);
    Body->SetBodyRTL(false);
    Body->SetInputRTL(true);
  };
}

}  // namespace

void RegisterBuiltInScenarios() {
  static const bool Done = [] {
    SetHostScenario("controls", ControlsScenario);
    SetHostScenario("align", AlignScenario);
    SetHostScenario("settings", SettingsScenario);
    RegisterEventScenarios();
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
