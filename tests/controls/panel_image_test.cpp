// Panels, group boxes, images and image lists: what the browser receives.

#include "controls/reply_fixture.h"
#include "controls/zeb_group_box.h"
#include "controls/zeb_image.h"
#include "controls/zeb_image_html.h"
#include "controls/zeb_image_list.h"
#include "controls/zeb_label.h"
#include "controls/zeb_panel.h"
#include "controls/zeb_screen_mask.h"
#include "forms/zeb_main_module_settings.h"
#include "platform/png_codec.h"
#include "platform/memory_data_set.h"

namespace zeb {
namespace {

using testing::ReplyTest;

class PanelTest : public ReplyTest {};
class ImageTest : public ReplyTest {};

// The caption is HTML-escaped and placed in a full-size table cell with id GetThisJSId()+"_td",
// black and centred by default. An empty caption gives empty html.
TEST_F(PanelTest, CaptionInTheBody) {
  auto* P = Make<TZebPanel>("Panel1");
  P->SetCaption("A <b>\"caption\"</b> & more");
  auto* Empty = Make<TZebPanel>("Panel2");
  const auto Lines = Run();
  const std::string Name = P->GetThisJSName();
  const std::string Id = P->GetThisJSId();
  EXPECT_TRUE(Contains(Of(Lines, Name), "T.html=\"<table border=\\\"0\\\" width=\\\"100%\\\" height=\\\"100%\\\"><tr><td id=\\\"" +
                                            Id + "_td\\\" style=\\\"color:#000000;text-align:center\\\">A &lt;b&gt;&quot;caption&quot;&lt;/b&gt; &amp; more</td></tr></table>\""))
      << Join(Of(Lines, Name));
  EXPECT_TRUE(Contains(Of(Lines, Empty->GetThisJSName()), "T.html=\"\"")) << "an empty caption";
  EXPECT_TRUE(Contains(Of(Lines, Name), "T.header=false"));
  EXPECT_TRUE(Contains(Of(Lines, Name), "T.bodyBorder=false"));
  EXPECT_TRUE(Contains(Of(Lines, Name), "T new Ext.panel.Panel"));
  NextAjaxRequest();
  // A change of alignment only restyles the existing cell through its id.
  P->SetAlignment(taRightJustify);
  EXPECT_TRUE(Contains(Run(), "document.getElementById(\"" + Id + "_td\").style.textAlign=\"right\""))
      << LastReply;
  NextAjaxRequest();
  // A new caption replaces the whole table with one update, and the right alignment set before is
  // kept in it.
  P->SetCaption("Next");
  auto Later = Of(Run(), Name);
  ASSERT_EQ(Later.size(), 1u) << Join(Later);
  EXPECT_NE(Later[0].find("T.update(\"<table"), std::string::npos) << Later[0];
  EXPECT_NE(Later[0].find("text-align:right\\\">Next</td>"), std::string::npos) << Later[0];
}

TEST_F(PanelTest, BackgroundPicture) {
  auto* P = Make<TZebPanel>("Panel1");
  // The URL, space included, is quoted inside url(). A panel without a background sends no
  // setBodyStyle at all.
  P->Background().Url = "img/back ground.png";
  auto* Plain = Make<TZebPanel>("Panel2");
  const auto Lines = Run();
  EXPECT_TRUE(Contains(Of(Lines, P->GetThisJSName()), "T.setBodyStyle(\"background\",\"url(\\\"img/back ground.png\\\")\")"))
      << Join(Lines);
  for (const std::string& S : Of(Lines, Plain->GetThisJSName())) EXPECT_EQ(S.find("setBodyStyle"), std::string::npos) << S;
}

TEST_F(PanelTest, HeaderAndCollapsing) {
  struct Case {
    bool TitleVisible, Collapsible;
    TZebTitlePostion Position;
    TZebCollapseDirection Direction;
    std::string Title;
    std::vector<std::string> Expected, Absent;
  };
  // A visible empty title is sent as "&nbsp;". With cdDefault the collapse direction is the side
  // opposite the title: top gives bottom, left gives right, right gives left, and bottom gives
  // top. An explicit cdLeft overrides that.
  const std::vector<Case> Cases = {
      {false, false, tpTop, cdDefault, "", {"T.header=false"}, {"T.collapsible=true"}},
      {true, false, tpTop, cdDefault, "", {"T.title=\"&nbsp;\"", "T.headerPosition=\"top\""}, {"T.header=false"}},
      {true, false, tpBottom, cdDefault, "Orders", {"T.title=\"Orders\"", "T.titleAlign=\"left\"", "T.headerPosition=\"bottom\""}, {}},
      {false, true, tpTop, cdDefault, "", {"T.collapsible=true", "T.collapseDirection=Ext.Component.DIRECTION_BOTTOM", "T.expandToolText=\"\""}, {}},
      {false, true, tpLeft, cdDefault, "", {"T.collapseDirection=Ext.Component.DIRECTION_RIGHT", "T.headerPosition=\"left\""}, {}},
      {false, true, tpRight, cdDefault, "", {"T.collapseDirection=Ext.Component.DIRECTION_LEFT"}, {}},
      {false, true, tpBottom, cdDefault, "", {"T.collapseDirection=Ext.Component.DIRECTION_TOP"}, {}},
      {false, true, tpTop, cdLeft, "", {"T.collapseDirection=Ext.Component.DIRECTION_LEFT"}, {}},
  };
  for (const Case& C : Cases) {
    // Each panel is named by its case's index in Cases, so every name is different.
    auto* P = Make<TZebPanel>("Panel" + std::to_string(&C - Cases.data()));
    P->SetTitleVisible(C.TitleVisible);
    P->SetCollapsible(C.Collapsible);
    P->SetTitlePosition(C.Position);
    P->SetCollapseDirection(C.Direction);
    P->SetTitle(C.Title);
    const auto Lines = Of(Run(), P->GetThisJSName());
    for (const std::string& E : C.Expected) EXPECT_TRUE(Contains(Lines, E)) << E << "\n" << Join(Lines);
    for (const std::string& A : C.Absent) EXPECT_FALSE(Contains(Lines, A)) << A << "\n" << Join(Lines);
    NextAjaxRequest();
  }
}

TEST_F(PanelTest, InAnAccordionTheLayoutDrawsTheHeader) {
  auto* Outer = Make<TZebPanel>("Outer");
  Outer->SetAlignmentControl(zebAlignmentClient);
  Outer->SetLayout("accordion");
  auto* Inner = Make<TZebPanel>("Inner", Outer);
  Inner->SetTitle("Section");
  Inner->SetTitleVisible(true);
  Inner->SetCollapsible(true);
  Inner->SetTitlePosition(tpLeft);
  // Inside the accordion, the inner panel sends its title but none of the header, position or
  // collapse options, and it reports no header of its own.
  const auto Lines = Of(Run(), Inner->GetThisJSName());
  EXPECT_TRUE(Contains(Lines, "T.title=\"Section\"")) << Join(Lines);
  for (const std::string& S : Lines)
    for (const char* Option : {"T.header=", "T.headerPosition=", "T.collapsible=", "T.collapseDirection=", "T.on(\"collapse\""})
      EXPECT_NE(S.rfind(Option, 0), 0u) << S;
  EXPECT_FALSE(Inner->HasHeader());
}

TEST_F(PanelTest, CollapseDirectionExpressions) {
  EXPECT_EQ(ZebCollapseDirectionExpr(cdDefault, tpTop), "Ext.Component.DIRECTION_BOTTOM");
  EXPECT_EQ(ZebCollapseDirectionExpr(cdDefault, tpLeft), "Ext.Component.DIRECTION_RIGHT");
  // cdRight with the title on the left gives the same RIGHT that cdDefault gives.
  EXPECT_EQ(ZebCollapseDirectionExpr(cdRight, tpLeft), "Ext.Component.DIRECTION_RIGHT");
  EXPECT_EQ(ZebBorderWidth(ubsNone), 0);
  EXPECT_EQ(ZebBorderWidth(ubsDefault), 1);
  EXPECT_EQ(ZebBorderWidth(ubsFrameRaised), 2);
}

TEST_F(PanelTest, CollapsedLaterAndFromTheBrowser) {
  auto* P = Make<TZebPanel>("Panel1");
  P->SetBounds(0, 0, 200, 150);
  P->SetCollapsible(true);
  std::vector<std::string> Seen;
  P->OnCollapse = [&Seen](TObject*) { Seen.push_back("collapse"); };
  P->OnExpand = [&Seen](TObject*) { Seen.push_back("expand"); };
  const std::string Name = P->GetThisJSName();
  // A collapsible panel registers one collapse handler and one expand handler, and sends nothing
  // else for them.
  auto Lines = Of(Run(), Name);
  int Events = 0;
  for (const std::string& S : Lines)
    if (S.rfind("T.on(\"collapse\",", 0) == 0 || S.rfind("T.on(\"expand\",", 0) == 0) ++Events;
  EXPECT_EQ(Events, 2) << Join(Lines);
  NextAjaxRequest();
  P->SetCollapsed(true);
  // Collapsing sends exactly two lines: the size is locked first, then collapse() is called.
  // Expanding does the reverse.
  EXPECT_EQ(Of(Run(), Name), (std::vector<std::string>{"T.sizeLocked=true", "T.collapse()"}));
  NextAjaxRequest();
  P->SetCollapsed(false);
  EXPECT_EQ(Of(Run(), Name), (std::vector<std::string>{"T.sizeLocked=false", "T.expand()"}));
}

TEST_F(PanelTest, ClientAreaLessBorderAndBand) {
  auto* P = Make<TZebPanel>("Panel1");
  P->SetBounds(0, 0, 300, 200);
  // The default border takes 1 pixel on each side: 300 - 2 = 298 and 200 - 2 = 198.
  EXPECT_EQ(P->GetEffectiveWidth(), 298);
  EXPECT_EQ(P->GetEffectiveHeight(), 198);
  P->SetTitleVisible(true);
  // A top title band takes 26 from the height. Moved to the left, the band takes 27 from the width
  // instead, and the height goes back to 198.
  EXPECT_EQ(P->GetEffectiveHeight(), 198 - 26);
  P->SetTitlePosition(tpLeft);
  EXPECT_EQ(P->GetEffectiveWidth(), 298 - 27);
  EXPECT_EQ(P->GetEffectiveHeight(), 198);
  P->SetBorderStyle(ubsNone);
  // Without a border the width is 300 - 27 = 273. A client-aligned label fills 273 by the full
  // 200.
  EXPECT_EQ(P->GetEffectiveWidth(), 300 - 27);
  // A docked child fills the client area.
  auto* L = Make<TZebLabel>("Label1", P);
  L->SetAutoSize(false);
  L->SetAlign(alClient);
  Run();
  EXPECT_EQ(L->Width(), 273);
  EXPECT_EQ(L->Height(), 200);
}

TEST_F(PanelTest, GroupBoxTitleAndChildOffset) {
  auto* G = Make<TZebGroupBox>("Group1");
  G->SetBounds(10, 10, 200, 120);
  // A single "&" is dropped, "&&" becomes one "&", and the result is HTML-escaped to "&amp;".
  G->SetCaption("&Options && more");
  auto* L = Make<TZebLabel>("Label1", G);
  L->SetBounds(30, 40, 50, 17);
  const auto Lines = Run();
  const auto Box = Of(Lines, G->GetThisJSName());
  EXPECT_TRUE(Contains(Box, "T new Ext.form.FieldSet")) << Join(Box);
  EXPECT_TRUE(Contains(Box, "T.title=\"Options &amp; more\"")) << Join(Box);
  EXPECT_TRUE(Contains(Box, "T.layout=\"absolute\"")) << Join(Box);
  const auto Child = Of(Lines, L->GetThisJSName());
  // The label set at 30,40 appears at x=20,y=25 because the group box's client area starts at
  // 10,15.
  EXPECT_TRUE(Contains(Child, "T.x=20") && Contains(Child, "T.y=25")) << Join(Child);
  EXPECT_EQ(G->GetAlignClientRect(), (TRect{10, 15, 188, 110}));
  NextAjaxRequest();
  G->SetCaption("Next");
  // A new caption sends setTitle and nothing else.
  EXPECT_EQ(Of(Run(), G->GetThisJSName()), std::vector<std::string>{"T.setTitle(\"Next\")"});
}

TEST_F(PanelTest, ScreenMaskComponentConfiguresTheAttachedMask) {
  auto* Target = Make<TZebPanel>("Panel1");
  auto* Button = Make<TZebLabel>("Label1");
  auto* Mask = new TZebScreenMask(Form);
  Mask->SetAttachedControl(Button);
  Mask->SetTargetControl(Target);
  Mask->SetDisplayMessage("Wait");
  const auto Lines = Run();
  const std::string B = Button->GetThisJSName(), T = Target->GetThisJSName();
  // The mask settings are sent on the attached control, and its targetObj names the target panel.
  EXPECT_TRUE(Contains(Lines, B + ".zebMask={\"ldMask\":true,\"maskMsg\":\"Wait\",\"maskWaitData\":false,\"maskUseMsg\":true}"))
      << Join(Lines);
  EXPECT_NE(LastReply.find(B + ".zebMask.targetObj=" + T + ";"), std::string::npos) << LastReply;
  NextAjaxRequest();
  Mask->SetDisplayMessage("Later");
  Mask->SetEnabled(false);
  // Later changes to the mask send only the changed properties, in the order they were set.
  EXPECT_EQ(Run(), (std::vector<std::string>{B + ".zebMask.maskMsg=\"Later\"", B + ".zebMask.ldMask=false"}));
  NextAjaxRequest();
  // Freeing the target or the attached control clears the mask's reference to it. Enabling the
  // mask and rendering afterwards must still go through.
  delete Target;
  EXPECT_EQ(Mask->TargetControl(), nullptr) << "a freed target is dropped";
  delete Button;
  EXPECT_EQ(Mask->AttachedControl(), nullptr);
  Mask->SetEnabled(true);
  Run();
}

// A control's own mask whose target is freed forgets it: enabling the mask
// again names no target (the freed control is not read). A form as target
// is masked through its window.
TEST_F(PanelTest, MaskForgetsAFreedTargetAndMasksAFormThroughItsWindow) {
  auto* Target = Make<TZebPanel>("Panel2");
  auto* Owner = Make<TZebLabel>("Label2");
  Owner->ScreenMask().SetTarget(Target);
  Owner->ScreenMask().SetEnabled(true);
  Run();
  const std::string B = Owner->GetThisJSName();
  EXPECT_NE(LastReply.find(B + ".zebMask.targetObj=" + Target->GetThisJSName() + ";"), std::string::npos) << LastReply;
  NextAjaxRequest();
  delete Target;
  EXPECT_EQ(Owner->ScreenMask().Target(), nullptr) << "a freed target is dropped";
  Owner->ScreenMask().SetEnabled(false);
  Owner->ScreenMask().SetEnabled(true);
  Run();
  EXPECT_EQ(LastReply.find("targetObj"), std::string::npos) << LastReply;
  NextAjaxRequest();
  // The form itself as target is sent through its window's JS name.
  Owner->ScreenMask().SetTarget(Form);
  Run();
  const std::string Window = Form->WebForm()->GetThisJSName();
  ASSERT_FALSE(Window.empty());
  EXPECT_NE(LastReply.find(B + ".zebMask.targetObj=" + Window + ";"), std::string::npos) << LastReply;
}

// --- images ---------------------------------------------------------------------------------------

TEST(ImageHtml, SizesAndPlacement) {
  struct Case {
    const char* Name;
    TZebImageHtmlInput In;
    std::string Expected;
  };
  // Builds an input with source "/s.gif", the control's size CW by CH, and the picture's size IW
  // by IH. No other flags are set.
  auto In = [](int CW, int CH, int IW, int IH) {
    TZebImageHtmlInput I;
    I.Src = "/s.gif";
    I.ControlWidth = CW;
    I.ControlHeight = CH;
    I.ImageWidth = IW;
    I.ImageHeight = IH;
    return I;
  };
  std::vector<Case> Cases;
  Cases.push_back({"own size", In(100, 80, 40, 20), "<img src='/s.gif' width='40' height='20' hspace='0' vspace='0'>"});
  Cases.push_back({"no picture: control size", In(100, 80, 0, 0),
                   "<img src='/s.gif' width='100' height='80' hspace='0' vspace='0'>"});
  auto S = In(100, 80, 40, 20);
  S.Stretch = true;
  Cases.push_back({"stretch", S, "<img src='/s.gif' width='100' height='80' hspace='0' vspace='0'>"});
  auto C = In(100, 80, 40, 20);
  C.Center = true;
  // Centring: hspace is (100 - 40) / 2 = 30 and vspace is (80 - 20) / 2 = 30.
  Cases.push_back({"centre", C, "<img src='/s.gif' width='40' height='20' hspace='30' vspace='30'>"});
  auto P = In(100, 80, 40, 20);
  P.Proportional = true;
  Cases.push_back({"proportional, smaller: own size", P, "<img src='/s.gif' width='40' height='20' hspace='0' vspace='0'>"});
  // Scaling 40x20 up to the width gives a factor of 2.5, so 100x50, which still fits the height of
  // 80.
  P.Stretch = true;
  Cases.push_back({"proportional stretch: width limits", P,
                   "<img src='/s.gif' width='100' height='50' hspace='0' vspace='0'>"});
  auto Tall = In(100, 80, 30, 60);
  Tall.Proportional = true;
  Tall.Center = true;
  Tall.Stretch = true;
  // For a 30x60 picture the height gives the smaller factor, 80 / 60, so the size is 40x80.
  // Centring then adds hspace (100 - 40) / 2 = 30.
  Cases.push_back({"proportional stretch: height limits, centred", Tall,
                   "<img src='/s.gif' width='40' height='80' hspace='30' vspace='0'>"});
  auto Large = In(100, 80, 300, 100);
  Large.Proportional = true;
  // Without Stretch, a proportional picture only shrinks: 300x100 times 100/300 gives 100x33.
  Cases.push_back({"proportional, larger: shrunk", Large,
                   "<img src='/s.gif' width='100' height='33' hspace='0' vspace='0'>"});
  auto A = In(100, 80, 40, 20);
  A.AutoSize = true;
  A.AltName = "Image1";
  Cases.push_back({"auto size with alt", A, "<img src='/s.gif' alt='Image1' width='40' height='20' hspace='0' vspace='0'>"});
  auto Client = In(100, 80, 40, 20);
  Client.ClientAlign = true;
  // A client-aligned image sends no pixel sizes. Stretch gives 100% each way, Proportional sets
  // the width to auto, and FitWidth swaps the two and centres the image through absolute
  // positioning.
  Cases.push_back({"client: no size", Client, "<img src='/s.gif'>"});
  Client.Stretch = true;
  Cases.push_back({"client stretch", Client, "<img src='/s.gif' width='100%' height='100%'>"});
  Client.Proportional = true;
  Cases.push_back({"client proportional", Client, "<img src='/s.gif' width='auto' height='100%'>"});
  Client.FitWidth = true;
  Client.Center = true;
  Cases.push_back({"client fit width, centred", Client,
                   "<img src='/s.gif' width='100%' height='auto' style='margin:auto;top:0;left:0;bottom:0;right:0;position:absolute;'>"});
  auto Layout = In(100, 80, 40, 20);
  Layout.ClientAlign = true;
  Layout.Stretch = true;
  Layout.LayoutWidth = "50%";
  Cases.push_back({"client, layout width", Layout, "<img src='/s.gif' width='50%'>"});
  auto Hostile = In(10, 10, 0, 0);
  Hostile.Src = "/x.png' onerror='alert(1)\"><script>";
  Hostile.AltName = "a'b";
  // Quotes and angle brackets in the source are percent-encoded, and the quote is removed from the
  // alt text.
  Cases.push_back({"a quote cannot end the attribute", Hostile,
                   "<img src='/x.png%27 onerror=%27alert(1)%22%3E%3Cscript%3E' alt='ab' width='10' height='10' hspace='0' vspace='0'>"});
  for (const Case& K : Cases) EXPECT_EQ(ZebImageHtml(K.In), K.Expected) << K.Name;
}

TEST_F(ImageTest, FirstRenderAndRefresh) {
  auto* I = Make<TZebImage>("Image1");
  I->SetBounds(5, 6, 100, 80);
  I->SetStretch(true);
  const std::string Name = I->GetThisJSName();
  auto Lines = Of(Run(), Name);
  EXPECT_TRUE(Contains(Lines, "T new Ext.Component")) << Join(Lines);
  // The style clips to the control's 100x80. With no URL set, the source is empty.
  EXPECT_TRUE(Contains(Lines, "T.style=\"background:none;clip:rect(0px,100px,80px,0px);\"")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.html=\"<img src='' width='100' height='80' hspace='0' vspace='0'>\"")) << Join(Lines);
  NextAjaxRequest();
  EXPECT_EQ(Run(), std::vector<std::string>{}) << "nothing changed";
  NextAjaxRequest();
  I->SetBounds(5, 6, 120, 90);
  Lines = Of(Run(), Name);
  // A resize sends the new clip and the rebuilt img tag as two setElProp calls.
  EXPECT_TRUE(Contains(Lines, "T.setElProp(\"clip\",\"rect(0px,120px,90px,0px)\",3)")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.setElProp(\"innerHTML\",\"<img src='' width='120' height='90' hspace='0' vspace='0'>\",2)"))
      << Join(Lines);
  NextAjaxRequest();
  // Backslashes in the URL become forward slashes.
  I->SetUrl("img\\logo.png");
  EXPECT_EQ(I->Url(), "img/logo.png");
  Lines = Of(Run(), Name);
  EXPECT_EQ(Lines, std::vector<std::string>{
                       "T.setElProp(\"innerHTML\",\"<img src='img/logo.png' width='120' height='90' hspace='0' vspace='0'>\",2)"});
  NextAjaxRequest();
  I->SetCenter(true);
  I->SetCenter(false);
  // A flag set and then set back within one request sends nothing.
  EXPECT_EQ(Run(), std::vector<std::string>{}) << "a flag set back sends nothing";
}

TEST_F(ImageTest, ColourAndClientAlignment) {
  auto* Painted = Make<TZebImage>("Image1");
  Painted->SetColor(clRed);
  auto* P = Make<TZebPanel>("Panel1");
  P->SetAlignmentControl(zebAlignmentClient);
  P->SetLayout("fit");
  auto* Inner = Make<TZebImage>("Image2", P);
  Inner->SetStretch(true);
  const auto Lines = Run();
  // clRed goes out as #FF0000. The clip shows a size of 128x128 for an image whose bounds were
  // never set.
  EXPECT_TRUE(Contains(Of(Lines, Painted->GetThisJSName()), "T.style=\"background:#FF0000;clip:rect(0px,128px,128px,0px);\""))
      << Join(Lines);
  const auto Client = Of(Lines, Inner->GetThisJSName());
  // A client-aligned image in a fit layout uses percentages and gets no clip.
  EXPECT_TRUE(Contains(Client, "T.html=\"<img src='' width='100%' height='100%'>\"")) << Join(Client);
  EXPECT_TRUE(Contains(Client, "T.style=\"background:none;\"")) << Join(Client);
}

TEST_F(ImageTest, AutoSizeTakesThePictureSize) {
  auto* I = Make<TZebImage>("Image1");
  I->SetAutoSize(true);
  TZebBitmap Bitmap(30, 12);
  // With AutoSize the control takes the picture's size, on first render and on later changes
  // alike. A later change also sends _ssz_ and a new clip.
  I->Picture().SetBitmap(Bitmap);
  Run();
  EXPECT_EQ(I->Width(), 30);
  EXPECT_EQ(I->Height(), 12);
  NextAjaxRequest();
  I->Picture().SetBitmap(TZebBitmap(50, 20));
  const auto Lines = Of(Run(), I->GetThisJSName());
  EXPECT_EQ(I->Width(), 50);
  EXPECT_TRUE(Contains(Lines, "_ssz_(T,50,20)")) << Join(Lines);
  EXPECT_TRUE(Contains(Lines, "T.setElProp(\"clip\",\"rect(0px,50px,20px,0px)\",3)")) << Join(Lines);
}

TEST_F(ImageTest, PictureDataFromDescriptionsIsChecked) {
  TPicture Picture;
  // Bytes that are not a picture throw and leave the picture empty.
  EXPECT_THROW(Picture.LoadFromBytes("not a picture"), std::exception);
  EXPECT_TRUE(Picture.Empty());
  // A BMP file becomes a bitmap in memory.
  std::string Bmp = std::string("BM") + std::string(4, '\0') + std::string(4, '\0') + std::string("\x36\0\0\0", 4) +
                    std::string("\x28\0\0\0", 4) + std::string("\x02\0\0\0", 4) + std::string("\x01\0\0\0", 4) +
                    std::string("\x01\0\x18\0", 4) + std::string(24, '\0') + std::string("\xFF\0\0\0\xFF\0\0\0", 8);
  // The byte at index 2 takes the built string's length.
  Bmp[2] = static_cast<char>(Bmp.size());
  Picture.LoadFromBytes(Bmp);
  EXPECT_EQ(Picture.Graphic().Kind(), TZebGraphicKind::Bitmap);
  EXPECT_EQ(Picture.Width(), 2);
  EXPECT_EQ(Picture.Height(), 1);
}

TEST_F(ImageTest, AssignedFromADatabaseBlobField) {
  TMemoryDataSet Data;
  Data.AddFieldDef("id", ftInteger);
  Data.AddFieldDef("pic", ftBlob);
  Data.CreateDataSet();
  const std::string Png = ZebEncodePNG(TZebBitmap(7, 5));
  struct Case {
    const char* What;
    TDataValue Stored;
    bool Throws;
    int Width, Height;  // the picture afterwards (0 x 0: empty)
  };
  // Row by row: a failing assignment keeps the picture it had before, while a null field or an
  // empty blob clears the picture.
  const std::vector<Case> Cases = {
      {"a PNG", TDataValue(TBlob{Png}), false, 7, 5},
      {"not a picture: kept as it was", TDataValue(TBlob{"not a picture"}), true, 7, 5},
      {"a null field clears it", TDataValue(), false, 0, 0},
      {"the PNG again", TDataValue(TBlob{Png}), false, 7, 5},
      {"an empty blob clears it", TDataValue(TBlob{""}), false, 0, 0},
  };
  auto* I = Make<TZebImage>("Image1");
  int Id = 0;
  for (const Case& C : Cases) {
    Data.Append();
    Data.FieldByName("id").SetValue(TDataValue(int64_t{++Id}));
    Data.FieldByName("pic").SetValue(C.Stored);
    Data.Post();
    if (C.Throws)
      EXPECT_THROW(I->Assign(Data.FieldByName("pic")), std::exception) << C.What;
    else
      EXPECT_NO_THROW(I->Assign(Data.FieldByName("pic"))) << C.What;
    EXPECT_EQ(I->Picture().Width(), C.Width) << C.What;
    EXPECT_EQ(I->Picture().Height(), C.Height) << C.What;
  }
  // The assigned picture reaches the browser in its size.
  Data.First();
  I->Assign(Data.FieldByName("pic"));
  Run();
  EXPECT_NE(LastReply.find("width='7' height='5'"), std::string::npos) << LastReply;
}

TEST_F(ImageTest, IconClassesOfImageLists) {
  struct Case {
    std::string Cls;
    TZebIconFont Font;
    std::string Expected;
  };
  // Each font adds its own prefix to the name. ifCustom and a value already holding a space are
  // kept as given, surrounding spaces are trimmed, and an empty name stays empty.
  const std::vector<Case> Cases = {
      {"star", ifPictos, "pictos pictos-star"},       {"star", ifFontAwesome4, "x-fa4 fa4-star"},
      {"star", ifFontAwesome, "x-fa fa-star"},        {"star", ifFontAwesomeRegular, "x-far fa-star"},
      {"star", ifFontAwesomeSolid, "x-fas fa-star"},  {"github", ifFontAwesomeBrands, "x-fab fa-github"},
      {"star", ifFontAwesomeLight, "x-fal fa-star"},  {"star", ifFontAwesomeDuotone, "x-fad fa-star"},
      {"my-icon", ifCustom, "my-icon"},               {"x-fa fa-home", ifPictos, "x-fa fa-home"},
      {"  star ", ifFontAwesome, "x-fa fa-star"},     {"", ifFontAwesome, ""},
  };
  auto* List = new TZebNativeImageList(Form);
  for (const Case& C : Cases) {
    const int Index = List->AddIconCls(C.Cls, C.Font);
    EXPECT_EQ(List->GetImageIconCls(Index), C.Expected) << C.Cls;
  }
  // An index below zero or at Count() gives an empty class.
  EXPECT_EQ(List->GetImageIconCls(-1), "");
  EXPECT_EQ(List->GetImageIconCls(List->Count()), "");
  EXPECT_EQ(List->GetImageFile(0), "") << "an icon has no file";
  // A folder containing ".." is refused. Backslashes become forward slashes, and a trailing "/" is
  // added.
  EXPECT_THROW(List->SetImageFilesFolder("../etc"), EComponentError);
  List->SetImageFilesFolder("icons\\small");
  EXPECT_EQ(List->ImageFilesFolder(), "icons/small/");
}

}  // namespace
}  // namespace zeb
