#pragma once
// TZebComboBox: a drop-down list with an optionally editable text field
// (Ext.form.field.ComboBox) over the items of TZebItemedFormControl.
//
// Local mode: every row goes to the browser, which filters while the user
// types. Remote mode (RemoteQuery): the browser's store starts empty and asks
// the server for the rows that match the typed text; OnRemoteQueryEx (or
// OnRemoteQuery) fills them, else the items are filtered on the server
// (RemoteFilter: from the start of an item or, with AnyMatch, anywhere;
// CaseSensitive; NormalizeString compares in Unicode form D).
//
// The value: the text, or in umNameValue mode the chosen item's id (the
// browser posts the id marked as a real value, the server maps it back to
// its item). Text set on the server and selections are sent once per
// request, after the handlers ran.
//
//   auto* C = new TZebComboBox(Form);
//   C->SetParent(Panel);
//   C->Items().Add("ALi");
//   C->SetItemIndex(0);                       // Text() == "ALi"
//   C->OnSelect = [](TObject* Sender) { ... };

#include <functional>
#include <memory>
#include <string>

#include "platform/lazy_function.h"
#include "components/zeb_event_prop.h"
#include "controls/zeb_edit_triggers.h"
#include "controls/zeb_icon_items.h"
#include "controls/zeb_image_list_ref.h"
#include "controls/zeb_itemed_form_control.h"

namespace zeb {

using TZebRemoteQueryEvent = std::function<void(const std::string& QueryString, TStringList& Result)>;
using TZebRemoteQueryExEvent = std::function<void(TObject* Sender, const std::string& QueryString, TStringList& Result)>;
using TZebComboTriggerEvent = TZebTriggerEvent;

class TZebCustomComboBox : public TZebItemedFormControl {
  ZEB_PUBLISHED_CLASS(TZebCustomComboBox)
 public:
  explicit TZebCustomComboBox(TComponent* AOwner);
  ~TZebCustomComboBox() override;
  void ConfigJSClasses(bool First) override;

  // --- text and selection -------------------------------------------------------------------------------
  // csDropDown: the text as typed or set; other styles: the selected item's text.
  std::string Text() const;
  void SetText(const std::string& Value) { TZebControl::SetText(Value); }
  // What the browser's field holds: the item's id in umNameValue mode with a
  // selection (not in remote mode), else the text.
  TJSValue ActualValue() const;

  // --- properties -------------------------------------------------------------------------------------------
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  // Stored only.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value) { FMaxLength = Value; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool UseJSCharCase() const { return FUseJSCharCase; }
  void SetUseJSCharCase(bool Value) { FUseJSCharCase = Value; }
  bool RemoteQuery() const { return FRemoteQuery; }
  void SetRemoteQuery(bool Value) { FRemoteQuery = Value; }
  bool RemoteFilter() const { return FRemoteFilter; }
  void SetRemoteFilter(bool Value) { FRemoteFilter = Value; }
  int MinQueryLength() const { return FMinQueryLength; }
  void SetMinQueryLength(int Value) { FMinQueryLength = Value < 0 ? 0 : Value; }
  // Milliseconds.
  int RemoteQueryDelay() const { return FRemoteQueryDelay; }
  void SetRemoteQueryDelay(int Value) { FRemoteQueryDelay = Value < 0 ? 0 : Value; }
  bool RemoteQueryCache() const { return FRemoteQueryCache; }
  void SetRemoteQueryCache(bool Value) { FRemoteQueryCache = Value; }
  bool RemoteQueryRetainResult() const { return FRemoteQueryRetainResult; }
  void SetRemoteQueryRetainResult(bool Value) { FRemoteQueryRetainResult = Value; }
  bool CacheQueryResults() const { return FCacheQueryResults; }
  void SetCacheQueryResults(bool Value) { FCacheQueryResults = Value; }
  bool ForceSelection() const { return FForceSelection; }
  void SetForceSelection(bool Value) { FForceSelection = Value; }
  bool AnyMatch() const { return FAnyMatch; }
  void SetAnyMatch(bool Value) { FAnyMatch = Value; }
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  bool NormalizeString() const { return FNormalizeString; }
  void SetNormalizeString(bool Value) { FNormalizeString = Value; }
  bool MatchFieldWidth() const { return FMatchFieldWidth; }
  void SetMatchFieldWidth(bool Value) { FMatchFieldWidth = Value; }
  bool HideTrigger() const { return FHideTrigger; }
  void SetHideTrigger(bool Value) { FHideTrigger = Value; }
  bool HideDefaultTrigger() const { return FHideDefaultTrigger; }
  void SetHideDefaultTrigger(bool Value) { FHideDefaultTrigger = Value; }
  // Made on first use: most combo boxes have no triggers of their own.
  TZebEditTriggers& Triggers();
  TComponent* Images() const { return FImages.Get(); }
  void SetImages(TComponent* Value) { FImages.Set(Value); }
  TZebIconItems& IconItems() { return *FIconItems; }
  TZebReadOnlyMode ReadOnlyMode() const { return FReadOnlyMode ? urmNotEditable : urmDefault; }
  void SetReadOnlyMode(TZebReadOnlyMode Value) { FReadOnlyMode = Value == urmNotEditable; }
  // The rows of the last remote query (kept with CacheQueryResults).
  const TStringList* LastQueryResults() const { return FLastQueryResults.get(); }
  // The last non-empty result, given for an empty query (RemoteQueryRetainResult).
  const TStringList* RemoteResultCache() const { return FRemoteResultCache.get(); }
  // The value goes to the browser after this request.
  bool Changed() const { return FChanged; }

  // Registers or removes the browser's select, collapse and expand events
  // as OnSelect, OnCloseUp and OnDropDown are set.
  void WireListEvents();
  // Runs a remote query as the store's data request does; returns the reply body.
  std::string RemoteQueryReply(const std::string& Query);

  // --- events -------------------------------------------------------------------------------------------------
  void EventPropChanged(const void* Prop, bool Assigned) override;
  TZebEventProp<void(TObject*)> OnSelect;
  TZebEventProp<void(TObject*)> OnCloseUp;
  TZebEventProp<void(TObject*)> OnDropDown;
  TLazy<TZebRemoteQueryEvent> OnRemoteQuery;
  TLazy<TZebRemoteQueryExEvent> OnRemoteQueryEx;
  TLazy<TZebComboTriggerEvent> OnTriggerEvent;

  // --- overridden steps ---------------------------------------------------------------------------------
  void WebCreate() override;
  void BeforeLoadCompleted() override;
  void LoadCompleted() override;
  void AfterLoadCompleted() override;
  void AfterNotifyAjax() override;
  void InternalSetText(const std::string& Value) override;
  void DoSetRemoteValue(int Index, const std::string& Value) override;
  void JSEventHandler(const std::string& EventName, TZebStrings& Params) override;
  std::string JSAjaxAuxParams(const std::string& Event, TExtObject* Twin) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  int IndexOfText(const std::string& Text) const override;
  void TextFollowsIndex(const std::string& Value) override;
  void SendListValue() override;
  void HandleDataRequest(TZebStrings& Params) override;
  IZebImageList* ItemImages() const override;
  void SendValue();
  void WireListEvent(bool Wanted, const std::string& Event,
                     void (TZebCustomComboBox::*Handler)(TExtObject*, const std::string&, TZebStrings&));
  void H_JSOnSelect(TExtObject*, const std::string&, TZebStrings&);
  void H_JSOnCollapse(TExtObject*, const std::string&, TZebStrings&);
  void H_JSOnExpand(TExtObject*, const std::string&, TZebStrings&);
  // The rows of a query (handler or server filter) into FQueryResults.
  void RunQuery(const std::string& Query);
  void WriteIconTemplate(TExtObject* Main);

  TComboBoxStyle FStyle = csDropDown;
  int FMaxLength = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FUseJSCharCase = false;
  bool FRemoteQuery = false;
  bool FRemoteFilter = true;
  int FMinQueryLength = 1;
  int FRemoteQueryDelay = 500;
  bool FRemoteQueryCache = true;
  bool FRemoteQueryRetainResult = false;
  bool FCacheQueryResults = false;
  bool FForceSelection = false, FAnyMatch = false, FCaseSensitive = false, FNormalizeString = false;
  bool FMatchFieldWidth = true;
  bool FHideTrigger = false;
  bool FHideDefaultTrigger = true;
  std::unique_ptr<TZebEditTriggers> FTriggers;
  TZebImageListRef FImages{this};
  std::unique_ptr<TZebIconItems> FIconItems;
  std::unique_ptr<TStringList> FLastQueryResults;
  std::unique_ptr<TStringList> FRemoteResultCache;
  bool FChanged = false;
};

class TZebComboBox : public TZebCustomComboBox {
  ZEB_PUBLISHED_CLASS(TZebComboBox)
 public:
  explicit TZebComboBox(TComponent* AOwner) : TZebCustomComboBox(AOwner) {}
};

}  // namespace zeb
