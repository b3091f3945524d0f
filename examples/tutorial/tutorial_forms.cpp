#include "tutorial_forms.h"

#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"
#include "tutorial_data.h"

namespace tutorial {

// --- the dialog -------------------------------------------------------------------------------------

const TPublishedClass& TNotesDialog::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TNotesDialog>(TZebForm::StaticPublished()).Build();
  return Table;
}

TNotesDialog::TNotesDialog(TComponent* Owner) : TZebForm(Owner) { Bind(Notes, "Notes"); }

// --- the products ----------------------------------------------------------------------------------

const TPublishedClass& TProductsForm::StaticPublished() {
  static const TPublishedClass Table =
      TPublishedBuilder<TProductsForm>(TZebForm::StaticPublished())
          .Method("FormCreate", &TProductsForm::FormCreate)
          .Method("GridColumnActionClick", &TProductsForm::GridColumnActionClick)
          .Build();
  return Table;
}

TProductsForm::TProductsForm(TComponent* Owner) : TZebForm(Owner) {
  Bind(Grid, "Grid");
  Bind(Info, "Info");
  Bind(CloseButton, "CloseButton");
  Bind(Products, "Products");
}

void TProductsForm::FormCreate(TObject*) {
  CloseButton->OnClick = [this](TObject*) { Close(); };
  ShowCount();
}

void TProductsForm::ShowCount() {
  Info->SetCaption(std::to_string(Products->RecordCount()) + " products in data/tutorial.db");
}

// The grid has made the clicked row the current record (by its key, so it is
// the product the user saw, wherever sorting or other users moved it).
void TProductsForm::GridColumnActionClick(TZebDBGridColumn&, int ButtonId) {
  if (ButtonId != 1) return;
  Products->Delete();
  ShowCount();
}

// --- the main form ----------------------------------------------------------------------------------

// The methods a description may name as handlers.
const TPublishedClass& TTutorialForm::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TTutorialForm>(TZebForm::StaticPublished())
                                           .Method("FormCreate", &TTutorialForm::FormCreate)
                                           .Method("GreetButtonClick", &TTutorialForm::GreetButtonClick)
                                           .Build();
  return Table;
}

TTutorialForm::TTutorialForm(TComponent* Owner) : TZebForm(Owner) {
  Bind(NameEdit, "NameEdit");
  Bind(ColourCombo, "ColourCombo");
  Bind(Subscribe, "Subscribe");
  Bind(NotesButton, "NotesButton");
  Bind(ClearButton, "ClearButton");
  Bind(ProductsButton, "ProductsButton");
  Bind(Answer, "Answer");
}

// Runs once the description is applied and the members are bound.
void TTutorialForm::FormCreate(TObject*) {
  // Handlers can be lambdas too.
  ClearButton->OnClick = [this](TObject*) {
    NameEdit->SetText("");
    Subscribe->SetChecked(false);
    Answer->SetCaption("Cleared.");
  };
  NotesButton->OnClick = [this](TObject*) {
    auto* Dialog = ZebCreateForm<TNotesDialog>();
    // The callback runs when the dialog closes; its result is the button's ModalResult.
    Dialog->ShowModal([this, Dialog](TObject*, int Result) {
      if (Result == mrOk)
        Answer->SetCaption("Notes: " + Dialog->Notes->Lines().Text());
      else
        Answer->SetCaption("No notes.");
    });
  };
  // A second form, kept for the session: forms are freed when closed unless
  // told otherwise, and this one only hides, keeping its page and order.
  ProductsButton->OnClick = [this](TObject*) {
    if (!FProducts) {
      try {
        FProducts = ZebCreateForm<TProductsForm>();
      } catch (const std::exception& E) {
        // A read-only folder or a damaged file: the description's query cannot open.
        Answer->SetCaption(std::string("The products could not be shown: ") + E.what());
        return;
      }
      FProducts->SetFreeOnClose(false);
    }
    FProducts->Show();
  };
}

// The values the user typed arrive with the click: no round trip is needed to read them.
void TTutorialForm::GreetButtonClick(TObject*) {
  const std::string Name = NameEdit->Text();
  if (Name.empty()) {
    ShowMessage("Please type your name first.");
    return;
  }
  std::string Text = "Hello, " + Name + "! You like " + ColourCombo->Text() + ".";
  if (Subscribe->Checked()) Text += " The newsletter is on its way.";
  Answer->SetCaption(Text);
}

ZEB_REGISTER_FORM(TTutorialForm);

}  // namespace tutorial
