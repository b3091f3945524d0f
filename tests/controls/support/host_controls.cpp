// The control scenarios of the host. Each builds a form the browser tests
// look at; buttons change things in later events.

#include "controls/support/host_controls.h"

#include "components/support/host_app.h"
#include "controls/zeb_bit_btn.h"
#include "controls/zeb_button.h"
#include "controls/zeb_group_box.h"
#include "controls/zeb_image.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_label.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_screen_mask.h"
#include "platform/png_codec.h"

namespace zeb::host {

// Fills pixel by pixel, then encodes the bitmap as PNG and wraps it as a graphic. Width / 2 is
// integer division, so for an odd width the middle column is blue. For example, with Width 5,
// columns 0 to 1 are red and 2 to 4 are blue.
TZebGraphic TwoColourPng(int Width, int Height) {
  TZebBitmap Bitmap(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X)
      Bitmap.SetPixel(X, Y, X < Width / 2 ? TZebRGBA{255, 0, 0, 255} : TZebRGBA{0, 0, 255, 255});
  return TZebGraphic::FromFile(TZebGraphicKind::PNG, ZebEncodePNG(Bitmap));
}

namespace {

// Creates a T owned by Form, names it and places it. A null Parent puts it on the form's web form.
// The top edge is T_ because T names the template parameter.
template <class T>
T* Place(THostForm& Form, TControl* Parent, const std::string& Name, int L, int T_, int W, int H) {
  auto* C = new T(&Form);
  C->SetName(Name);
  C->SetParent(Parent ? Parent : Form.WebForm());
  C->SetBounds(L, T_, W, H);
  return C;
}

// Labels, buttons, a panel with a title bar, a group box, images and a
// screen mask; buttons change them.
void StaticsScenario(THostForm& Form) {
  auto* Label = Place<TZebLabel>(Form, nullptr, "Label1", 20, 20, 65, 17);
  // The caption holds a doubled ampersand.
  Label->SetCaption("Name && address");
  Label->Font().SetStyle({fsBold});
  auto* Html = Place<TZebLabel>(Form, nullptr, "LabelHtml", 200, 20, 65, 17);
  // This label's caption holds markup and a bare ampersand, under txtHTML conversion, beside
  // Label1's plain caption.
  Html->SetTextConversion(txtHTML);
  Html->SetCaption("<b>bold</b> & plain");

  auto* Panel = Place<TZebPanel>(Form, nullptr, "Panel1", 20, 60, 300, 160);
  Panel->SetCaption("Panel <caption>");
  Panel->SetColor(clYellow);
  Panel->SetTitle("Title");
  Panel->SetTitleVisible(true);
  Panel->SetCollapsible(true);
  // Collapsing and expanding append to the form's Log, so later checks can read the events in the
  // order they came.
  Panel->OnCollapse = [&Form](TObject*) { Form.Log.push_back("collapse"); };
  Panel->OnExpand = [&Form](TObject*) { Form.Log.push_back("expand"); };
  // Inner and PanelButton are parented to Panel1, so their bounds are set inside it.
  auto* Inner = Place<TZebLabel>(Form, Panel, "InnerLabel", 10, 10, 65, 17);
  Inner->SetCaption("Inside");
  auto* PanelButton = Place<TZebButton>(Form, Panel, "PanelButton", 100, 40, 90, 25);
  PanelButton->SetCaption("In panel");

  auto* Group = Place<TZebGroupBox>(Form, nullptr, "Group1", 350, 60, 250, 160);
  Group->SetCaption("&Group && box");
  auto* GroupButton = Place<TZebButton>(Form, Group, "GroupButton", 30, 40, 90, 25);
  GroupButton->SetCaption("In group");

  // One 40 x 20 picture is shared by two images. ImageNatural shows it without stretching in a 100
  // x 80 box, while ImageStretched has Stretch on in a box of the same size. ImageBlank has
  // Stretch on but no picture.
  const TZebGraphic Picture = TwoColourPng(40, 20);
  auto* Natural = Place<TZebImage>(Form, nullptr, "ImageNatural", 20, 240, 100, 80);
  Natural->Picture().SetGraphic(Picture);
  auto* Stretched = Place<TZebImage>(Form, nullptr, "ImageStretched", 140, 240, 100, 80);
  Stretched->Picture().SetGraphic(Picture);
  Stretched->SetStretch(true);
  auto* Blank = Place<TZebImage>(Form, nullptr, "ImageBlank", 260, 240, 60, 60);
  Blank->SetStretch(true);

  auto* Clicker = Place<TZebButton>(Form, nullptr, "Clicker", 350, 240, 100, 25);
  Clicker->SetCaption("Click &me");
  // Tag counts the clicks, so the label reads "Clicked 1", then "Clicked 2", and so on.
  Clicker->OnClick = [Label, Clicker](TObject*) {
    Clicker->Tag++;
    Label->SetCaption("Clicked " + std::to_string(Clicker->Tag));
  };
  auto* Big = Place<TZebButton>(Form, nullptr, "Big", 470, 240, 100, 40);
  Big->SetCaption("Big");
  auto* Collapse = Place<TZebButton>(Form, nullptr, "Collapse", 350, 290, 100, 25);
  Collapse->SetCaption("Collapse");
  // Each click flips the panel's collapsed state, which fires OnCollapse or OnExpand and adds to
  // the log.
  Collapse->OnClick = [Panel](TObject*) { Panel->SetCollapsed(!Panel->Collapsed()); };
  auto* Swap = Place<TZebButton>(Form, nullptr, "Swap", 350, 330, 100, 25);
  Swap->SetCaption("Swap");
  // Within one event, the picture is replaced by a 60 x 30 one and the panel's caption and title
  // both change.
  Swap->OnClick = [Natural, Panel](TObject*) {
    Natural->Picture().SetGraphic(TwoColourPng(60, 30));
    Panel->SetCaption("Changed");
    Panel->SetTitle("New title");
  };
  auto* Masked = Place<TZebButton>(Form, nullptr, "Masked", 470, 330, 100, 25);
  Masked->SetCaption("Masked");
  // Mask1 ties the Masked button to Panel1 as its target, with the message "Working...".
  auto* Mask = new TZebScreenMask(&Form);
  Mask->SetName("Mask1");
  Mask->SetAttachedControl(Masked);
  Mask->SetTargetControl(Panel);
  Mask->SetDisplayMessage("Working...");
}

}  // namespace

void RegisterControlScenarios() {
  // The static local is initialised only once, so the scenario is registered only on the first
  // call.
  static const bool Done = [] {
    SetHostScenario("statics", StaticsScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
