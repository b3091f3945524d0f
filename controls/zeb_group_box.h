#pragma once
// TZebGroupBox: a titled frame around child controls ("Ext.form.FieldSet",
// absolute layout). Children keep the positions they have on the desktop
// form: the frame's legend and padding are taken off in the browser.

#include <string>

#include "components/zeb_container.h"

namespace zeb {

class TZebGroupBox : public TZebContainer {
  ZEB_PUBLISHED_CLASS(TZebGroupBox)
 public:
  explicit TZebGroupBox(TComponent* AOwner);

  void ConfigJSClasses(bool First) override;
  std::string GetDefaultLayout() const override { return "absolute"; }
  void LoadCompleted() override;
  void InternalSetCaption(const std::string& Value) override;
  // Inside the frame: from (10, 15) to the theme's padding off the far edges.
  TRect GetAlignClientRect() override;
};

}  // namespace zeb
