// The control host's scenario for toolbars, status bars and menus.

#include "controls/support/host_bar_scenarios.h"

#include "components/support/host_app.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_status_bar.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"

namespace zeb::host {

namespace {

// Creates a menu item owned by the form, names and captions it, and adds it under Parent. The item
// is returned so the caller can set OnClick or whether it is enabled.
TZebMenuItem* MenuItem(THostForm& Form, TZebMenuItem* Parent, const std::string& Name, const std::string& Caption) {
  auto* I = new TZebMenuItem(&Form);
  I->SetName(Name);
  I->SetCaption(Caption);
  Parent->Add(I);
  return I;
}

void BarsScenario(THostForm& Form) {
  auto* Out = PlaceOnForm<THostBox>(Form, "Out", 20, 200, 500, 30);
  // Report builds a click handler that writes Text into Out, so every control's click shows a text
  // of its own in the box.
  auto Report = [Out](const std::string& Text) {
    return [Out, Text](TObject*) { Out->SetText(Text); };
  };

  // The host form is a viewport, which docks nothing: the bar goes on a panel.
  auto* Host = PlaceOnForm<TZebPanel>(Form, "MenuHost", 0, 0, 880, 150);
  auto* Menu = new TZebMainMenu(&Form);
  Menu->SetName("MainMenu1");
  Menu->SetAttachedPanel(Host);
  auto* File = MenuItem(Form, Menu->Items(), "MenuFile", "&File");
  MenuItem(Form, File, "MenuOpen", "&Open")->OnClick = Report("menu:open");
  MenuItem(Form, File, "MenuLine", "-");
  auto* Close = MenuItem(Form, File, "MenuClose", "Close");
  // Close stays disabled until the Change button enables it, and its handler is set even so.
  Close->SetEnabled(false);
  Close->OnClick = Report("menu:close");
  MenuItem(Form, Menu->Items(), "MenuHelp", "Help")->OnClick = Report("menu:help");

  auto* Bar = new TZebToolBar(&Form);
  Bar->SetName("ToolBar1");
  Bar->SetParent(Host);
  // The captions are shown on the buttons, and each button is 70 pixels wide.
  Bar->SetShowCaptions(true);
  Bar->SetButtonWidth(70);
  auto* Save = new TZebToolButton(&Form);
  Save->SetName("ToolSave");
  Save->SetParent(Bar);
  Save->SetLeft(0);
  Save->SetCaption("Save");
  Save->SetHint("Save the file");
  Save->OnClick = Report("tool:save");
  auto* Popup = new TZebPopupMenu(&Form);
  Popup->SetName("Popup1");
  MenuItem(Form, Popup->Items(), "PopupFirst", "First")->OnClick = Report("popup:first");
  auto* More = new TZebToolButton(&Form);
  More->SetName("ToolMore");
  More->SetParent(Bar);
  // More starts at left 80, past Save's 70-pixel button, and is 90 pixels wide.
  More->SetLeft(80);
  More->SetStyle(tbsDropDown);
  More->SetWidth(90);
  More->SetCaption("More");
  // The drop-down button carries Popup1, whose only item reports "popup:first".
  More->SetDropdownMenu(Popup);

  auto* Status = new TZebStatusBar(&Form);
  Status->SetName("StatusBar1");
  // The status bar goes on the form itself, not on the MenuHost panel.
  Status->SetParent(Form.WebForm());
  auto& First = Status->Panels().AddPanel();
  First.SetWidth(150);
  First.SetText("Ready");
  Status->Panels().AddPanel().SetText("Second panel");
  // The two panel items get names once both panels exist. The first is 150 pixels wide.
  First.Item()->SetName("StatusFirst");
  Status->Panels().Panel(1).Item()->SetName("StatusSecond");

  auto* Change = PlaceOnForm<THostButton>(Form, "Change", 20, 250, 120, 28);
  Change->SetCaption("Change");
  // A single event changes three things at once: the status bar's simple text, the enabled state
  // of Close and the Out box.
  Change->OnClick = [Status, Close, Out](TObject*) {
    Status->SetSimpleText("Changed");
    Close->SetEnabled(true);
    Out->SetText("changed");
  };
}

}  // namespace

void RegisterBarScenarios() {
  // The static local is initialised only once, so calling the function again does not register the
  // scenario a second time.
  static const bool Done = [] {
    SetHostScenario("bars", BarsScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
