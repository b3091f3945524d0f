#pragma once
// TZebDBGrid: the records of a data set (platform/data_set.h) in a grid. The
// browser's store fetches its rows with data requests to the grid ("data"
// events): a page of PageSize records from a start row, or every record when
// the grid is not paged. The server follows the data set (opening, closing,
// scrolling to another page, changed records) and tells the store to load
// again; the browser's current cell moves the data set's cursor.
//
// Binding a grid to an SQLite query:
//
//   TSQLiteDatabase Db("people.db");
//   TSQLiteQuery Query(&Db);
//   Query.SetSQL("SELECT id, name, born FROM people WHERE city = :city");
//   Query.SetParam(":city", "Bern");          // values are bound, never pasted
//   Query.Open();
//   TDataSource Source(&Query);
//   auto* Grid = new TZebDBGrid(Form);
//   Grid->SetParent(Form);
//   Grid->SetDataSource(&Source);
//   Grid->WebOptions().Paged = true;            // LIMIT/OFFSET pages of 25 rows
//   Grid->Columns().Add("name").Title().Caption = "Name";   // or no columns: every field
//
// Editing (dgEditing, not ReadOnly, a data set that can be modified): an
// edited cell is written to its record (Edit, field value, Post); a refused
// write is cancelled, the record stays as it was, the cell keeps the typed
// value in the browser and is marked, and the database's message is shown.
//
// Row format of a data reply, with I the column id:
//   {"id":n,"I":value,"_I":"attributes",...[,"_x":1],"_r":record number}

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/zeb_cell_attribs.h"
#include "controls/zeb_basic_grid.h"
#include "controls/zeb_db_grid_columns.h"
#include "platform/data_source.h"

namespace zeb {

enum TZebDBGridOption {
  dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColumnMove, dgColLines, dgRowLines, dgRowSelect, dgCheckSelect,
  dgCheckSelectCheckOnly, dgAlwaysShowSelection, dgConfirmDelete, dgMultiSelect, dgTitleClick, dgFilterClearButton,
  dgTabs, dgCancelOnExit, dgAutoRefreshRow, dgDontShowSelected, dgRowNumbers, dgPersistentSelection,
  dgDontReloadAfterEdit
};
ZEB_ENUM_NAMES(TZebDBGridOption, "dgEditing", "dgTitles", "dgIndicator", "dgColumnResize", "dgColumnMove",
               "dgColLines", "dgRowLines", "dgRowSelect", "dgCheckSelect", "dgCheckSelectCheckOnly",
               "dgAlwaysShowSelection", "dgConfirmDelete", "dgMultiSelect", "dgTitleClick", "dgFilterClearButton",
               "dgTabs", "dgCancelOnExit", "dgAutoRefreshRow", "dgDontShowSelected", "dgRowNumbers",
               "dgPersistentSelection", "dgDontReloadAfterEdit")
using TZebDBGridOptions = TSet<TZebDBGridOption>;

struct TZebDBGridWebOptions {
  bool Paged = false;
  int PageSize = 25;
  bool CustomizableCells = true;
  bool KeyNavigation = true;
  bool FetchAll = false;
  std::string DefaultFloatFormat;
  bool RetainCursorOnSort = false;
};

// The mask shown while the store loads.
struct TZebGridLoadMask {
  bool Enabled = true;
  TColor Color = clWhite;
  std::string Message = "Loading data...";
};

using TZebDrawColumnCellEvent = void(TObject* Sender, int ACol, TZebCellAttribs& Attribs, TZebDBGridColumn& Column,
                                     int ARow);
using TZebColumnActionClickEvent = void(TZebDBGridColumn& Column, int ButtonId);
// A header click asked for this order; without a handler the grid sorts the
// data set itself when it can.
using TZebColumnSortEvent = void(TZebDBGridColumn& Column, bool Ascending);

class TZebDBGrid : public TZebBasicGrid {
  ZEB_PUBLISHED_CLASS(TZebDBGrid)
 public:
  explicit TZebDBGrid(TComponent* AOwner);
  ~TZebDBGrid() override;

  TDataSource* DataSource() const { return FLink.DataSource(); }
  void SetDataSource(TDataSource* Value);
  TDataSet* DataSet() const;
  TZebDBGridColumns& Columns() { return *FColumns; }
  // The columns shown: Columns, or one per visible field when it is empty.
  TZebDBGridColumns& ShownColumns();
  TZebDBGridOptions Options() const { return FOptions; }
  void SetOptions(TZebDBGridOptions Value);
  TZebDBGridWebOptions& WebOptions() { return FWebOptions; }
  TZebGridLoadMask& LoadMask() { return FLoadMask; }
  TZebFont& TitleFont() { return *FTitleFont; }
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int Value) { FRowHeight = Value; }
  bool RowEditor() const { return FRowEditor; }
  void SetRowEditor(bool Value) { FRowEditor = Value; }
  bool EnableLocking() const { return FEnableLocking; }
  void SetEnableLocking(bool Value) { FEnableLocking = Value; }
  bool MultiColumnSort() const { return FMultiColumnSort; }
  void SetMultiColumnSort(bool Value) { FMultiColumnSort = Value; }
  bool NumericEditorHideTrigger() const { return FNumericEditorHideTrigger; }
  void SetNumericEditorHideTrigger(bool Value) { FNumericEditorHideTrigger = Value; }
  int NumericEditorPrecision() const { return FNumericEditorPrecision; }
  void SetNumericEditorPrecision(int Value) { FNumericEditorPrecision = Value; }
  // Re-reads the data set and shows its rows again from the current row's page.
  void Refresh() override;

  std::function<TZebDrawColumnCellEvent> OnDrawColumnCell;
  std::function<TZebColumnActionClickEvent> OnColumnActionClick;
  std::function<TZebColumnSortEvent> OnColumnSort;

  // --- data requests ---------------------------------------------------------------------------------------
  // The reply to a data request for Limit rows from Start (0-based); the
  // limit is ignored when the grid is not paged. Throws on data set errors.
  std::string DataReply(int Start, int Limit);
  static const char* const kEmptyReply;
  // Applies a sort text of the browser ([{"property":"3","direction":"asc"}]).
  void ApplySort(const std::string& SortText);
  // The page start of a row number (1-based) with the current paging.
  int PageStartOf(int RecNo) const;
  // The load the next response asks the store for, when one is pending.
  bool LoadPending() const { return FPending.Active; }
  // The last data request's start row and record count.
  int ShownStart() const { return FShownStart; }

 protected:
  std::string StoreClassName() const override { return "Ext.data.Store"; }
  void ConfigStore() override;
  void LoadCompleted() override;
  void AfterLoadCompleted() override;
  void AfterNotifyAjax() override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;
  bool Editable() const override;
  bool UseRowEditor() const override { return FRowEditor; }
  bool RowSelection() const override;
  bool MultiSelection() const override { return FOptions.Contains(dgMultiSelect); }
  bool CheckSelection() const override { return FOptions.Contains(dgCheckSelect); }
  bool CheckOnly() const override { return FOptions.Contains(dgCheckSelectCheckOnly); }
  bool KeyNavigation() const override { return FWebOptions.KeyNavigation; }
  int FirstDataColumn() const override;
  bool ApplyCurrentCell(int64_t Row, int ACol, const std::string& Param, const std::string& Selection) override;
  void CellEdited(TZebStrings& Params) override;

 private:
  class TGridLink : public TDataLink {
   public:
    explicit TGridLink(TZebDBGrid* Grid) : FGrid(Grid) {}

   protected:
    void ActiveChanged() override { FGrid->DataActiveChanged(); }
    void LayoutChanged() override { FGrid->DataActiveChanged(); }
    void DataSetChanged() override { FGrid->DataChanged(); }
    void DataSetScrolled(int) override { FGrid->DataScrolled(); }
    void RecordChanged(TField*) override { FGrid->DataChanged(); }

   private:
    TZebDBGrid* FGrid;
  };
  struct TPendingLoad {
    bool Active = false;
    int Start = 0;
    int Count = 0;
    int Options = 0;
  };

  // Data set notices (ignored while the grid itself moves the cursor).
  void DataActiveChanged();
  void DataChanged();
  void DataScrolled();
  bool Following() const { return FQuiet > 0 || !FWebMode; }
  // Brings the browser up to date: columns, then a store load.
  void SyncBrowser();
  void RequestLoad(int Options);
  void IssuePendingLoad();
  void BuildColumns();
  void ConfigColumn(TZebDBGridColumn& Column, TExtObject* Col);
  void RebuildDefaultColumns();
  bool ColumnEditable(TZebDBGridColumn& Column);
  int RowLimit() const;
  // Data requests.
  void HandleDataRequest(TZebStrings& Params);
  std::string RowText(int Id, const std::vector<TZebDBGridColumn*>& Columns);
  std::string CellValue(TZebDBGridColumn& Column);
  std::string MetaData(const std::vector<TZebDBGridColumn*>& Columns) const;
  // Editing and action buttons.
  void WriteCell(int RecNo, TZebDBGridColumn& Column, const TZebParam& Value);
  void SendRow(int RecNo);
  void H_JSOnStoreLoad(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnActionClick(TExtObject*, const std::string&, TZebStrings& Params);

  TGridLink FLink{this};
  std::unique_ptr<TZebDBGridColumns> FColumns, FDefaultColumns;
  TZebDBGridOptions FOptions;
  TZebDBGridWebOptions FWebOptions;
  TZebGridLoadMask FLoadMask;
  std::unique_ptr<TZebFont> FTitleFont;
  std::unique_ptr<TZebCellAttribs> FAttribs;
  int FRowHeight = 0;
  bool FRowEditor = false, FEnableLocking = false, FMultiColumnSort = false, FNumericEditorHideTrigger = true;
  int FNumericEditorPrecision = 10;
  TExtObject* FPagingBar = nullptr;
  TPendingLoad FPending;
  bool FColumnsChanged = true, FDataChanged = false, FDirty = false, FDefaultColumnsStale = true;
  int FQuiet = 0;
  int FShownStart = 0;
  std::string FLastSort;
};

}  // namespace zeb
