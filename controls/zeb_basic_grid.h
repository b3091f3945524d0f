#pragma once
// TZebBasicGrid: what the string grid and the data-set grid share. It builds
// the grid panel (main twin), its store, the cell, row and check-box
// selection models, and a hidden field through which the browser reports the
// current cell with every event:
//
//   C3 row C3 column [C3 parameters] C3 ["[" selected rows]      (C3 = character 3)
//
// The hidden field is a child of the parent container's twin, so that the
// browser posts it with the other field values; the grid takes it as its
// value (index 0) before an event handler runs.
//
// A subclass names its store class, configures the store, decides which
// cells may be selected, and applies the current cell (the data-set grid
// moves its cursor there).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/zeb_form_control.h"
#include "components/zeb_images.h"
#include "controls/zeb_grid_js_columns.h"
#include "controls/zeb_image_list_ref.h"

namespace zeb {

enum TZebGridFeature { gfEditor, gfSelectionModel, gfKeyNavigation };
using TZebGridFeatures = TSet<TZebGridFeature>;

enum TZebTabKeyBehavior { tkNextCell, tkNextRow, tkNextComponent };
ZEB_ENUM_NAMES(TZebTabKeyBehavior, "tkNextCell", "tkNextRow", "tkNextComponent")

// OnSelectCell: the cell about to become current; CanSelect false refuses it.
using TSelectCellEvent = void(TObject* Sender, int ACol, int ARow, bool& CanSelect);

class TZebBasicGrid : public TZebFormControl, public IZebImageHolder {
  ZEB_PUBLISHED_CLASS(TZebBasicGrid)
 public:
  explicit TZebBasicGrid(TComponent* AOwner);
  ~TZebBasicGrid() override;

  // --- properties ----------------------------------------------------------------------------------------
  int ClicksToEdit() const { return FClicksToEdit; }
  void SetClicksToEdit(int Value) { FClicksToEdit = Value; }
  bool StripeRows() const { return FStripeRows; }
  void SetStripeRows(bool Value) { FStripeRows = Value; }
  bool TrackOver() const { return FTrackOver; }
  void SetTrackOver(bool Value) { FTrackOver = Value; }
  const std::string& HeaderTitle() const { return FHeaderTitle; }
  void SetHeaderTitle(const std::string& Value);
  TAlignment HeaderTitleAlign() const { return FHeaderTitleAlign; }
  void SetHeaderTitleAlign(TAlignment Value) { FHeaderTitleAlign = Value; }
  bool ForceFit() const { return FForceFit; }
  void SetForceFit(bool Value) { FForceFit = Value; }
  bool PreventWrap() const { return FPreventWrap; }
  void SetPreventWrap(bool Value) { FPreventWrap = Value; }
  TZebTabKeyBehavior TabKeyBehavior() const { return FTabKeyBehavior; }
  void SetTabKeyBehavior(TZebTabKeyBehavior Value) { FTabKeyBehavior = Value; }
  int CellCursor() const { return FCellCursor; }
  void SetCellCursor(int Value) { FCellCursor = Value; }
  // The header's icon: ImageIndex of Images (a framework image list), also
  // the image list of the action buttons' ImageIndex.
  TComponent* Images() const { return FImages.Get(); }
  void SetImages(TComponent* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  IZebImageList* GetImageList() override { return FImages.Images(); }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The current cell (column, row) as the browser last reported it.
  int Col() const { return FCol; }
  int Row() const { return FRow; }

  // --- twins -----------------------------------------------------------------------------------------------
  TExtObject* GridPanel() { return GetJSControl(); }
  TExtObject* Store() const { return FStore; }
  TExtObject* HiddenField() const { return FHidden; }
  TExtObject* CellModel() const { return FCellModel; }
  TExtObject* RowModel() const { return FRowModel; }
  TExtObject* CheckboxModel() const { return FCheckboxModel; }
  TZebJSGridColumns& JSColumns();

  // --- the current cell, the hidden field's value ---------------------------------------------------------
  int GetFormControlCount() override { return FHidden ? 1 : 0; }
  TExtObject* GetFormControl(int Index) override { return Index == 0 ? FHidden : nullptr; }
  // A read-only grid still reports its current cell.
  bool CanSetRemoteValue(int Index) override { return Enabled(); }
  void DoSetRemoteValue(int Index, const std::string& Value) override;

  std::function<TSelectCellEvent> OnSelectCell;
  // A click or double click on the grid's body outside its rows.
  void EventPropChanged(const void* Prop, bool Assigned) override;
  TZebEventProp<void(TObject*)> OnBodyClick;
  TZebEventProp<void(TObject*)> OnBodyDblClick;

 protected:
  void ConfigJSClasses(bool First) override;
  void WebCreate() override;
  void LoadCompleted() override;
  void DoOnInsert() override;
  void DoOnRemove() override;
  void SetJSReadOnly(bool Value) override;
  // A grid shows no field label; its empty text is its view's.
  void SetJSLabel(const std::string&) override {}
  void SetJSEmptyText(const std::string& Value) override;
  void InternalSetOnClick(bool Assigned) override;
  void InternalSetOnDblClick(bool Assigned) override;

  // The store twin's class; its config at creation.
  virtual std::string StoreClassName() const = 0;
  virtual void ConfigStore() {}
  // Editing and selection as the subclass offers them.
  virtual bool Editable() const { return false; }
  virtual bool UseRowEditor() const { return false; }
  virtual bool RowSelection() const { return false; }
  virtual bool MultiSelection() const { return false; }
  virtual bool CheckSelection() const { return false; }
  virtual bool CheckOnly() const { return false; }
  virtual bool KeyNavigation() const { return true; }
  virtual bool GridReadOnly() const { return false; }
  // The cell may be reported to the application (fixed cells may not).
  virtual bool CellClickable(int ACol, int ARow) const { return true; }
  // Columns before this index are no data columns (row numbers, check boxes).
  virtual int FirstDataColumn() const { return 0; }
  // Applies a current cell from the browser: Row already without its sign bit;
  // returns false when the cell is not one of the grid's.
  virtual bool ApplyCurrentCell(int64_t Row, int ACol, const std::string& Param, const std::string& Selection);
  // A "[" part without a row: nothing is selected any more.
  virtual void SelectionCleared() {}
  // The browser finished an edit: R row, C column, V value (decoded), O original value.
  virtual void CellEdited(TZebStrings& Params) {}
  virtual void CellEditCanceled(TZebStrings& Params) {}
  // The store's synchronised flag (false: a full reload is pending).
  bool FSynced = true;
  int FCol = 0;
  int FRow = 0;

  void H_JSOnEdit(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnCancelEdit(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnSelect(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnCellClick(TExtObject*, const std::string&, TZebStrings& Params);
  void H_JSOnCellDblClick(TExtObject*, const std::string&, TZebStrings& Params);
  void RaiseSelectCell();

  TZebGridFeatures FFeatures;
  TExtObject* FStore = nullptr;
  TExtObject* FHidden = nullptr;
  TExtObject* FCellModel = nullptr;
  TExtObject* FRowModel = nullptr;
  TExtObject* FCheckboxModel = nullptr;
  std::unique_ptr<TZebJSGridColumns> FJSColumns;

 private:
  void WireGridEvents();
  void WireBodyEvents();
  void WriteIcon(TExtObject* Main);
  void H_JSOnBodyClick(TExtObject*, const std::string&, TZebStrings&);
  void H_JSOnBodyDblClick(TExtObject*, const std::string&, TZebStrings&);
  void ConfigEditor(TExtObject* Main);
  void ConfigSelection(TExtObject* Main);
  int FClicksToEdit = 2;
  bool FStripeRows = true;
  bool FTrackOver = true;
  std::string FHeaderTitle;
  TAlignment FHeaderTitleAlign = taLeftJustify;
  bool FForceFit = false;
  bool FPreventWrap = false;
  TZebTabKeyBehavior FTabKeyBehavior = tkNextCell;
  int FCellCursor = 0;
  TZebImageListRef FImages{this};
  int FImageIndex = -1;
};

// "left", "right" or "center".
const char* ZebAlignmentText(TAlignment Value);

}  // namespace zeb
