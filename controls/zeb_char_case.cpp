/*
 * Maps text to a character case on the server and tells a control's browser twin about that case.
 * While loading it uses config entries, and afterwards it uses calls on the live field.
 */
#include "controls/zeb_char_case.h"

#include "components/zeb_control.h"
#include "platform/unicode_text.h"

namespace zeb {

std::string ZebApplyCharCase(TEditCharCase Case, std::string_view Text) {
  switch (Case) {
    case ecUpperCase:
      return UnicodeUpperCase(Text);
    case ecLowerCase:
      return UnicodeLowerCase(Text);
    default:
      return std::string(Text);
  }
}

void ZebSendCharCase(TZebControl& Control, TEditCharCase Case, bool UseJSCharCase, bool Loading) {
  // ecNormal has no style to send, and a control outside web mode or without a main twin has no
  // browser field to receive one.
  if (Case == ecNormal || !Control.WebMode()) return;
  TExtObject* Main = Control.GetJSMainControl();
  if (!Main) return;
  const bool Upper = Case == ecUpperCase;
  const std::string Transform = Upper ? "uppercase" : "lowercase";
  const std::string Mark = Upper ? "up" : "low";
  // During loading the field does not exist yet, so the case goes into its config. Once rendered,
  // only a call or an assignment reaches it.
  if (Loading) {
    Control.AddFieldStyle("text-transform", Transform, Main);
    if (UseJSCharCase) Control.JSConfig("zebCase", {Mark}, Main);
  } else {
    Control.JSCall("setFieldStyle", {"textTransform:" + Transform}, Main);
    if (UseJSCharCase) Control.JSAssign("zebCase", {Mark}, Main);
  }
}

}  // namespace zeb
