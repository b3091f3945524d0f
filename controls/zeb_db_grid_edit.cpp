// TZebDBGrid: the browser's current cell, edited cells written back to the
// data set, and action buttons.

#include "controls/zeb_db_grid.h"
#include "controls/zeb_grid_values.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {

// The attributes of a cell whose value was not saved.
constexpr const char* kErrorAttrs = "{b:'#FFD6D6',fcls:'x-zeb-grid-cell-error'}";

// A value as the browser posted it, for a field (which converts it further).
TDataValue ValueFromBrowser(const TZebParam& Param, const TField& Field) {
  const TJSVariant& V = Param.AsVariant();
  switch (V.kind) {
    case TJSVariant::Kind::Boolean:
      return TDataValue(V.boolean);
    case TJSVariant::Kind::Date:
      return TDataValue(TDateTime{V.number});
    default:
      break;
  }
  const std::string& Text = Param.AsString();
  if (Text.empty()) return Field.DataType() == ftString || Field.DataType() == ftMemo ? TDataValue(std::string()) : TDataValue();
  return TDataValue(Text);
}

}  // namespace

bool TZebDBGrid::ApplyCurrentCell(int64_t Row, int ACol, const std::string&, const std::string&) {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active() || Row < 1 || Row > DS->RecordCount()) return false;
  // The cursor follows the browser, unless the application is editing.
  if (DS->RecNo() != Row && !DS->Editing()) {
    ++FQuiet;
    try {
      DS->SetRecNo(static_cast<int>(Row));
    } catch (...) {
      --FQuiet;
      throw;
    }
    --FQuiet;
  }
  FCol = ACol;
  FRow = static_cast<int>(Row);
  return true;
}

void TZebDBGrid::CellEdited(TZebStrings& Params) {
  const int64_t RecNo = Params.GetParam("R").AsInt64(-1);
  const int ColId = Params.GetParam("C").AsInteger(-1);
  const TZebParam Value = Params.GetParam("V");
  TDataSet* DS = DataSet();
  TZebDBGridColumn* Column = ShownColumns().FindById(ColId);
  if (!Column || !DS || !DS->Active() || RecNo < 1 || RecNo > DS->RecordCount()) return;
  if (!ColumnEditable(*Column)) {
    // Not editable here: the browser gets the stored row back.
    SendRow(static_cast<int>(RecNo));
    return;
  }
  WriteCell(static_cast<int>(RecNo), *Column, Value);
}

void TZebDBGrid::WriteCell(int RecNo, TZebDBGridColumn& Column, const TZebParam& Value) {
  TDataSet* DS = DataSet();
  std::string Error;
  ++FQuiet;
  try {
    if (DS->RecNo() != RecNo) DS->SetRecNo(RecNo);
    TField* F = Column.Field();
    DS->Edit();
    F->SetValue(ValueFromBrowser(Value, *F));
    DS->Post();
  } catch (const std::exception& E) {
    Error = E.what();
    // The record stays as it was; the browser keeps what the user typed.
    try {
      DS->Cancel();
    } catch (...) {
    }
  }
  --FQuiet;
  if (Error.empty()) {
    SendRow(RecNo);
    return;
  }
  std::string Title = Trim(Column.Title().Caption);
  if (Title.empty()) Title = Column.FieldName();
  FJSHelper->JSAdd("_gcerr_(" + RemoveJSDelimeter(FStore->FJSName) + "," + std::to_string(RecNo) + ",\"" +
                   std::to_string(Column.ColID()) + "\"," + StrToJS(kErrorAttrs) + ");");
  if (TZebGUISession* Session = GetZebSession())
    Session->ShowAlert("The value of \"" + Title + "\" was not saved: " + Error);
}

void TZebDBGrid::SendRow(int RecNo) {
  TDataSet* DS = DataSet();
  if (!DS || !DS->Active() || DS->Editing() || RecNo < 1 || RecNo > DS->RecordCount()) return;
  std::vector<TZebDBGridColumn*> Columns;
  TZebDBGridColumns& Shown = ShownColumns();
  for (int I = 0; I < Shown.Count(); ++I) Columns.push_back(&Shown.Items(I));
  ++FQuiet;
  std::string Row;
  try {
    if (DS->RecNo() != RecNo) DS->SetRecNo(RecNo);
    Row = RowText(RecNo - 1, Columns);
  } catch (...) {
    --FQuiet;
    throw;
  }
  --FQuiet;
  FJSHelper->JSAdd("_gurow_(" + RemoveJSDelimeter(FStore->FJSName) + "," + Row + ");");
}

void TZebDBGrid::H_JSOnActionClick(TExtObject*, const std::string&, TZebStrings& Params) {
  const int ColId = Params.GetParam("columnIndex").AsInteger(-1);
  const int ButtonId = Params.GetParam("buttonId").AsInteger(-1);
  const int64_t RecNo = Params.GetParam("rid").AsInt64(-1);
  TZebDBGridColumn* Column = ShownColumns().FindById(ColId);
  if (!Column || !Column->ActionColumn.Enabled) return;
  const TZebGridActionButton* Button = nullptr;
  for (const TZebGridActionButton& B : Column->ActionColumn.Buttons)
    if (B.ButtonId == ButtonId) Button = &B;
  if (!Button) return;
  if (RecNo >= 1) ApplyCurrentCell(RecNo, Column->ColID(), "", "");
  if (Button->Action) {
    const std::function<void()> Action = Button->Action;
    Action();
  } else if (OnColumnActionClick) {
    const std::function<TZebColumnActionClickEvent> Handler = OnColumnActionClick;
    Handler(*Column, ButtonId);
  }
}

}  // namespace zeb
