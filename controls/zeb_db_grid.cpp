// TZebDBGrid: construction, configuration, columns, and following the data
// set (store loads).

#include "controls/zeb_db_grid.h"

#include "controls/zeb_image_list.h"

#include <algorithm>
#include <climits>

#include "components/zeb_browser_values.h"
#include "components/zeb_js_utils.h"
#include "components/zeb_web_color.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "server/server_module.h"

namespace zeb {

const TPublishedClass& TZebDBGridWebOptions::StaticPublished() {
  using C = TZebDBGridWebOptions;
  static const TPublishedClass Table = TPublishedBuilder<C>(TPersistent::StaticPublished())
                                           .Bool("Paged", &C::Paged)
                                           .Int("PageSize", &C::PageSize, 1, 100000)
                                           .Bool("CustomizableCells", &C::CustomizableCells)
                                           .Bool("KeyNavigation", &C::KeyNavigation)
                                           .Bool("FetchAll", &C::FetchAll)
                                           .Str("DefaultFloatFormat", &C::DefaultFloatFormat)
                                           .Bool("RetainCursorOnSort", &C::RetainCursorOnSort)
                                           .Build();
  return Table;
}

// The grid's table extends TZebBasicGrid's. Properties with a setter (DataSource, Options) go
// through it when loaded, so their change flags are raised. Columns is reached through a lambda
// because the grid holds it behind a unique_ptr.
const TPublishedClass& TZebDBGrid::StaticPublished() {
  using C = TZebDBGrid;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebBasicGrid::StaticPublished())
          .Component("DataSource", &C::DataSource, &C::SetDataSource)
          .Collection("Columns", [](C& Self) -> TZebDBGridColumns& { return Self.Columns(); })
          .Group("WebOptions", &C::WebOptions)
          .Event("OnDrawColumnCell", &C::OnDrawColumnCell)
          .Event("OnColumnActionClick", &C::OnColumnActionClick)
          .Set("Options", &C::Options, &C::SetOptions)
          .Int("RowHeight", &C::RowHeight, &C::SetRowHeight)
          .Bool("RowEditor", &C::RowEditor, &C::SetRowEditor)
          .Bool("EnableLocking", &C::EnableLocking, &C::SetEnableLocking)
          .Bool("MultiColumnSort", &C::MultiColumnSort, &C::SetMultiColumnSort)
          .Bool("NumericEditorHideTrigger", &C::NumericEditorHideTrigger, &C::SetNumericEditorHideTrigger)
          .Int("NumericEditorPrecision", &C::NumericEditorPrecision, &C::SetNumericEditorPrecision)
          .Build();
  return Table;
}

// TZebDBGrid's constructor. Both column collections share FieldOf, so a column resolves its field
// only while the data set is open and gets null otherwise.
TZebDBGrid::TZebDBGrid(TComponent* AOwner)
    : TZebBasicGrid(AOwner),
      FTitleFont(std::make_unique<TZebFont>(FWebMode)),
      FAttribs(std::make_unique<TZebCellAttribs>(FWebMode, true)) {
  FWidth = 320;
  FHeight = 160;
  FOptions = {dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgConfirmDelete,
              dgAutoRefreshRow};
  auto FieldOf = [this](const std::string& Name) -> TField* {
    TDataSet* DS = DataSet();
    return DS && DS->Active() ? DS->FindField(Name) : nullptr;
  };
  FColumns = std::make_unique<TZebDBGridColumns>(
      FieldOf,
      [this] {
        // An edit to the user's columns marks both columns and data for the next SyncBrowser.
        // During loading the flags stay as they are, and LoadCompleted queues the first load.
        if (FWebMode && !FIsLoading) FColumnsChanged = FDataChanged = true;
      },
      FWebMode);
  // The default columns get no change callback: RebuildDefaultColumns fills them from the data
  // set, and that should not raise the flags.
  FDefaultColumns = std::make_unique<TZebDBGridColumns>(FieldOf, nullptr, FWebMode);
}

TZebDBGrid::~TZebDBGrid() = default;

TDataSet* TZebDBGrid::DataSet() const { return FLink.DataSet(); }

// Setting the same source returns at once, with no reload. A new one goes through
// DataActiveChanged, which does nothing while Following() is true (outside web mode or while
// FQuiet is raised).
void TZebDBGrid::SetDataSource(TDataSource* Value) {
  if (Value == FLink.DataSource()) return;
  FLink.SetDataSource(Value);
  DataActiveChanged();
}

// Options decide column layout and editability (row numbers, check column, editors), so a change
// rebuilds the columns at the next SyncBrowser.
void TZebDBGrid::SetOptions(TZebDBGridOptions Value) {
  if (Value == FOptions) return;
  FOptions = Value;
  if (FWebMode && !FIsLoading) FColumnsChanged = true;
}

// Columns the user defined always win. The default set is rebuilt only when stale and actually
// asked for.
TZebDBGridColumns& TZebDBGrid::ShownColumns() {
  if (FColumns->Count() > 0) return *FColumns;
  if (FDefaultColumnsStale) RebuildDefaultColumns();
  return *FDefaultColumns;
}

void TZebDBGrid::RebuildDefaultColumns() {
  FDefaultColumnsStale = false;
  TDataSet* DS = DataSet();
  std::vector<std::string> Names;
  // A closed or missing data set leaves Names empty, which clears the default columns.
  if (DS && DS->Active())
    for (int I = 0; I < DS->FieldCount(); ++I)
      if (DS->Fields(I).Visible()) Names.push_back(DS->Fields(I).FieldName());
  // The same fields again (a reopened data set): the columns keep their ids.
  bool Same = static_cast<int>(Names.size()) == FDefaultColumns->Count();
  // Names are compared in order and without regard to case. Fields "id","name" against existing
  // columns "ID","Name" count as the same, so nothing is rebuilt and the browser's dataIndex
  // values stay valid.
  for (int I = 0; Same && I < FDefaultColumns->Count(); ++I)
    Same = SameText(FDefaultColumns->Items(I).FieldName(), Names[static_cast<std::size_t>(I)]);
  if (Same) return;
  FDefaultColumns->Clear();
  for (const std::string& Name : Names) FDefaultColumns->Add(Name);
}

bool TZebDBGrid::Editable() const { return FOptions.Contains(dgEditing) && !GetReadOnly(); }

bool TZebDBGrid::RowSelection() const {
  return FOptions.Contains(dgRowSelect) || FOptions.Contains(dgCheckSelect) || FOptions.Contains(dgMultiSelect);
}

// Counts browser columns placed before the first data column. With dgRowNumbers and dgCheckSelect
// both set this gives 2.
int TZebDBGrid::FirstDataColumn() const {
  return (FOptions.Contains(dgRowNumbers) ? 1 : 0) + (FOptions.Contains(dgCheckSelect) ? 1 : 0);
}

// 0 means unpaged (load every record). A PageSize below 1 is treated as 1.
int TZebDBGrid::RowLimit() const { return FWebOptions.Paged ? std::max(FWebOptions.PageSize, 1) : 0; }

int TZebDBGrid::PageStartOf(int RecNo) const {
  if (!FWebOptions.Paged) return 0;
  const int Size = std::max(FWebOptions.PageSize, 1);
  // RecNo 30 with PageSize 25 gives (29 / 25) * 25 = 25. RecNo 0 or a negative number counts as
  // row 1 and gives 0.
  return (std::max(RecNo, 1) - 1) / Size * Size;
}

void TZebDBGrid::Refresh() {
  TDataSet* DS = DataSet();
  // The data set is refreshed only when open and not in edit state. The browser reload is flagged
  // in every case.
  if (DS && DS->Active() && !DS->Editing()) {
    // The data set's handlers may free the grid (its form, say).
    TLifeWatch Self(this);
    DS->Refresh();
    // The grid was freed by a handler, so no member may be touched.
    if (!Self.Alive()) return;
  }
  if (FWebMode && !FIsLoading) FDataChanged = true;
}

// --- creation and loading --------------------------------------------------------------------------------

void TZebDBGrid::ConfigStore() {
  TExtObject* Main = GetJSControl();
  const TZebGUIServerModule* Server = ZebServerInstance();
  // Without a server instance the store's request timeout falls back to 15000.
  const int Timeout = Server ? Server->AjaxTimeout : 15000;
  FJSObjectList.SetJSClasses("pagingBar", "Ext.toolbar.Paging");
  FJSHelper.JSConfigText("fields", "[]", FStore);
  // The proxy posts to the grid's data event URL, so every store load arrives in JSEventHandler as
  // a "data" event.
  FJSHelper.JSConfigText("proxy",
                          "{type:\"ajax\",url:" + GetDataEventUrl(Main) +
                              ",reader:{type:\"json\",responseType:\"\"},timeout:" + std::to_string(Timeout) + "}",
                          FStore);
  JSConfig("storeId", {RemoveJSDelimeter(FStore->FJSName) + "_id"}, FStore);
  // remoteSort makes the browser send its sort to the server instead of sorting loaded rows
  // itself.
  JSConfig("remoteSort", {true}, FStore);
  JSAssign("dbgrid", {true}, FStore);
  const auto Loaded = TZebEventHandler::Of(this, &TZebDBGrid::H_JSOnStoreLoad);
  // A load and a prefetch both end in H_JSOnStoreLoad, which clears FDirty.
  JSAddEvent("load", {"this", "%0.nm"}, FStore, Loaded);
  JSAddEvent("prefetch", {"this", "%0.nm"}, FStore, Loaded);
  // Before a reconfigure the header's height cap is lifted. Afterwards it is pinned to the
  // header's height when that is over 20.
  JSAddListener("beforereconfigure", JSFunction("g", "var ct=g.headerCt;if(ct){ct.setMaxHeight(10000)};"), Main);
  JSAddListener("reconfigure",
                JSFunction("g", "var ct=g.headerCt;if(ct.getEl()){var h=ct.getHeight();if(h>20){ct.setMaxHeight(h)}};"),
                Main);
  JSConfig("bodyBorder", {true}, Main);
  JSConfig("border", {true}, Main);
  // The client-side prefix drops moves of columns without a dataIndex, such as the row numberer
  // made in BuildColumns. Only data columns are reported.
  FJSHelper.JSAddEvent("columnmove", {"oldDataIndex", "%1.dataIndex", "oldIndex", "%2", "newIndex", "%3"}, nullptr, Main,
                        TZebEventHandler::Of(this, &TZebDBGrid::H_JSOnColumnMove), "if(!P1.dataIndex)return;");
}

void TZebDBGrid::LoadCompleted() {
  TZebBasicGrid::LoadCompleted();
  TExtObject* Main = GetJSControl();
  // Without a JS control nothing is configured, not even the first load request.
  if (!Main) return;
  JSConfigObject("viewConfig", {"preserveScrollOnRefresh", true, "markDirty", false, "loadMask", false}, Main);
  // Each missing option turns off a behaviour the browser grid has by default.
  if (!FOptions.Contains(dgRowLines)) JSConfig("rowLines", {false}, Main);
  if (!FOptions.Contains(dgColLines)) JSConfig("columnLines", {false}, Main);
  if (!FOptions.Contains(dgTitles)) JSConfig("hideHeaders", {true}, Main);
  if (!FOptions.Contains(dgColumnResize)) JSConfig("enableColumnResize", {false}, Main);
  if (!FOptions.Contains(dgColumnMove)) JSConfig("enableColumnMove", {false}, Main);
  if (FLoadMask.Enabled)
    FJSHelper.JSConfigText("loadDataMask",
                            "{ldMask:true,maskMsg:" + StrToJS(FLoadMask.Message) +
                                ",maskUseMsg:true,maskAttribs:{color:" + StrToJS(zebColor2Web(FLoadMask.Color)) + "}}",
                            Main);
  if (FWebOptions.Paged) {
    JSConfig("pageSize", {RowLimit()}, FStore);
    FPagingBar = FJSObjectList.JSCreateObject("pagingBar");
    // The paging bar is relocated under the grid's object and bound to the same store as its
    // bottom bar.
    if (TExtThread* Session = CurrentSessionThread()) Session->RelocateObject(FPagingBar, Main);
    JSConfig("store", {FStore}, FPagingBar);
    JSConfig("focusDisabled", {true}, FPagingBar);
    JSConfig("bbar", {FPagingBar}, Main);
  }
  if (FMultiColumnSort) JSConfig("multiColumnSort", {true}, Main);
  bool Locked = FEnableLocking;
  // Locking is enabled when the grid asks for it or any user column is locked. Default columns are
  // never checked.
  for (int I = 0; I < FColumns->Count(); ++I) Locked = Locked || FColumns->Items(I).Locked;
  if (Locked) JSConfig("enableLocking", {true}, Main);
  if (GetReadOnly()) JSConfig("rdonly", {true}, Main);
  // The first display loads the page of the current row.
  RequestLoad(0);
}

void TZebDBGrid::AfterLoadCompleted() {
  TZebBasicGrid::AfterLoadCompleted();
  // Syncing here and after every Ajax notice sends flags raised during a handler in the same
  // response.
  SyncBrowser();
}

void TZebDBGrid::AfterNotifyAjax() {
  TZebBasicGrid::AfterNotifyAjax();
  SyncBrowser();
}

void TZebDBGrid::JSEventHandler(const std::string& EventName, TZebStrings& Params) {
  // Only "data" events are answered here. Other names are ignored.
  if (SameText(EventName, "data")) HandleDataRequest(Params);
}

// FDirty is true from IssuePendingLoad until the store reports that a load or prefetch finished.
void TZebDBGrid::H_JSOnStoreLoad(TExtObject*, const std::string&, TZebStrings&) { FDirty = false; }

// The user dragged a column to another place: the columns take that order,
// so that a later rebuild shows them as the user left them. Columns under
// group headers move within their group only, which the flat index does
// not describe: their order stays.
void TZebDBGrid::H_JSOnColumnMove(TExtObject*, const std::string&, TZebStrings& Params) {
  if (!FOptions.Contains(dgColumnMove)) return;
  TZebDBGridColumns& Columns = ShownColumns();
  int Id = -1, To = -1;
  // A missing or negative index ends the move without a change.
  if (!ZebParamInt(Params, "oldDataIndex", 0, INT_MAX, Id) || !ZebParamInt(Params, "newIndex", 0, INT_MAX, To)) return;
  for (int I = 0; I < Columns.Count(); ++I)
    if (!Columns.Items(I).GroupHeader.empty()) return;
  // oldDataIndex is the column id, because ConfigColumn sets dataIndex to ColID.
  TZebDBGridColumn* Column = Columns.FindById(Id);
  // newIndex counts the leading row number and check columns. With row numbers on, a drop at 3
  // becomes data position 2.
  To -= FirstDataColumn();
  if (!Column || To < 0 || To >= Columns.Count()) return;
  Columns.Move(Column->Index(), To);
}

// --- following the data set -----------------------------------------------------------------------------

void TZebDBGrid::DataActiveChanged() {
  // Also reached for layout changes through TGridLink.
  if (Following()) return;
  FDefaultColumnsStale = true;
  // The default columns always go stale. The browser's columns are rebuilt only when the default
  // columns are the ones shown.
  if (FColumns->Count() == 0 && !FIsLoading) FColumnsChanged = true;
  if (!FIsLoading) FDataChanged = true;
}

void TZebDBGrid::DataChanged() {
  if (!Following() && !FIsLoading) FDataChanged = true;
}

void TZebDBGrid::DataScrolled() {
  if (Following() || FIsLoading) return;
  TDataSet* DS = DataSet();
  // Another page: the store loads it; on the same page the browser keeps its rows.
  if (DS && FWebOptions.Paged && PageStartOf(DS->RecNo()) != FShownStart) {
    FDataChanged = true;
    // This queued load wins: the later RequestLoad(0) from SyncBrowser returns early because a
    // load is already pending.
    RequestLoad(1);
  }
}

void TZebDBGrid::SyncBrowser() {
  if (!FWebMode || !GetJSControl()) return;
  // Columns go first, so the queued load fills the store against the new column ids.
  if (FColumnsChanged) {
    FColumnsChanged = false;
    BuildColumns();
  }
  if (FDataChanged) {
    FDataChanged = false;
    RequestLoad(0);
  }
  // Read before IssuePendingLoad clears FPending. The mask is hidden only when no load goes out in
  // this response.
  const bool Loading = FPending.Active;
  IssuePendingLoad();
  // The mask the browser put up for this grid's request waits for data
  // that will not come.
  if (!Loading && !FIsLoading && HasScreenMask() && ScreenMask().Enabled()) JSCall("hideMask", {true}, GetJSControl());
}

void TZebDBGrid::RequestLoad(int Options) {
  // The first request wins until it is issued. A closed data set asks from row 0 with options 0.
  if (FPending.Active) return;
  TDataSet* DS = DataSet();
  const bool Open = DS && DS->Active();
  FPending = {true, Open ? PageStartOf(DS->RecNo()) : 0, RowLimit(), Open ? Options : 0};
}

void TZebDBGrid::ReloadShownPage() {
  TDataSet* DS = DataSet();
  const bool Open = DS && DS->Active();
  // Unlike RequestLoad, this replaces any pending load and keeps the start now shown instead of
  // following the cursor.
  FPending = {true, Open ? FShownStart : 0, RowLimit(), 0};
}

void TZebDBGrid::IssuePendingLoad() {
  if (!FPending.Active) return;
  // The load is copied and cleared before the JS calls, so a new request can be queued afterwards.
  const TPendingLoad Load = FPending;
  FPending = {};
  FDirty = true;
  if (FOptions.Contains(dgMultiSelect))
    if (TExtObject* Model = CheckSelection() ? FCheckboxModel : FRowModel) JSCall("deselectAll", {}, Model);
  const std::string Options = std::to_string(Load.Options);
  if (Load.Count == 0) {
    JSCall("load", {JSStatement("{params:{options:" + Options + "}}")}, FStore);
  } else {
    // loadPage is 1-based: start 50 with count 25 asks for page 3.
    JSCall("loadPage", {Load.Start / Load.Count + 1,
                        JSStatement("{params:{start:" + std::to_string(Load.Start) + ",limit:" +
                                    std::to_string(Load.Count) + ",options:" + Options + "}}")},
           FStore);
  }
  FShownStart = Load.Start;
}

// --- columns ---------------------------------------------------------------------------------------------------

bool TZebDBGrid::ColumnEditable(TZebDBGridColumn& Column) {
  // A column is editable only if the grid is editable, the column is neither read-only nor an
  // action column, it has a bound field, the data set can be modified, and the field is writable
  // and not autoinc or blob.
  if (!Editable() || Column.ReadOnly || Column.ActionColumn.Enabled) return false;
  TField* F = Column.Field();
  TDataSet* DS = DataSet();
  return F && DS && DS->CanModify() && !F->ReadOnly() && F->DataType() != ftAutoInc && F->DataType() != ftBlob;
}

void TZebDBGrid::BuildColumns() {
  TZebJSGridColumns& List = JSColumns();
  // The browser's columns are rebuilt from scratch each time. A row numberer first keeps
  // FirstDataColumn in line with browser indexes.
  List.Reset();
  TZebDBGridColumns& Columns = ShownColumns();
  if (FOptions.Contains(dgRowNumbers)) {
    TExtObject* Numbers = List.Add("Ext.grid.column.RowNumberer");
    JSConfig("width", {40}, Numbers);
    JSConfig("align", {"center"}, Numbers);
  }
  bool Actions = false;
  for (int I = 0; I < Columns.Count(); ++I) {
    TZebDBGridColumn& Column = Columns.Items(I);
    Actions = Actions || Column.ActionColumn.Enabled;
    ConfigColumn(Column, List.Add(Column.ActionColumn.Enabled ? "Ext.grid.column.Action" : "Ext.grid.column.Column",
                                  Column.GroupHeader));
  }
  List.Write();
  List.Reconfigure();
  const auto Handler = TZebEventHandler::Of(this, &TZebDBGrid::H_JSOnActionClick);
  // JSHasEvent keeps a rebuild from adding a second actionclick handler.
  if (Actions && !JSHasEvent("actionclick", GetJSControl(), Handler))
    JSAddEvent("actionclick", {"columnIndex", "%0.dataIndex", "buttonId", "%1", "rid", "%2", "rkey", "%3"},
               GetJSControl(), Handler);
}

namespace {

// The client type of a field's column, "" for text.
const char* ColumnType(TFieldType Type) {
  // ftAutoInc shares "number" with ftInteger. Types not listed go out as text.
  switch (Type) {
    case ftDate: return "date";
    case ftTime: return "time";
    case ftDateTime: return "datetime";
    case ftFloat: return "float";
    case ftInteger:
    case ftAutoInc: return "number";
    case ftBoolean: return "boolean";
    default: return "";
  }
}

}  // namespace

void TZebDBGrid::ConfigColumn(TZebDBGridColumn& Column, TExtObject* Col) {
  TExtObject* Main = GetJSControl();
  TField* F = Column.Field();
  const bool Action = Column.ActionColumn.Enabled;
  const bool CanEdit = ColumnEditable(Column);
  if (Action) {
    std::string Items;
    for (int I = 0; I < Column.ActionColumn.ButtonCount(); ++I) {
      const TZebGridActionButton& B = Column.ActionColumn.Button(I);
      if (!Items.empty()) Items += ',';
      // An ImageIndex takes the grid's image list: its icon class, else its picture.
      std::string IconCls = B.IconCls, Icon;
      // Without an image list or with ImageIndex below 0, the button keeps its own IconCls.
      if (IZebImageList* List = B.ImageIndex >= 0 ? GetImageList() : nullptr) {
        if (const std::string Cls = List->ImageIconCls(B.ImageIndex); !Cls.empty())
          IconCls = Cls;
        else if (auto* Native = dynamic_cast<TZebCustomImageList*>(List))
          Icon = Native->GetImageDefaultUrl(B.ImageIndex);
        else
          Icon = List->ImageUrl(B.ImageIndex);
      }
      // Trim drops the trailing space when no icon class was found.
      Items += "{iconCls:" + StrToJS(Trim("x-zeb-action-cls " + IconCls)) + (Icon.empty() ? "" : ",icon:" + StrToJS(Icon)) +
               ",buttonId:" + std::to_string(B.ButtonId) + (B.Hint.empty() ? "" : ",tooltip:" + StrToJS(B.Hint)) + "}";
    }
    FJSHelper.JSConfigText("items", "[" + Items + "]", Col);
    JSConfig("resizable", {false}, Col);
    JSConfig("iconCls", {"x-zeb-action-cls"}, Col);
    const std::string Store = RemoveJSDelimeter(FStore->FJSName), Grid = RemoveJSDelimeter(Main->FJSName);
    // In the browser, when _getrno_ gives -1 the handler returns _expnd_'s result. Otherwise, for
    // a numeric buttonId, it calls _shf_ and _src_ and fires actionclick with the column, button
    // id, record number and _gkey_ of the record.
    JSConfig("handler",
             {JSFunction("view,row,col,item,e,rec",
                         "var rr=_getrno_(rec);if(rr==-1){return(_expnd_(" + Store + ",rec))}" +
                             "if(Ext.isNumber(item.buttonId)){_shf_(" + Grid + ");_src_(" +
                             RemoveJSDelimeter(FHidden->FJSName) + ",row,-100,false,rec);" + Grid +
                             ".fireEvent(\"actionclick\"," + RemoveJSDelimeter(Col->FJSName) +
                             ",item.buttonId,rr,_gkey_(rec));}")},
             Col);
  }
  if (F && F->DataType() == ftBoolean) JSConfig("checkColumn", {true}, Col);
  if (FRowHeight > 0) JSConfig("rowHeight", {FRowHeight}, Col);
  JSConfig("ogrid", {Main}, Col);
  if (!Column.Sortable || Action) JSConfig("sortable", {false}, Col);
  if (Column.Flex() > 0) JSConfig("flex", {Column.Flex()}, Col);
  if (Column.MinWidth > 0) JSConfig("minWidth", {Column.MinWidth}, Col);
  if (!Column.Hint.empty()) JSConfig("tooltip", {Column.Hint}, Col);
  // The column id, as text, links the browser column to row values and to column moves.
  JSConfig("dataIndex", {std::to_string(Column.ColID())}, Col);
  if (!Column.Visible) JSConfig("hidden", {true}, Col);
  if (!Column.AllowHTML) JSConfig("allowHTML", {false}, Col);
  if (!Action) FJSHelper.JSConfigText("renderer", "_rndcll_", Col);
  JSConfig("rdonly", {!CanEdit}, Col);
  if (Column.ShowToolTip) JSConfig("showQTip", {true}, Col);
  if (Column.ShowToolTipAlways) JSConfig("showQTipAlways", {true}, Col);
  if (Column.Locked) JSConfig("locked", {true}, Col);
  // The header uses the title caption, else the field's display name, else the field name. When
  // all are empty it is "&nbsp;", not an empty text.
  std::string Text = Trim(Column.Title().Caption);
  if (Text.empty() && F) Text = Trim(F->DisplayName());
  if (Text.empty()) Text = Trim(Column.FieldName());
  JSConfig("text", {Text.empty() ? std::string("&nbsp;") : Text}, Col);
  if (Column.DisplayMemo) JSConfig("tdCls", {"x-zeb-grid-cell-normal"}, Col);
  if (!Column.MenuEnabled || Action) {
    JSConfig("menuDisabled", {true}, Col);
  } else {
    if (!Column.MenuText.empty()) JSConfig("menuText", {Column.MenuText}, Col);
    if (!Column.Hideable) JSConfig("hideable", {false}, Col);
  }
  if (Column.Alignment != taLeftJustify) JSConfig("align", {ZebAlignmentText(Column.Alignment)}, Col);
  int Width = Column.Width();
  if (F) {
    const std::string Type = ColumnType(F->DataType());
    if (!Type.empty()) JSConfig("ct", {Type}, Col);
    if (F->DataType() == ftFloat)
      JSConfig("cf", {FWebOptions.DefaultFloatFormat.empty() ? std::string("#.#######") : FWebOptions.DefaultFloatFormat},
               Col);
    // Only a bound column still at the default width is sized from its field. DisplayWidth 10
    // gives 96; 40 gives 336, clamped to 320; 2 gives 32, raised to 48.
    if (Width == TZebDBGridColumn::kDefaultWidth) Width = std::clamp(F->DisplayWidth() * 8 + 16, 48, 320);
  }
  // A flexing column sends no width.
  if (Column.Flex() <= 0) JSConfig("width", {Width}, Col);
  TZebCellAttribs Attribs(FWebMode, false);
  Attribs.SetDefaultColor(clWindow);
  Attribs.SetColor(Column.Color);
  if (!Column.Font().GetIsDefault()) Attribs.Font().Assign(Column.Font());
  // Attributes are sent only when they differ from the empty "{}".
  if (const std::string Attr = Attribs.AsString(); Attr != "{}") JSConfig("attr", {Attr}, Col);
  // A column that cannot be edited gets no editor.
  if (!CanEdit) {
    JSConfig("unEditable", {true}, Col);
    return;
  }
  // The editor of the field's type. Numbers are typed as text and read on
  // the server in the session's notation (client: Zeb.grid.NumberEditor).
  std::string Editor = "{xtype:\"textfield\"}";
  // F is non-null here, since CanEdit required a field.
  if (F->DataType() == ftInteger || F->DataType() == ftFloat) {
    Editor = "{xtype:\"zebnumberfield\",selectOnFocus:true}";
  } else if (F->DataType() == ftBoolean) {
    Editor = "{xtype:\"checkbox\"}";
  }
  FJSHelper.JSConfigText("editor", Editor, Col);
}

}  // namespace zeb
