// TZebItemedFormControl: the items' store in the browser, rows, mirroring of
// item changes and the selection.

#include "controls/zeb_itemed_form_control.h"
#include "controls/zeb_data_text.h"

#include "components/zeb_images.h"
#include "components/zeb_js_utils.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "server/server_module.h"
#include "session/zeb_gui_session.h"

namespace zeb {

const TPublishedClass& TZebItemedFormControl::StaticPublished() {
  using C = TZebItemedFormControl;
  static const TPublishedClass Table =
      TPublishedBuilder<C>(TZebFormControl::StaticPublished())
          .Strings("Items", [](const C& L) -> const TStringList& { return L.Items().List(); }, &C::SetItems)
          .Int("ItemIndex", &C::ItemIndex, &C::SetItemIndex)
          .Bool("Sorted", &C::Sorted, &C::SetSorted)
          .Enum("Mode", &C::Mode, &C::SetMode)
          .Build();
  return Table;
}

TZebItemedFormControl::TZebItemedFormControl(TComponent* AOwner)
    : TZebFormControl(AOwner), FItems(std::make_unique<TZebStringList>(this)) {}

TZebItemedFormControl::~TZebItemedFormControl() = default;

void TZebItemedFormControl::WebCreate() {
  TZebFormControl::WebCreate();
  // From now on, an item change moves the index to follow the text that was selected before it
  // (see ItemsChanged).
  FUpdateIndexWhenChanged = true;
  FJSObjectList.SetJSClasses("Store", "Ext.data.Store");
  FStore = FJSObjectList.JSCreateObject("Store");
  if (!FStore) return;
  const TZebGUIServerModule* Server = ZebServerInstance();
  // Without a server module the store's requests time out after 15000 ms.
  const int Timeout = Server ? Server->AjaxTimeout : 15000;
  JSConfig("autoDestroy", {true}, FStore);
  // The store loads over ajax from the control's data event URL; those requests reach
  // H_JSOnStoreData.
  FJSHelper.JSConfigText("proxy",
                          "{type:\"ajax\",url:" + GetDataEventUrl(FStore) +
                              ",reader:{type:\"json\",responseType:\"\"},timeout:" + std::to_string(Timeout) + "}",
                          FStore);
  JSConfig("storeId", {RemoveJSDelimeter(FStore->FJSName) + "_id"}, FStore);
  JSAddEvent("data", {}, FStore, TZebEventHandler::Of(this, &TZebItemedFormControl::H_JSOnStoreData));
}

// --- rows ---------------------------------------------------------------------------------------------------

std::string TZebItemedFormControl::ItemValueJS(int Index) const {
  const std::string& Text = (*FItems)[Index];
  // When FBlanksToNBSP is set, an empty or whitespace-only item is shown as &nbsp;. Any other text
  // goes through ZebDataText and is quoted for JavaScript.
  if (FBlanksToNBSP && Trim(Text).empty()) return "\"&nbsp;\"";
  return StrToJS(ZebDataText(Text));
}

std::string TZebItemedFormControl::ItemIconJS(int Index) const {
  const int Image = FItems->AuxObjects(Index);
  IZebImageList* Images = ItemImages();
  // An icon class wins over a URL. An item with no image (-1), or a control without an image list,
  // gets {}.
  if (Image < 0 || !Images) return "{}";
  const std::string Cls = Images->ImageIconCls(Image);
  if (!Cls.empty()) return "{iconStr:" + StrToJS(Cls) + "}";
  const std::string Url = Images->ImageUrl(Image);
  return Url.empty() ? std::string("{}") : "{iconUrl:" + StrToJS(Url) + "}";
}

std::string TZebItemedFormControl::RowsJS() const {
  std::string Rows = "[";
  for (int I = 0; I < FItems->Count(); ++I) {
    if (I) Rows += ',';
    // For example, id 3 with no image gives ["3",<value>,{}].
    Rows += "[\"" + std::to_string(FItems->Ids(I)) + "\"," + ItemValueJS(I) + "," + ItemIconJS(I) + "]";
  }
  return Rows + "]";
}

// --- loading ------------------------------------------------------------------------------------------------

void TZebItemedFormControl::LoadItems() {
  TExtObject* Main = GetJSMainControl();
  if (Main && FStore) {
    JSConfig("store", {FStore}, Main);
    FJSHelper.JSConfigText("fields", FHasIcons ? "[\"id\",\"val\",\"icon\"]" : "[\"id\",\"val\"]", FStore);
    // Remote lists start empty; their rows arrive through data requests.
    FJSHelper.JSConfigText("data", FRemoteData ? std::string("[]") : RowsJS(), FStore);
  }
  // The index is derived from the current text, so a text set before loading selects its item.
  FItemIndex = IndexOfText(FText);
  TZebFormControl::LoadCompleted();
}

void TZebItemedFormControl::AfterLoadCompleted() {
  TZebFormControl::AfterLoadCompleted();
  // The config carried the whole list.
  FDoRefresh = false;
  FListChanged = false;
}

void TZebItemedFormControl::Loaded() {
  TZebFormControl::Loaded();
  // -2 means no ItemIndex was read while loading; -1 is a real value meaning no selection.
  if (FPendingItemIndex == -2) return;
  const int Pending = FPendingItemIndex;
  FPendingItemIndex = -2;
  SetItemIndex(Pending);
}

// --- selection ----------------------------------------------------------------------------------------------

void TZebItemedFormControl::SetItemIndex(int Value) {
  // A stored description names the index before its items.
  if (IsLoading()) {
    FPendingItemIndex = Value;
    return;
  }
  if (Value < 0) Value = -1;
  if (Value == FItemIndex) return;
  // An index at or past the count leaves FItemIndex unchanged but still resets the text. With 3
  // items at index 1, SetItemIndex(5) keeps 1 and sets the text to item 1.
  if (Value < FItems->Count()) FItemIndex = Value;
  TextFollowsIndex(FItemIndex >= 0 ? (*FItems)[FItemIndex] : std::string());
}

void TZebItemedFormControl::TextFollowsIndex(const std::string& Value) { FText = Value; }

void TZebItemedFormControl::Clear() {
  FItems->Clear();
  FItemIndex = -1;
}

void TZebItemedFormControl::RefreshData() { FDoRefresh = true; }

// --- item changes -------------------------------------------------------------------------------------------

bool TZebItemedFormControl::Mirroring() const {
  // When this is false, the change is either dropped or left to the full re-send that
  // ItemsReordered schedules.
  return FWebMode && !FIsLoading && FStore && !FItems->Paused() && !FItems->Updating() && !FRemoteData;
}

void TZebItemedFormControl::StoreCall(const std::string& Method, const TJSValues& Params) {
  JSCall(Method, Params, FStore);
}

// The selected text is saved before the change, so ItemsChanged can find it again afterwards.
void TZebItemedFormControl::ItemsChanging() { FSavedText = FText; }

void TZebItemedFormControl::ItemInserted(int Index) {
  if (!Mirroring()) return;
  std::string Row = "id:\"" + std::to_string(FItems->Ids(Index)) + "\",val:" + ItemValueJS(Index);
  if (FHasIcons) Row += ",icon:" + ItemIconJS(Index);
  // Appending at the end uses add; any other position uses insert with the index.
  if (Index == FItems->Count() - 1)
    StoreCall("add", {FJSHelper.JSObject(Row)});
  else
    StoreCall("insert", {Index, FJSHelper.JSObject(Row)});
}

void TZebItemedFormControl::ItemReplaced(int Index) {
  // Only the row's val field is set; its id and icon stay in the store.
  if (Mirroring()) StoreCall("getAt(" + std::to_string(Index) + ").set", {"val", FJSHelper.JSStatement(ItemValueJS(Index))});
}

void TZebItemedFormControl::ItemDeleted(int Index) {
  if (Mirroring()) StoreCall("removeAt", {Index});
}

void TZebItemedFormControl::ItemsCleared() {
  if (Mirroring()) StoreCall("removeAll", {false});
}

void TZebItemedFormControl::ItemsReordered() {
  // Unlike Mirroring, this ignores Updating and the store, so changes inside an update block still
  // mark a re-send. AfterNotifyAjax checks the store later.
  if (FWebMode && !FIsLoading && !FItems->Paused() && !FRemoteData) FDoRefresh = true;
}

void TZebItemedFormControl::UpdateEnded() { ItemsReordered(); }

void TZebItemedFormControl::ItemsChanged() {
  if (FItems->Paused() || !FWebMode || FIsLoading) return;
  FListChanged = true;
  if (!FUpdateIndexWhenChanged) return;
  // Example: with items "a","b","c" and "b" selected at index 1, deleting "a" moves the index to 0
  // and keeps the text "b". Deleting "b" gives -1 and an empty text.
  const int Index = IndexOfText(FSavedText);
  if (Index == FItemIndex) return;
  FItemIndex = Index;
  TextFollowsIndex(Index >= 0 ? (*FItems)[Index] : std::string());
}

void TZebItemedFormControl::AfterNotifyAjax() {
  TZebFormControl::AfterNotifyAjax();
  // Deferred to the end of the request, so several changes in one request send setData only once.
  if (FDoRefresh) {
    FDoRefresh = false;
    if (FStore && FWebMode && !FRemoteData) StoreCall("setData", {FJSHelper.JSStatement(RowsJS())});
  }
  if (FListChanged) {
    FListChanged = false;
    SendListValue();
  }
}

// --- data requests -----------------------------------------------------------------------------------------

void TZebItemedFormControl::H_JSOnStoreData(TExtObject*, const std::string&, TZebStrings& Params) {
  HandleDataRequest(Params);
}

// The base control replies with a fixed body that holds no rows; controls with remote data
// override this.
void TZebItemedFormControl::HandleDataRequest(TZebStrings&) { SendDataReply("{[]}"); }

void TZebItemedFormControl::SendDataReply(const std::string& Body) {
  // With a session the reply is written as the whole JSON response; otherwise the current session
  // thread's response is set directly.
  if (TZebGUISession* Session = GetZebSession()) {
    Session->JSONDirect(Body);
  } else if (TExtThread* Thread = CurrentSessionThread()) {
    Thread->Response = Body;
  }
}

}  // namespace zeb
