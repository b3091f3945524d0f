/*
 * Registers the published properties of a control's resize and drag settings and turns them into
 * text. Each StaticPublished builds its table once, on the first call, on top of the TPersistent
 * table. TZebResizable only stores its flags and writes them out. TZebDraggable tells its parent
 * control through DraggableChanged whenever its flag really changes.
 */
#include "components/zeb_resize_drag.h"

#include "components/zeb_control.h"

namespace zeb {

const TPublishedClass& TZebResizable::StaticPublished() {
  using C = TZebResizable;
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Bool("Enabled", &C::Enabled, &C::SetEnabled)
                                           .Bool("Pinned", &C::Pinned, &C::SetPinned)
                                           .Bool("Dynamic", &C::Dynamic, &C::SetDynamic)
                                           .Bool("Transparent", &C::Transparent, &C::SetTransparent)
                                           .Build();
  return Table;
}

std::string TZebResizable::ToText() const {
  if (!FEnabled) return "";
  std::string Text;
  if (FPinned) Text += "pinned:true,";
  if (FDynamic) Text += "dynamic:true,";
  if (FTransparent) Text += "transparent:true,";
  // Drops the trailing comma, so pinned and dynamic give "{pinned:true,dynamic:true}", and no
  // flags give "{}".
  if (!Text.empty()) Text.pop_back();
  return "{" + Text + "}";
}

const TPublishedClass& TZebDraggable::StaticPublished() {
  using C = TZebDraggable;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TPersistent::StaticPublished()).Bool("Enabled", &C::Enabled, &C::SetEnabled).Build();
  return Table;
}

void TZebDraggable::SetEnabled(bool Value) {
  // An unchanged value stops here and does not call the parent.
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FParent) FParent->DraggableChanged();
}

}  // namespace zeb
