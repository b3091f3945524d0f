#pragma once
// TZebItemedFormControl: the base of list controls. Its items (a
// TZebStringList with stable ids) live on the server; the browser holds them
// in an Ext data store, a second twin of the control. The rows go out once
// with the store's config; later each item change becomes one small store
// call (add, insert, removeAt, getAt(i).set, removeAll), an update block or
// a re-sort one setData with every row.
//
// A row is ["id",value,icon]: the id as a quoted number, the text as a
// JavaScript string (a blank item as "&nbsp;" where blanks are not shown)
// and an icon object ({} or {iconStr:cls} or {iconUrl:url}).
//
// The selection is ItemIndex (-1: none). When the items change, the index
// follows the text that was selected before; when the index moves, the text
// follows it.

#include <memory>
#include <string>

#include "components/zeb_form_control.h"
#include "controls/zeb_edit_types.h"
#include "controls/zeb_item_list.h"

namespace zeb {

class IZebImageList;

class TZebItemedFormControl : public TZebFormControl {
  ZEB_PUBLISHED_CLASS(TZebItemedFormControl)
 public:
  explicit TZebItemedFormControl(TComponent* AOwner);
  ~TZebItemedFormControl() override;

  TZebStringList& Items() { return *FItems; }
  const TZebStringList& Items() const { return *FItems; }
  void SetItems(const TStringList& Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // Values not below the item count leave the index as it is; the text
  // then follows the index (empty at -1).
  virtual void SetItemIndex(int Value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool Value) { FItems->SetSorted(Value); }
  TZebItemMode Mode() const { return FMode; }
  void SetMode(TZebItemMode Value) { FMode = Value; }
  // The browser's store twin.
  TExtObject* Store() const { return FStore; }
  // The rows come from data requests, not from the items.
  bool RemoteData() const { return FRemoteData; }
  bool HasIcons() const { return FHasIcons; }
  bool BlanksToNBSP() const { return FBlanksToNBSP; }
  // Empties the items; ItemIndex becomes -1.
  void Clear();
  // Sends every row again after this request.
  void RefreshData();

  // The rows of every item as a JavaScript array.
  std::string RowsJS() const;
  // The icon object of the item at Index.
  std::string ItemIconJS(int Index) const;
  // The text of an item as the browser shows it.
  std::string ItemValueJS(int Index) const;

  // --- told by the items -------------------------------------------------------------------------------------
  void ItemsChanging();
  void ItemInserted(int Index);
  void ItemReplaced(int Index);
  void ItemDeleted(int Index);
  void ItemsCleared();
  void ItemsReordered();
  void ItemsChanged();
  void UpdateEnded();

  // --- overridden steps ---------------------------------------------------------------------------------
  void WebCreate() override;
  void AfterNotifyAjax() override;
  void AfterLoadCompleted() override;
  void Loaded() override;

 protected:
  // The item list's load step: the store's fields and rows, the control's
  // store, the index from the text; then the value-control base's step.
  void LoadItems();
  // Item changes reach the browser one by one now.
  bool Mirroring() const;
  void StoreCall(const std::string& Method, const TJSValues& Params);
  // The index of a text among the items (-1: none).
  virtual int IndexOfText(const std::string& Text) const { return FItems->IndexOf(Text); }
  // The text became Value because the index moved (a list change or ItemIndex).
  virtual void TextFollowsIndex(const std::string& Value);
  // Sends the control's value after the request (the list changed).
  virtual void SendListValue() {}
  // The store's data request of a list without remote queries.
  virtual void HandleDataRequest(TZebStrings& Params);
  virtual IZebImageList* ItemImages() const { return nullptr; }
  // Sends a data request's reply as the whole body of the response.
  void SendDataReply(const std::string& Body);
  void H_JSOnStoreData(TExtObject* Sender, const std::string& EventName, TZebStrings& Params);

  std::unique_ptr<TZebStringList> FItems;
  int FItemIndex = -1;
  // ItemIndex set while the stored description is read (items come later).
  int FPendingItemIndex = -2;
  TExtObject* FStore = nullptr;
  TZebItemMode FMode = umNameOnly;
  bool FRemoteData = false;
  bool FHasIcons = false;
  bool FBlanksToNBSP = false;
  bool FUpdateIndexWhenChanged = false;
  std::string FSavedText;
  bool FDoRefresh = false;
  bool FListChanged = false;
};

}  // namespace zeb
