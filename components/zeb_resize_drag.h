#pragma once
// A control's resize and drag settings in the browser. Their text becomes the
// "resizable" / "draggable" config object when the control loads; enabling
// dragging later starts it in the browser (the end-drag event reports the new
// position).
//
//   Panel->Resizable().SetEnabled(true);   // resizable:{}
//   Panel->Resizable().SetPinned(true);    // resizable:{pinned:true}
//   Panel->Draggable().SetEnabled(true);   // draggable:{}

#include <string>

#include "platform/published_properties.h"

namespace zeb {

class TZebControl;

class TZebResizable : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebResizable)
 public:
  explicit TZebResizable(TZebControl* Parent) : FParent(Parent) {}
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  bool Pinned() const { return FPinned; }
  void SetPinned(bool Value) { FPinned = Value; }
  bool Dynamic() const { return FDynamic; }
  void SetDynamic(bool Value) { FDynamic = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value) { FTransparent = Value; }
  // "" when disabled, else "{pinned:true,dynamic:true,transparent:true}" with the flags that are set.
  std::string ToText() const;

 private:
  TZebControl* FParent;
  bool FEnabled = false, FPinned = false, FDynamic = false, FTransparent = false;
};

class TZebDraggable : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebDraggable)
 public:
  explicit TZebDraggable(TZebControl* Parent) : FParent(Parent) {}
  bool Enabled() const { return FEnabled; }
  // After loading: starts or stops dragging in the browser.
  void SetEnabled(bool Value);
  // "{}" when enabled, else "".
  std::string ToText() const { return FEnabled ? "{}" : ""; }
  // The browser's twin has its drag support (set up at loading or at the first enabling).
  bool Inited() const { return FInited; }
  void SetInited(bool Value) { FInited = Value; }

 private:
  TZebControl* FParent;
  bool FInited = false;
  bool FEnabled = false;
};

}  // namespace zeb
