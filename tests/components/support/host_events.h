#pragma once
// Test controls and scenarios of the control host for client event scripts,
// header tool buttons and actions: a panel with a header (its tool buttons),
// an image list of icon classes, and the scenario "actions".

#include <string>
#include <vector>

#include "components/support/host_app.h"
#include "components/zeb_images.h"

namespace zeb::host {

// An image list whose images are icon classes (or, with Urls set, files).
class THostImageList : public TComponent, public IZebImageList {
 public:
  explicit THostImageList(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ImageIconCls(int Index) override { return Pick(IconClasses, Index); }
  std::string ImageUrl(int Index) override { return Pick(Urls, Index); }
  std::vector<std::string> IconClasses, Urls;

 private:
  static std::string Pick(const std::vector<std::string>& List, int Index) {
    return Index >= 0 && Index < static_cast<int>(List.size()) ? List[static_cast<std::size_t>(Index)] : std::string();
  }
};

// A panel with a title bar: caption as its title, optional images for its tools.
class THostToolPanel : public TZebControl, public IZebImageHolder {
  ZEB_PUBLISHED_CLASS(THostToolPanel)
 public:
  explicit THostToolPanel(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList.SetDefaultJSClassName("Ext.panel.Panel"); }
  void InternalSetCaption(const std::string& Value) override;
  IZebImageList* GetImageList() override { return Images; }
  IZebImageList* Images = nullptr;
};

// A box with a second twin "body" (for scripts addressed to a twin by name).
class THostTwoTwins : public TZebControl {
  ZEB_PUBLISHED_CLASS(THostTwoTwins)
 public:
  explicit THostTwoTwins(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override {
    FJSObjectList.SetDefaultJSClassName("Ext.Component");
    FJSObjectList.SetJSClasses("body", "Ext.Component");
  }
  void WebCreate() override { FJSObjectList.JSCreateControl("body"); }
};

// Registers the classes and the scenario "actions".
void RegisterEventScenarios();

}  // namespace zeb::host
