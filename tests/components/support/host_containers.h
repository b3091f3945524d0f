#pragma once
// Test controls built on the containers and the value-control base: a panel
// (an Ext panel twin, so that docking works), a plain container, and an edit
// that keeps the value the browser posts. The real panel and edit come with
// the controls; these carry only what the container tests need.

#include <string>
#include <vector>

#include "components/zeb_container.h"
#include "components/zeb_form_control.h"

namespace zeb::host {

// An Ext panel without header, absolute layout unless set otherwise.
class THostPanel : public TZebContainer {
  ZEB_PUBLISHED_CLASS(THostPanel)
 public:
  explicit THostPanel(TComponent* AOwner);
  void ConfigJSClasses(bool First) override;
  std::string GetDefaultLayout() const override { return "absolute"; }
  void LoadCompleted() override;
};

// A text field: the posted value becomes its text (without writing it back).
class THostEdit : public TZebFormControl {
  ZEB_PUBLISHED_CLASS(THostEdit)
 public:
  explicit THostEdit(TComponent* AOwner) : TZebFormControl(AOwner) {}
  void ConfigJSClasses(bool First) override;
  void DoSetRemoteValue(int Index, const std::string& Value) override;
  void InternalSetText(const std::string& Value) override;
  // The values DoSetRemoteValue received, in order.
  std::vector<std::string> Received;
};

// Registers the classes for stored descriptions.
void RegisterHostContainerClasses();

}  // namespace zeb::host
