// Toolbars, tool buttons, status bars and menus: what the browser receives
// when they are created and when they change in later requests, and what
// their events do on the server.

#include "controls/reply_fixture.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_menu.h"
#include "controls/zeb_menu_control.h"
#include "controls/zeb_status_bar.h"
#include "controls/zeb_tool_bar.h"
#include "controls/zeb_tool_button.h"
#include "platform/stored_reader.h"

namespace zeb {
namespace {

using testing::ReplyTest;
using testing::TwinName;

// Each fixture is ReplyTest under its own name. It gives the groups below Make, Run, Of, NameOf
// and NextAjaxRequest on a shared form.
class ToolBarTest : public ReplyTest {};
class StatusBarTest : public ReplyTest {};
class MenuTest : public ReplyTest {};

// The index of the first line that starts with Prefix, or -1.
int LineOf(const std::vector<std::string>& Lines, const std::string& Prefix) {
  // rfind from position 0 matches only at the start, so Prefix must begin the line rather than
  // occur later in it.
  for (std::size_t I = 0; I < Lines.size(); ++I)
    if (Lines[I].rfind(Prefix, 0) == 0) return static_cast<int>(I);
  return -1;
}

// Tool buttons reach the bar sorted by Left, not by creation. B and C share Left 10 and keep their
// creation order ahead of A at 40. No T.x line is sent, so positions are left to the toolbar
// layout.
TEST_F(ToolBarTest, ButtonsAreAddedInTheOrderOfLeft) {
  auto* Bar = Make<TZebToolBar>("Bar");
  auto* A = Make<TZebToolButton>("A", Bar);
  A->SetLeft(40);
  auto* B = Make<TZebToolButton>("B", Bar);
  B->SetLeft(10);
  auto* C = Make<TZebToolButton>("C", Bar);
  C->SetLeft(10);
  const auto Lines = Run();
  const std::string N = NameOf(Bar);
  std::vector<std::string> Adds;
  for (const std::string& L : Of(Lines, N))
    if (L.rfind("T.add(", 0) == 0) Adds.push_back(L);
  EXPECT_EQ(Adds, (std::vector<std::string>{"T.add(" + NameOf(B) + ")", "T.add(" + NameOf(C) + ")",
                                            "T.add(" + NameOf(A) + ")"}))
      << Join(Of(Lines, N));
  EXPECT_TRUE(Contains(Of(Lines, N), "T new Ext.toolbar.Toolbar"));
  EXPECT_TRUE(Contains(Of(Lines, N), "T.border=false"));
  for (const std::string& L : Of(Lines, NameOf(A))) EXPECT_EQ(L.rfind("T.x=", 0), std::string::npos) << L;
}

// The bar is padded on top and left only, by twice the border width: 0 gives all zeros and 3 gives
// 6px. NextAjaxRequest after each case keeps each bar's lines in its own reply.
TEST_F(ToolBarTest, BorderWidthPadsTopAndLeft) {
  struct Case {
    int Border;
    std::string Padding;
  };
  for (const Case& C : std::vector<Case>{{0, "padding:0px 0px 0px 0px"}, {3, "padding:6px 0px 0px 6px"}}) {
    auto* Bar = Make<TZebToolBar>("Bar" + std::to_string(C.Border));
    Bar->SetBorderWidth(C.Border);
    bool Found = false;
    for (const std::string& L : Of(Run(), NameOf(Bar))) Found = Found || L.find(C.Padding) != std::string::npos;
    EXPECT_TRUE(Found) << C.Border << "\n" << LastReply;
    NextAjaxRequest();
  }
}

// Each style picks the Ext class that renders the button. tbsButton and tbsTextButton both give a
// plain button, and tbsDropDown gives a split button.
TEST_F(ToolBarTest, StylesPickTheirClasses) {
  struct Case {
    TZebToolButtonStyle Style;
    std::string Class;
  };
  const std::vector<Case> Cases = {{tbsButton, "Ext.button.Button"},      {tbsTextButton, "Ext.button.Button"},
                                   {tbsDropDown, "Ext.button.Split"},     {tbsSeparator, "Ext.toolbar.Separator"},
                                   {tbsDivider, "Ext.toolbar.Spacer"},    {tbsContainer, "Ext.container.Container"}};
  auto* Bar = Make<TZebToolBar>("Bar");
  std::vector<TZebToolButton*> Buttons;
  for (const Case& C : Cases) {
    auto* B = Make<TZebToolButton>("B" + std::to_string(Buttons.size()), Bar);
    B->SetStyle(C.Style);  // after the parent: the twin is made at loading
    Buttons.push_back(B);
  }
  const auto Lines = Run();
  for (std::size_t I = 0; I < Cases.size(); ++I)
    EXPECT_TRUE(Contains(Of(Lines, NameOf(Buttons[I])), "T new " + Cases[I].Class)) << I << "\n" << LastReply;
}

TEST_F(ToolBarTest, CaptionsImagesAndSizes) {
  // The image list is owned by Form and holds one icon class at index 0.
  auto* Icons = new TZebNativeImageList(Form);
  Icons->AddIconCls("star");
  auto* Bar = Make<TZebToolBar>("Bar");
  Bar->SetImages(Icons);
  Bar->SetButtonWidth(60);
  Bar->SetButtonHeight(40);
  auto* Plain = Make<TZebToolButton>("Plain", Bar);
  Plain->SetCaption("&Save");
  Plain->SetHint("Save the file");
  auto* Shown = Make<TZebToolButton>("Shown", Bar);
  Shown->SetCaption("Open");
  Shown->SetImageIndex(0);
  Shown->SetIconAlign(iaLeft);
  auto* Off = Make<TZebToolButton>("Off", Bar);
  Off->SetEnabled(false);
  // Button width and height are taken from the bar when the button is made, before any rendering.
  EXPECT_EQ(Plain->Width(), 60);
  EXPECT_EQ(Plain->Height(), 40);
  const auto Lines = Run();
  auto L = Of(Lines, NameOf(Plain));
  // Without ShowCaptions no text line is sent. A button without an image gets iconAlign top, while
  // one with an image and iaLeft sends an icon class but no iconAlign.
  EXPECT_EQ(LineOf(L, "T.text="), -1) << "captions only with ShowCaptions\n" << Join(L);
  EXPECT_TRUE(Contains(L, "T.tooltip=\"Save the file\"")) << Join(L);
  EXPECT_TRUE(Contains(L, "T.iconAlign=\"top\"")) << Join(L);
  EXPECT_TRUE(Contains(L, "T.width=60") && Contains(L, "T.height=40")) << Join(L);
  const auto S = Of(Lines, NameOf(Shown));
  EXPECT_EQ(LineOf(S, "T.iconAlign="), -1) << Join(S);
  EXPECT_NE(LineOf(S, "T.iconCls="), -1) << Join(S);
  EXPECT_TRUE(Contains(Of(Lines, NameOf(Off)), "T.disabled=true")) << Join(Of(Lines, NameOf(Off)));
}

// With ShowCaptions the caption is sent with "&&" reduced to one escaped ampersand, and assigning
// OnClick makes the reply register a click listener. After NextAjaxRequest, changes arrive as
// setText and the new icon class on the existing twin.
TEST_F(ToolBarTest, ShowCaptionsAndImageAfterLoading) {
  auto* Icons = new TZebNativeImageList(Form);
  Icons->AddIconCls("star");
  Icons->AddIconCls("moon");
  auto* Bar = Make<TZebToolBar>("Bar");
  Bar->SetImages(Icons);
  Bar->SetShowCaptions(true);
  auto* B = Make<TZebToolButton>("B", Bar);
  B->SetCaption("Open && go");
  B->SetImageIndex(0);
  B->OnClick = [](TObject*) {};
  const auto All = Run();  // the twin is made while loading
  const auto Lines = Of(All, NameOf(B));
  EXPECT_TRUE(Contains(Lines, "T.text=\"Open &amp; go\"")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.scale=\"small\"")) << Join(Lines);
  bool Cls = false;
  for (const std::string& L : Lines) Cls = Cls || (L.rfind("T.iconCls=", 0) == 0 && L.find("star") != std::string::npos);
  EXPECT_TRUE(Cls) << Join(Lines);
  EXPECT_NE(LastReply.find("\"click\""), std::string::npos) << "a click listener";
  NextAjaxRequest();
  B->SetCaption("Next");
  B->SetImageIndex(1);
  const auto Later = Of(Run(), NameOf(B));
  EXPECT_TRUE(Contains(Later, "T.setText(\"Next\")")) << Join(Later);
  bool Moon = false;
  for (const std::string& L : Later) Moon = Moon || L.find("moon") != std::string::npos;
  EXPECT_TRUE(Moon) << Join(Later);
}

// Without a parent tool bar, DoBeforeLoadCompleted throws and no JS control is made. The test
// deletes the button itself.
TEST_F(ToolBarTest, AButtonNeedsAToolBar) {
  auto* Lonely = Make<TZebToolButton>("Lonely");
  std::string Message;
  try {
    Lonely->DoBeforeLoadCompleted();
  } catch (const std::exception& E) {
    Message = E.what();
  }
  EXPECT_EQ(Message, "ToolButton can not be initiated without a parent");
  EXPECT_EQ(Lonely->GetJSControl(), nullptr);
  delete Lonely;
}

// --- status bar -------------------------------------------------------------------------------

TEST_F(StatusBarTest, TopPaddingFollowsTheHeight) {
  struct Case {
    int Height;
    std::string Padding;
  };
  // Top padding by height: 22 and 40 give 2px, 20 gives 1px and 15 gives 0px. The other three
  // sides stay 0.
  for (const Case& C : std::vector<Case>{{22, "padding:2px 0px 0px 0px"}, {20, "padding:1px 0px 0px 0px"},
                                         {40, "padding:2px 0px 0px 0px"}, {15, "padding:0px 0px 0px 0px"}}) {
    auto* Bar = Make<TZebStatusBar>("Bar" + std::to_string(C.Height));
    Bar->SetHeight(C.Height);
    bool Found = false;
    for (const std::string& L : Of(Run(), NameOf(Bar))) Found = Found || L.find(C.Padding) != std::string::npos;
    EXPECT_TRUE(Found) << C.Height << "\n" << LastReply;
    NextAjaxRequest();
  }
}

// Each panel renders as a text item. A fixed panel gets its width and flex 0; the last gets flex
// 1, and its own width of 200 is never sent.
TEST_F(StatusBarTest, FixedPanelsKeepTheirWidthTheLastTakesTheRest) {
  auto* Bar = Make<TZebStatusBar>("Bar");
  EXPECT_EQ(Bar->Align(), alBottom);
  auto& First = Bar->Panels().AddPanel();
  First.SetWidth(150);
  First.SetText("Ready <now>");
  auto& Last = Bar->Panels().AddPanel();
  Last.SetWidth(200);
  const auto Lines = Run();
  const auto F = Of(Lines, NameOf(First.Item()));
  const auto L = Of(Lines, NameOf(Last.Item()));
  EXPECT_TRUE(Contains(F, "T new Ext.toolbar.TextItem")) << Join(F);
  EXPECT_TRUE(Contains(F, "T.text=\"Ready &lt;now&gt;\"")) << Join(F);
  EXPECT_TRUE(Contains(F, "T.setElProp(\"width\",\"150px\",3)")) << Join(F);
  EXPECT_TRUE(Contains(F, "T.setFlex(0)") || Contains(F, "T.flex=0")) << Join(F);
  EXPECT_TRUE(Contains(L, "T.setFlex(1)") || Contains(L, "T.flex=1")) << Join(L);
  EXPECT_FALSE(Contains(L, "T.setElProp(\"width\",\"200px\",3)")) << "the last panel stretches";
  // SimpleText reads the first panel's text, and SetSimpleText later reaches that panel's item as
  // setText.
  EXPECT_EQ(Bar->SimpleText(), "Ready <now>");
  NextAjaxRequest();
  Bar->SetSimpleText("Saved");
  First.SetWidth(90);
  const auto Later = Of(Run(), NameOf(First.Item()));
  EXPECT_TRUE(Contains(Later, "T.setText(\"Saved\")")) << Join(Later);
  NextAjaxRequest();
  // Adding a third panel moves the stretch: the former last panel is sent setFlex(0) and the new
  // one gets flex 1.
  auto& Third = Bar->Panels().AddPanel();
  Third.SetText("third");
  const auto Added = Run();
  EXPECT_TRUE(Contains(Of(Added, NameOf(Last.Item())), "T.setFlex(0)")) << Join(Added);
  const auto T3 = Of(Added, NameOf(Third.Item()));
  EXPECT_TRUE(Contains(T3, "T.flex=1") || Contains(T3, "T.setFlex(1)")) << Join(Added);
}

// Setting SimpleText on an empty bar creates the single panel that holds it. Deleting that panel
// makes SimpleText empty again, and both states must render.
TEST_F(StatusBarTest, SimpleTextMakesAPanel) {
  auto* Bar = Make<TZebStatusBar>("Bar");
  EXPECT_EQ(Bar->SimpleText(), "");
  Bar->SetSimpleText("Hello");
  ASSERT_EQ(Bar->Panels().Count(), 1);
  EXPECT_EQ(Bar->Panels().Panel(0).Text(), "Hello");
  Run();
  NextAjaxRequest();
  Bar->Panels().DeletePanel(0);
  EXPECT_EQ(Bar->SimpleText(), "");
  Run();
}

// --- menus -------------------------------------------------------------------------------------

TZebMenuItem* Item(host::THostForm* Form, TZebMenuItem* Parent, const std::string& Name, const std::string& Caption) {
  auto* I = new TZebMenuItem(Form);
  I->SetName(Name);
  I->SetCaption(Caption);
  Parent->Add(I);
  return I;
}

// The root of a description whose items name owner-draw handlers.
class TDrawingRoot : public TComponent {
  ZEB_PUBLISHED_CLASS(TDrawingRoot)
 public:
  explicit TDrawingRoot(TComponent* Owner) : TComponent(Owner) {}
  void ItemDraw(TObject*, TCanvas*, const TRect&, TOwnerDrawState) {}
  void ItemClick(TObject*) {}
};

// The table is built once, on the first call, on top of TComponent's. It lists both methods by
// name, so a stored description can bind either one to an event.
const TPublishedClass& TDrawingRoot::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TDrawingRoot>(TComponent::StaticPublished())
                                           .Method("ItemDraw", &TDrawingRoot::ItemDraw)
                                           .Method("ItemClick", &TDrawingRoot::ItemClick)
                                           .Build();
  return Table;
}

// A description of the desktop model may give an item an owner-draw handler:
// it is kept (nil clears it), though it never runs, as the browser draws the
// items; a method of another signature is refused.
TEST_F(MenuTest, ADescriptionMayNameAnOwnerDrawHandler) {
  TDrawingRoot Root(nullptr);
  struct TCase {
    const char* Line;
    bool Assigned;
    std::string Error;
  };
  const std::vector<TCase> Cases = {
      {"OnAdvancedDrawItem = ItemDraw", true, ""},
      {"OnAdvancedDrawItem = nil", false, ""},
      {"OnAdvancedDrawItem = ItemClick", false, "does not have the parameters"},
  };
  for (const TCase& C : Cases) {
    auto* I = new TZebMenuItem(Form);
    const TStoredObject Tree = ParseStoredText(std::string("object I: TZebMenuItem\n  Caption = 'Draw'\n  ") +
                                               C.Line + "\nend\n");
    TPropertyContext Context;
    // Method names in the description are looked up on Context.Root, so ItemDraw and ItemClick
    // resolve to TDrawingRoot's methods.
    Context.Root = &Root;
    try {
      ApplyStoredProperties(*I, Tree.Properties, Context);
      EXPECT_TRUE(C.Error.empty()) << C.Line << ": accepted";
    } catch (const std::exception& E) {
      EXPECT_NE(std::string(E.what()).find(C.Error.empty() ? "<none>" : C.Error), std::string::npos)
          << C.Line << ": " << E.what();
    }
    EXPECT_EQ(static_cast<bool>(I->OnAdvancedDrawItem), C.Assigned) << C.Line;
    // An assigned handler reads as "(assigned)" and an empty one as an empty string. A refused
    // method leaves the handler empty.
    EXPECT_EQ(GetPropertyText(*I, "OnAdvancedDrawItem"), C.Assigned ? "(assigned)" : "") << C.Line;
    delete I;
  }
}

// The main menu renders as a toolbar 26 high, and each top item is a button whose submenu is
// attached with setMenu. A single & is dropped and "&&" becomes an escaped ampersand. A "-"
// caption gives a separator, and a radio item becomes a check item.
TEST_F(MenuTest, MainMenuRendersABarWithSubmenus) {
  auto* Menu = new TZebMainMenu(Form);
  Menu->SetName("Menu");
  auto* File = Item(Form, Menu->Items(), "File", "&File");
  auto* Open = Item(Form, File, "Open", "Open && go");
  Item(Form, File, "Line", "-");
  auto* Check = Item(Form, File, "Check", "-");
  Check->SetCheckItem(true);
  auto* Off = Item(Form, File, "Off", "Off");
  Off->SetEnabled(false);
  auto* RadioA = Item(Form, File, "RadioA", "A");
  RadioA->SetRadioItem(true);
  RadioA->SetGroupIndex(3);
  auto* Help = Item(Form, Menu->Items(), "Help", "Help");
  Help->SetVisible(false);
  Open->OnClick = [](TObject*) {};
  const auto Lines = Run();
  TZebMenuControl* C = Menu->MenuControl();
  const std::string Bar = TwinName(C->RootTwin());
  EXPECT_TRUE(Contains(Of(Lines, Bar), "T new Ext.toolbar.Toolbar")) << LastReply;
  EXPECT_TRUE(Contains(Of(Lines, Bar), "T.height=26")) << Join(Of(Lines, Bar));
  const std::string FileB = TwinName(C->ItemTwin(File));
  EXPECT_TRUE(Contains(Of(Lines, FileB), "T new Ext.button.Button"));
  EXPECT_TRUE(Contains(Of(Lines, FileB), "T.text=\"File\""));
  EXPECT_TRUE(Contains(Of(Lines, TwinName(C->ItemTwin(Help))), "T.hidden=true"));
  const std::string Sub = TwinName(C->SubmenuTwin(File));
  EXPECT_TRUE(Contains(Of(Lines, Sub), "T new Ext.menu.Menu"));
  EXPECT_TRUE(Contains(Of(Lines, FileB), "T.setMenu(" + Sub + ")")) << Join(Of(Lines, FileB));
  EXPECT_TRUE(Contains(Of(Lines, TwinName(C->ItemTwin(Open))), "T.text=\"Open &amp; go\""));
  EXPECT_TRUE(Contains(Of(Lines, TwinName(C->ItemTwin(Check))), "T new Ext.menu.Separator"))
      << "\"-\" is a separator even as a check item";
  EXPECT_TRUE(Contains(Of(Lines, TwinName(C->ItemTwin(Off))), "T.disabled=true"));
  EXPECT_TRUE(Contains(Of(Lines, TwinName(C->ItemTwin(RadioA))), "T new Ext.menu.CheckItem"));
  // The expected group text includes the parent item's name File and GroupIndex 3.
  EXPECT_TRUE(Contains(Of(Lines, TwinName(C->ItemTwin(RadioA))), "T.group=\"HostFormHostFormFile3\""))
      << Join(Of(Lines, TwinName(C->ItemTwin(RadioA))));
  // The bar is the window's tbar.
  EXPECT_NE(LastReply.find("tbar:" + Bar), std::string::npos) << LastReply;
}

// After loading, each setter sends exactly one call on the existing twin, in the order the setters
// ran. The caption loses its &.
TEST_F(MenuTest, ChangesAfterLoadingAndTheTree) {
  auto* Menu = new TZebMainMenu(Form);
  auto* File = Item(Form, Menu->Items(), "File", "File");
  auto* Open = Item(Form, File, "Open", "Open");
  Run();
  TZebMenuControl* C = Menu->MenuControl();
  const std::string O = TwinName(C->ItemTwin(Open));
  NextAjaxRequest();
  Open->SetCaption("&Reopen");
  Open->SetEnabled(false);
  Open->SetVisible(false);
  EXPECT_EQ(Of(Run(), O), (std::vector<std::string>{"T.setText(\"Reopen\")", "T.setDisabled(true)", "T.hide()"}));
  NextAjaxRequest();
  auto* Save = new TZebMenuItem(Form);
  Save->SetCaption("Save");
  File->Insert(0, Save);
  const auto Inserted = Run();
  EXPECT_TRUE(Contains(Of(Inserted, TwinName(C->SubmenuTwin(File))), "T.insert(0," + TwinName(C->ItemTwin(Save)) + ")"))
      << Join(Inserted);
  // Adding an item a second time, deleting past the end, or removing from a parent that does not
  // hold it each throws EMenuError.
  EXPECT_THROW(File->Add(Save), EMenuError);
  EXPECT_THROW(File->Delete(5), EMenuError);
  EXPECT_THROW(Menu->Items()->Remove(Save), EMenuError);
  NextAjaxRequest();
  const std::string S = TwinName(C->ItemTwin(Save));
  const std::string Sub = TwinName(C->SubmenuTwin(File));
  // After Remove the submenu is sent T.remove, and the test still deletes the item itself.
  File->Remove(Save);
  EXPECT_TRUE(Contains(Of(Run(), Sub), "T.remove(" + S + ")")) << LastReply;
  delete Save;
  NextAjaxRequest();
  delete Open;  // the last entry takes the submenu along
  const auto Gone = Run();
  // Once the submenu is destroyed, SubmenuTwin(File) returns nullptr and File has no children
  // left.
  EXPECT_TRUE(Contains(Of(Gone, Sub), "T.destroy()")) << Join(Gone);
  EXPECT_EQ(C->SubmenuTwin(File), nullptr);
  EXPECT_EQ(File->Count(), 0);
}

// Checking R2 unchecks R0, which shares group index 1, while Other in group 2 stays checked. Only
// R2's twin receives a line; R0 changes on the server without any output.
TEST_F(MenuTest, RadioItemsClearTheirGroupOnTheServerOnly) {
  auto* Menu = new TZebMainMenu(Form);
  auto* View = Item(Form, Menu->Items(), "View", "View");
  std::vector<TZebMenuItem*> Radios;
  for (int I = 0; I < 3; ++I) {
    auto* R = Item(Form, View, "R" + std::to_string(I), "R" + std::to_string(I));
    R->SetRadioItem(true);
    R->SetGroupIndex(1);
    Radios.push_back(R);
  }
  auto* Other = Item(Form, View, "Other", "Other");
  Other->SetRadioItem(true);
  Other->SetGroupIndex(2);
  Other->SetChecked(true);
  Radios[0]->SetChecked(true);
  Run();
  NextAjaxRequest();
  Radios[2]->SetChecked(true);
  const auto Lines = Run();
  EXPECT_FALSE(Radios[0]->Checked());
  EXPECT_TRUE(Other->Checked()) << "another group";
  EXPECT_TRUE(Contains(Of(Lines, TwinName(Menu->MenuControl()->ItemTwin(Radios[2]))), "T.setChecked(true)"));
  EXPECT_TRUE(Of(Lines, TwinName(Menu->MenuControl()->ItemTwin(Radios[0]))).empty()) << Join(Lines);
}

// Click runs OnClick only for an enabled, visible item. Disabling or hiding it turns Click into a
// no-op.
TEST_F(MenuTest, ClicksRunOnlyForEnabledVisibleItems) {
  auto* Menu = new TZebMainMenu(Form);
  auto* File = Item(Form, Menu->Items(), "File", "File");
  auto* Open = Item(Form, File, "Open", "Open");
  int Clicks = 0;
  Open->OnClick = [&](TObject*) { ++Clicks; };
  Open->Click();
  EXPECT_EQ(Clicks, 1);
  Open->SetEnabled(false);
  Open->Click();
  EXPECT_EQ(Clicks, 1);
  Open->SetEnabled(true);
  Open->SetVisible(false);
  Open->Click();
  EXPECT_EQ(Clicks, 1);
}

// SetMenuIndex moves the item and shifts the rest: moving C to 0 pushes A to 1. Then 99 is clamped
// to the last index 2, which leaves B at 1.
TEST_F(MenuTest, MenuIndexMovesAnItem) {
  auto* Menu = new TZebPopupMenu(Form);
  auto* A = Item(Form, Menu->Items(), "A", "A");
  auto* B = Item(Form, Menu->Items(), "B", "B");
  auto* C = Item(Form, Menu->Items(), "C", "C");
  C->SetMenuIndex(0);
  EXPECT_EQ(Menu->Items()->IndexOf(C), 0);
  EXPECT_EQ(Menu->Items()->IndexOf(A), 1);
  A->SetMenuIndex(99);
  EXPECT_EQ(Menu->Items()->IndexOf(A), 2);
  EXPECT_EQ(B->MenuIndex(), 1);
  Run();
}

// A drop-down button attaches the popup menu's root submenu with setMenu, and that submenu adds
// One's twin.
TEST_F(MenuTest, DropDownButtonCarriesAPopupMenu) {
  auto* Popup = new TZebPopupMenu(Form);
  auto* One = Item(Form, Popup->Items(), "One", "One");
  auto* Bar = Make<TZebToolBar>("Bar");
  auto* B = Make<TZebToolButton>("Split", Bar);
  B->SetStyle(tbsDropDown);
  B->SetDropdownMenu(Popup);
  const auto Lines = Run();
  const std::string Sub = TwinName(Popup->MenuControl()->SubmenuTwin(Popup->Items()));
  EXPECT_TRUE(Contains(Of(Lines, NameOf(B)), "T.setMenu(" + Sub + ")")) << LastReply;
  EXPECT_TRUE(Contains(Of(Lines, Sub), "T.add(" + TwinName(Popup->MenuControl()->ItemTwin(One)) + ")")) << Join(Lines);
}

}  // namespace
}  // namespace zeb
