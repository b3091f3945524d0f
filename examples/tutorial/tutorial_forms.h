#pragma once
// The tutorial application: a main form that greets the user by the name
// typed in, a dialog for notes, and a form listing the products of an SQLite
// database in a grid that pages, sorts and saves edits. The layouts are the
// description files beside this one (TutorialForm.zfm, NotesDialog.zfm,
// ProductsForm.zfm); this file and tutorial_forms.cpp hold the code.

#include "controls/zeb_button.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_db_grid.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_label.h"
#include "controls/zeb_memo.h"
#include "forms/zeb_form.h"
#include "platform/data_source.h"
#include "platform/sqlite_query.h"

namespace tutorial {

using namespace zeb;

// A dialog with a memo, closed by its OK or Cancel button (their ModalResult).
class TNotesDialog : public TZebForm {
  ZEB_PUBLISHED_CLASS(TNotesDialog)
 public:
  explicit TNotesDialog(TComponent* Owner);
  TZebMemo* Notes = nullptr;
};

// The products table in a DB grid: 20 rows a page, sorted by a click on a
// column title, cells edited in place and written to the file, a button per
// row that deletes it. The grid, its columns, the query and its connection
// are all in ProductsForm.zfm; each form has its own connection and query.
class TProductsForm : public TZebForm {
  ZEB_PUBLISHED_CLASS(TProductsForm)
 public:
  explicit TProductsForm(TComponent* Owner);

  void FormCreate(TObject* Sender);
  // The grid's action column (named in the description).
  void GridColumnActionClick(TZebDBGridColumn& Column, int ButtonId);

  TZebDBGrid* Grid = nullptr;
  TZebLabel* Info = nullptr;
  TZebButton* CloseButton = nullptr;
  TSQLiteQuery* Products = nullptr;

 private:
  void ShowCount();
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
  TZebButton* ProductsButton = nullptr;
  TZebLabel* Answer = nullptr;

 private:
  TProductsForm* FProducts = nullptr;  // made on first use, hidden when closed (freed with the session)
};

}  // namespace tutorial
