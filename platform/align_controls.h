#pragma once
// Server-side positioning of a parent's children by docking (`Align`) and
// anchoring (`Anchors`), the way a desktop form designer places controls.
// Pure data: the caller copies each child's settings into a TAlignChild, runs
// AlignControls and copies the resulting Bounds (and AnchorOrigin) back.
//
// Rules, in the order they are applied:
// 1. Children with Visible false take no part and keep their bounds.
// 2. The docking area starts as the parent's client rectangle less the
//    parent's padding.
// 3. Docked children are placed by kind: all alTop, then alBottom, alLeft,
//    alRight, and last alClient. Within a kind the order is the children's
//    current position: alTop by Top ascending, alBottom by bottom edge
//    descending, alLeft by Left ascending, alRight by right edge descending;
//    equal positions keep the order of the list (creation / z-order). Because
//    alignment writes those coordinates back, a realignment keeps the order.
//    - alTop: at the top of the area, the area's full width, its own height;
//      the area's top moves down by that height.
//    - alBottom: at the bottom of the area, full width, own height; the area's
//      bottom moves up.
//    - alLeft: at the left of the area, the area's full height, own width; the
//      area's left moves right.
//    - alRight: at the right of the area, full height, own width; the area's
//      right moves left.
//    - alClient: fills what is left of the area; it does not consume it, so
//      several client children overlap.
//    With AlignWithMargins the child's margins are kept free around it inside
//    its slice, and the area shrinks by its size plus those margins. Without
//    AlignWithMargins margins are ignored. An area used up gives sizes of 0,
//    never negative ones; a docked child still keeps its own height or width
//    even when the area is smaller, as on the desktop.
// 4. alNone children are positioned by their anchors against the change of
//    the parent client size since their anchor origin (their bounds and the
//    parent client size when the anchoring was established):
//    - akLeft and akRight: the width grows or shrinks with the parent width;
//    - akRight only: the left edge keeps its distance to the parent's right;
//    - neither: the child's centre stays at the same proportion of the parent
//      width (rounded to the nearest pixel), its width unchanged;
//    - akLeft only: nothing moves.
//    The same holds vertically with akTop / akBottom. Anchoring ignores the
//    padding and the docked children. A child without an origin gets one from
//    its current bounds and this parent size; nothing moves then.
// 5. alCustom children are left as they are.
// 6. Every size a rule sets is clamped by the child's constraints, maximum
//    first, then minimum (0 = no limit); docked children keep the position of
//    their slice's top-left corner (alRight and alBottom are placed by their
//    clamped size against the far edge).

#include <vector>

#include "platform/enum_set.h"
#include "platform/geometry.h"

namespace zeb {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
inline constexpr TAnchors DefaultAnchors{akLeft, akTop};

// Space kept free around a docked child (desktop default: 3 on each side).
struct TMargins {
  int Left = 3;
  int Top = 3;
  int Right = 3;
  int Bottom = 3;
  friend bool operator==(const TMargins&, const TMargins&) = default;
};

// Space the parent keeps free inside its client area for docked children.
struct TPadding {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TPadding&, const TPadding&) = default;
};

// Size limits; 0 means no limit.
struct TSizeConstraints {
  int MinWidth = 0;
  int MaxWidth = 0;
  int MinHeight = 0;
  int MaxHeight = 0;

  // The maximum is tested first, so a minimum above the maximum wins.
  int ClampWidth(int width) const noexcept { return Clamp(width, MinWidth, MaxWidth); }
  int ClampHeight(int height) const noexcept { return Clamp(height, MinHeight, MaxHeight); }
  friend bool operator==(const TSizeConstraints&, const TSizeConstraints&) = default;

 private:
  static int Clamp(int v, int lo, int hi) noexcept {
    if (hi > 0 && v > hi) v = hi;
    if (lo > 0 && v < lo) v = lo;
    return v;
  }
};

// Where an anchored child was, and how large the parent's client area was,
// when its anchoring was established. Set it again (SetAnchorOrigin) whenever
// the application moves or resizes the child or changes its anchors; the
// alignment itself never changes it.
struct TAnchorOrigin {
  bool Valid = false;
  TRect Bounds;
  int ParentWidth = 0;
  int ParentHeight = 0;
  friend bool operator==(const TAnchorOrigin&, const TAnchorOrigin&) = default;
};

struct TAlignChild {
  TAlign Align = alNone;
  TAnchors Anchors = DefaultAnchors;
  TRect Bounds;  // in the parent's client coordinates; the result goes here
  TMargins Margins;
  bool AlignWithMargins = false;
  bool Visible = true;
  TSizeConstraints Constraints;
  TAnchorOrigin AnchorOrigin;
};

// Records `child`'s current bounds and the parent's client size as its anchor
// origin.
void SetAnchorOrigin(TAlignChild& child, const TRect& parentClient) noexcept;

// Positions `children` inside `parentClient` by the rules above.
void AlignControls(const TRect& parentClient, const TPadding& padding,
                   std::vector<TAlignChild>& children);
inline void AlignControls(const TRect& parentClient, std::vector<TAlignChild>& children) {
  AlignControls(parentClient, TPadding{}, children);
}

}  // namespace zeb
