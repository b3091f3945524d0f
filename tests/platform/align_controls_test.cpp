// Docking and anchoring of children; every expected rectangle is worked out by
// hand from the rules in platform/align_controls.h.

#include <gtest/gtest.h>

#include <string>

#include "platform/align_controls.h"

namespace zeb {
namespace {

// Builds a child with only Align and Bounds set, every other field left at its default.
TAlignChild Docked(TAlign align, TRect bounds) {
  TAlignChild c;
  c.Align = align;
  c.Bounds = bounds;
  return c;
}

// Takes left, top, width and height, while the parents below are given as TRect with right and
// bottom edges.
TRect B(int l, int t, int w, int h) { return TRect::Bounds(l, t, w, h); }

// In a 400 x 300 parent: child 1 (top 10) docks first at 0..30 and child 0 at 30..70, the bottom
// one takes 280..300, left and right share the band 70..280 (height 210), and the client gets x
// 60..330, width 270.
TEST(AlignControls, EveryDockingKindTakesItsEdgeOfWhatIsLeft) {
  std::vector<TAlignChild> kids = {
      Docked(alTop, B(0, 50, 100, 40)),    // 0: second top (lower top)
      Docked(alTop, B(0, 10, 100, 30)),    // 1: first top
      Docked(alBottom, B(0, 0, 50, 20)),   // 2
      Docked(alLeft, B(0, 0, 60, 10)),     // 3
      Docked(alRight, B(0, 0, 70, 10)),    // 4
      Docked(alClient, B(5, 5, 10, 10)),   // 5
      Docked(alCustom, B(7, 8, 9, 10)),    // 6: left alone
      Docked(alTop, B(1, 2, 3, 4)),        // 7: hidden
      Docked(alNone, B(11, 12, 13, 14)),   // 8: default anchors
  };
  // A hidden child is skipped and keeps its bounds whatever its Align.
  kids[7].Visible = false;
  AlignControls(TRect{0, 0, 400, 300}, kids);
  const TRect expected[] = {B(0, 30, 400, 40), B(0, 0, 400, 30),  B(0, 280, 400, 20),
                            B(0, 70, 60, 210), B(330, 70, 70, 210), B(60, 70, 270, 210),
                            B(7, 8, 9, 10),    B(1, 2, 3, 4),       B(11, 12, 13, 14)};
  for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(kids[i].Bounds, expected[i]) << "child " << i;

  // Realigning the result changes nothing.
  auto again = kids;
  AlignControls(TRect{0, 0, 400, 300}, again);
  for (size_t i = 0; i < kids.size(); ++i) EXPECT_EQ(again[i].Bounds, kids[i].Bounds) << i;

  // A larger parent: docked sizes follow, own heights and widths stay.
  AlignControls(TRect{0, 0, 500, 400}, again);
  EXPECT_EQ(again[1].Bounds, B(0, 0, 500, 30));
  EXPECT_EQ(again[2].Bounds, B(0, 380, 500, 20));
  EXPECT_EQ(again[4].Bounds, B(430, 70, 70, 310));
  EXPECT_EQ(again[5].Bounds, B(60, 70, 370, 310));
}

TEST(AlignControls, MarginsOnlyWithAlignWithMarginsAndPaddingShrinksTheArea) {
  std::vector<TAlignChild> kids = {Docked(alTop, B(0, 0, 10, 20)), Docked(alLeft, B(0, 0, 30, 10)),
                                   Docked(alClient, B(0, 0, 1, 1))};
  kids[0].AlignWithMargins = true;  // default margins 3
  kids[1].Margins = {10, 10, 10, 10};  // ignored without AlignWithMargins
  kids[2].AlignWithMargins = true;
  kids[2].Margins = {1, 2, 3, 4};
  AlignControls(TRect{0, 0, 200, 100}, TPadding{5, 5, 5, 5}, kids);
  EXPECT_EQ(kids[0].Bounds, B(8, 8, 184, 20));
  EXPECT_EQ(kids[1].Bounds, B(5, 31, 30, 64));
  EXPECT_EQ(kids[2].Bounds, B(36, 33, 156, 58));
}

// Constraints give min width, max width, min height, max height, where 0 means no limit. The top
// clamps 300 x 10 to 100 x 25, the bottom 30 high to 20 at 180, and the right 155 high to 100 and
// 50 wide to 40 at x 260. The client's min width 500 overrides the 260 left for it.
TEST(AlignControls, ConstraintsClampEverySizeTheRulesSet) {
  std::vector<TAlignChild> kids = {Docked(alTop, B(0, 0, 10, 10)), Docked(alRight, B(0, 0, 50, 10)),
                                   Docked(alClient, B(0, 0, 1, 1)), Docked(alBottom, B(0, 0, 5, 30))};
  kids[0].Constraints = {0, 100, 25, 0};    // max width 100, min height 25
  kids[1].Constraints = {0, 40, 0, 100};    // max width 40, max height 100
  kids[2].Constraints = {500, 0, 0, 0};     // min width 500
  kids[3].Constraints = {0, 0, 0, 20};      // max height 20, placed by it at the bottom
  AlignControls(TRect{0, 0, 300, 200}, kids);
  EXPECT_EQ(kids[0].Bounds, B(0, 0, 100, 25));
  EXPECT_EQ(kids[3].Bounds, B(0, 180, 300, 20));
  EXPECT_EQ(kids[1].Bounds, B(260, 25, 40, 100));
  EXPECT_EQ(kids[2].Bounds, B(0, 25, 500, 155));
}

// Whenever the minimum exceeds the maximum, every width comes out at the minimum; with both height
// limits 0 even a negative height passes unchanged.
TEST(AlignControls, AMinimumAboveTheMaximumWins) {
  TSizeConstraints k{50, 40, 0, 0};
  EXPECT_EQ(k.ClampWidth(10), 50);
  EXPECT_EQ(k.ClampWidth(45), 50);
  EXPECT_EQ(k.ClampWidth(99), 50);
  EXPECT_EQ(k.ClampHeight(-3), -3);  // no height limits
}

// In a 100 x 50 parent the second top child keeps its 30 height at 40..70 past the bottom; the
// left and client children then start at 70 with no height left and get 0, not -20.
TEST(AlignControls, AUsedUpAreaGivesEmptySizesNeverNegativeOnes) {
  std::vector<TAlignChild> kids = {Docked(alTop, B(0, 0, 1, 40)), Docked(alTop, B(0, 5, 1, 30)),
                                   Docked(alLeft, B(0, 0, 20, 1)), Docked(alClient, B(0, 0, 1, 1))};
  AlignControls(TRect{0, 0, 100, 50}, kids);
  EXPECT_EQ(kids[0].Bounds, B(0, 0, 100, 40));
  EXPECT_EQ(kids[1].Bounds, B(0, 40, 100, 30));  // keeps its own height past the bottom
  EXPECT_EQ(kids[2].Bounds, B(0, 70, 20, 0));
  EXPECT_EQ(kids[3].Bounds, B(20, 70, 80, 0));
}

// Bottom and right children farthest toward their edge are placed outermost, left and top ones by
// smallest position, and ties keep list order. In the first case the child whose bottom is at 170
// takes 180..200 and the one ending at 130 sits above it at 150..180.
TEST(AlignControls, OrderWithinAKindFollowsPositionThenListOrder) {
  struct Case {
    std::string name;
    std::vector<TAlignChild> kids;
    std::vector<TRect> expected;
  } cases[] = {
      {"bottom: lowest edge first",
       {Docked(alBottom, B(0, 100, 1, 30)), Docked(alBottom, B(0, 150, 1, 20))},
       {B(0, 150, 100, 30), B(0, 180, 100, 20)}},
      {"right: rightmost edge first",
       {Docked(alRight, B(10, 0, 20, 1)), Docked(alRight, B(50, 0, 30, 1))},
       {B(50, 0, 20, 200), B(70, 0, 30, 200)}},
      {"left: leftmost first",
       {Docked(alLeft, B(40, 0, 10, 1)), Docked(alLeft, B(5, 0, 30, 1))},
       {B(30, 0, 10, 200), B(0, 0, 30, 200)}},
      {"top: equal tops keep list order",
       {Docked(alTop, B(0, 0, 1, 10)), Docked(alTop, B(0, 0, 1, 20))},
       {B(0, 0, 100, 10), B(0, 10, 100, 20)}},
      {"bottom: equal edges keep list order",
       {Docked(alBottom, B(0, 0, 1, 10)), Docked(alBottom, B(0, -10, 1, 20))},
       {B(0, 190, 100, 10), B(0, 170, 100, 20)}},
  };
  for (auto& c : cases) {
    AlignControls(TRect{0, 0, 100, 200}, c.kids);
    for (size_t i = 0; i < c.kids.size(); ++i) EXPECT_EQ(c.kids[i].Bounds, c.expected[i]) << c.name << " #" << i;
  }
}

// Horizontally, left only keeps x, right only keeps the distance to the right edge (400 - 120 =
// 280, so x = 500 - 280 - 100 = 120), both stretch the width by 100, and neither scales the
// centre. Vertically, bottom only keeps 300 - 70 = 230 to the bottom, so top = 250 - 230 - 40 =
// -20.
TEST(AlignControls, AnchorsFollowTheParentResize) {
  // Origin: (20,30 100x40) in a 400 x 300 parent; the parent becomes 500 x 250.
  struct Case {
    TAnchors anchors;
    TRect expected;
    TSizeConstraints constraints{};
  } cases[] = {
      {{akLeft, akTop}, B(20, 30, 100, 40)},
      {{akLeft, akRight, akTop}, B(20, 30, 200, 40)},
      {{akRight, akTop}, B(120, 30, 100, 40)},
      {{akTop}, B(38, 30, 100, 40)},  // centre 70 * 500 / 400 = 87.5 -> 88
      {{akLeft, akBottom}, B(20, -20, 100, 40)},
      {{akLeft, akTop, akBottom}, B(20, 30, 100, 0)},  // 40 - 50 clamps at 0
      {{akLeft}, B(20, 22, 100, 40)},  // centre 50 * 250 / 300 = 41.7 -> 42
      {{}, B(38, 22, 100, 40)},
      {{akLeft, akTop, akRight, akBottom}, B(20, 30, 200, 0)},
      {{akLeft, akRight, akTop}, B(20, 30, 150, 40), {0, 150, 0, 0}},
      {{akLeft, akTop, akBottom}, B(20, 30, 100, 15), {0, 0, 15, 0}},
  };
  for (const auto& c : cases) {
    std::vector<TAlignChild> kids(1);
    kids[0].Anchors = c.anchors;
    kids[0].Bounds = B(20, 30, 100, 40);
    kids[0].Constraints = c.constraints;
    // The first alignment only records the origin and leaves the bounds as they are.
    AlignControls(TRect{0, 0, 400, 300}, kids);  // first alignment establishes the origin
    EXPECT_TRUE(kids[0].AnchorOrigin.Valid);
    EXPECT_EQ(kids[0].Bounds, B(20, 30, 100, 40));
    AlignControls(TRect{0, 0, 500, 250}, kids);
    EXPECT_EQ(kids[0].Bounds, c.expected) << "anchors " << c.anchors.Bits();
    // Back to the design size: the child is where it started (the origin never drifts).
    AlignControls(TRect{0, 0, 400, 300}, kids);
    EXPECT_EQ(kids[0].Bounds, B(20, 30, 100, 40)) << "anchors " << c.anchors.Bits();
  }
}

// Right and bottom distances of 50 put the child at 500, 300 in 600 x 400. After the move the new
// origin records right 540 and bottom 340, so in 400 x 300 the left is 400 - 540 - 50 = -190 and
// the top 300 - 340 - 50 = -90.
TEST(AlignControls, MovingAnAnchoredChildEstablishesANewOrigin) {
  std::vector<TAlignChild> kids(1);
  kids[0].Anchors = {akRight, akBottom};
  kids[0].Bounds = B(300, 200, 50, 50);
  AlignControls(TRect{0, 0, 400, 300}, kids);
  AlignControls(TRect{0, 0, 600, 400}, kids);
  EXPECT_EQ(kids[0].Bounds, B(500, 300, 50, 50));
  // The application moves it while the parent is 600 x 400.
  kids[0].Bounds = B(10, 10, 50, 50);
  SetAnchorOrigin(kids[0], TRect{0, 0, 600, 400});
  AlignControls(TRect{0, 0, 400, 300}, kids);
  EXPECT_EQ(kids[0].Bounds, B(-190, -90, 50, 50));
}

// The docked top child gets the padded width 300 - 20 = 280, but the anchored child keeps its
// distances to the full parent edges: 200 - 150 = 50 and 200 - 120 = 80, giving 300 - 50 - 50 =
// 200 and 260 - 80 - 20 = 160.
TEST(AlignControls, AnchoringIgnoresDockedSiblingsAndPadding) {
  std::vector<TAlignChild> kids = {Docked(alTop, B(0, 0, 1, 50)), Docked(alNone, B(100, 100, 50, 20))};
  kids[1].Anchors = {akRight, akBottom};
  AlignControls(TRect{0, 0, 200, 200}, TPadding{10, 10, 10, 10}, kids);
  AlignControls(TRect{0, 0, 300, 260}, TPadding{10, 10, 10, 10}, kids);
  EXPECT_EQ(kids[0].Bounds, B(10, 10, 280, 50));
  EXPECT_EQ(kids[1].Bounds, B(200, 160, 50, 20));
}

}  // namespace
}  // namespace zeb
