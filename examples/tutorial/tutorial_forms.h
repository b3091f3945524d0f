#pragma once
// The tutorial application: a main form that greets the user by the name
// typed in, and a dialog for notes. The layouts are the description files
// beside this one (TutorialForm.zfm, NotesDialog.zfm); this file and
// tutorial_forms.cpp hold the code.

#include "controls/zeb_button.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_label.h"
#include "controls/zeb_memo.h"
#include "forms/zeb_form.h"

namespace tutorial {

using namespace zeb;

// A dialog with a memo, closed by its OK or Cancel button (their ModalResult).
class TNotesDialog : public TZebForm {
  ZEB_PUBLISHED_CLASS(TNotesDialog)
 public:
  explicit TNotesDialog(TComponent* Owner);
  TZebMemo* Notes = nullptr;
};

class TTutorialForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TTutorialForm)
 public:
  explicit TTutorialForm(TComponent* Owner);

  // Named in TutorialForm.zfm.
  void FormCreate(TObject* Sender);
  void GreetButtonClick(TObject* Sender);

  // Members bound to the controls of the description by name.
  TZebEdit* NameEdit = nullptr;
  TZebComboBox* ColourCombo = nullptr;
  TZebCheckBox* Subscribe = nullptr;
  TZebButton* NotesButton = nullptr;
  TZebButton* ClearButton = nullptr;
  TZebLabel* Answer = nullptr;
};

}  // namespace tutorial
