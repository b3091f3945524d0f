#pragma once
// Visual controls: a component with a parent control, child controls and
// bounds, the way the server-side models of browser widgets need them.
// Nothing is painted; subclasses decide what a change means (the web
// controls send it to their browser twin).
//
// Ownership (freeing) comes from TComponent; the parent only lists children.
// A control removes itself from its parent when destroyed, and a parent that
// is destroyed clears the parent of the children it still lists.

#include <memory>
#include <string>
#include <vector>

#include "platform/align_controls.h"  // TAlign, TAnchors, TRect, TPoint
#include "platform/component.h"
#include "platform/enum_set.h"

namespace zeb {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum TMouseButton { mbLeft, mbRight, mbMiddle };


class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;
  std::string ClassName() const override { return "TControl"; }

  TControl* Parent() const { return FParent; }
  // Moves the control to another parent's child list (nullptr: none).
  virtual void SetParent(TControl* AParent);
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int Index) const { return FControls.View().at(static_cast<std::size_t>(Index)); }

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Every bounds change comes here; the base only stores.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

  TAlign Align() const { return FAlign; }
  virtual void SetAlign(TAlign Value) { FAlign = Value; }
  TAnchors Anchors() const { return FAnchors; }
  virtual void SetAnchors(TAnchors Value) { FAnchors = Value; }
  const std::string& Hint() const;
  virtual void SetHint(const std::string& Value);
  bool ShowHint() const { return FShowHint; }
  // A value of its own ends ParentShowHint; children that follow this
  // control's ShowHint take the new value (through their own setter).
  virtual void SetShowHint(bool Value);
  // True (the default): ShowHint is the parent's, taken when the parent is
  // set or changes its ShowHint, as in the desktop model.
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool Value) { FParentFont = Value; }
  bool ParentColor() const { return FParentColor; }
  virtual void SetParentColor(bool Value) { FParentColor = Value; }
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  virtual void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value) { FParentBiDiMode = Value; }
  // The direction after inheritance from the parent.
  bool IsRightToLeft() const;

 protected:
  // Children are listed in the order they were added.
  void InsertChild(TControl* Child);
  void RemoveChild(TControl* Child);
  // Takes the parent's ShowHint and goes on following it.
  void FollowParentShowHint();

  TControl* FParent = nullptr;
  TPointerList<TControl> FControls;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = DefaultAnchors;
  // Made when a hint is set: most controls have none.
  std::unique_ptr<std::string> FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  bool FParentFont = true;
  bool FParentColor = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
};

}  // namespace zeb
