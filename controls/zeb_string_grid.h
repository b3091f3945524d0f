#pragma once
// TZebStringGrid: a grid of strings held on the server, sent whole when it is
// shown and cell by cell afterwards.
//
//   auto* G = new TZebStringGrid(Form);
//   G->SetParent(Form);
//   G->SetColCount(3);
//   G->SetRowCount(10);
//   G->SetCells(1, 2, "text");
//   G->OnDrawCell = [](TObject*, int Col, int Row, std::string& Value, TZebCellAttribs& A) {
//     if (Col == 2) A.SetColor(clRed);
//   };
//
// Wire format. The store's fields are "id", "_x", then "0", "_0", "1", "_1"...
// (a cell's value and its attribute text). A row is [r, x, V0, A0, V1, A1, ...]
// where x is 1 when a cell of the row has attributes or a value changed by
// the draw handler; a row of blank cells without attributes is [r] alone.
// Later changes go out as _srd_(store, "r", "c", value, "attributes"), rows
// added with store.add({...}) and removed with store.removeAt(r); a full
// reload as loadData([{id:r,"_x":x,"0":V0,"_0":A0,...}, ...]).

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/zeb_cell_attribs.h"
#include "controls/zeb_basic_grid.h"

namespace zeb {

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected, goRowSizing,
  goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking
};
ZEB_ENUM_NAMES(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
               "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing", "goTabs",
               "goRowSelect", "goAlwaysShowEditor", "goThumbTracking")
using TGridOptions = TSet<TGridOption>;

// OnDrawCell: may change the value sent and fill the cell's attributes.
using TZebDrawCellEvent = void(TObject* Sender, int ACol, int ARow, std::string& Value, TZebCellAttribs& Attribs);

class TZebStringGrid;

class TZebColumnTitle {
 public:
  explicit TZebColumnTitle(bool WebMode) : FFont(WebMode) {}
  TAlignment Alignment = taLeftJustify;
  std::string Caption;
  TColor Color = clBtnFace;
  TZebFont& Font() { return FFont; }

 private:
  TZebFont FFont;
};

class TZebGridColumn {
 public:
  TZebGridColumn(TZebStringGrid* Grid, bool WebMode) : FGrid(Grid), FTitle(WebMode) {}
  TZebColumnTitle& Title() { return FTitle; }
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Title changes are sent with the next column rebuild.
  void Changed();

 private:
  TZebStringGrid* FGrid;
  TZebColumnTitle FTitle;
  int FWidth = 64;
  TColor FColor = clWindow;
};

// The column settings by column index (not every column needs one).
class TZebGridColumns {
 public:
  explicit TZebGridColumns(TZebStringGrid* Grid) : FGrid(Grid) {}
  TZebGridColumn& Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TZebGridColumn& Items(int Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
  TZebGridColumn* Find(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[static_cast<std::size_t>(Index)].get() : nullptr;
  }
  int IndexOf(const TZebGridColumn* Column) const;
  void Clear();

 private:
  TZebStringGrid* FGrid;
  std::vector<std::unique_ptr<TZebGridColumn>> FItems;
};

class TZebStringGrid : public TZebBasicGrid {
  ZEB_PUBLISHED_CLASS(TZebStringGrid)
 public:
  explicit TZebStringGrid(TComponent* AOwner);
  ~TZebStringGrid() override;

  // --- cells --------------------------------------------------------------------------------------------------
  // "" outside the grid.
  std::string Cells(int ACol, int ARow) const;
  // Ignored outside the grid and when unchanged.
  void SetCells(int ACol, int ARow, const std::string& Value);
  int ColCount() const { return static_cast<int>(FCells.size()); }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);

  // --- properties ---------------------------------------------------------------------------------------------
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value) { FFixedColor = Value; }
  int DefaultColWidth() const { return FDefaultColWidth; }
  // As on the desktop, every column takes the new default width.
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value) { FDefaultRowHeight = Value; }
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  bool CustomizableCells() const { return FCustomizableCells; }
  void SetCustomizableCells(bool Value) { FCustomizableCells = Value; }
  bool LockFixedCols() const { return FLockFixedCols; }
  void SetLockFixedCols(bool Value) { FLockFixedCols = Value; }
  bool ShowColumnTitles() const { return FShowColumnTitles; }
  void SetShowColumnTitles(bool Value);
  TZebGridColumns& Columns() { return *FColumns; }

  std::function<TZebDrawCellEvent> OnDrawCell;

  // --- wire forms (also what the browser gets) ------------------------------------------------------------------
  // ["id","_x","0","_0",...]
  std::string FieldsText() const;
  // Every row in array form ("[...]", "[]" when there are none).
  std::string RowsArrayText();
  // Every row in object form, for loadData.
  std::string RowsObjectText();
  // The whole data is sent again with the next response.
  void Refresh() override;
  // The column settings changed: the columns are built again with the next response.
  void ColumnsChanged();

 protected:
  std::string StoreClassName() const override { return "Ext.data.JsonStore"; }
  void LoadCompleted() override;
  void AfterLoadCompleted() override;
  void NotifyAjax() override;
  bool Editable() const override { return FOptions.Contains(goEditing); }
  bool RowSelection() const override { return FOptions.Contains(goRowSelect); }
  bool CellClickable(int ACol, int ARow) const override;
  bool ApplyCurrentCell(int64_t Row, int ACol, const std::string& Param, const std::string& Selection) override;
  void CellEdited(TZebStrings& Params) override;

 private:
  struct TCellOut {
    std::string Value;   // JavaScript text
    std::string Attrs;   // attribute text, "" without
    bool Changed = false;
  };
  // The draw-cell step; returns true when it changed something.
  bool DrawCell(int ACol, int ARow, std::string& Value, std::string& Attrs);
  TCellOut CellOut(int ACol, int ARow);
  bool RowBlank(int ARow) const;
  std::string RowArray(int ARow);
  std::string RowObject(int ARow);
  // _srd_ of one cell (or of a blank row).
  void SendCell(int ACol, int ARow);
  void AddStoreRow(int ARow);
  void BuildColumns();
  bool SendingAllowed() const;

  std::vector<std::vector<std::string>> FCells;  // per column, one string per row
  // Cells whose value came from the browser, by (column << 32 | row), with
  // the bytes charged for them to the session's client-data account.
  std::unordered_map<std::uint64_t, std::size_t> FBrowserCells;
  // Credits the charge of the browser's cells for which Gone is true.
  template <class F>
  void ReleaseBrowserCells(F Gone);
  std::vector<int> FColWidths;
  int FRowCount = 5;
  int FFixedCols = 1, FFixedRows = 1;
  TColor FFixedColor = clBtnFace;
  int FDefaultColWidth = 64, FDefaultRowHeight = 24;
  TGridOptions FOptions;
  bool FCustomizableCells = true;
  bool FLockFixedCols = false;
  bool FShowColumnTitles = false;
  std::unique_ptr<TZebGridColumns> FColumns;
  std::unique_ptr<TZebCellAttribs> FAttribs;
  // Whole data to re-send; columns to rebuild; the browser's own edit is being applied.
  bool FUpdated = false, FConfigChanged = false, FInternalSet = false;
};

}  // namespace zeb
