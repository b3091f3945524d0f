/*
 * Keeps a check box's Checked state on the server in step with its browser field. Server changes
 * are written to the field as its original value. The browser's state arrives either with the
 * request's field values or with the change event. FCheckedDone records that this request already
 * delivered the state, is cleared before each Ajax round, and keeps the change event from applying
 * it a second time.
 */
#include "controls/zeb_check_box.h"

#include "controls/zeb_caption_html.h"
#include "js/js_string_utils.h"

namespace zeb {

const TPublishedClass& TZebCustomCheckBox::StaticPublished() {
  using C = TZebCustomCheckBox;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebFormControl::StaticPublished())
                                           .Bool("Checked", &C::Checked, &C::SetChecked)
                                           .Build();
  return Table;
}

const TPublishedClass& TZebCheckBox::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TZebCheckBox>(TZebCustomCheckBox::StaticPublished()).Build();
  return Table;
}

TZebCustomCheckBox::TZebCustomCheckBox(TComponent* AOwner) : TZebFormControl(AOwner) {
  FWidth = 97;
  FHeight = 17;
  FColor = clBtnFace;
  FHasCustomClicks = true;
  // The box sits a little higher than its label's line.
  FZebPadding = {0, -4};
}

void TZebCustomCheckBox::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.field.Checkbox"); }

void TZebCustomCheckBox::WebCreate() {
  TZebFormControl::WebCreate();
  // The font goes to the label child selected by FCSSSelector, not to the field element.
  FFontRenderMethod = frCSSChild;
  FCSSSelector = ".x-form-cb-label";
}

std::string TZebCustomCheckBox::BoxLabel() const {
  const std::string Label = ZebCaptionHtml(FCaption);
  // An empty caption still yields a box label: a single blank.
  return Label.empty() ? " " : Label;
}

void TZebCustomCheckBox::InternalSetCaption(const std::string& Value) {
  TZebFormControl::InternalSetCaption(Value);
  // While loading, LoadCompleted sends the label as config, so no call is made here then.
  if (!FWebMode || FIsLoading) return;
  if (TExtObject* Main = GetJSMainControl()) JSCall("setBoxLabel", {BoxLabel()}, Main);
}

void TZebCustomCheckBox::LoadCompleted() {
  TZebFormControl::LoadCompleted();
  if (TExtObject* Main = GetJSMainControl()) {
    JSConfig("boxLabel", {BoxLabel()}, Main);
    JSConfig("checked", {FChecked}, Main);
  }
}

// --- state ---------------------------------------------------------------------------------------------------

void TZebCustomCheckBox::SetChecked(bool Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  // A false result means the OnChangeValue handler freed the check box, so it must not be touched
  // further.
  if (!DoOnChangeValue()) return;
  if (!FWebMode || FIsLoading) return;
  // The state is written as the field's original value, the text "true" or "false".
  if (TExtObject* Main = GetJSMainControl()) SetOriginalValueRaw(Value ? "true" : "false", Main);
}

void TZebCustomCheckBox::SetVarValue(const TJSVariant& Value) {
  switch (Value.kind) {
    case TJSVariant::Kind::Boolean:
      SetChecked(Value.boolean);
      break;
    case TJSVariant::Kind::Integer:
      SetChecked(Value.integer != 0);
      break;
    case TJSVariant::Kind::String:
      // A text counts as checked when it is "true" in any letter case; every other kind of variant
      // unchecks.
      SetChecked(SameText(Value.text, "true"));
      break;
    default:
      SetChecked(false);
  }
}

// The browser's state: exactly "true" is checked.
bool TZebCustomCheckBox::ApplyState(bool Value) {
  // Marked even when the state is unchanged, so the change event of the same request does not
  // apply it again.
  FCheckedDone = true;
  if (Value == FChecked) return true;
  FChecked = Value;
  return DoOnChangeValue();
}

// Field values from the browser are compared case-sensitively, unlike the text in SetVarValue.
void TZebCustomCheckBox::DoSetRemoteValue(int, const std::string& Value) { ApplyState(Value == "true"); }

void TZebCustomCheckBox::BeforeNotifyAjax() {
  TZebFormControl::BeforeNotifyAjax();
  // Cleared after the base step, so each request starts with no state delivered.
  FCheckedDone = false;
}

// --- events --------------------------------------------------------------------------------------------------

// OnClick and OnChange share the browser's change event.
void TZebCustomCheckBox::InternalSetOnClick(bool) {
  // One browser change listener serves both handlers. It stays wired while either is assigned, so
  // clearing OnClick keeps it for OnChange.
  TZebFormControl::InternalSetOnChange(static_cast<bool>(OnClick) || static_cast<bool>(OnChange));
}

void TZebCustomCheckBox::InternalSetOnChange(bool) {
  TZebFormControl::InternalSetOnChange(static_cast<bool>(OnClick) || static_cast<bool>(OnChange));
}

void TZebCustomCheckBox::H_JSOnChange(TExtObject*, const std::string&, TZebStrings& Params) {
  // Each handler runs only while the ones before left the check box alive.
  if (!FCheckedDone && CanSetRemoteValue(0) && !ApplyState(Params.GetParam("newValue").AsString() == "true")) return;
  if (!ZebCallHandler(this, "OnClick", OnClick, this)) return;
  ZebCallHandler(this, "OnChange", OnChange, this);
}

}  // namespace zeb
