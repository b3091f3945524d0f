/*
 * Supplies the template's main form with a click handler that copies the server-side values of
 * five controls into the panel's caption, and registers that form as the application's form class.
 * The constructor binds each member to the control of the given name, and OnCreate then attaches
 * the click handler, which reads the controls only when the image is clicked.
 */
#include "support/apps/reporting_main_form.h"

#include "app/main_form.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_image.h"
#include "controls/zeb_memo.h"
#include "controls/zeb_panel.h"
#include "forms/zeb_form_create.h"
#include "server/registration.h"

namespace zeb::test {
namespace {

// The template's form (its description is found through the base class).
class TReportingMainForm : public TMainForm {
  ZEB_PUBLISHED_CLASS(TReportingMainForm)
 public:
  // The members start out null and the click handler dereferences all six, so each Bind must find
  // a control of that exact name.
  explicit TReportingMainForm(TComponent* AOwner) : TMainForm(AOwner) {
    Bind(Panel, "ZebPanel1");
    Bind(Image, "ZebImage1");
    Bind(Edit, "ZebEdit1");
    Bind(Memo, "ZebMemo1");
    Bind(Check, "ZebCheckBox1");
    Bind(Combo, "ZebComboBox2");
    // The caption is built at click time. For example, edit "a", an unchecked box and combo "c"
    // give "a|<memo text>|unchecked|c".
    OnCreate = [this](TObject*) {
      Image->OnClick = [this](TObject*) {
        Panel->SetCaption(Edit->Text() + "|" + Memo->Lines().Text() + "|" +
                          (Check->Checked() ? "checked" : "unchecked") + "|" + Combo->Text());
      };
    };
  }
  TZebPanel* Panel = nullptr;
  TZebImage* Image = nullptr;
  TZebEdit* Edit = nullptr;
  TZebMemo* Memo = nullptr;
  TZebCheckBox* Check = nullptr;
  TZebComboBox* Combo = nullptr;
};

const TPublishedClass& TReportingMainForm::StaticPublished() {
  // The table is built on TMainForm's and adds nothing, so this form publishes exactly what its
  // base publishes.
  static const TPublishedClass Table = TPublishedBuilder<TReportingMainForm>(TMainForm::StaticPublished()).Build();
  return Table;
}

}  // namespace

void RegisterReportingMainForm() { RegisterAppFormClass(ZebDescribedClassOf<TReportingMainForm>()); }

}  // namespace zeb::test
