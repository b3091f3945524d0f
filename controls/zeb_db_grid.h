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
//   Grid->WebOptions().Paged = true;            // pages of 25 rows
//   Grid->Columns().Add("name").Title().Caption = "Name";   // or no columns: every field
//
// or, in the form's description, DataSource = Source1 with the query and
// its connection as components beside it (see platform/sqlite_connection.h),
// Columns = < item ... end >, WebOptions.Paged = True and the events named by
// the form's methods.
//
// Rows by key: every row carries its record's key (zeb_db_grid_keys.h), and
// the current row, the selection, edits and action clicks come back with it.
// A row that is gone (deleted, or changed so that it left the data set) is
// never confused with the one that took its place: nothing is done and the
// user is told.
//
// Editing (dgEditing, not ReadOnly, a data set that can be modified): an
// edited cell is written to the record with its key, only while the field
// still holds the value the user saw (unless the column's ConcurrencyCheck
// is off). Numbers are read in the session's notation. A refused write (the
// value changed meanwhile, a number that does not read, a constraint of the
// database) changes nothing and says why in a message box; after every edit
// the page shown is read again, so that it shows what is stored.
//
// Row format of a data reply, with I the column id:
//   {"id":key,"I":value,"_I":"attributes",...[,"_x":1],"_r":record number}

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "components/zeb_cell_attribs.h"
#include "controls/zeb_basic_grid.h"
#include "controls/zeb_db_grid_columns.h"
#include "controls/zeb_db_grid_keys.h"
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

class TZebDBGridWebOptions : public TPersistent {
  ZEB_PUBLISHED_CLASS(TZebDBGridWebOptions)
 public:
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
  // limit is ignored when the grid is not paged. Throws on data set errors,
  // and EZebFreedByHandler when a handler run on the way (the data set's
  // AfterScroll, a cell's) freed the grid or the data set, or anything while
  // a row was made.
  std::string DataReply(int Start, int Limit);
  static const char* const kEmptyReply;
  // Applies a sort text of the browser ([{"property":"3","direction":"asc"}]);
  // raises EZebFreedByHandler when OnColumnSort freed the grid.
  void ApplySort(const std::string& SortText);
  // The page start of a row number (1-based) with the current paging.
  int PageStartOf(int RecNo) const;
  // The load the next response asks the store for, when one is pending.
  bool LoadPending() const { return FPending.Active; }
  // The last data request's start row and record count.
  int ShownStart() const { return FShownStart; }
  // The rows the browser last reported selected, by key.
  const std::vector<TBookmark>& SelectedKeys() const { return FSelectedKeys; }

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
  // A value typed into a cell, or why it cannot be stored.
  using TTypedValue = std::variant<TDataValue, std::string>;
  // How a cell's value goes out: a JavaScript number or boolean (Value is
  // its literal), or a text.
  struct TCellOut {
    enum TKind { Text, Number, Boolean } Kind = Text;
    std::string Value;
  };
  static constexpr const char* kRowGone = "the row no longer exists or no longer belongs to this list.";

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
  // The page the user sees, read again (after an edit or a refusal).
  void ReloadShownPage();
  void IssuePendingLoad();
  void BuildColumns();
  void ConfigColumn(TZebDBGridColumn& Column, TExtObject* Col);
  void RebuildDefaultColumns();
  bool ColumnEditable(TZebDBGridColumn& Column);
  int RowLimit() const;
  // Data requests.
  void HandleDataRequest(TZebStrings& Params);
  std::string RowText(const std::vector<TZebDBGridColumn*>& Columns);
  TCellOut CellOut(TZebDBGridColumn& Column);
  std::string CellValue(TZebDBGridColumn& Column);
  std::string MetaData(const std::vector<TZebDBGridColumn*>& Columns) const;
  // Editing and action buttons.
  static TTypedValue ValueFromBrowser(const TZebParam& Param, const TField& Field);
  bool SeenIsStored(TZebDBGridColumn& Column, const TZebParam& Seen);
  void WriteCell(const TBookmark& Key, TZebDBGridColumn& Column, const TZebParam& Value, const TZebParam& Seen);
  static std::string ChangedMeanwhile(const TField& Field);
  void ShowRefusal(const std::string& Message);
  void H_JSOnStoreLoad(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnColumnMove(TExtObject*, const std::string&, TZebStrings& Params);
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
  std::vector<TBookmark> FSelectedKeys;
};

}  // namespace zeb
