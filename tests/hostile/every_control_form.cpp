/*
 * Builds the hostile driver's form in four passes: the fixed buttons and components, the value
 * panel, the bars, and the grids. Every part is owned by the form and placed through Place. Most
 * handlers act on other components: they copy values between controls, show this same form again
 * modally, ask blocking questions, or free a target through Freeing, which holds it in a shared
 * component reference. The value panel is the only part that is made again; FPanel tracks it and
 * FBuilt numbers its controls. The data set and the data source are plain members, so the
 * destructor unhooks the grid from them before they go.
 */
#include "hostile/every_control_form.h"

#include <memory>

#include "controls/zeb_bit_btn.h"
#include "controls/zeb_button.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_control_classes.h"
#include "controls/zeb_date_time_picker.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_group_box.h"
#include "controls/zeb_html_memo.h"
#include "controls/zeb_image.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_label.h"
#include "controls/zeb_memo.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_screen_mask.h"
#include "controls/zeb_status_bar.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "forms/zeb_form_create.h"
#include "forms/zeb_module_registry.h"
#include "platform/action.h"
#include "platform/bitmap.h"
#include "platform/data_source.h"
#include "platform/memory_data_set.h"
#include "platform/png_codec.h"
#include "server/registration.h"
#include "session/zeb_gui_application.h"

namespace zeb::hostile {

namespace {

// Owner takes ownership of the new component, while Parent only decides where it shows. Name,
// parent and bounds are set in that order.
template <class T>
T* Place(TComponent* Owner, TControl* Parent, const std::string& Name, int L, int Top, int W, int H) {
  auto* C = new T(Owner);
  C->SetName(Name);
  C->SetParent(Parent);
  C->SetBounds(L, Top, W, H);
  return C;
}

// A 16 by 16 PNG whose red channel rises with X from 0 to 240 in steps of 16, so X*16 stays within
// a byte. Green is 0, blue is 200 and alpha is full.
TZebGraphic SmallPng() {
  TZebBitmap Bitmap(16, 16);
  for (int Y = 0; Y < 16; ++Y)
    for (int X = 0; X < 16; ++X) Bitmap.SetPixel(X, Y, TZebRGBA{static_cast<uint8_t>(X * 16), 0, 200, 255});
  return TZebGraphic::FromFile(TZebGraphicKind::PNG, ZebEncodePNG(Bitmap));
}

// Gives the session's "s" parameter, e.g. "sync" for "/?s=sync", and an empty string when there is
// no application.
std::string ScenarioOf(TZebGUIApplication* App) { return App ? App->Parameters().Values("s") : std::string(); }

// A handler that frees Target (once: later clicks find it gone).
template <class T>
TNotifyEvent Freeing(T* Target) {
  // The reference sits in a shared_ptr, so every copy of the returned handler shares one
  // reference. Deleting a null pointer does nothing, so a click does nothing once Get yields null.
  auto Ref = std::make_shared<TComponentRef<T>>();
  Ref->Set(Target);
  return [Ref](TObject*) { delete Ref->Get(); };
}

}  // namespace

// --- module ---------------------------------------------------------------------------------------

const TPublishedClass& TEveryControlModule::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TEveryControlModule>(TZebGUIMainModule::StaticPublished()).Build();
  return Table;
}

TEveryControlModule::TEveryControlModule(TComponent* AOwner) : TZebGUIMainModule(AOwner) {
  Title = "Every control";
  // True only for the exact scenario "sync"; with no application, or with any other scenario, it
  // is false.
  EnableSynchronousOperations = ScenarioOf(ZebApplication()) == "sync";
}

// --- form -------------------------------------------------------------------------------------------

const TPublishedClass& TEveryControlForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TEveryControlForm>(TZebForm::StaticPublished()).Build();
  return Table;
}

TEveryControlForm::TEveryControlForm(TComponent* AOwner) : TZebForm(AOwner, zebNoDescription) {
  SetName(UniqueRegisteredName("EveryControl"));
  SetCaption("Every control");
  SetPosition(poDesigned);
  SetBounds(10, 10, 900, 640);
  // The fixed parts come first. BuildPanel is the only builder that is called again later, by the
  // Rebuild button.
  BuildFixedParts();
  BuildPanel();
  BuildBars();
  BuildGrids();
}

TEveryControlForm::~TEveryControlForm() {
  // The grid lets go of the data before the data set goes.
  if (TZebDBGrid* Grid = FGrid.Get()) Grid->SetDataSource(nullptr);
}

void TEveryControlForm::BuildPanel() {
  TControl* Web = WebForm();
  // ++FBuilt numbers each build. The first build makes Panel1, Label1, Edit1 and so on; after one
  // Rebuild the new controls are Panel2, Label2, and so on. Each rebuild's names therefore differ
  // from those of earlier builds.
  auto* Panel = Place<TZebPanel>(this, Web, "Panel" + std::to_string(++FBuilt), 10, 10, 420, 250);
  // FPanel holds the panel that Rebuild deletes.
  FPanel.Set(Panel);
  Panel->SetTitle("Values");
  auto* Label = Place<TZebLabel>(this, Panel, "Label" + std::to_string(FBuilt), 10, 10, 200, 20);
  // A caption containing characters that must be escaped in HTML.
  Label->SetCaption("Type & <press>");
  auto* Edit = Place<TZebEdit>(this, Panel, "Edit" + std::to_string(FBuilt), 10, 40, 200, 22);
  Edit->SetFieldLabel("Edit");
  auto* Memo = Place<TZebMemo>(this, Panel, "Memo" + std::to_string(FBuilt), 220, 10, 180, 80);
  auto* Check = Place<TZebCheckBox>(this, Panel, "Check" + std::to_string(FBuilt), 10, 70, 150, 20);
  Check->SetCaption("Show memo");
  auto* Combo = Place<TZebComboBox>(this, Panel, "Combo" + std::to_string(FBuilt), 10, 100, 150, 22);
  // The last item carries HTML markup as its text.
  for (const char* Item : {"left", "top", "right", "<b>bold</b>"}) Combo->Items().Add(Item);
  // Typing changes the label; the combo moves the edit's label; the check
  // shows or hides the memo.
  Edit->OnChange = [Edit, Label](TObject*) { Label->SetCaption(Edit->Text()); };
  // Any text other than "top" or "right", including "left" and "<b>bold</b>", gives laLeft.
  Combo->OnSelect = [Combo, Edit](TObject*) {
    const std::string Text = Combo->Text();
    Edit->SetLabelAlign(Text == "top" ? laTop : Text == "right" ? laRight : laLeft);
  };
  Check->OnClick = [Check, Memo](TObject*) { Memo->SetVisible(Check->Checked()); };
  // The edit's own mask covers the memo, which goes with the panel.
  Edit->ScreenMask().SetTarget(Memo);
  Edit->ScreenMask().SetEnabled(true);
  // Each build makes its new edit the form's active control.
  SetActiveControl(Edit);
  auto* FreeSelf = Place<TZebButton>(this, Panel, "FreeSelf" + std::to_string(FBuilt), 10, 140, 100, 25);
  FreeSelf->SetCaption("Free me");
  // The button frees itself from inside its own click handler.
  FreeSelf->OnClick = Freeing(FreeSelf);
  auto* FreePanel = Place<TZebButton>(this, Panel, "FreePanel" + std::to_string(FBuilt), 120, 140, 100, 25);
  FreePanel->SetCaption("Free panel");
  // Frees the panel this button sits on, from inside the button's own click.
  FreePanel->OnClick = Freeing(Panel);
}

void TEveryControlForm::BuildFixedParts() {
  TControl* Web = WebForm();
  auto* Rebuild = Place<TZebButton>(this, Web, "Rebuild", 450, 10, 100, 25);
  Rebuild->SetCaption("Rebuild");
  Rebuild->OnClick = [this](TObject*) {
    // If FPanel no longer holds a panel and Get gives null, the delete does nothing and a new
    // panel is still built.
    delete FPanel.Get();
    BuildPanel();
  };
  auto* Close = Place<TZebButton>(this, Web, "CloseForm", 560, 10, 100, 25);
  Close->SetCaption("Close");
  // Inside this lambda, unqualified Close would find the local button variable Close, so the
  // form's method is reached through this->.
  Close->OnClick = [this](TObject*) { this->Close(); };
  auto* ModalBlock = Place<TZebButton>(this, Web, "ModalBlock", 670, 10, 100, 25);
  ModalBlock->SetCaption("Modal");
  ModalBlock->OnClick = [](TObject*) {
    // Each click makes a new instance of this same form. ShowModal blocks here, and its result
    // goes into the dialog's caption after "Dialog ".
    auto* Dialog = ZebCreateForm<TEveryControlForm>();
    Dialog->SetCaption("Dialog " + std::to_string(Dialog->ShowModal()));
  };
  auto* ModalCallBack = Place<TZebButton>(this, Web, "ModalCallBack", 780, 10, 100, 25);
  ModalCallBack->SetCaption("Modal later");
  ModalCallBack->OnClick = [this](TObject*) {
    // No value is taken from this call. The result reaches the callback, which writes it into the
    // calling form's caption, e.g. "Closed 2" for a result of 2.
    ZebCreateForm<TEveryControlForm>()->ShowModal([this](TObject*, int Result) {
      SetCaption("Closed " + std::to_string(Result));
    });
  };
  auto* Ask = Place<TZebBitBtn>(this, Web, "Ask", 450, 45, 100, 25);
  Ask->SetCaption("Ask");
  Ask->OnClick = [this, Ask](TObject*) {
    // The returned number goes into the button's caption after "Answer ".
    const int Answer = MessageDlg("Really <b>sure</b>?", mtConfirmation, mbYesNo);
    Ask->SetCaption("Answer " + std::to_string(Answer));
  };
  auto* PromptButton = Place<TZebButton>(this, Web, "Prompt", 560, 45, 100, 25);
  PromptButton->SetCaption("Prompt");
  PromptButton->OnClick = [this, PromptButton](TObject*) {
    std::string Value = "default";
    // Value starts as "default" and is passed by reference, so the caption shows whatever Prompt
    // leaves in it. The return value is not used.
    Prompt("Name?", Value, mtInformation, mbOKCancel);
    PromptButton->SetCaption(Value);
  };
  auto* Message = Place<TZebButton>(this, Web, "Message", 670, 45, 100, 25);
  Message->SetCaption("Message");
  // The text contains a CRLF and double quotes.
  Message->OnClick = [this](TObject*) { ShowMessage("Hello\r\n\"there\""); };

  // An image list that the image and a button use, and a button that frees it.
  auto* Images = new TZebNativeImageList(this);
  Images->SetName("Images");
  Images->SetWidth(16);
  Images->SetHeight(16);
  // The list holds one picture, so 0 is the only valid image index for the image and the button.
  Images->AddPicture(SmallPng());
  auto* Image = Place<TZebImage>(this, Web, "Image1", 450, 80, 40, 40);
  Image->SetImages(Images);
  Image->SetImageIndex(0);
  auto* FreeImages = Place<TZebButton>(this, Web, "FreeImages", 500, 80, 100, 25);
  FreeImages->SetImages(Images);
  FreeImages->SetImageIndex(0);
  FreeImages->SetCaption("Free images");
  // Frees the list that both Image1 and this button still point at.
  FreeImages->OnClick = Freeing(Images);

  // An action a button follows, and a button that frees it.
  auto* Action = new TAction(this);
  Action->SetName("Act");
  Action->SetCaption("Act");
  // Each run appends one "!", so the caption goes "Act", "Act!", "Act!!".
  Action->OnExecute = [Action](TObject*) { Action->SetCaption(Action->Caption() + "!"); };
  auto* Acting = Place<TZebButton>(this, Web, "Acting", 610, 80, 100, 25);
  Acting->SetAction(Action);
  auto* FreeAction = Place<TZebButton>(this, Web, "FreeAction", 720, 80, 100, 25);
  FreeAction->SetCaption("Free action");
  // Frees the action that the Acting button follows.
  FreeAction->OnClick = Freeing(Action);

  // A screen mask component on the ask button, covering the panel.
  auto* Mask = new TZebScreenMask(this);
  Mask->SetName("Mask");
  Mask->SetAttachedControl(Ask);
  Mask->SetTargetControl(FPanel.Get());
  Mask->SetDisplayMessage("Working <...>");

  auto* Group = Place<TZebGroupBox>(this, Web, "Group", 450, 130, 430, 130);
  Group->SetCaption("More values");
  auto* Html = Place<TZebHTMLMemo>(this, Group, "Html", 10, 20, 200, 90);
  Html->SetText("<b>bold</b>");
  auto* Date = Place<TZebDateTimePicker>(this, Group, "Date", 220, 20, 150, 22);
  // Copies the picker's text into the HTML memo on each change.
  Date->OnChange = [Date, Html](TObject*) { Html->SetText(Date->Text()); };

  // A timer that frees itself on its third tick, and one that closes a
  // dialog instance of this form (not the main form) on its second.
  auto* Ticker = new TZebTimer(this);
  Ticker->SetName("Ticker");
  Ticker->SetInterval(400);
  Ticker->OnTimer = [Ticker](TObject*) {
    // Tag counts the ticks. The third tick, about 1.2 s in at 400 ms, deletes the timer inside its
    // own OnTimer.
    if (++Ticker->Tag == 3) delete Ticker;
  };
  auto* Closer = new TZebTimer(this);
  Closer->SetName("Closer");
  Closer->SetInterval(700);
  Closer->OnTimer = [this, Closer](TObject*) {
    TZebGUIMainModule* Module = GUIMainModule();
    // From the second tick on, about 1.4 s in at 700 ms, the form closes itself. This happens only
    // when a module exists and this instance is not the module's main form; on the main form the
    // counter keeps rising and nothing happens.
    if (++Closer->Tag >= 2 && Module && Module->MainForm() != this) this->Close();
  };
}

void TEveryControlForm::BuildBars() {
  TControl* Web = WebForm();
  // A host panel below the value panel; the menu attaches to it and the toolbar sits in it.
  auto* Host = Place<TZebPanel>(this, Web, "BarHost", 10, 270, 420, 120);
  auto* Menu = new TZebMainMenu(this);
  Menu->SetName("Menu");
  Menu->SetAttachedPanel(Host);
  // Each item is owned by the form and hung under Parent. The returned pointer lets calls nest.
  auto Item = [this](TZebMenuItem* Parent, const std::string& Name, const std::string& Caption) {
    auto* I = new TZebMenuItem(this);
    I->SetName(Name);
    I->SetCaption(Caption);
    Parent->Add(I);
    return I;
  };
  auto* File = Item(Menu->Items(), "MenuFile", "&File");
  Item(File, "MenuClose", "Close")->OnClick = [this](TObject*) { this->Close(); };
  auto* FreeMenu = Item(File, "MenuFree", "Free menu");
  // Frees the whole menu from a click on one of its own items.
  FreeMenu->OnClick = Freeing(Menu);

  auto* Bar = new TZebToolBar(this);
  Bar->SetName("Bar");
  Bar->SetParent(Host);
  Bar->SetShowCaptions(true);
  auto* Popup = new TZebPopupMenu(this);
  Popup->SetName("Popup");
  // The popup's only item frees the popup.
  Item(Popup->Items(), "PopupFree", "Free popup")->OnClick = Freeing(Popup);
  auto* Drop = new TZebToolButton(this);
  Drop->SetName("Drop");
  Drop->SetParent(Bar);
  Drop->SetStyle(tbsDropDown);
  Drop->SetCaption("More");
  Drop->SetDropdownMenu(Popup);
  auto* FreeBar = new TZebToolButton(this);
  FreeBar->SetName("FreeBar");
  FreeBar->SetParent(Bar);
  FreeBar->SetLeft(90);
  FreeBar->SetCaption("Free bar");
  // Frees the toolbar that holds this very button.
  FreeBar->OnClick = Freeing(Bar);

  auto* Status = new TZebStatusBar(this);
  Status->SetName("Status");
  Status->SetParent(Web);
  // The second panel's text carries HTML markup.
  Status->Panels().AddPanel().SetText("Ready");
  Status->Panels().AddPanel().SetText("<i>two</i>");

  auto* Pages = Place<TZebPageControl>(this, Web, "Pages", 450, 270, 430, 120);
  for (const char* Name : {"One", "Two"}) {
    auto* Sheet = new TZebTabSheet(this);
    Sheet->SetName(std::string("Sheet") + Name);
    Sheet->SetCaption(Name);
    // Sheets join the page control through SetPageControl, not SetParent.
    Sheet->SetPageControl(Pages);
  }
  Pages->OnChange = [Pages](TObject*) {
    // Selecting the second tab deletes that page. Once one page is left, the PageCount guard stops
    // any further deletes.
    if (Pages->PageCount() > 1 && Pages->TabIndex() == 1) delete Pages->ActivePage();
  };
}

void TEveryControlForm::BuildGrids() {
  TControl* Web = WebForm();
  auto* Strings = Place<TZebStringGrid>(this, Web, "Strings", 10, 400, 420, 180);
  Strings->SetColCount(3);
  Strings->SetRowCount(6);
  // Cells read "r<row>c<col>", from "r0c0" to "r5c2".
  for (int R = 0; R < 6; ++R)
    for (int C = 0; C < 3; ++C) Strings->SetCells(C, R, "r" + std::to_string(R) + "c" + std::to_string(C));

  // The data set and the source are held by unique_ptr members, not owned by the form as a
  // component owner.
  FData = std::make_unique<TMemoryDataSet>();
  FData->AddFieldDef("id", ftInteger);
  FData->AddFieldDef("name", ftString, 40);
  FData->CreateDataSet();
  // Sixty records with ids 1 to 60 and names "Name <1>" to "Name <60>". At 10 rows a page, the
  // grid has 6 pages.
  for (int I = 1; I <= 60; ++I) {
    FData->Append();
    FData->FieldByName("id").SetValue(TDataValue(I));
    FData->FieldByName("name").SetValue(TDataValue("Name <" + std::to_string(I) + ">"));
    FData->Post();
  }
  FSource = std::make_unique<TDataSource>(FData.get());
  auto* Grid = Place<TZebDBGrid>(this, Web, "Grid", 450, 400, 430, 180);
  // FGrid lets the destructor reach the grid, if it still exists, to unhook it from FSource.
  FGrid.Set(Grid);
  Grid->SetDataSource(FSource.get());
  Grid->WebOptions().Paged = true;
  Grid->WebOptions().PageSize = 10;
}

void RegisterEveryControlApp() {
  // The framework's control classes are registered first, then the module class and the form
  // class.
  RegisterZebControlClasses();
  RegisterMainModuleClass(ZebDescribedClassOf<TEveryControlModule>());
  RegisterAppFormClass(ZebDescribedClassOf<TEveryControlForm>());
}

}  // namespace zeb::hostile
