// Server alignment of a container's children by Align, Anchors and margins:
// the rectangles for several parent sizes, and what reaches the browser.

#include <map>

#include "components/container_fixture.h"

namespace zeb {
namespace {

using host::THostBox;
using host::THostPanel;

// The arrangement the browser test shows too: docked bars on every side, a
// client area, a custom child, and children anchored in three ways; placed
// while the parent is 800 x 600.
struct TArrangement {
  // Filled by Add with the pointers the factory returns, keyed by child name.
  std::map<std::string, TZebControl*> Children;

  // New is a factory from a name to a control, so the same arrangement can be built on the form or
  // inside a panel.
  template <class Make>
  explicit TArrangement(Make&& New) {
    // Bounds are set before Align, and the later cases show anchors measured from this rectangle.
    auto Add = [&](const char* Name, TAlign Align, TRect R, TAnchors Anchors = DefaultAnchors) {
      TZebControl* C = New(Name);
      C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
      C->SetAnchors(Anchors);
      C->SetAlign(Align);
      Children[Name] = C;
      return C;
    };
    // Docked children keep one dimension: header height 40, footer 30, left bar width 100, right
    // bar 80. Their 10s are replaced by alignment.
    Add("Header", alTop, TRect::Bounds(0, 0, 10, 40));
    TZebControl* Footer = Add("Footer", alBottom, TRect::Bounds(0, 0, 10, 30));
    // At 800 x 600 this gives x 3, width 800-6 = 794 and y 600-3-30 = 567.
    Footer->SetAlignWithMargins(true);  // 3 pixels on each side
    // The bars fill the height between header and footer: 600-40-(30+6) = 524.
    Add("LeftBar", alLeft, TRect::Bounds(0, 0, 100, 10));
    Add("RightBar", alRight, TRect::Bounds(0, 0, 80, 10));
    // Body takes what the bars leave: x 100, width 800-100-80 = 620.
    Add("Body", alClient, TRect::Bounds(0, 0, 10, 10));
    Add("Custom", alCustom, TRect::Bounds(5, 5, 10, 10));
    // It keeps a distance of 50 to the right and 60 to the bottom. At 1000 x 700 that gives x
    // 1000-50-50 = 900 and y 700-60-40 = 600.
    Add("AnchorRB", alNone, TRect::Bounds(700, 500, 50, 40), TAnchors{akRight, akBottom});
    // Stretched on both axes: at 640 x 480, width 300-160 = 140 and height 200-120 = 80.
    Add("AnchorAll", alNone, TRect::Bounds(200, 100, 300, 200), TAnchors{akLeft, akTop, akRight, akBottom});
    // No anchors: the child moves by half the growth, e.g. at 1000 x 700 it goes from 375 to 475
    // and from 275 to 325.
    Add("Centered", alNone, TRect::Bounds(375, 275, 50, 50), TAnchors{});
  }
};

class Alignment : public testing::ContainerTest {};

TEST_F(Alignment, RectanglesForParentSizes) {
  host::THostWebForm* Page = Form->WebForm();
  // The arrangement is placed while the page is already 800 x 600, so its distances are taken at
  // that size.
  Page->BrowserResized(800, 600);
  TArrangement A([&](const char* Name) { return Make<THostBox>(Name); });
  struct Case {
    int W, H;
    std::map<std::string, TRect> Expected;
  };
  auto B = TRect::Bounds;
  // The 300 x 100 case: Body height 100-40-36 = 24. AnchorAll's width 300-500 stays at 0. AnchorRB
  // lands at 300-100 = 200 and 100-100 = 0.
  const std::vector<Case> Cases = {
      {800, 600, {{"Header", B(0, 0, 800, 40)}, {"Footer", B(3, 567, 794, 30)}, {"LeftBar", B(0, 40, 100, 524)},
                  {"RightBar", B(720, 40, 80, 524)}, {"Body", B(100, 40, 620, 524)}, {"Custom", B(5, 5, 10, 10)},
                  {"AnchorRB", B(700, 500, 50, 40)}, {"AnchorAll", B(200, 100, 300, 200)},
                  {"Centered", B(375, 275, 50, 50)}}},
      {1000, 700, {{"Header", B(0, 0, 1000, 40)}, {"Footer", B(3, 667, 994, 30)}, {"LeftBar", B(0, 40, 100, 624)},
                   {"RightBar", B(920, 40, 80, 624)}, {"Body", B(100, 40, 820, 624)}, {"Custom", B(5, 5, 10, 10)},
                   {"AnchorRB", B(900, 600, 50, 40)}, {"AnchorAll", B(200, 100, 500, 300)},
                   {"Centered", B(475, 325, 50, 50)}}},
      {640, 480, {{"Header", B(0, 0, 640, 40)}, {"Footer", B(3, 447, 634, 30)}, {"LeftBar", B(0, 40, 100, 404)},
                  {"RightBar", B(560, 40, 80, 404)}, {"Body", B(100, 40, 460, 404)}, {"Custom", B(5, 5, 10, 10)},
                  {"AnchorRB", B(540, 380, 50, 40)}, {"AnchorAll", B(200, 100, 140, 80)},
                  {"Centered", B(295, 215, 50, 50)}}},
      // Too small: the docked children keep their own sizes, the others get nothing.
      {300, 100, {{"Header", B(0, 0, 300, 40)}, {"Footer", B(3, 67, 294, 30)}, {"LeftBar", B(0, 40, 100, 24)},
                  {"RightBar", B(220, 40, 80, 24)}, {"Body", B(100, 40, 120, 24)}, {"Custom", B(5, 5, 10, 10)},
                  {"AnchorRB", B(200, 0, 50, 40)}, {"AnchorAll", B(200, 100, 0, 0)},
                  {"Centered", B(125, 25, 50, 50)}}},
      // And back: anchors still count from where the application put the child.
      {800, 600, {{"Body", B(100, 40, 620, 524)}, {"AnchorRB", B(700, 500, 50, 40)},
                  {"AnchorAll", B(200, 100, 300, 200)}, {"Centered", B(375, 275, 50, 50)}}},
  };
  Page->ReCalculateAligns();  // what loading the container does
  // Sizes are applied in list order, so the last case checks that shrinking and growing back
  // restores the first layout.
  for (const Case& C : Cases) {
    Page->BrowserResized(C.W, C.H);
    for (const auto& [Name, R] : C.Expected)
      EXPECT_EQ(A.Children[Name]->BoundsRect(), R) << C.W << "x" << C.H << ": " << Name;
  }
}

// Inside a 400 x 300 panel with 10 left and right and 5 top and bottom padding.
TEST_F(Alignment, HiddenChildrenTakeNoSpaceAndConstraintsHold) {
  auto* P = Make<THostPanel>("Panel1");
  P->SetBounds(0, 0, 400, 300);
  TArrangement A([&](const char* Name) { return Make<THostBox>(Name, P); });
  A.Children["LeftBar"]->SetVisible(false);
  A.Children["Body"]->Constraints().MaxWidth = 200;
  P->SetPadding({10, 5, 10, 5});
  P->ReCalculateAligns();
  EXPECT_EQ(A.Children["Header"]->BoundsRect(), TRect::Bounds(10, 5, 380, 40));
  // Without the hidden left bar, Body starts at x 10. Its width is cut from 400-20-80 = 300 to
  // 200, and its height is 300-10-40-36 = 214.
  EXPECT_EQ(A.Children["Body"]->BoundsRect(), TRect::Bounds(10, 45, 200, 214)) << "left bar hidden, width limited";
  // The right bar stays at 400-10-80 = 310, not beside the narrowed Body.
  EXPECT_EQ(A.Children["RightBar"]->BoundsRect(), TRect::Bounds(310, 45, 80, 214));
}

// The first reply carries the full options. After a resize only the changes are sent: a size
// update for Body, a position update for AnchorRB.
TEST_F(Alignment, NewBoundsReachTheBrowserAfterAResize) {
  host::THostWebForm* Page = Form->WebForm();
  Page->BrowserResized(800, 600);
  TArrangement A([&](const char* Name) { return Make<THostBox>(Name); });
  const std::string Reply = EndRequest();
  const std::string Body = A.Children["Body"]->GetThisJSName();
  const std::string Lit = Literal(Reply, Body);
  for (const char* Option : {"x:100", "y:40", "width:620", "height:524"})
    EXPECT_TRUE(Has(Lit, Option)) << Option << " in " << Lit;
  NextAjaxRequest();
  Page->BrowserResized(1000, 700);
  const std::string Later = EndRequest();
  EXPECT_TRUE(Has(Later, "_ssz_(" + Body + ",820,624);")) << Later;
  EXPECT_FALSE(Has(Later, "_sps_(" + Body)) << "the body did not move: " << Later;
  const std::string RB = A.Children["AnchorRB"]->GetThisJSName();
  EXPECT_TRUE(Has(Later, "_sps_(" + RB + ",900,600,false,null);")) << Later;
  EXPECT_FALSE(Has(Later, "_ssz_(" + Page->GetThisJSName())) << "the viewport's own size is not sent back";
}

TEST_F(Alignment, ResizeValuesOutOfRangeAreIgnored) {
  host::THostWebForm* Page = Form->WebForm();
  Page->BrowserResized(800, 600);
  // Each pair has one value out of range; the page keeps 800 x 600 after all of them.
  for (auto [W, H] : std::vector<std::pair<int, int>>{{-1, 600}, {800, -5}, {100001, 600}, {800, 2000000000}})
    Page->BrowserResized(W, H);
  EXPECT_EQ(Page->Width(), 800);
  EXPECT_EQ(Page->Height(), 600);
}

// Panel fills 500 x 400, and its bottom child, 50 high, lands at y 400-50 = 350.
TEST_F(Alignment, NestedContainersFollowTheirParent) {
  host::THostWebForm* Page = Form->WebForm();
  Page->BrowserResized(800, 600);
  auto* Panel = Make<THostPanel>("Panel1");
  Panel->SetAlign(alClient);
  auto* Inner = Make<THostBox>("Inner", Panel);
  Inner->SetAlign(alBottom);
  Inner->SetHeight(50);
  Page->BrowserResized(500, 400);
  EXPECT_EQ(Panel->BoundsRect(), TRect::Bounds(0, 0, 500, 400));
  EXPECT_EQ(Inner->BoundsRect(), TRect::Bounds(0, 350, 500, 50));
}

}  // namespace
}  // namespace zeb
