#pragma once
// TZebEdit: a one-line text field (Ext.form.field.Text). TZebCustomEdit gives
// the browser class; TZebEdit publishes the properties that stored form
// descriptions set by name. See TZebBaseEdit for the behaviour.

#include "controls/zeb_base_edit.h"

namespace zeb {

class TZebCustomEdit : public TZebBaseEdit {
  ZEB_PUBLISHED_CLASS(TZebCustomEdit)
 public:
  explicit TZebCustomEdit(TComponent* AOwner);
  void ConfigJSClasses(bool First) override;
};

class TZebEdit : public TZebCustomEdit {
  ZEB_PUBLISHED_CLASS(TZebEdit)
 public:
  explicit TZebEdit(TComponent* AOwner) : TZebCustomEdit(AOwner) {}
};

}  // namespace zeb
