#pragma once
// Two tiny controls for the forms tests (the framework's own controls come
// later): a button (its caption as text, a modal result, clicks) and a label
// (its caption as HTML, HTML-escaped).

#include "components/zeb_control.h"

namespace zeb::formstest {

class TTestButton : public TZebControl {
  ZEB_PUBLISHED_CLASS(TTestButton)
 public:
  explicit TTestButton(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList->SetDefaultJSClassName("Ext.button.Button"); }
  void InternalSetCaption(const std::string& Value) override;
};

class TTestLabel : public TZebControl {
  ZEB_PUBLISHED_CLASS(TTestLabel)
 public:
  explicit TTestLabel(TComponent* AOwner) : TZebControl(AOwner) {}
  void ConfigJSClasses(bool First) override { FJSObjectList->SetDefaultJSClassName("Ext.Component"); }
  void InternalSetCaption(const std::string& Value) override;
};

}  // namespace zeb::formstest
