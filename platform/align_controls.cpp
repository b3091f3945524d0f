// Docking and anchoring of a parent's children (rules in the header).

#include "platform/align_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zeb {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDivRound(int a, int b, int c) noexcept {
  // A zero divisor returns a undivided; in AnchorAxis an origin parent size of 0 thus leaves the
  // centre unscaled.
  if (c == 0) return a;
  // The product is formed in 64 bits, so large pixel values cannot overflow before the division.
  int64_t n = int64_t{a} * b;
  int64_t q = n / c, r = n % c;
  // Adds one step away from zero when the remainder is at least half the divisor: 7*3/2 gives
  // q=10, r=1, 2>=2, so 11; -7*3/2 gives -11.
  if (2 * std::llabs(r) >= std::llabs(int64_t{c})) q += ((n < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(q);
}

int NonNegative(int v) noexcept { return v < 0 ? 0 : v; }

// The position that orders children of one docking kind: smaller comes first.
int OrderKey(const TAlignChild& c) noexcept {
  switch (c.Align) {
    case alTop: return c.Bounds.Top;
    // Negated so that a larger bottom edge sorts first, giving descending order under the
    // ascending sort.
    case alBottom: return -c.Bounds.Bottom;
    case alLeft: return c.Bounds.Left;
    case alRight: return -c.Bounds.Right;
    default: return 0;
  }
}

void PlaceDocked(TAlignChild& c, TRect& area) {
  const TMargins m = c.AlignWithMargins ? c.Margins : TMargins{0, 0, 0, 0};
  const TSizeConstraints& k = c.Constraints;
  const int areaW = NonNegative(area.Width() - m.Left - m.Right);
  const int areaH = NonNegative(area.Height() - m.Top - m.Bottom);
  // Both sizes start as the child's own clamped size; the one along the docked edge is replaced
  // below by the area's size.
  int w = k.ClampWidth(c.Bounds.Width());
  int h = k.ClampHeight(c.Bounds.Height());
  switch (c.Align) {
    case alTop:
      w = k.ClampWidth(areaW);
      c.Bounds = TRect::Bounds(area.Left + m.Left, area.Top + m.Top, w, h);
      area.Top += m.Top + h + m.Bottom;
      break;
    case alBottom:
      w = k.ClampWidth(areaW);
      c.Bounds = TRect::Bounds(area.Left + m.Left, area.Bottom - m.Bottom - h, w, h);
      // Example: area 0..100 high, margins 3, h=20: the child's top is 100-3-20 = 77 and the
      // area's bottom becomes 100-26 = 74.
      area.Bottom -= m.Top + h + m.Bottom;
      break;
    case alLeft:
      h = k.ClampHeight(areaH);
      c.Bounds = TRect::Bounds(area.Left + m.Left, area.Top + m.Top, w, h);
      area.Left += m.Left + w + m.Right;
      break;
    case alRight:
      h = k.ClampHeight(areaH);
      c.Bounds = TRect::Bounds(area.Right - m.Right - w, area.Top + m.Top, w, h);
      area.Right -= m.Left + w + m.Right;
      break;
    // alClient moves no edge of the area, so later client children get the same rectangle.
    case alClient:
      c.Bounds = TRect::Bounds(area.Left + m.Left, area.Top + m.Top, k.ClampWidth(areaW),
                               k.ClampHeight(areaH));
      break;
    default:
      break;
  }
}

// One axis of an anchored child: returns the new start and size.
void AnchorAxis(bool nearSide, bool farSide, int curStart, int curSize, int origStart,
                int origSize, int parentStart, int parentSize, int origParentSize,
                int& start, int& size) {
  start = curStart;
  size = curSize;
  // delta is how much the parent grew since the origin; e.g. origin width 200, now 300: an
  // akLeft+akRight child 50 wide becomes 150.
  const int delta = parentSize - origParentSize;
  if (farSide) {
    if (nearSide)
      size = NonNegative(origSize + delta);
    else
      start = origStart + delta;
  } else if (!nearSide) {
    // The centre is taken relative to the parent start; e.g. origStart 40, origSize 20,
    // parentStart 0: centre 50, parent 200 to 300 gives 75, start 75-10 = 65 for width 20.
    const int centre = origStart - parentStart + origSize / 2;
    start = parentStart + MulDivRound(centre, parentSize, origParentSize) - curSize / 2;
  }
}

void PlaceAnchored(TAlignChild& c, const TRect& parent) {
  // The first pass only records the origin, so nothing moves then.
  if (!c.AnchorOrigin.Valid) {
    SetAnchorOrigin(c, parent);
    return;
  }
  // Default anchors move nothing, so the arithmetic is skipped.
  if (c.Anchors == DefaultAnchors) return;
  const TAnchorOrigin& o = c.AnchorOrigin;
  const TSizeConstraints& k = c.Constraints;
  int left, width, top, height;
  AnchorAxis(c.Anchors.Contains(akLeft), c.Anchors.Contains(akRight), c.Bounds.Left,
             k.ClampWidth(c.Bounds.Width()), o.Bounds.Left, o.Bounds.Width(), parent.Left,
             parent.Width(), o.ParentWidth, left, width);
  AnchorAxis(c.Anchors.Contains(akTop), c.Anchors.Contains(akBottom), c.Bounds.Top,
             k.ClampHeight(c.Bounds.Height()), o.Bounds.Top, o.Bounds.Height(), parent.Top,
             parent.Height(), o.ParentHeight, top, height);
  // Clamped again because origSize+delta can leave the constraints.
  c.Bounds = TRect::Bounds(left, top, k.ClampWidth(width), k.ClampHeight(height));
}

}  // namespace

void SetAnchorOrigin(TAlignChild& child, const TRect& parentClient) noexcept {
  child.AnchorOrigin.Valid = true;
  child.AnchorOrigin.Bounds = child.Bounds;
  child.AnchorOrigin.ParentWidth = parentClient.Width();
  child.AnchorOrigin.ParentHeight = parentClient.Height();
}

void AlignControls(const TRect& parentClient, const TPadding& padding,
                   std::vector<TAlignChild>& children) {
  // Padding larger than the client area can leave this rectangle inverted; PlaceDocked clamps its
  // widths and heights to 0.
  TRect area{parentClient.Left + padding.Left, parentClient.Top + padding.Top,
             parentClient.Right - padding.Right, parentClient.Bottom - padding.Bottom};
  std::vector<TAlignChild*> order;
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    order.clear();
    for (TAlignChild& c : children)
      if (c.Visible && c.Align == kind) order.push_back(&c);
    // stable_sort keeps the list order for equal keys.
    std::stable_sort(order.begin(), order.end(), [](const TAlignChild* a, const TAlignChild* b) {
      return OrderKey(*a) < OrderKey(*b);
    });
    for (TAlignChild* c : order) PlaceDocked(*c, area);
  }
  // Anchoring runs after docking and against the whole client rectangle, not the shrunken area.
  for (TAlignChild& c : children)
    if (c.Visible && c.Align == alNone) PlaceAnchored(c, parentClient);
}

}  // namespace zeb
