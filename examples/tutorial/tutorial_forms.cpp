#include "tutorial_forms.h"

#include "forms/zeb_form_create.h"
#include "forms/zeb_main_module.h"

namespace tutorial {

// --- the dialog -------------------------------------------------------------------------------------

const TPublishedClass& TNotesDialog::StaticPublished() {
  static const TPublishedClass Table = TPublishedBuilder<TNotesDialog>(TZebForm::StaticPublished()).Build();
  return Table;
}

TNotesDialog::TNotesDialog(TComponent* Owner) : TZebForm(Owner) { Bind(Notes, "Notes"); }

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
