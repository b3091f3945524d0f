#pragma once
// Two tiny controls for the forms tests (the framework's own controls come
// later): a button (its caption as text, a modal result, clicks) and a label
// (its caption as HTML, HTML-escaped).

#include "components/zeb_control.h"
#include "components/zeb_images.h"
#include "platform/string_list.h"

namespace zeb::formstest {

class TTestButton : public TZebControl {
  ZEB_PUBLISHED_CLASS(TTestButton)
 public:
  explicit TTestButton(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList.SetDefaultJSClassName("Ext.button.Button"); }
  void InternalSetCaption(const std::string& Value) override;
};

class TTestLabel : public TZebControl {
  ZEB_PUBLISHED_CLASS(TTestLabel)
 public:
  explicit TTestLabel(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList.SetDefaultJSClassName("Ext.Component"); }
  void InternalSetCaption(const std::string& Value) override;
};

// An image list of the tests: one line per image, an icon class or, when it
// begins with "/", the URL of a picture.
class TTestImageList : public TZebComponent, public IZebImageList {
  ZEB_PUBLISHED_CLASS(TTestImageList)
 public:
  explicit TTestImageList(TComponent* AOwner) : TZebComponent(AOwner) {}
  TStringList& Icons() { return FIcons; }
  std::string ImageIconCls(int Index) override;
  std::string ImageUrl(int Index) override;

 private:
  TStringList FIcons;
};

}  // namespace zeb::formstest
