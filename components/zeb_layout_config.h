#pragma once
// A control's settings inside its parent's client layout (flex, margins,
// column width...). The settings and how they are written belong to the
// containers; the base control only owns the object and asks it to write
// itself to the twin when the control loads.

#include <string>

#include "platform/published_properties.h"

namespace zeb {

class TExtObject;
class TZebControl;

class TZebLayoutConfig : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebLayoutConfig)
 public:
  explicit TZebLayoutConfig(TZebControl* Owner) : FOwner(Owner) {}
  // Writes the settings as config options of Twin (nothing in this base).
  virtual void ApplyTo(TExtObject* Twin) { (void)Twin; }
  TZebControl* Owner() const { return FOwner; }

 private:
  TZebControl* FOwner;
};

}  // namespace zeb
