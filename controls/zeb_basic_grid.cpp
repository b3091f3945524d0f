// TZebBasicGrid: the grid panel, its store, selection models and hidden
// field, the shared browser events and the current cell.

#include "controls/zeb_basic_grid.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "components/zeb_container.h"
#include "controls/zeb_image_list.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"

namespace zeb {

namespace {

// Frames the current-cell value that DoSetRemoteValue reads, and separates the row, column and
// parameter inside it.
constexpr char kCellMark = '\x03';

// A whole decimal number (with an optional sign) in a 64-bit range.
bool ParseInt64(const std::string& Text, int64_t& Value) {
  // Anything over 20 characters is refused at once, since the smallest 64-bit value with its sign
  // is 20 characters. strtoll's range error and any character left over (as in "12x" or "12 ")
  // both reject the text.
  if (Text.empty() || Text.size() > 20) return false;
  char* End = nullptr;
  errno = 0;
  const long long V = std::strtoll(Text.c_str(), &End, 10);
  if (errno != 0 || End != Text.c_str() + Text.size()) return false;
  Value = V;
  return true;
}

}  // namespace

const char* ZebAlignmentText(TAlignment Value) {
  // Every value other than taRightJustify and taCenter gives "left".
  return Value == taRightJustify ? "right" : Value == taCenter ? "center" : "left";
}

const TPublishedClass& TZebBasicGrid::StaticPublished() {
  using C = TZebBasicGrid;
  static const TPublishedClass Table = TPublishedBuilder<C>(TZebFormControl::StaticPublished())
                                           .Int("ClicksToEdit", &C::ClicksToEdit, &C::SetClicksToEdit)
                                           .Bool("StripeRows", &C::StripeRows, &C::SetStripeRows)
                                           .Bool("TrackOver", &C::TrackOver, &C::SetTrackOver)
                                           .Str("HeaderTitle", &C::HeaderTitle, &C::SetHeaderTitle)
                                           .Enum("HeaderTitleAlign", &C::HeaderTitleAlign, &C::SetHeaderTitleAlign)
                                           .Bool("ForceFit", &C::ForceFit, &C::SetForceFit)
                                           .Bool("PreventWrap", &C::PreventWrap, &C::SetPreventWrap)
                                           .Enum("TabKeyBehavior", &C::TabKeyBehavior, &C::SetTabKeyBehavior)
                                           .Int("CellCursor", &C::CellCursor, &C::SetCellCursor)
                                           .Event("OnSelectCell", &C::OnSelectCell)
                                           .Component("Images", &C::Images, &C::SetImages)
                                           .Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
                                           .Event("OnBodyClick", [](const C& G) { return G.OnBodyClick.Get(); },
                                                  [](C& G, TNotifyEvent H) { G.OnBodyClick = std::move(H); })
                                           .Event("OnBodyDblClick", [](const C& G) { return G.OnBodyDblClick.Get(); },
                                                  [](C& G, TNotifyEvent H) { G.OnBodyDblClick = std::move(H); })
                                           .Build();
  return Table;
}

TZebBasicGrid::TZebBasicGrid(TComponent* AOwner)
    : TZebFormControl(AOwner),
      OnBodyClick(this),
      OnBodyDblClick(this) {
  // By default a grid has an editor, a selection model and key navigation. LoadCompleted
  // configures each one only while its feature is in FFeatures.
  FFeatures = {gfEditor, gfSelectionModel, gfKeyNavigation};
}

void TZebBasicGrid::EventPropChanged(const void* Prop, bool Assigned) {
  // Other events go to the base class. A change to either body event rewires both browser
  // listeners.
  if (Prop != &OnBodyClick && Prop != &OnBodyDblClick) return TZebFormControl::EventPropChanged(Prop, Assigned);
  WireBodyEvents();
}

void TZebBasicGrid::SetImages(TComponent* Value) {
  // A component that is not an IZebImageList is refused with an EComponentError naming it. Null
  // clears the list.
  if (Value && !dynamic_cast<IZebImageList*>(Value))
    throw EComponentError("\"" + Value->Name() + "\" is not an image list");
  if (Value == FImages.Get()) return;
  FImages.Set(Value);
  // After creation the icon is rewritten at once; during loading, LoadCompleted writes it.
  if (FWebMode && !FIsLoading && FCreationDone) WriteIcon(GetJSControl());
}

void TZebBasicGrid::SetImageIndex(int Value) {
  // Every index below -1 becomes -1, which WriteIcon treats as no icon to write.
  Value = Value < -1 ? -1 : Value;
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  if (FWebMode && !FIsLoading && FCreationDone) WriteIcon(GetJSControl());
}

void TZebBasicGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TZebFormControl::Notification(AComponent, Operation);
  FImages.Notify(AComponent, Operation);
}

void TZebBasicGrid::WriteIcon(TExtObject* Main) {
  IZebImageList* List = GetImageList();
  if (!Main || !List || FImageIndex < 0) return;
  const std::string Cls = List->ImageIconCls(FImageIndex);
  // A CSS icon class wins. Otherwise a TZebCustomImageList supplies its default URL, and any other
  // list supplies its ImageUrl.
  if (!Cls.empty())
    JSProperty("iconCls", Cls, Main, "setIconCls");
  else if (auto* Native = dynamic_cast<TZebCustomImageList*>(List))
    JSProperty("icon", Native->GetImageDefaultUrl(FImageIndex), Main, "setIcon");
  else
    JSProperty("icon", List->ImageUrl(FImageIndex), Main, "setIcon");
}

TZebBasicGrid::~TZebBasicGrid() = default;

void TZebBasicGrid::ConfigJSClasses(bool) {
  // The store's class is whatever StoreClassName returns.
  FJSObjectList.SetDefaultJSClassName("Ext.grid.Panel");
  FJSObjectList.SetJSClasses("store", StoreClassName());
  FJSObjectList.SetJSClasses("cellModel", "Ext.selection.CellModel");
  FJSObjectList.SetJSClasses("rowModel", "Ext.selection.RowModel");
  FJSObjectList.SetJSClasses("checkboxModel", "Ext.selection.CheckboxModel");
  FJSObjectList.SetJSClasses("hidden", "Ext.form.field.Hidden");
}

TZebJSGridColumns& TZebBasicGrid::JSColumns() {
  // Created on first use and bound to the grid twin that exists at that moment.
  if (!FJSColumns) FJSColumns = std::make_unique<TZebJSGridColumns>(this, GetJSControl());
  return *FJSColumns;
}

void TZebBasicGrid::SetHeaderTitle(const std::string& Value) {
  if (Value == FHeaderTitle) return;
  FHeaderTitle = Value;
  if (FWebMode && !FIsLoading)
    if (TExtObject* Main = GetJSControl()) JSCall("setTitle", {Value}, Main);
}

// --- creation ------------------------------------------------------------------------------------------------

void TZebBasicGrid::WebCreate() {
  TZebFormControl::WebCreate();
  // A grid is a panel: font and colour go to its element, not to an input.
  FFontRenderMethod = frStyle;
  FApplyStyleToField = false;
  // Without a twin, none of the store, model or hidden-field twins are created and no events are
  // wired.
  TExtObject* Main = GetJSControl();
  if (!Main) return;
  TExtThread* Session = CurrentSessionThread();
  // The store, the selection models and the hidden field exist before the
  // grid panel that names them in its config.
  FStore = FJSObjectList.JSCreateObject("store");
  FCellModel = FJSObjectList.JSCreateObject("cellModel");
  FRowModel = FJSObjectList.JSCreateObject("rowModel");
  FCheckboxModel = FJSObjectList.JSCreateObject("checkboxModel");
  FHidden = FJSObjectList.JSCreateControl("hidden");
  if (Session)
    for (TExtObject* Twin : {FStore, FCellModel, FRowModel, FCheckboxModel, FHidden}) Session->RelocateObject(Twin, Main);
  // Ext's autoDestroy makes the store go away with the grid it is bound to.
  JSConfig("autoDestroy", {true}, FStore);
  JSConfig("store", {FStore}, Main);
  ConfigStore();
  FJSHelper.JSConfigText("columns", "[]", Main);
  JSConfig("columnLines", {true}, Main);
  // Each helper twin gets a "grid" member pointing to the panel, and the panel gets "hidField"
  // pointing to the hidden field.
  for (TExtObject* Twin : {FStore, FCellModel, FRowModel, FCheckboxModel, FHidden}) JSAssign("grid", {Main}, Twin);
  JSAssign("hidField", {FHidden}, Main);
  WireGridEvents();
}

void TZebBasicGrid::WireGridEvents() {
  TExtObject* Main = GetJSControl();
  // The hidden field's JS name without its delimiters. It is the first argument of every _src_
  // statement written below.
  const std::string H = RemoveJSDelimeter(FHidden->FJSName);
  const std::string Current = "_src_(" + H + ",xlatRow(P1),P1.column.dataIndex,null,P1.record,true);";
  // An edit posts the new and original values, row, column, record row number and key. Like the
  // statements passed to the click events, the _src_ statement and _ae_(P1) run in the browser
  // before the post.
  FJSHelper.JSAddEvent("edit",
                        {"VR", "_o2s_(%1.newValues, %1.originalValues)", "V", "_xl_(%1.value)", "O",
                         "_xl_(%1.originalValue)", "R", "xlatRow(%1)", "C", "%1.column.dataIndex", "RN",
                         "_getrno_(%1.record, %1.column.dataIndex)", "K", "_gkey_(%1.record)"},
                        nullptr, Main, TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnEdit), Current + "_ae_(P1)");
  JSAddEvent("canceledit", {"R", "%1.rowIdx", "C", "%1.column.dataIndex"}, Main,
             TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnCancelEdit));
  // The edit is refused when _ce_ returns false or checkFixed reports the cell.
  JSAddListener("beforeedit",
                JSFunction("P0,P1", "if(!_ce_(P1))return(false);if(checkFixed(P1))return(false);return true;"), Main);
  // A negative column index (P3) cancels the selection before anything is posted. Otherwise the
  // cell is recorded first, and a true _ccell_ ends the statement before the post.
  FJSHelper.JSAddEvent("select", {"This", "%0.nm", "rr", "xlatRecRow(%2,%1)", "cc", "%3"}, nullptr, FCellModel,
                        TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnSelect),
                        "if(P3<0)return false;_cge_(P0);_src_(" + H + ",xlatRecRow(P2,P1),_gcdi_(P0,P3),null,P1);" +
                            "if(_ccell_(P0))return;");
  // The row and checkbox models post selectionchange with the number of selected records, into the
  // same handler as the cell model.
  for (TExtObject* Model : {FRowModel, FCheckboxModel})
    FJSHelper.JSAddEvent("selectionchange", {"This", "%0.nm", "sels", "%1.length"}, nullptr, Model,
                          TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnSelect),
                          "_src_(" + H + ",null,null,false,P1);");
}

// The view's clicks outside the rows, which the grid panel relays.
void TZebBasicGrid::WireBodyEvents() {
  TExtObject* Main = GetJSControl();
  // Acts only after creation and outside loading. During loading, LoadCompleted adds the listeners
  // itself.
  if (!FWebMode || FIsLoading || !FCreationDone || !Main) return;
  const auto Click = TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnBodyClick);
  const auto DblClick = TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnBodyDblClick);
  // An event without a handler has its listener removed, so clearing OnBodyClick stops the posts.
  if (OnBodyClick)
    JSAddEvent("containerclick", {"this", "%0.nm"}, Main, Click);
  else
    JSRemoveEvent("containerclick", Main, Click);
  if (OnBodyDblClick)
    JSAddEvent("containerdblclick", {"this", "%0.nm"}, Main, DblClick);
  else
    JSRemoveEvent("containerdblclick", Main, DblClick);
}

void TZebBasicGrid::H_JSOnBodyClick(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnBodyClick", OnBodyClick, this);
}

void TZebBasicGrid::H_JSOnBodyDblClick(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnBodyDblClick", OnBodyDblClick, this);
}

void TZebBasicGrid::InternalSetOnClick(bool Assigned) {
  TExtObject* Main = GetJSControl();
  if (!Main || !FHidden) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnCellClick);
  // Clearing the handler removes the listener instead of adding one.
  if (!Assigned) return JSRemoveEvent("cellclick", Main, Handler);
  // The clicked cell becomes the current one before the event is posted.
  FJSHelper.JSAddEvent("cellclick", {"c", "%2"}, nullptr, Main, Handler,
                        "_src_(" + RemoveJSDelimeter(FHidden->FJSName) + ",xlatRecRow(P5,P3),_gcdi_(P0,P2),null,P3);");
}

void TZebBasicGrid::InternalSetOnDblClick(bool Assigned) {
  TExtObject* Main = GetJSControl();
  if (!Main || !FHidden) return;
  const auto Handler = TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnCellDblClick);
  if (!Assigned) return JSRemoveEvent("celldblclick", Main, Handler);
  FJSHelper.JSAddEvent("celldblclick", {"c", "%2"}, nullptr, Main, Handler,
                        "_src_(" + RemoveJSDelimeter(FHidden->FJSName) + ",xlatRecRow(P5,P3),_gcdi_(P0,P2),null,P3);");
}

// --- the hidden field in the parent's twin --------------------------------------------------------------

void TZebBasicGrid::DoOnInsert() {
  TZebFormControl::DoOnInsert();
  // When the grid is inserted, the hidden field joins the parent's container twin. This happens
  // only when the parent is an IZebParentContainer with a twin.
  auto* Container = dynamic_cast<IZebParentContainer*>(Parent());
  if (TExtObject* Twin = Container ? Container->GetContainerTwin() : nullptr; Twin && FHidden)
    JSCall("add", {FHidden}, Twin);
}

void TZebBasicGrid::DoOnRemove() {
  auto* Container = dynamic_cast<IZebParentContainer*>(Parent());
  // The hidden field leaves the container before the base removal runs. This is skipped while the
  // grid is being destroyed. The false argument keeps the container from destroying the field.
  if (TExtObject* Twin = Container ? Container->GetContainerTwin() : nullptr; Twin && FHidden && !GetIsDestroying())
    JSCall("remove", {FHidden, false}, Twin);
  TZebFormControl::DoOnRemove();
}

// --- loading ---------------------------------------------------------------------------------------------------

void TZebBasicGrid::LoadCompleted() {
  TZebFormControl::LoadCompleted();
  TExtObject* Main = GetJSControl();
  if (!Main) return;
  if (!FHeaderTitle.empty()) {
    JSConfig("title", {FHeaderTitle}, Main);
    // The title alignment is configured only together with a title.
    JSConfig("titleAlign", {ZebAlignmentText(FHeaderTitleAlign)}, Main);
  }
  if (FForceFit) JSConfig("forceFit", {true}, Main);
  if (FPreventWrap) JSConfig("preventWrap", {true}, FCellModel);
  if (FTabKeyBehavior == tkNextComponent) JSConfig("tkNextCmp", {true}, Main);
  if (!FSynced) JSConfig("notSynced", {true}, Main);
  // A cursor whose CSS text is empty is not sent.
  if (FCellCursor != 0)
    if (const std::string Css = ZebCursorToCSS(FCellCursor); !Css.empty()) JSAssign("xcursor", {Css}, Main);
  if (!FStripeRows) JSConfigObject("viewConfig", {"stripeRows", false}, Main);
  if (!FTrackOver) JSConfigObject("viewConfig", {"trackOver", false}, Main);
  if (FFeatures.Contains(gfEditor)) ConfigEditor(Main);
  if (FFeatures.Contains(gfSelectionModel)) ConfigSelection(Main);
  // Key navigation is switched off on all three models when either the KeyNavigation setting or
  // the gfKeyNavigation feature is missing.
  if (!KeyNavigation() || !FFeatures.Contains(gfKeyNavigation))
    for (TExtObject* Model : {FCellModel, FRowModel, FCheckboxModel}) JSConfig("enableKeyNav", {false}, Model);
  WriteIcon(Main);
  // Added here directly because WireBodyEvents does nothing while loading.
  if (OnBodyClick) JSAddEvent("containerclick", {"this", "%0.nm"}, Main, TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnBodyClick));
  if (OnBodyDblClick)
    JSAddEvent("containerdblclick", {"this", "%0.nm"}, Main, TZebEventHandler::Of(this, &TZebBasicGrid::H_JSOnBodyDblClick));
}

void TZebBasicGrid::ConfigEditor(TExtObject* Main) {
  // Both editors register as "zebGridEditor". The row editor also refuses to open while the grid's
  // rdonly member, written by SetJSReadOnly, is true.
  if (UseRowEditor()) {
    JSConfigPlugin("Ext.grid.plugin.RowEditing",
                   {"pluginId", "zebGridEditor", "isRowEditor", true, "cancelBtnText", "Cancel", "saveBtnText",
                    "Confirm", "clicksToEdit", FClicksToEdit, "listeners",
                    JSStatement("{beforeedit:function(editor,context){return (!context.grid.rdonly)}}")},
                   Main);
  } else {
    JSConfigPlugin("Ext.grid.plugin.CellEditing", {"pluginId", "zebGridEditor", "clicksToEdit", FClicksToEdit}, Main);
  }
}

void TZebBasicGrid::ConfigSelection(TExtObject* Main) {
  // The cell model is used unless row selection is on. Then CheckSelection picks the checkbox
  // model, otherwise the row model. Both row models get the same mode. injectCheckbox 0 puts the
  // checkbox column first.
  TExtObject* Model = FCellModel;
  if (RowSelection()) {
    const char* Mode = MultiSelection() ? "MULTI" : "SINGLE";
    JSConfig("mode", {Mode}, FRowModel);
    JSConfig("mode", {Mode}, FCheckboxModel);
    JSConfig("injectCheckbox", {0}, FCheckboxModel);
    if (CheckOnly()) JSConfig("checkOnly", {true}, FCheckboxModel);
    Model = CheckSelection() ? FCheckboxModel : FRowModel;
  }
  JSConfig("selModel", {Model}, Main);
  JSCallGlobal("_fixmultis_", {Main});
}

void TZebBasicGrid::SetJSEmptyText(const std::string& Value) {
  TExtObject* Main = GetJSMainControl();
  if (!Main) return;
  // While the config is open, the text is a config option; afterwards it is set by a code
  // statement.
  if (ConfigOpen(Main))
    JSConfig("emptyText", {Value}, Main);
  else  // A grid with locked columns has two views: the text goes to the normal one.
    JSCode("(\x01.normalGrid||\x01).setEmptyText(" + StrToJS(Value) + ");", Main);
}

void TZebBasicGrid::SetJSReadOnly(bool Value) {
  TExtObject* Main = GetJSControl();
  if (!Main) return;
  // The config or member read by the row editor's beforeedit listener from ConfigEditor.
  if (ConfigOpen(Main))
    JSConfig("rdonly", {Value}, Main);
  else
    JSAssign("rdonly", {Value}, Main);
}

// --- the current cell ------------------------------------------------------------------------------------------

void TZebBasicGrid::DoSetRemoteValue(int Index, const std::string& Value) {
  // Only value index 0 carries the current cell.
  if (Index != 0) return;
  std::string V = Value;
  std::string Selection;
  bool HasSelection = false;
  // Everything after the last "[" is the selection text, trimmed. The rest must be framed by
  // kCellMark: mark, row, mark, column, then optionally mark and parameter, and a closing mark.
  // With mark 5 mark 2 mark, the row text is "5" and the column text is "2". Adding "abc" mark
  // before the end gives the parameter "abc".
  if (const std::size_t Bracket = V.rfind('['); Bracket != std::string::npos) {
    Selection = Trim(V.substr(Bracket + 1));
    V.erase(Bracket);
    HasSelection = true;
  }
  // A value without its frame is not a current cell.
  if (V.size() < 2 || V.front() != kCellMark || V.back() != kCellMark) return;
  V = V.substr(1, V.size() - 2);
  std::string RowText = V, ColText, Param;
  if (const std::size_t A = V.find(kCellMark); A != std::string::npos) {
    RowText = V.substr(0, A);
    ColText = V.substr(A + 1);
    if (const std::size_t B = ColText.find(kCellMark); B != std::string::npos) {
      Param = ColText.substr(B + 1);
      ColText.erase(B);
    }
  }
  int64_t Row = -1;
  // A row that cannot be read counts as -1, meaning no row.
  if (!ParseInt64(Trim(RowText), Row)) Row = -1;
  int64_t ColValue = 0;
  int Col = FCol;
  // A column that cannot be read, is -100 or falls outside int keeps the current FCol. So mark 7
  // mark -100 mark moves to row 7 in the same column.
  if (ParseInt64(Trim(ColText), ColValue) && ColValue != -100 && ColValue >= INT_MIN && ColValue <= INT_MAX)
    Col = static_cast<int>(ColValue);
  // A row or column of -1 is no cell. Only a value that carried a selection part then clears the
  // selection.
  if (Row != -1 && Col != -1) {
    const int OldCol = FCol, OldRow = FRow;
    // Row & INT64_MAX clears the sign bit, so a negative row other than -1 (say -2) becomes a
    // value above INT_MAX that ApplyCurrentCell refuses. DoOnChangeValue runs only when the cell
    // moved or the grid is not synced.
    if (ApplyCurrentCell(Row & INT64_MAX, Col, Param, Selection) && (OldCol != FCol || OldRow != FRow || !FSynced))
      DoOnChangeValue();
  } else if (HasSelection) {
    SelectionCleared();
  }
}

bool TZebBasicGrid::ApplyCurrentCell(int64_t Row, int ACol, const std::string&, const std::string&) {
  // Rows above INT_MAX and negative columns are refused. The parameter and selection text are not
  // used here.
  if (Row > INT_MAX || ACol < 0) return false;
  FCol = ACol;
  FRow = static_cast<int>(Row);
  return true;
}

// --- events ---------------------------------------------------------------------------------------------------

void TZebBasicGrid::RaiseSelectCell() {
  // Nothing is raised without a handler, or for a cell that CellClickable refuses.
  if (!OnSelectCell || !CellClickable(FCol, FRow)) return;
  bool CanSelect = true;
  const int Col = FCol, Row = FRow;
  ZebCallHandler(this, "OnSelectCell", OnSelectCell, this, Col, Row, CanSelect);
}

void TZebBasicGrid::H_JSOnSelect(TExtObject*, const std::string&, TZebStrings&) { RaiseSelectCell(); }

void TZebBasicGrid::H_JSOnCellClick(TExtObject*, const std::string&, TZebStrings& Params) {
  // Clicks are ignored when their column parameter c (-1 when missing) lies before
  // FirstDataColumn, or when CellClickable refuses the current cell.
  if (Params.GetParam("c").AsInteger(-1) < FirstDataColumn() || !CellClickable(FCol, FRow)) return;
  DoClick();
}

void TZebBasicGrid::H_JSOnCellDblClick(TExtObject*, const std::string&, TZebStrings& Params) {
  if (Params.GetParam("c").AsInteger(-1) < FirstDataColumn() || !CellClickable(FCol, FRow)) return;
  ZebCallHandler(this, "OnDblClick", OnDblClick, this);
}

// Edit and cancel posts go to CellEdited and CellEditCanceled with all their parameters.
void TZebBasicGrid::H_JSOnEdit(TExtObject*, const std::string&, TZebStrings& Params) { CellEdited(Params); }

void TZebBasicGrid::H_JSOnCancelEdit(TExtObject*, const std::string&, TZebStrings& Params) {
  CellEditCanceled(Params);
}

}  // namespace zeb
