#pragma once
// TZebCheckBox: a check box with a box label (Ext.form.field.Checkbox).
//
// Checked set on the server runs OnChangeValue and reaches the browser at
// once; a ticked box reaches the server with the next event's field values
// (the text "true" means checked, anything else unchecked). OnClick and
// OnChange both run on the browser's change event, which also carries the
// new state in case the field values did not.
//
// The caption shows "&&" as "&" and drops other "&"; it is shown as text.

#include <string>

#include "components/zeb_form_control.h"

namespace zeb {

class TZebCustomCheckBox : public TZebFormControl {
  ZEB_PUBLISHED_CLASS(TZebCustomCheckBox)
 public:
  explicit TZebCustomCheckBox(TComponent* AOwner);
  void ConfigJSClasses(bool First) override;

  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  // The browser delivered the state in this request already.
  bool CheckedDone() const { return FCheckedDone; }

  TJSVariant GetVarValue() override { return TJSVariant::Of(FChecked); }
  void SetVarValue(const TJSVariant& Value) override;

  // --- overridden steps ---------------------------------------------------------------------------------
  void WebCreate() override;
  void LoadCompleted() override;
  void BeforeNotifyAjax() override;
  void InternalSetCaption(const std::string& Value) override;
  void DoSetRemoteValue(int Index, const std::string& Value) override;
  void InternalSetOnClick(bool Assigned) override;
  void InternalSetOnChange(bool Assigned) override;
  void H_JSOnChange(TExtObject* Sender, const std::string& EventName, TZebStrings& Params) override;

 protected:
  // A check box has no empty text (Ext's has no setter): the value is kept only.
  void SetJSEmptyText(const std::string&) override {}
  // The box label as the browser shows it (a blank for an empty caption).
  std::string BoxLabel() const;
  // False when the change handler freed the check box.
  bool ApplyState(bool Value);

  bool FChecked = false;
  bool FCheckedDone = false;
};

class TZebCheckBox : public TZebCustomCheckBox {
  ZEB_PUBLISHED_CLASS(TZebCheckBox)
 public:
  explicit TZebCheckBox(TComponent* AOwner) : TZebCustomCheckBox(AOwner) {}
};

}  // namespace zeb
