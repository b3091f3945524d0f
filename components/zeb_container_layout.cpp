// TZebContainer: how the children are positioned, by the server (Align,
// Anchors, margins) or by an Ext client layout, and the container's own
// layout and scrolling options.

#include "components/zeb_container.h"

#include "components/zeb_browser_values.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "session/zeb_gui_session.h"

namespace zeb {

// --- the layout option of the container twin --------------------------------------------------------------

void TZebContainer::WriteLayout() {
  TExtContainer* Twin = GetContainer();
  std::string L = Trim(GetLayout());
  // Without a container twin, or with no layout set, no layout option is written at all, not even
  // the default.
  if (!Twin || L.empty()) return;
  // Under server alignment the children's bounds come from DoAlignControls, so only the subclass
  // default layout is written and the Layout value is not sent.
  if (GetAlignmentControl() == zebAlignmentServer) {
    const std::string Default = GetDefaultLayout();
    if (!Default.empty()) JSConfig("layout", {Default}, Twin);
    return;
  }
  const TZebAnchorSize& Anchor = LayoutAttribsOrDefault().AnchorSize();
  if (Anchor.IsSet()) {
    TJSValues Pairs;
    // A zero side is left out, so an anchor size of 400 x 0 writes only width 400.
    if (Anchor.Width() != 0) Pairs.insert(Pairs.end(), {"width", Anchor.Width()});
    if (Anchor.Height() != 0) Pairs.insert(Pairs.end(), {"height", Anchor.Height()});
    JSConfigObject("anchorSize", Pairs, Twin);
  }
  const std::string Attribs = LayoutAttribsOrDefault().AttribsText();
  // A plain name with attributes is turned into object text: "hbox" with attributes a:1 becomes
  // {type:<quoted hbox>,a:1}, and a table layout also gets a 100% width style.
  if (!Attribs.empty() && L[0] != '{')
    L = "{type:" + StrToJS(L) + "," + Attribs + (L == "table" ? ",tableAttrs:{style:{width:\"100%\"}}" : "") + "}";
  // Object text is passed as a statement so it reaches the config unquoted; a plain name is passed
  // as a string value.
  if (L[0] == '{')
    JSConfig("layout", {FJSHelper.JSStatement(L)}, Twin);
  else
    JSConfig("layout", {L}, Twin);
}

void TZebContainer::SetWebScrollable(bool Value) {
  if (!FWebMode || GetIsMobile()) return;
  TExtObject* Twin = GetJSControl();
  if (!Twin) return;
  // While the config is still open, only true is written; false leaves the Ext default. After
  // that, setScrollable is called, but only outside loading.
  if (ConfigOpen(Twin)) {
    if (Value) JSConfigObject("scrollable", {"scrollbars", "true"}, Twin);
  } else if (!FIsLoading) {
    JSCall("setScrollable", {Value}, Twin);
  }
}

// --- client alignment: what a child leaves to the Ext layout ------------------------------------------------

void TZebContainer::ApplyClientAlignment(TZebControl* C) {
  if (!C || !FWebMode || GetAlignmentControl() != zebAlignmentClient) return;
  // Hidden children keep all their own coordinates.
  if (C->FControlOptions.Contains(uoHidden)) return;
  TExtObject* Twin = C->GetJSControl();
  const std::string L = Trim(GetLayout());
  const TAlign A = C->Align();
  const bool Docked = A == alTop || A == alBottom || A == alLeft || A == alRight;
  // Free alignment leaves width, height and position to the layout and writes no config.
  if (FFreeAlignment) {
    C->FIgnoreWidth = C->FIgnoreHeight = C->FIgnorePosition = true;
    return;
  }
  const TZebLayoutConfig& Config = C->LayoutConfigOrDefault();
  if (GetIsMobile()) {
    if (L == "fit" && !Docked) C->FIgnoreWidth = C->FIgnoreHeight = C->FIgnorePosition = true;
    if (!Twin) return;
    // A flex of 1 or more takes precedence over Align on mobile.
    if (C->Flex() >= 1) {
      C->JSConfig("flex", {C->Flex()}, Twin);
      C->FIgnoreWidth = C->FIgnoreHeight = C->FIgnorePosition = true;
      return;
    }
    TZebGUISession* Session = GetZebSession();
    switch (A) {
      case alTop:
      case alBottom:
        C->JSConfig("docked", {A == alTop ? "top" : "bottom"}, Twin);
        C->FIgnoreWidth = true;
        C->FIgnorePosition = true;
        break;
      case alLeft:
      case alRight:
        C->JSConfig("docked", {A == alLeft ? "left" : "right"}, Twin);
        // On IE the height of a left or right docked child is still sent.
        if (!(Session && Session->IsIE())) C->FIgnoreHeight = true;
        C->FIgnorePosition = true;
        break;
      case alClient:
        C->JSConfig("flex", {1}, Twin);
        C->FIgnoreWidth = C->FIgnoreHeight = true;
        C->FIgnorePosition = true;
        break;
      default:
        C->FIgnorePosition = true;
    }
    return;
  }
  // With no client layout, the child keeps all its coordinates.
  if (L.empty()) return;
  // 1. Only the absolute layout keeps the children's positions.
  if (L != "absolute") C->FIgnorePosition = Config.IgnorePosition();
  // 2. Column width: a fraction or pixels.
  if (Twin && Config.ColumnWidth() > 0) C->JSConfig("columnWidth", {Config.ColumnWidth()}, Twin);
  // 3. Docked children.
  if (Twin && Config.DockWhenAligned() && Docked) {
    static const char* const Sides[] = {"", "top", "bottom", "left", "right"};
    C->JSConfig("dock", {Sides[A]}, Twin);
    TExtContainer* P = GetContainer();
    // The twin is moved to the docked items only when the parent twin is not a plain container and
    // the child is not placed by a border region.
    if (P && (L != "border" || Config.Region().empty()) && !Contains(P->GetExtClassName(), "container.Container")) {
      // A twin still waiting in the collected items is dropped from them; otherwise it is removed
      // from the container twin before addDocked re-adds it.
      if (!RemoveCollectedItem(Twin)) P->Remove(Twin, false);
      if (A == alTop || A == alBottom)
        C->FIgnoreWidth = true;
      else
        C->FIgnoreHeight = true;
      JSCall("addDocked", {Twin}, P);
    }
  }
  // 4. to 6., by layout.
  if (L == "anchor") {
    const std::string Anchor = Trim(Config.Anchor());
    if (!Anchor.empty()) {
      C->FIgnoreWidth = true;
      // An anchor with two parts such as "100% 50%" also sets the height; one part sets only the
      // width.
      if (Anchor.find(' ') != std::string::npos) C->FIgnoreHeight = true;
    }
  } else if (L == "border") {
    const std::string& R = Config.Region();
    if (R == "center") C->FIgnoreWidth = C->FIgnoreHeight = true;
    if (R == "north" || R == "south") C->FIgnoreWidth = true;
    if (R == "west" || R == "east") C->FIgnoreHeight = true;
  } else if (L == "fit") {
    if (!Docked) C->FIgnoreWidth = C->FIgnoreHeight = C->FIgnorePosition = true;
  }
}

// --- server alignment ----------------------------------------------------------------------------------------

void TZebContainer::DoAlignControls() {
  // FAligning stops a nested call while the loop below sets the children's bounds.
  if (FAligning || GetAlignmentControl() != zebAlignmentServer) return;
  std::vector<TZebControl*> Children;
  std::vector<TAlignChild> Items;
  for (int I = 0; I < GetControlCount(); ++I) {
    TZebControl* C = GetControl(I);
    // Children and Items stay index-aligned; destroying children are left out of both.
    if (C->GetIsDestroying()) continue;
    TAlignChild Item;
    Item.Align = C->Align();
    Item.Anchors = C->Anchors();
    Item.Bounds = C->BoundsRect();
    Item.Margins = C->Margins();
    Item.AlignWithMargins = C->AlignWithMargins();
    Item.Visible = C->Visible();
    const TZebSizeConstraints& K = C->ConstraintsOrNone();
    Item.Constraints = {K.MinWidth, K.MaxWidth, K.MinHeight, K.MaxHeight};
    Item.AnchorOrigin = C->AnchorOrigin();
    Children.push_back(C);
    Items.push_back(Item);
  }
  // Without a size there is nothing to align in, and no anchor origin to take.
  const TRect Client = GetAlignClientRect();
  if (Children.empty() || Client.Width() <= 0 || Client.Height() <= 0) return;
  // AlignControls writes the new bounds back into Items.
  AlignControls(Client, FPadding, Items);
  FAligning = true;
  try {
    for (std::size_t I = 0; I < Children.size(); ++I) {
      TZebControl* C = Children[I];
      // An origin the alignment took for a child that had none is kept.
      if (!C->FAnchorOrigin.Valid && Items[I].AnchorOrigin.Valid) C->FAnchorOrigin = Items[I].AnchorOrigin;
      const TRect& R = Items[I].Bounds;
      // Unchanged children are not touched, so they send nothing.
      if (R == C->BoundsRect()) continue;
      // FAlignedByParent marks the SetBounds as coming from this alignment; it is cleared even
      // when SetBounds throws.
      C->FAlignedByParent = true;
      try {
        C->SetBounds(R.Left, R.Top, R.Width(), R.Height());
      } catch (...) {
        C->FAlignedByParent = false;
        throw;
      }
      C->FAlignedByParent = false;
    }
  } catch (...) {
    // FAligning is reset before rethrowing, so later alignments still run.
    FAligning = false;
    throw;
  }
  FAligning = false;
}

void TZebContainer::ZebSetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int OldWidth = Width(), OldHeight = Height();
  TZebControl::ZebSetBounds(ALeft, ATop, AWidth, AHeight);
  // A new size moves the children at once.
  if (Width() == OldWidth && Height() == OldHeight) return;
  // When the new size came from the parent's alignment, FAlignDirty is cleared before the children
  // are realigned.
  if (FAlignedByParent) FAlignDirty = false;
  ReCalculateAligns();
}

void TZebContainer::BrowserResized(int AWidth, int AHeight) {
  if (AWidth < 0 || AHeight < 0 || AWidth > kZebMaxBrowserSize || AHeight > kZebMaxBrowserSize) return;
  // An unchanged size does nothing, so repeated resize events cost no realignment.
  if (AWidth == Width() && AHeight == Height()) return;
  // FSizeCallBack is held only for this SetBounds and reset on every exit.
  FSizeCallBack = true;
  try {
    SetBounds(Left(), Top(), AWidth, AHeight);
  } catch (...) {
    FSizeCallBack = false;
    throw;
  }
  FSizeCallBack = false;
}

}  // namespace zeb
