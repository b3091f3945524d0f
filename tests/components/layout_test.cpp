// Client layouts: the layout option written for each kind, the children's
// layout settings, and which coordinates a child leaves to the layout.

#include <functional>

#include "components/container_fixture.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostPanel;

// Fixture whose helper builds the client-aligned panel that every layout case below puts its
// layout settings or its children on.
class Layouts : public testing::ContainerTest {
 protected:
  // Client alignment is what lets the chosen layout reach the output;
  // ServerAlignmentWritesTheDefaultLayout shows that without it the panel writes layout
  // "absolute". The 400 by 300 bounds match the anchorSize case that sets width 400 and height
  // 300.
  THostPanel* ClientPanel(const std::string& Layout) {
    auto* P = Make<THostPanel>("Panel1");
    P->SetAlignmentControl(zebAlignmentClient);
    P->SetLayout(Layout);
    P->SetBounds(0, 0, 400, 300);
    return P;
  }
};

// Each case makes a fresh panel, may edit its layout attributes, ends the request and looks for a
// fragment in the panel's literal. Names are trimmed and lower-cased ("  Border " gives "border").
// A kind with attributes is written as an object with type first. A layout given as an object
// literal is written as it stands, and the align set on it is dropped.
TEST_F(Layouts, LayoutOptionOfEachKind) {
  struct Case {
    const char* Layout;
    // Null means no attributes are changed; the loop checks for this before calling it.
    std::function<void(TZebLayoutAttribs&)> Attribs;
    std::string Expected;  // in the container's literal
  };
  const std::vector<Case> Cases = {
      {"fit", nullptr, "layout:\"fit\""},
      {"  Border ", nullptr, "layout:\"border\""},
      {"absolute", nullptr, "layout:\"absolute\""},
      {"anchor", nullptr, "layout:\"anchor\""},
      {"accordion", nullptr, "layout:\"accordion\""},
      {"card", nullptr, "layout:\"card\""},
      {"column", nullptr, "layout:\"column\""},
      {"center", nullptr, "layout:\"center\""},
      {"auto", nullptr, "layout:\"auto\""},
      {"hbox", [](TZebLayoutAttribs& A) { A.SetAlign("middle"); }, "layout:{type:\"hbox\",align:\"middle\"}"},
      {"vbox", [](TZebLayoutAttribs& A) { A.SetAlign("stretch"); A.SetPack("center"); },
       "layout:{type:\"vbox\",align:\"stretch\",pack:\"center\"}"},
      {"hbox", [](TZebLayoutAttribs& A) { A.SetPadding("5 10"); }, "layout:{type:\"hbox\",padding:\"5 10\"}"},
      {"table", [](TZebLayoutAttribs& A) { A.SetColumns(3); },
       "layout:{type:\"table\",columns:3,tableAttrs:{style:{width:\"100%\"}}}"},
      {"{type:'hbox',align:'stretchMax'}", [](TZebLayoutAttribs& A) { A.SetAlign("ignored"); },
       "layout:{type:'hbox',align:'stretchMax'}"},
      {"anchor", [](TZebLayoutAttribs& A) { A.AnchorSize().SetWidth(400); A.AnchorSize().SetHeight(300); },
       "anchorSize:{width:400,height:300}"},
      {"anchor", [](TZebLayoutAttribs& A) { A.AnchorSize().SetHeight(250); }, "anchorSize:{height:250}"},
  };
  // Deleting the panel and starting the next Ajax request means each case reads only the output of
  // its own request, although every panel is named Panel1.
  for (const Case& C : Cases) {
    THostPanel* P = ClientPanel(C.Layout);
    if (C.Attribs) C.Attribs(P->LayoutAttribs());
    const std::string Name = P->GetThisJSName();
    const std::string Lit = Literal(EndRequest(), Name);
    EXPECT_TRUE(Has(Lit, C.Expected)) << C.Layout << ": " << Lit;
    delete P;
    NextAjaxRequest();
  }
}

// Without SetAlignmentControl the layout settings are not written: the literal holds layout
// "absolute", and "hbox" appears nowhere, not even through the align attribute.
TEST_F(Layouts, ServerAlignmentWritesTheDefaultLayout) {
  auto* P = Make<THostPanel>("Panel1");
  P->SetLayout("hbox");
  P->LayoutAttribs().SetAlign("middle");
  const std::string Lit = Literal(EndRequest(), P->GetThisJSName());
  EXPECT_TRUE(Has(Lit, "layout:\"absolute\"")) << Lit;
  EXPECT_FALSE(Has(Lit, "hbox")) << Lit;
}

// Settings made on a child's LayoutConfig appear in the child's literal. The region " North " is
// trimmed and lower-cased to "north", and a width written "%50" with the sign first comes out as
// "50%".
TEST_F(Layouts, ChildLayoutSettings) {
  struct Case {
    const char* Layout;
    std::function<void(TZebLayoutConfig&)> Config;
    std::vector<std::string> Expected;  // in the child's literal
  };
  const std::vector<Case> Cases = {
      {"hbox", [](TZebLayoutConfig& L) { L.SetFlex(2); }, {"flex:2"}},
      {"border", [](TZebLayoutConfig& L) { L.SetRegion(" North "); L.SetSplit(true); },
       {"region:\"north\"", "split:true"}},
      {"vbox", [](TZebLayoutConfig& L) { L.SetMargin("5 0 5 0"); }, {"margin:\"5 0 5 0\""}},
      {"table", [](TZebLayoutConfig& L) { L.SetColSpan(2); L.SetRowSpan(3); }, {"colspan:2", "rowspan:3"}},
      {"anchor", [](TZebLayoutConfig& L) { L.SetAnchor("100% -20"); }, {"anchor:\"100% -20\""}},
      {"auto", [](TZebLayoutConfig& L) { L.SetWidth("%50"); L.SetHeight("30%"); }, {"width:\"50%\"", "height:\"30%\""}},
      {"column", [](TZebLayoutConfig& L) { L.SetColumnWidth(0.5); }, {"columnWidth:0.5"}},
      {"auto", [](TZebLayoutConfig& L) { L.SetCls("a"); L.SetBodyCls("b"); L.SetComponentCls("c"); },
       {"cls:\"a\"", "bodyCls:\"b\"", "componentCls:\"c\""}},
  };
  // Each case builds a new parent and child and deletes the child before its parent.
  for (const Case& C : Cases) {
    THostPanel* P = ClientPanel(C.Layout);
    auto* Child = Make<THostPanel>("Child", P);
    Child->SetBounds(10, 10, 120, 60);
    C.Config(Child->LayoutConfig());
    const std::string Lit = Literal(EndRequest(), Child->GetThisJSName());
    for (const std::string& E : C.Expected) EXPECT_TRUE(Has(Lit, E)) << C.Layout << ": " << E << " in " << Lit;
    delete Child;
    delete P;
    NextAjaxRequest();
  }
}

// What a child of a client layout sends when its bounds change after loading.
TEST_F(Layouts, CoordinatesLeftToTheClientLayout) {
  // From the table: a border center child leaves every coordinate to the layout, north keeps only
  // height and west only width. Fit leaves all of them unless the child is docked top, which keeps
  // height. Anchor leaves width for one part and both for two. Box layouts keep size, ignore
  // anchors and never send position. Absolute keeps everything.
  struct Case {
    const char* Name;
    const char* Layout;
    TAlign Align;
    const char* Region;
    const char* Anchor;
    bool Width, Height, Position;  // still sent after loading
  };
  const std::vector<Case> Cases = {
      {"border center", "border", alNone, "center", "", false, false, false},
      {"border north", "border", alNone, "north", "", false, true, false},
      {"border west", "border", alNone, "west", "", true, false, false},
      {"fit, no align", "fit", alNone, "", "", false, false, false},
      {"fit, docked top", "fit", alTop, "", "", false, true, false},
      {"absolute keeps all", "absolute", alNone, "", "", true, true, true},
      {"anchor with width", "anchor", alNone, "", "100%", false, true, false},
      {"anchor with both", "anchor", alNone, "", "100% 50%", false, false, false},
      {"hbox", "hbox", alNone, "", "", true, true, false},
      {"vbox ignores anchors", "vbox", alNone, "", "100% 50%", true, true, false},
  };
  // The first request creates the child; its JS name is read after that request. The next request
  // moves it from (10,10,100,50) to (20,30,140,70), and only that reply is checked.
  for (const Case& C : Cases) {
    THostPanel* P = ClientPanel(C.Layout);
    auto* Child = Make<THostBox>("Child", P);
    Child->SetBounds(10, 10, 100, 50);
    Child->SetAlign(C.Align);
    Child->LayoutConfig().SetRegion(C.Region);
    Child->LayoutConfig().SetAnchor(C.Anchor);
    EndRequest();
    const std::string T = Child->GetThisJSName();
    NextAjaxRequest();
    Child->SetBounds(20, 30, 140, 70);
    const std::string Reply = EndRequest();
    // _ssz_ carries undefined for each coordinate the layout owns, so border north gives
    // _ssz_(T,undefined,70). When the layout owns both, no _ssz_ call for T may appear.
    if (C.Width || C.Height)
      EXPECT_TRUE(Has(Reply, "_ssz_(" + T + "," + (C.Width ? "140" : "undefined") + "," + (C.Height ? "70" : "undefined") +
                                 ")"))
          << C.Name << ": " << Reply;
    else
      EXPECT_FALSE(Has(Reply, "_ssz_(" + T)) << C.Name << ": " << Reply;
    // _sps_ is expected exactly where Position is true, which in this table is only absolute.
    EXPECT_EQ(Has(Reply, "_sps_(" + T), C.Position) << C.Name << ": " << Reply;
    delete Child;
    delete P;
    NextAjaxRequest();
  }
}

// A child aligned alTop is written with dock:"top" and attached through addDocked, while its
// undocked sibling is the only entry in the add array.
TEST_F(Layouts, DockedChildrenOfAPanelAreAddedDocked) {
  THostPanel* P = ClientPanel("vbox");
  auto* Top = Make<THostBox>("Top", P);
  Top->SetAlign(alTop);
  auto* Body = Make<THostBox>("Body", P);
  const std::string Reply = EndRequest();
  const std::string PN = P->GetThisJSName(), TN = Top->GetThisJSName(), BN = Body->GetThisJSName();
  EXPECT_TRUE(Has(Literal(Reply, TN), "dock:\"top\"")) << Reply;
  EXPECT_TRUE(Has(Reply, PN + ".addDocked(" + TN + ");")) << Reply;
  EXPECT_TRUE(Has(Reply, PN + ".add([" + BN + "]);")) << "the docked child is not an item: " << Reply;
}

// After loading, a margin change sends one setMargin call with the text trimmed (" 4 8 " gives "4
// 8"). Setting that same margin again leaves the reply empty.
TEST_F(Layouts, LaterLayoutChangesOfAChild) {
  THostPanel* P = ClientPanel("vbox");
  auto* Child = Make<THostBox>("Child", P);
  EndRequest();
  const std::string T = Child->GetThisJSName();
  NextAjaxRequest();
  Child->LayoutConfig().SetMargin(" 4 8 ");
  EXPECT_EQ(EndRequest(), T + ".setMargin(\"4 8\");");
  NextAjaxRequest();
  Child->LayoutConfig().SetMargin("4 8");
  EXPECT_EQ(EndRequest(), "") << "the same margin writes nothing";
}

// AutoScroll on puts the scrollable config in the literal. Turning it off after loading sends
// setScrollable(false) as the whole reply.
TEST_F(Layouts, ScrollableContainer) {
  auto* P = Make<THostPanel>("Panel1");
  P->SetAutoScroll(true);
  const std::string Name = P->GetThisJSName();
  EXPECT_TRUE(Has(Literal(EndRequest(), Name), "scrollable:{scrollbars:\"true\"}"));
  NextAjaxRequest();
  P->SetAutoScroll(false);
  EXPECT_EQ(EndRequest(), Name + ".setScrollable(false);");
}

}  // namespace
}  // namespace zeb
