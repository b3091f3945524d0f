/*
 * Builds one numbered block on a form holding every control and component kind: a collapsible
 * panel with value controls, grids, pages and bars, followed by a frame. A short-lived
 * TBlockBuilder makes each part, owned by the form, and records it. Only when all parts exist does
 * it hand each one to the wiring functions with the shared plan. The frame comes last and is
 * checked with life watches after its OnCreate, since the plan may free things there. Odd and even
 * block numbers choose different options, timers and grid settings.
 */
#include "hostile/freeing_blocks.h"

#include <string>
#include <vector>

#include "controls/zeb_bit_btn.h"
#include "controls/zeb_button.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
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
#include "controls/zeb_menu_item.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_screen_mask.h"
#include "controls/zeb_status_bar.h"
#include "controls/zeb_string_grid.h"
#include "controls/zeb_tab_sheet.h"
#include "controls/zeb_timer.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_frame.h"
#include "hostile/freeing_census.h"
#include "hostile/freeing_wiring.h"
#include "platform/action.h"
#include "platform/data_source.h"
#include "platform/memory_data_set.h"

namespace zeb::hostile {

namespace {

// Makes the block's components and wires them once all are made (building
// runs no handler of the block itself).
class TBlockBuilder {
 public:
  // FSuffix is appended to every name, so block 3 makes "Label3", "Grid3" and so on. FOdd is true
  // for odd block numbers.
  TBlockBuilder(TZebBaseForm* Form, const TPlanPtr& Plan, int Number)
      : FForm(Form), FPlan(Plan), FSuffix(std::to_string(Number)), FOdd(Number % 2 == 1) {}

  template <class T>
  T* Make(TComponent* Owner, TControl* Parent, const std::string& Name, int L, int Top, int W, int H) {
    // A null Parent skips parent and bounds, which the tab sheets rely on. Every part made here is
    // recorded for WireComponent.
    auto* C = new T(Owner);
    C->SetName(Name + FSuffix);
    if (Parent) {
      C->SetParent(Parent);
      C->SetBounds(L, Top, W, H);
    }
    FMade.push_back(C);
    return C;
  }
  template <class T>
  T* Component(const std::string& Name) {
    // Owned by the form and never parented; used for non-visual parts such as the image list,
    // action, data and timers.
    auto* C = new T(FForm);
    C->SetName(Name + FSuffix);
    FMade.push_back(C);
    return C;
  }
  TZebMenuItem* Item(TZebMenuItem* Parent, const std::string& Name) {
    auto* I = new TZebMenuItem(FForm);
    I->SetName(Name + FSuffix);
    I->SetCaption(Name);
    Parent->Add(I);
    // Items go to FItems, not FMade, so they get WireMenuItem instead of WireComponent.
    FItems.push_back(I);
    return I;
  }

  void Build(TControl* Parent);

 private:
  void Values(TZebPanel* Block);
  void Grids(TZebPanel* Block);
  void Pages(TZebPanel* Block);
  void Bars(TZebPanel* Block);
  void Frame(TZebPanel* Block);

  TZebBaseForm* FForm;
  TPlanPtr FPlan;
  std::string FSuffix;
  bool FOdd;
  TZebNativeImageList* FImages = nullptr;
  TAction* FAction = nullptr;
  std::vector<TComponent*> FMade;
  std::vector<TZebMenuItem*> FItems;
  std::vector<std::pair<TMemoryDataSet*, TDataSource*>> FData;
};

void TBlockBuilder::Build(TControl* Parent) {
  // The image list and the action come first because later parts point at them. The list holds two
  // icons, so image indices 0 and 1 are valid.
  FImages = Component<TZebNativeImageList>("Images");
  FImages->SetWidth(16);
  FImages->SetHeight(16);
  FImages->AddIconCls("star", ifFontAwesome);
  FImages->AddIconCls("trash", ifFontAwesome);
  FAction = Component<TAction>("Act");
  FAction->SetCaption("Act");

  auto* Block = Make<TZebPanel>(FForm, Parent, "Block", 4, 4, 880, 620);
  Block->SetTitle("Block " + FSuffix);
  Block->SetCollapsible(true);
  // One tool button of type "gear" and one that follows the action.
  Block->ToolButtons().AddItem().SetToolType("gear");
  Block->ToolButtons().AddItem().SetAction(FAction);
  Values(Block);
  Grids(Block);
  Pages(Block);
  Bars(Block);

  // Handlers are attached only here, so the setters called while building run none of the plan's
  // handlers.
  for (TComponent* C : FMade) WireComponent(C, FPlan);
  for (TZebMenuItem* I : FItems) WireMenuItem(I, FPlan);
  WireAction(FAction, FPlan);
  // Each data set is wired together with its own source.
  for (auto [Data, Source] : FData) WireData(Data, Source, FPlan);
  // The frame last: its creation runs its own OnCreate, which may free it
  // (or the block, or the form).
  Frame(Block);
}

void TBlockBuilder::Values(TZebPanel* Block) {
  Make<TZebLabel>(FForm, Block, "Label", 8, 8, 120, 20)->SetCaption("Label <&>");
  Make<TZebButton>(FForm, Block, "Button", 8, 32, 100, 24)->SetCaption("Button");
  auto* Bit = Make<TZebBitBtn>(FForm, Block, "BitBtn", 112, 32, 100, 24);
  Bit->SetCaption("Action");
  Bit->SetAction(FAction);
  auto* Edit = Make<TZebEdit>(FForm, Block, "Edit", 8, 60, 160, 22);
  Edit->SetText("edit");
  // Two triggers on the edit, both handling clicks.
  Edit->Triggers().Add().SetHandleClicks(true);
  Edit->Triggers().Add().SetHandleClicks(true);
  Make<TZebMemo>(FForm, Block, "Memo", 176, 60, 160, 60)->SetText("line 1\nline 2");
  Make<TZebHTMLMemo>(FForm, Block, "Html", 344, 60, 160, 60)->SetText("<b>html</b>");
  auto* Combo = Make<TZebComboBox>(FForm, Block, "Combo", 8, 88, 160, 22);
  Combo->Tag = 0;
  for (const char* Text : {"one", "two", "<three>"}) Combo->Items().Add(Text);
  Combo->Triggers().Add().SetHandleClicks(true);
  auto* Remote = Make<TZebComboBox>(FForm, Block, "Remote", 8, 116, 160, 22);
  Remote->Tag = 1;
  // "Remote" and "Query" both query remotely, with a minimum query length of 0.
  Remote->SetRemoteQuery(true);
  Remote->SetMinQueryLength(0);
  auto* Local = Make<TZebComboBox>(FForm, Block, "Query", 8, 144, 160, 22);
  Local->Tag = 2;
  Local->SetRemoteQuery(true);
  Local->SetMinQueryLength(0);
  Make<TZebCheckBox>(FForm, Block, "Check", 176, 128, 120, 20)->SetCaption("Check");
  auto* Date = Make<TZebDateTimePicker>(FForm, Block, "Date", 344, 128, 200, 22);
  // Odd blocks use the date-and-time kind; even blocks keep the default.
  if (FOdd) Date->SetKind(tZebDateTime);
  auto* Group = Make<TZebGroupBox>(FForm, Block, "Group", 512, 8, 200, 110);
  Group->SetCaption("Group");
  Make<TZebEdit>(FForm, Group, "GroupEdit", 8, 20, 150, 22);
  Make<TZebButton>(FForm, Group, "GroupButton", 8, 48, 100, 24)->SetCaption("In group");
  auto* Image = Make<TZebImage>(FForm, Block, "Image", 720, 8, 40, 40);
  Image->SetImages(FImages);
  Image->SetImageIndex(0);
  auto* Mask = Component<TZebScreenMask>("Mask");
  Mask->SetAttachedControl(Bit);
  // The mask is attached to the bit button and covers the group box.
  Mask->SetTargetControl(Group);
  Mask->SetDisplayMessage("Wait <...>");
  Mask->SetEnabled(true);
  auto* Timer = Component<TZebTimer>("Timer");
  // Odd blocks get a 500 ms timer that runs once; even blocks get a 900 ms timer with run-once
  // off.
  Timer->SetInterval(FOdd ? 500 : 900);
  Timer->SetRunOnce(FOdd);
}

void TBlockBuilder::Grids(TZebPanel* Block) {
  auto* Strings = Make<TZebStringGrid>(FForm, Block, "Strings", 8, 176, 300, 160);
  Strings->SetColCount(4);
  Strings->SetRowCount(8);
  // Odd blocks select whole rows; even blocks allow editing.
  Strings->SetOptions(FOdd ? TGridOptions{goRowSelect} : TGridOptions{goEditing});
  Strings->SetShowColumnTitles(true);
  Strings->SetHeaderTitle("Strings");
  for (int R = 0; R < 8; ++R)
    for (int C = 0; C < 4; ++C) Strings->SetCells(C, R, "r" + std::to_string(R) + "c" + std::to_string(C));

  auto* Data = Component<TMemoryDataSet>("Data");
  Data->AddFieldDef("id", ftInteger);
  Data->AddFieldDef("name", ftString, 40);
  Data->AddFieldDef("born", ftDate);
  Data->AddFieldDef("note", ftString, 40);
  Data->CreateDataSet();
  for (int I = 1; I <= 30; ++I) {
    Data->Append();
    Data->FieldByName("id").SetValue(TDataValue(I));
    Data->FieldByName("name").SetValue(TDataValue("Name <" + std::to_string(I) + ">"));
    // Every third record gets an empty note: ids 3, 6, up to 30, ten records in all. "born" is
    // never set.
    Data->FieldByName("note").SetValue(TDataValue(std::string(I % 3 == 0 ? "" : "note")));
    Data->Post();
  }
  // Moves back to the first record after the appends.
  Data->First();
  auto* Source = Component<TDataSource>("Source");
  Source->SetDataSet(Data);
  // Kept as a pair so Build wires each data set with its own source.
  FData.emplace_back(Data, Source);
  auto* Grid = Make<TZebDBGrid>(FForm, Block, "Grid", 316, 176, 400, 200);
  Grid->SetDataSource(Source);
  Grid->SetImages(FImages);
  Grid->WebOptions().Paged = true;
  // 30 records at 8 per page give 4 pages, the last holding 6 rows.
  Grid->WebOptions().PageSize = 8;
  if (FOdd)
    Grid->SetOptions({dgTitles, dgRowSelect, dgMultiSelect, dgCheckSelect, dgRowNumbers, dgColumnMove, dgTitleClick});
  else
    Grid->SetOptions({dgEditing, dgTitles, dgColumnResize, dgColumnMove, dgTitleClick, dgColLines, dgRowLines});
  Grid->Columns().Add("id").Title().Caption = "Id";
  Grid->Columns().Add("name").Title().Caption = "Name";
  Grid->Columns().Add("born").Title().Caption = "Born";
  Grid->Columns().Add("note").Title().Caption = "Note";
  // A fifth column with no field holds the action buttons. Buttons 1 and 2 show images 0 and 1 of
  // FImages ("star" and "trash"); button 3 shows an icon class and the text "Edit".
  TZebDBGridColumn& Actions = Grid->Columns().Add();
  Actions.ActionColumn.Enabled = true;
  Actions.ActionColumn.AddButton(1).ImageIndex = 0;
  Actions.ActionColumn.AddButton(2).ImageIndex = 1;
  Actions.ActionColumn.AddButton(3, "x-fa fa-pencil", "Edit");
}

void TBlockBuilder::Pages(TZebPanel* Block) {
  auto* Pages = Make<TZebPageControl>(FForm, Block, "Pages", 8, 384, 420, 150);
  for (int I = 0; I < 3; ++I) {
    // The sheet gets no parent, because SetPageControl places it. The underscore separates sheet
    // number from block number, so sheet 1 of block 4 is "Sheet1_4".
    auto* Sheet = Make<TZebTabSheet>(FForm, nullptr, "Sheet" + std::to_string(I) + "_", 0, 0, 0, 0);
    Sheet->SetCaption("Sheet " + std::to_string(I));
    // The first sheet cannot be closed.
    Sheet->SetClosable(I != 0);
    Sheet->SetPageControl(Pages);
    Make<TZebEdit>(FForm, Sheet, "SheetEdit" + std::to_string(I) + "_", 8, 8, 150, 22);
    Make<TZebButton>(FForm, Sheet, "SheetButton" + std::to_string(I) + "_", 8, 36, 100, 24)->SetCaption("Sheet");
  }
}

void TBlockBuilder::Bars(TZebPanel* Block) {
  auto* Host = Make<TZebPanel>(FForm, Block, "BarHost", 436, 384, 420, 150);
  Host->SetTitle("Bars");
  auto* Menu = Component<TZebMainMenu>("Menu");
  Menu->SetImages(FImages);
  Menu->SetAttachedPanel(Host);
  TZebMenuItem* File = Item(Menu->Items(), "MenuFile");
  Item(File, "MenuOpen")->SetImageIndex(0);
  auto* Checked = Item(File, "MenuCheck");
  Checked->SetCheckItem(true);
  Item(File, "MenuAct")->SetAction(FAction);
  // Nests MenuDeep under MenuMore, two levels below MenuFile.
  Item(Item(File, "MenuMore"), "MenuDeep");
  auto* Popup = Component<TZebPopupMenu>("Popup");
  Item(Popup->Items(), "PopupOne");
  Item(Popup->Items(), "PopupTwo")->SetCheckItem(true);

  auto* Bar = Make<TZebToolBar>(FForm, Host, "Bar", 0, 0, 400, 30);
  Bar->SetShowCaptions(true);
  Bar->SetImages(FImages);
  auto* Drop = Make<TZebToolButton>(FForm, Bar, "Drop", 0, 0, 80, 24);
  Drop->SetStyle(tbsDropDown);
  Drop->SetCaption("More");
  Drop->SetDropdownMenu(Popup);
  auto* Tool = Make<TZebToolButton>(FForm, Bar, "Tool", 90, 0, 80, 24);
  Tool->SetCaption("Tool");
  Tool->SetImageIndex(1);
  Make<TZebToolButton>(FForm, Bar, "ToolAct", 180, 0, 80, 24)->SetAction(FAction);
  auto* Status = Make<TZebStatusBar>(FForm, Host, "Status", 0, 120, 400, 22);
  Status->Panels().AddPanel().SetText("Ready");
  Status->Panels().AddPanel().SetText("<i>two</i>");
  // A button whose popup menu is the same Popup that the Drop button opens.
  Make<TZebButton>(FForm, Host, "Popped", 8, 40, 100, 24)->SetPopupMenu(Popup);
}

void TBlockBuilder::Frame(TZebPanel* Block) {
  // Watches taken before CompleteCreation report whether the block and the frame survived the
  // frame's OnCreate.
  TLifeWatch BlockWatch(Block);
  auto* F = new TZebFrame(FForm);
  F->SetName("Frame" + FSuffix);
  // OnCreate is set here by hand rather than by a wiring function, so it is noted with NoteWired
  // under the frame's class name.
  NoteWired(F->ClassName(), "OnCreate");
  // The handler captures its own copy of the plan pointer, so it keeps the plan after the
  // temporary builder is gone.
  TPlanPtr Plan = FPlan;
  F->OnCreate = [Plan, F](TObject*) { Plan->Act(F, "OnCreate"); };
  TLifeWatch FrameWatch(F);
  F->CompleteCreation();
  // If OnCreate freed the frame or the block, nothing more is built or wired.
  if (!FrameWatch.Alive() || !BlockWatch.Alive()) return;
  F->SetParent(Block);
  F->SetBounds(720, 60, 150, 100);
  // The frame's controls are owned by the frame and sit on its panel; their names carry no suffix.
  auto* Edit = new TZebEdit(F);
  Edit->SetName("FrameEdit");
  Edit->SetParent(F->FramePanel());
  Edit->SetBounds(4, 4, 120, 22);
  auto* Button = new TZebButton(F);
  Button->SetName("FrameButton");
  Button->SetParent(F->FramePanel());
  Button->SetBounds(4, 32, 100, 24);
  Button->SetCaption("In frame");
  WireComponent(F->FramePanel(), Plan);
  WireComponent(Edit, Plan);
  WireComponent(Button, Plan);
  // WireFrame runs after the frame's panel and controls have been wired.
  WireFrame(F, Plan);
}

}  // namespace

void BuildFreeingBlock(TZebBaseForm* Form, TControl* Parent, const TPlanPtr& Plan, int Number) {
  // The builder is a temporary. Everything it makes is owned by Form, so nothing the builder holds
  // needs to outlive this call.
  TBlockBuilder(Form, Plan, Number).Build(Parent);
}

}  // namespace zeb::hostile
