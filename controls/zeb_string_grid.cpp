// TZebStringGrid: cells, sizes and the data the browser gets.

#include "controls/zeb_string_grid.h"

#include <algorithm>

#include "components/zeb_web_color.h"
#include "controls/zeb_grid_values.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "server/exceptions.h"

namespace zeb {

namespace {

// A cell of spaces counts as blank, so a row of such cells can go out as "[r]".
bool Blank(const std::string& Text) { return Trim(Text).empty(); }

// Adds quotes without escaping anything. Here it is used for indexes, field names and attribute
// text.
std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

}  // namespace

// --- columns ------------------------------------------------------------------------------------------------

void TZebGridColumn::SetWidth(int Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  // The width is copied into the grid only when this setting's position is an existing column.
  // Settings past ColCount, or not found (-1), keep their value only.
  const int Index = FGrid->Columns().IndexOf(this);
  if (Index >= 0 && Index < FGrid->ColCount()) FGrid->SetColWidths(Index, Value);
}

void TZebGridColumn::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // A colour change only marks the columns for a rebuild.
  Changed();
}

void TZebGridColumn::Changed() { FGrid->ColumnsChanged(); }

TZebGridColumn& TZebGridColumns::Add() {
  // A setting applies to the column whose index equals its position in this list.
  FItems.push_back(std::make_unique<TZebGridColumn>(FGrid, FGrid->WebMode()));
  FGrid->ColumnsChanged();
  return *FItems.back();
}

int TZebGridColumns::IndexOf(const TZebGridColumn* Column) const {
  for (std::size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].get() == Column) return static_cast<int>(I);
  return -1;
}

void TZebGridColumns::Clear() {
  FItems.clear();
  FGrid->ColumnsChanged();
}

// --- the grid ------------------------------------------------------------------------------------------------

const TPublishedClass& TZebStringGrid::StaticPublished() {
  using C = TZebStringGrid;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebBasicGrid::StaticPublished())
                                           .Int("ColCount", &C::ColCount, &C::SetColCount)
                                           .Int("RowCount", &C::RowCount, &C::SetRowCount)
                                           .Int("FixedCols", &C::FixedCols, &C::SetFixedCols)
                                           .Int("FixedRows", &C::FixedRows, &C::SetFixedRows)
                                           .Color("FixedColor", &C::FixedColor, &C::SetFixedColor)
                                           .Int("DefaultColWidth", &C::DefaultColWidth, &C::SetDefaultColWidth)
                                           .Int("DefaultRowHeight", &C::DefaultRowHeight, &C::SetDefaultRowHeight)
                                           .Set("Options", &C::Options, &C::SetOptions)
                                           .Bool("CustomizableCells", &C::CustomizableCells, &C::SetCustomizableCells)
                                           .Bool("LockFixedCols", &C::LockFixedCols, &C::SetLockFixedCols)
                                           .Bool("ShowColumnTitles", &C::ShowColumnTitles, &C::SetShowColumnTitles)
                                           .Event("OnDrawCell", &C::OnDrawCell)
                                           .Build();
  return Table;
}

TZebStringGrid::TZebStringGrid(TComponent* AOwner)
    : TZebBasicGrid(AOwner),
      FColumns(std::make_unique<TZebGridColumns>(this)),
      FAttribs(std::make_unique<TZebCellAttribs>(FWebMode, false)) {
  FWidth = 320;
  FHeight = 240;
  FColor = clWindow;
  SetTrackOver(false);
  SetStripeRows(false);
  FOptions = {goVertLine, goHorzLine};
  FAttribs->SetDefaultColor(clWindow);
  // ColCount comes from FCells.size(), so the grid starts with 5 columns of 5 empty strings each
  // and 5 widths of 64.
  FCells.assign(5, std::vector<std::string>(static_cast<std::size_t>(FRowCount)));
  FColWidths.assign(5, FDefaultColWidth);
}

TZebStringGrid::~TZebStringGrid() {
  // The predicate is always true, so every browser cell's charge is credited back.
  ReleaseBrowserCells([](std::uint64_t) { return true; });
}

namespace {
std::uint64_t CellKey(int ACol, int ARow) {
  // The column goes in the high 32 bits and the row in the low 32 bits. For example, (2,7) gives
  // 0x0000000200000007. The uint32 casts keep the row from sign-extending into the column bits.
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(ACol)) << 32 | static_cast<std::uint32_t>(ARow);
}
}  // namespace

template <class F>
void TZebStringGrid::ReleaseBrowserCells(F Gone) {
  for (auto It = FBrowserCells.begin(); It != FBrowserCells.end();) {
    if (!Gone(It->first)) {
      ++It;
      continue;
    }
    // The charge is credited only when there is a client-data account. The entry is erased either
    // way, and erase returns the next iterator.
    if (FClientData) FClientData->Charge(-static_cast<std::int64_t>(It->second));
    It = FBrowserCells.erase(It);
  }
}

// Nothing is sent while loading, while the browser's own edit is being stored, or while FUpdating
// is set.
bool TZebStringGrid::SendingAllowed() const { return FWebMode && !FIsLoading && !FInternalSet && !FUpdating; }

std::string TZebStringGrid::Cells(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= FRowCount) return "";
  return FCells[static_cast<std::size_t>(ACol)][static_cast<std::size_t>(ARow)];
}

void TZebStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
  if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= FRowCount) return;
  std::string& Cell = FCells[static_cast<std::size_t>(ACol)][static_cast<std::size_t>(ARow)];
  if (Cell == Value) return;
  // The application's own value replaces the browser's: no longer charged.
  if (!FInternalSet && !FBrowserCells.empty()) {
    const std::uint64_t Key = CellKey(ACol, ARow);
    ReleaseBrowserCells([Key](std::uint64_t Other) { return Other == Key; });
  }
  Cell = Value;
  // While a full reload is pending (FUpdated), the single-cell update is skipped because loadData
  // will carry the value.
  if (SendingAllowed() && !FUpdated) SendCell(ACol, ARow);
}

void TZebStringGrid::SetColCount(int Value) {
  if (Value < 0 || Value == ColCount()) return;
  if (!FBrowserCells.empty())
    ReleaseBrowserCells([Value](std::uint64_t Key) { return static_cast<int>(Key >> 32) >= Value; });
  FCells.resize(static_cast<std::size_t>(Value), std::vector<std::string>(static_cast<std::size_t>(FRowCount)));
  FColWidths.resize(static_cast<std::size_t>(Value), FDefaultColWidth);
  // The fields and columns change, so both a column rebuild and a full data re-send are marked.
  if (FWebMode && !FIsLoading) FConfigChanged = FUpdated = true;
}

void TZebStringGrid::SetRowCount(int Value) {
  if (Value < 0 || Value == FRowCount) return;
  const int Old = FRowCount;
  if (!FBrowserCells.empty())
    ReleaseBrowserCells([Value](std::uint64_t Key) { return static_cast<int>(Key & 0xFFFFFFFFu) >= Value; });
  for (auto& Column : FCells) Column.resize(static_cast<std::size_t>(Value));
  FRowCount = Value;
  if (!SendingAllowed() || FUpdated) return;
  // Grown rows are added one at a time, and shrunk rows are removed from the highest index down so
  // that each index is still valid. For example, going from 5 rows to 3 removes row 4 and then row
  // 3.
  for (int R = Old; R < Value; ++R) AddStoreRow(R);
  for (int R = Old - 1; R >= Value; --R) JSCall("removeAt", {R}, FStore);
}

int TZebStringGrid::ColWidths(int Index) const {
  // An index outside the columns gives the default width.
  return Index >= 0 && Index < ColCount() ? FColWidths[static_cast<std::size_t>(Index)] : FDefaultColWidth;
}

void TZebStringGrid::SetDefaultColWidth(int Value) {
  if (Value == FDefaultColWidth) return;
  FDefaultColWidth = Value;
  std::fill(FColWidths.begin(), FColWidths.end(), Value);
  ColumnsChanged();
}

void TZebStringGrid::SetColWidths(int Index, int Value) {
  if (Index < 0 || Index >= ColCount() || FColWidths[static_cast<std::size_t>(Index)] == Value) return;
  FColWidths[static_cast<std::size_t>(Index)] = Value;
  ColumnsChanged();
}

void TZebStringGrid::SetFixedCols(int Value) {
  if (Value < 0 || Value == FFixedCols) return;
  FFixedCols = Value;
  if (FWebMode && !FIsLoading) {
    // The new count is assigned on the client control, and the columns are rebuilt because locking
    // and editors depend on FixedCols.
    JSAssign("fxCols", {Value}, GetJSControl());
    FConfigChanged = true;
  }
}

void TZebStringGrid::SetFixedRows(int Value) {
  if (Value < 0 || Value == FFixedRows) return;
  FFixedRows = Value;
  if (FWebMode && !FIsLoading) {
    JSAssign("fxRows", {Value}, GetJSControl());
    // Unlike FixedCols, this marks the whole data for re-sending rather than a column rebuild.
    FUpdated = true;
  }
}

void TZebStringGrid::SetOptions(TGridOptions Value) {
  if (Value == FOptions) return;
  // Only a change of goEditing marks a rebuild, because BuildColumns uses it for each column's
  // editor. The other options are read in LoadCompleted or through Editable and RowSelection.
  const bool EditingToggled = Value.Contains(goEditing) != FOptions.Contains(goEditing);
  FOptions = Value;
  if (EditingToggled && FWebMode && !FIsLoading) FConfigChanged = true;
}

void TZebStringGrid::SetShowColumnTitles(bool Value) {
  if (Value == FShowColumnTitles) return;
  FShowColumnTitles = Value;
  ColumnsChanged();
}

void TZebStringGrid::ColumnsChanged() {
  if (FWebMode && !FIsLoading) FConfigChanged = true;
}

void TZebStringGrid::Refresh() {
  if (FWebMode && !FIsLoading) FUpdated = true;
}

bool TZebStringGrid::CellClickable(int ACol, int ARow) const { return ACol >= FFixedCols && ARow >= FFixedRows; }

bool TZebStringGrid::ApplyCurrentCell(int64_t Row, int ACol, const std::string& Param, const std::string& Selection) {
  // Positions past the grid are rejected before the base class sees them.
  if (Row >= FRowCount || ACol >= ColCount()) return false;
  return TZebBasicGrid::ApplyCurrentCell(Row, ACol, Param, Selection);
}

// --- cells on the wire ---------------------------------------------------------------------------------------

bool TZebStringGrid::DrawCell(int ACol, int ARow, std::string& Value, std::string& Attrs) {
  Attrs.clear();
  // Attrs is cleared first, so it stays "" when there is no handler or customizing is off.
  if (!OnDrawCell || !FCustomizableCells) return false;
  // One attribute object is shared by every cell, so it is cleared before each call.
  FAttribs->Clear();
  const std::string Before = Value;
  // A handler that freed anything may have freed the grid: what it was
  // writing is given up.
  THandlerCall Call(this, "OnDrawCell");
  Call(OnDrawCell, this, ACol, ARow, Value, *FAttribs);
  if (Call.FreedAny()) throw EZebFreedByHandler();
  if (FAttribs->Modified()) {
    Attrs = FAttribs->AsString();
    return true;
  }
  // The cell counts as changed when attributes were set or when the handler altered the value.
  return Value != Before;
}

TZebStringGrid::TCellOut TZebStringGrid::CellOut(int ACol, int ARow) {
  TCellOut Out;
  std::string Value = Cells(ACol, ARow);
  Out.Changed = DrawCell(ACol, ARow, Value, Out.Attrs);
  Out.Value = Value;
  return Out;
}

std::string TZebStringGrid::RowArray(int ARow) {
  std::string Cells;
  bool Any = false, Extra = false;
  for (int C = 0; C < ColCount(); ++C) {
    const TCellOut Cell = CellOut(C, ARow);
    // Any decides between the full form and "[r]", and Extra becomes the row's x flag. For
    // example, row 3 with only blank cells and no attributes gives "[3]".
    Any = Any || !Blank(Cell.Value) || !Cell.Attrs.empty();
    Extra = Extra || Cell.Changed;
    Cells += "," + CellTextToJS(Cell.Value) + "," + Quoted(Cell.Attrs);
  }
  const std::string R = std::to_string(ARow);
  return Any ? "[" + R + "," + (Extra ? "1" : "0") + Cells + "]" : "[" + R + "]";
}

std::string TZebStringGrid::RowObject(int ARow) {
  std::string Cells;
  bool Extra = false;
  for (int C = 0; C < ColCount(); ++C) {
    const TCellOut Cell = CellOut(C, ARow);
    Extra = Extra || Cell.Changed;
    const std::string I = std::to_string(C);
    Cells += "," + Quoted(I) + ":" + CellTextToJS(Cell.Value) + "," + Quoted("_" + I) + ":" + Quoted(Cell.Attrs);
  }
  // Unlike RowArray, this always writes every column, because loadData replaces whole records.
  return "{id:" + std::to_string(ARow) + "," + Quoted("_x") + ":" + (Extra ? "1" : "0") + Cells + "}";
}

std::string TZebStringGrid::FieldsText() const {
  std::string Out = "[\"id\",\"_x\"";
  // For two columns this gives ["id","_x","0","_0","1","_1"].
  for (int C = 0; C < ColCount(); ++C) Out += "," + Quoted(std::to_string(C)) + "," + Quoted("_" + std::to_string(C));
  return Out + "]";
}

std::string TZebStringGrid::RowsArrayText() {
  std::string Out = "[";
  // With no rows this gives "[]".
  for (int R = 0; R < FRowCount; ++R) Out += (R ? "," : "") + RowArray(R);
  return Out + "]";
}

std::string TZebStringGrid::RowsObjectText() {
  std::string Out = "[";
  for (int R = 0; R < FRowCount; ++R) Out += (R ? "," : "") + RowObject(R);
  return Out + "]";
}

bool TZebStringGrid::RowBlank(int ARow) const {
  for (int C = 0; C < ColCount(); ++C)
    if (!Blank(Cells(C, ARow))) return false;
  return true;
}

void TZebStringGrid::SendCell(int ACol, int ARow) {
  const std::string Store = RemoveJSDelimeter(FStore->FJSName);
  const std::string R = Quoted(std::to_string(ARow));
  // A blank row without a handler is cleared as a whole, with an empty column and a null value,
  // instead of cell by cell.
  if (RowBlank(ARow) && !OnDrawCell) {
    FJSHelper.JSAdd("_srd_(" + Store + "," + R + ",\"\",null);");
    return;
  }
  std::string Value = Cells(ACol, ARow), Attrs;
  // The result is ignored here, because the drawn value and attributes are always sent.
  DrawCell(ACol, ARow, Value, Attrs);
  FJSHelper.JSAdd("_srd_(" + Store + "," + R + "," + Quoted(std::to_string(ACol)) + "," + CellTextToJS(Value) + "," +
                   Quoted(Attrs) + ");");
}

void TZebStringGrid::AddStoreRow(int ARow) {
  FJSHelper.JSAdd(RemoveJSDelimeter(FStore->FJSName) + ".add({id:" + Quoted(std::to_string(ARow)) + ",\"_x\":0});");
  for (int C = 0; C < ColCount(); ++C)
    if (!Blank(Cells(C, ARow)) || OnDrawCell) SendCell(C, ARow);
}

// --- loading and later changes ----------------------------------------------------------------------------

void TZebStringGrid::LoadCompleted() {
  TExtObject* Main = GetJSControl();
  if (Main) {
    // Options, fixed settings, fields and data all go in as config before the base class creates
    // the control. The fixed colour is sent only when it differs from clBtnFace.
    if (!FOptions.Contains(goColSizing)) JSConfig("enableColumnResize", {false}, Main);
    if (FLockFixedCols) JSConfig("enableLocking", {true}, Main);
    if (!FShowColumnTitles) JSConfig("hideHeaders", {true}, Main);
    JSConfig("fxCols", {FFixedCols}, Main);
    JSConfig("fxRows", {FFixedRows}, Main);
    if (FFixedColor != clBtnFace) JSConfig("fxColor", {zebColor2Web(FFixedColor)}, Main);
    if (!FOptions.Contains(goHorzLine)) JSConfig("rowLines", {false}, Main);
    if (!FOptions.Contains(goVertLine)) JSConfig("columnLines", {false}, Main);
    JSConfig("storeId", {RemoveJSDelimeter(FStore->FJSName) + "_id"}, FStore);
    JSConfigObject("viewConfig", {"markDirty", false}, Main);
    FJSHelper.JSConfigText("fields", FieldsText(), FStore);
    // Data goes in inline only when there is at least one row and one column.
    if (FRowCount > 0 && ColCount() > 0) FJSHelper.JSConfigText("data", RowsArrayText(), FStore);
  }
  TZebBasicGrid::LoadCompleted();
}

void TZebStringGrid::AfterLoadCompleted() {
  TZebBasicGrid::AfterLoadCompleted();
  // The columns go after the grid's creation, which the reconfigure needs.
  if (GetJSControl()) BuildColumns();
  // The load already carried the whole data and the columns, so changes made during loading cause
  // no second send.
  FUpdated = false;
  FConfigChanged = false;
}

void TZebStringGrid::NotifyAjax() {
  TZebBasicGrid::NotifyAjax();
  // Columns are rebuilt before any data reload, and each flag is cleared before its work.
  if (FConfigChanged) {
    FConfigChanged = false;
    BuildColumns();
  }
  if (FUpdated) {
    FUpdated = false;
    JSCall("loadData", {JSStatement(RowsObjectText())}, FStore);
  }
}

void TZebStringGrid::BuildColumns() {
  TZebJSGridColumns& List = JSColumns();
  // The client column list is built again from scratch for every column up to ColCount, using a
  // setting where one exists.
  List.Reset();
  const bool CustomFont = !Font().GetIsFontDefault();
  TZebCellAttribs ColumnAttribs(FWebMode, false);
  ColumnAttribs.SetDefaultColor(clWindow);
  for (int I = 0; I < ColCount(); ++I) {
    TExtObject* Col = List.Add();
    TZebGridColumn* Setting = FColumns->Find(I);
    JSConfig("width", {ColWidths(I)}, Col);
    JSConfig("dataIndex", {std::to_string(I)}, Col);
    if (FLockFixedCols && I < FFixedCols) JSConfig("locked", {true}, Col);
    if (FShowColumnTitles) {
      JSConfig("menuDisabled", {true}, Col);
      JSConfig("sortable", {false}, Col);
      const std::string Caption = Setting ? Trim(Setting->Title().Caption) : std::string();
      // An empty or all-space caption becomes "&nbsp;".
      JSConfig("text", {Caption.empty() ? std::string("&nbsp;") : Caption}, Col);
      if (Setting && Setting->Title().Alignment != taLeftJustify)
        JSConfig("align", {ZebAlignmentText(Setting->Title().Alignment)}, Col);
      // The title's own colour and font go to the title element.
      if (Setting) {
        TZebColumnTitle& Title = Setting->Title();
        std::string Style;
        if (Title.Color != clBtnFace) Style = "\"background-color\":" + StrToJS(zebColor2Web(Title.Color));
        if (!Title.Font().GetIsDefault())
          if (const std::string F = Title.Font().ToStyleString(true, true, false); !F.empty())
            Style += (Style.empty() ? "" : ",") + F;
        if (!Style.empty()) SetElProp(Col, {JSStatement("{" + Style + "}"), nullptr, 0, nullptr, false, "titleEl"});
      }
    }
    ColumnAttribs.Clear();
    ColumnAttribs.SetColor(Setting ? Setting->Color() : clWindow);
    if (CustomFont) ColumnAttribs.Font().Assign(Font());
    // The column's attributes are sent only when they differ from the empty "{}".
    if (const std::string Attr = ColumnAttribs.AsString(); Attr != "{}") JSConfig("attr", {Attr}, Col);
    // Only editable grids give a text editor, and only to columns that are not fixed.
    if (FOptions.Contains(goEditing) && I >= FFixedCols) {
      const std::string Style = CustomFont ? Font().ToStyleString(false, false, false) : std::string();
      FJSHelper.JSConfigText("editor", "{xtype:\"textfield\"" + (Style.empty() ? "" : ",fieldStyle:" + StrToJS(Style)) + "}",
                              Col);
    }
    // Every column shows its cells through the _rndcll_ renderer.
    FJSHelper.JSConfigText("renderer", "_rndcll_", Col);
  }
  List.Write();
  List.Reconfigure();
}

void TZebStringGrid::CellEdited(TZebStrings& Params) {
  const int R = Params.GetParam("R").AsInteger(-1);
  const int C = Params.GetParam("C").AsInteger(-1);
  // A missing R or C reads as -1 and fails the range check. Edits to fixed columns, or made while
  // editing is off, are ignored.
  if (C < 0 || C >= ColCount() || R < 0 || R >= FRowCount || !FOptions.Contains(goEditing) || C < FFixedCols) return;
  const std::string Value = Params.GetParam("V").AsString();
  // The browser's cells count against the session's client-data budget like
  // a field's value: a cell that would pass it is refused and keeps its value.
  const std::uint64_t Key = CellKey(C, R);
  const auto Charged = FBrowserCells.find(Key);
  const std::size_t Before = Charged == FBrowserCells.end() ? 0 : Charged->second;
  // Only the difference is charged. For example, a cell charged 10 bytes that now holds 4 gives a
  // charge of -6.
  ChargeClientData(static_cast<std::int64_t>(Value.size()) - static_cast<std::int64_t>(Before), Value.size());
  // The bytes are recorded only when an account exists, so that ReleaseBrowserCells later credits
  // what was charged.
  if (FClientData) FBrowserCells[Key] = Value.size();
  // The browser shows the value already: it is stored without an echo.
  FInternalSet = true;
  // With the flag set, SetCells does not release the charge just made and does not echo the value.
  // The flag is cleared on any exception before rethrowing, so later application writes are still
  // sent.
  try {
    SetCells(C, R, Value);
  } catch (...) {
    FInternalSet = false;
    throw;
  }
  FInternalSet = false;
  std::string Shown = Value, Attrs;
  // The drawn result goes back only when the handler changed the value or gave attributes.
  if (DrawCell(C, R, Shown, Attrs))
    FJSHelper.JSAdd("_srd_(" + RemoveJSDelimeter(FStore->FJSName) + "," + Quoted(std::to_string(R)) + "," +
                     Quoted(std::to_string(C)) + "," + CellTextToJS(Shown) + "," + Quoted(Attrs) + ");");
}

}  // namespace zeb
