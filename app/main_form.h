#pragma once
// The template application's main form: a panel on the left with a label, a
// check box, an edit, a memo and two combo boxes, and an image filling the
// rest of the page (MainForm.zfm beside this file). It has no handlers.

#include "forms/zeb_form.h"

namespace zeb {

class TMainForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TMainForm)
 public:
  explicit TMainForm(TComponent* AOwner) : TZebForm(AOwner) {}
};

}  // namespace zeb
