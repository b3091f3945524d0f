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
  static const TPublishedClass Table = TPublishedBuilder<TProductsForm>(TZebForm::StaticPublished())
                                           .Method("FormCreate", &TProductsForm::FormCreate)
                                           .Build();
  return Table;
}

TProductsForm::TProductsForm(TComponent* Owner) : TZebForm(Owner) {
  Bind(Grid, "Grid");
  Bind(Info, "Info");
  Bind(CloseButton, "CloseButton");
}

// The grid lets go of the data source before the query and the connection go.
TProductsForm::~TProductsForm() {
  if (Grid) Grid->SetDataSource(nullptr);
}

void TProductsForm::FormCreate(TObject*) {
  CloseButton->OnClick = [this](TObject*) { Close(); };
  try {
    const std::string Path = TutorialDatabasePath();
    PrepareTutorialDatabase(Path);
    FDatabase = std::make_unique<TSQLiteDatabase>(Path);
    FQuery = std::make_unique<TSQLiteQuery>(FDatabase.get());
    // Any SELECT will do; values would be bound with SetParam, never pasted in.
    FQuery->SetSQL("SELECT id, name, category, price, stock FROM products");
    FQuery->Open();
  } catch (const std::exception& E) {
    // A read-only folder or a damaged file: say so, and show an empty grid.
    FQuery.reset();
    FDatabase.reset();
    Info->SetCaption(std::string("The database could not be opened: ") + E.what());
    return;
  }
  FSource = std::make_unique<TDataSource>(FQuery.get());

  Grid->SetDataSource(FSource.get());
  Grid->WebOptions().Paged = true;  // the browser asks for one page at a time
  Grid->WebOptions().PageSize = 20;
  auto AddColumn = [this](const char* Field, const char* Caption, int Width) -> TZebDBGridColumn& {
    TZebDBGridColumn& Column = Grid->Columns().Add(Field);
    Column.Title().Caption = Caption;
    Column.SetWidth(Width);
    return Column;
  };
  AddColumn("id", "No.", 50).ReadOnly = true;
  AddColumn("name", "Name", 200);
  AddColumn("category", "Category", 120);
  AddColumn("price", "Price", 100);
  AddColumn("stock", "In stock", 100);
  // A refused edit (say a negative stock, against the table's CHECK) shows
  // SQLite's message, keeps the typed value marked, and leaves the row as it was.
  Info->SetCaption(std::to_string(FQuery->RecordCount()) + " products in data/tutorial.db");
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
      FProducts = ZebCreateForm<TProductsForm>();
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
