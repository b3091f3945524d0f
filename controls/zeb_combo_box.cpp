// TZebCustomComboBox: properties, the text and value, and the first render.

#include "controls/zeb_combo_box.h"
#include "controls/zeb_data_text.h"

#include <charconv>

#include "components/zeb_images.h"
#include "controls/zeb_char_case.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"

namespace zeb {

namespace {

// Matches the three key event names in any letter case.
bool IsKeyEventName(const std::string& Event) {
  return SameText(Event, "keypress") || SameText(Event, "keydown") || SameText(Event, "keyup");
}

}  // namespace

TZebCustomComboBox::TZebCustomComboBox(TComponent* AOwner)
    : TZebItemedFormControl(AOwner),
      OnSelect(this),
      OnCloseUp(this),
      OnDropDown(this),
      FIconItems(std::make_unique<TZebIconItems>(this)) {
  FWidth = 145;
  FHeight = 22;
}

TZebCustomComboBox::~TZebCustomComboBox() = default;

TZebEditTriggers& TZebCustomComboBox::Triggers() {
  // Created on first use, so LoadCompleted can tell from FTriggers whether any trigger was asked
  // for.
  if (!FTriggers) FTriggers = std::make_unique<TZebEditTriggers>(this);
  return *FTriggers;
}

void TZebCustomComboBox::EventPropChanged(const void* Prop, bool Assigned) {
  // Only the three list events are handled here; every other property goes to the base class.
  if (Prop != &OnSelect && Prop != &OnCloseUp && Prop != &OnDropDown)
    return TZebItemedFormControl::EventPropChanged(Prop, Assigned);
  // Once rendered, the browser listeners follow the handler at once. While loading, LoadCompleted
  // wires them instead.
  if (WebMode() && !GetIsLoading()) WireListEvents();
}

void TZebCustomComboBox::ConfigJSClasses(bool) { FJSObjectList.SetDefaultJSClassName("Ext.form.field.ComboBox"); }

void TZebCustomComboBox::WebCreate() {
  TZebItemedFormControl::WebCreate();
  FIsLineEditor = true;
  FBlanksToNBSP = true;
  FCursorEl = "inputEl";
}

// --- properties ------------------------------------------------------------------------------------------

void TZebCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  if (!FWebMode || FIsLoading) return;
  // Only csDropDown and csSimple let the user type into the field.
  if (TExtObject* Main = GetJSMainControl())
    JSCall("setEditable", {Value == csDropDown || Value == csSimple}, Main);
}

void TZebCustomComboBox::SetCharCase(TEditCharCase Value) {
  if (Value == FCharCase) return;
  FCharCase = Value;
  // Setting the text again converts the stored text into the new case. Going back to ecNormal
  // leaves the text as it is.
  if (Value != ecNormal) InternalSetText(FText);
  if (FWebMode && !FIsLoading) ZebSendCharCase(*this, Value, FUseJSCharCase, false);
}

void TZebCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TZebItemedFormControl::Notification(AComponent, Operation);
  FImages.Notify(AComponent, Operation);
}

IZebImageList* TZebCustomComboBox::ItemImages() const { return FImages.Images(); }

// --- text and value ------------------------------------------------------------------------------------------

std::string TZebCustomComboBox::Text() const {
  // Only csDropDown keeps free text. Other styles show the selected item's text, or an empty text
  // when the index is outside Items.
  if (FStyle == csDropDown) return FText;
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? (*FItems)[FItemIndex] : std::string();
}

TJSValue TZebCustomComboBox::ActualValue() const {
  // In name-value mode with a local list, the selected item's id is the value. Remote queries,
  // other modes and no selection send the text.
  if (FItemIndex >= 0 && FItemIndex < FItems->Count() && FMode == umNameValue && !FRemoteQuery)
    return TJSValue(FItems->Ids(FItemIndex));
  return TJSValue(Text());
}

int TZebCustomComboBox::IndexOfText(const std::string& Text) const {
  // After a remote query returned rows, the index refers to those results, not to Items.
  if (FLastQueryResults && FLastQueryResults->Count() > 0) return FLastQueryResults->IndexOf(Text);
  return FItems->IndexOf(Text);
}

void TZebCustomComboBox::InternalSetText(const std::string& Value) {
  // The text is normalized and case-converted before the lookup, so the index matches the stored
  // text. The index is refreshed even when the text itself is unchanged.
  const std::string Text = ZebApplyCharCase(FCharCase, TZebStringList::Normalize(Value));
  FItemIndex = IndexOfText(Text);
  if (Text == FText) return;
  FText = Text;
  // FChanged defers the browser update to AfterNotifyAjax or AfterLoadCompleted, so several
  // changes in one request send one value.
  if (FWebMode && !FIsLoading) FChanged = true;
}

void TZebCustomComboBox::TextFollowsIndex(const std::string& Value) {
  // Unlike InternalSetText, this does no case mapping and no lookup; the caller has already set
  // the index.
  FText = Value;
  if (FWebMode && !FIsLoading) FChanged = true;
}

void TZebCustomComboBox::SendListValue() {
  // The browser's field compares with the value it had before the list changed.
  if (FMode == umNameValue) ResetPrevValue();
  // Dropping lastQuery makes the browser run the remote query again instead of reusing its last
  // result.
  if (FRemoteData)
    if (TExtObject* Main = GetJSMainControl()) JSCode("delete \x01.lastQuery;", Main);
  FChanged = true;
}

void TZebCustomComboBox::SendValue() {
  TExtObject* Main = GetJSMainControl();
  if (!Main || !FWebMode) return;
  const TJSValue Value = ActualValue();
  // Texts pass through ZebDataText, while ids are written raw as numbers.
  if (Value.IsText())
    SetOriginalValue(ZebDataText(Value.AsString()), Main);
  else
    SetOriginalValueRaw(std::to_string(Value.AsInteger()), Main);
}

void TZebCustomComboBox::AfterNotifyAjax() {
  TZebItemedFormControl::AfterNotifyAjax();
  // The flag is cleared before sending, so each request sends the value at most once.
  if (!FChanged) return;
  FChanged = false;
  SendValue();
}

void TZebCustomComboBox::AfterLoadCompleted() {
  TZebItemedFormControl::AfterLoadCompleted();
  if (!FChanged) return;
  FChanged = false;
  SendValue();
}

// The browser posts the chosen item's id marked as a real value, else the text.
void TZebCustomComboBox::DoSetRemoteValue(int, const std::string& Value) {
  const std::string OldText = FText;
  const int OldIndex = FItemIndex;
  // With FIsValue the posted text must be a whole number. Remote data take it as the index itself,
  // and local lists look up the item with that id. For example, "3" with a remote store of five
  // items selects item 3, while "3x" or "9" give index -1 and an empty text.
  if (FIsValue) {
    int Number = -1;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Number);
    int Index = -1;
    if (Error == std::errc() && End == Value.data() + Value.size())
      Index = FRemoteData ? Number : FItems->IndexOfId(Number);
    if (Index < 0 || Index >= FItems->Count()) Index = -1;
    FItemIndex = Index;
    FText = Index >= 0 ? (*FItems)[Index] : std::string();
  } else {
    // A typed text is case-converted like a server-set text before its index is looked up.
    FText = ZebApplyCharCase(FCharCase, Value);
    FItemIndex = IndexOfText(FText);
  }
  // OnChangeValue runs only when the text or the index actually moved.
  if (FText != OldText || FItemIndex != OldIndex) DoOnChangeValue();
}

// --- first render ----------------------------------------------------------------------------------------------

void TZebCustomComboBox::BeforeLoadCompleted() {
  // Icons need both an image list and icon items, and the flag is set before the base step runs.
  FHasIcons = ItemImages() && FIconItems->Count() > 0;
  TZebItemedFormControl::BeforeLoadCompleted();
}

void TZebCustomComboBox::WriteIconTemplate(TExtObject* Main) {
  // The image list's published size (16 x 16 when it has none).
  auto Size = [this](const char* Name) {
    TComponent* List = FImages.Get();
    // No list, or a list without that published property, gives 16, so the size becomes "16px".
    const std::string Text = List && HasProperty(*List, Name) ? GetPropertyText(*List, Name) : "16";
    return Text + "px";
  };
  const std::string W = Size("Width");
  const std::string H = Size("Height");
  const std::string Q = "\"";
  // The template shows an icon class as a span sized by the list height, or else an image of the
  // list's size taken from the icon URL. Both are followed by the item text, val.
  const std::string Template =
      "return '<tpl if=" + Q + "icon.iconStr" + Q + "><div><span style=" + Q + "font-size:" + H + ";" + Q +
      " class=" + Q + "{icon.iconStr}" + Q + "></span>&nbsp;&nbsp;{val}</div><tpl else><div><img style=" + Q +
      "margin-top:3px;width:" + W + ";height:" + H + ";" + Q + " src=" + Q + "{icon.iconUrl}" + Q +
      "/>&nbsp;&nbsp;{val}</div></tpl>';";
  JSConfigObject("listConfig", {"getInnerTpl", JSFunction("", Template)}, Main);
  JSConfig("hasIcon", {FJSHelper.JSObject(TJSValues{"width", W, "height", H})}, Main);
}

void TZebCustomComboBox::LoadCompleted() {
  TExtObject* Main = GetJSMainControl();
  // Whether the data are remote is fixed at the first render from RemoteQuery.
  FRemoteData = FRemoteQuery;
  FChanged = false;
  // Pending changes are dropped and the index is recomputed from the text, because the config
  // below carries the value.
  FItemIndex = IndexOfText(FText);
  if (Main) {
    if (FHasIcons) WriteIconTemplate(Main);
    ZebSendCharCase(*this, FCharCase, FUseJSCharCase, true);
    if (FForceSelection) JSConfig("forceSelection", {true}, Main);
    if (FCaseSensitive) JSConfig("caseSensitive", {true}, Main);
    if (FHideTrigger) JSConfig("hideTrigger", {true}, Main);
    if (!FRemoteQueryCache) JSConfig("queryCaching", {false}, Main);
    JSConfig("queryMode", {FRemoteQuery ? "remote" : "local"}, Main);
    JSConfig("minChars", {FMinQueryLength}, Main);
    if (FRemoteQuery) JSConfig("queryDelay", {FRemoteQueryDelay}, Main);
    if (FAnyMatch) JSConfig("anyMatch", {true}, Main);
    const TJSValue Value = ActualValue();
    // An id value is always written, but a text only when it is not empty.
    if (!Value.IsText())
      JSConfig("value", {Value}, Main);
    else if (!Value.AsString().empty())
      JSConfig("value", {ZebDataText(Value.AsString())}, Main);
    JSConfig("editable", {FStyle == csDropDown || FStyle == csSimple}, Main);
    if (!FMatchFieldWidth) JSConfig("matchFieldWidth", {false}, Main);
  }
  // Triggers render only when they were created. A true result adds the x-form-field-date class
  // after the items are loaded.
  const bool DateIcon = FTriggers && FTriggers->Render(*this, ItemImages(), FHideDefaultTrigger);
  LoadItems();
  if (DateIcon && Main) JSCall("addCls", {"x-form-field-date"}, Main);
  if (Main) WireListEvents();
  // The store steps need both a main twin and a store.
  if (!Main || !FStore) return;
  // The store is referred to by the field's config: it is created first.
  if (TExtThread* Session = CurrentSessionThread()) Session->RelocateObject(FStore, Main);
  // Items always display their val field. The value field is id in name-value mode, and val
  // otherwise.
  JSConfig("displayField", {"val"}, Main);
  JSConfig("valueField", {FMode == umNameValue ? "id" : "val"}, Main);
  if (FMode == umNameValue) JSConfig("zebNameValue", {true}, Main);
}

// --- events ---------------------------------------------------------------------------------------------------

void TZebCustomComboBox::WireListEvents() {
  WireListEvent(static_cast<bool>(OnSelect), "select", &TZebCustomComboBox::H_JSOnSelect);
  WireListEvent(static_cast<bool>(OnCloseUp), "collapse", &TZebCustomComboBox::H_JSOnCollapse);
  WireListEvent(static_cast<bool>(OnDropDown), "expand", &TZebCustomComboBox::H_JSOnExpand);
}

void TZebCustomComboBox::WireListEvent(bool Wanted, const std::string& Event,
                                       void (TZebCustomComboBox::*Handler)(TExtObject*, const std::string&,
                                                                           TZebStrings&)) {
  TExtObject* Main = GetJSMainControl();
  if (!Main || !FWebMode) return;
  const auto Registered = TZebEventHandler::Of(this, Handler);
  // An unwanted event is removed. A wanted one is added only when the same handler is not yet
  // registered, so repeated wiring adds no duplicate listeners.
  if (!Wanted)
    JSRemoveEvent(Event, Main, Registered);
  else if (!JSHasEvent(Event, Main, Registered))
    JSAddEvent(Event, {"this", "%0.nm"}, Main, Registered);
}

void TZebCustomComboBox::H_JSOnSelect(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnSelect", OnSelect, this);
}

void TZebCustomComboBox::H_JSOnCollapse(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnCloseUp", OnCloseUp, this);
}

void TZebCustomComboBox::H_JSOnExpand(TExtObject*, const std::string&, TZebStrings&) {
  ZebCallHandler(this, "OnDropDown", OnDropDown, this);
}

void TZebCustomComboBox::JSEventHandler(const std::string& EventName, TZebStrings& Params) {
  TZebItemedFormControl::JSEventHandler(EventName, Params);
  // A trigger click passes the trigger's id from the params to OnTriggerEvent.
  if (SameText(EventName, "trgclick"))
    ZebCallHandler(this, "OnTriggerEvent", OnTriggerEvent, this, Params.GetParam("id").AsInteger(0));
}

// Key events carry the typed text too.
std::string TZebCustomComboBox::JSAjaxAuxParams(const std::string& Event, TExtObject* Twin) {
  const std::string Base = TZebItemedFormControl::JSAjaxAuxParams(Event, Twin);
  // Only key events get the extra parameter; every other event keeps the base parameters.
  return IsKeyEventName(Event) ? Base + "+_asst_(%0)" : Base;
}

}  // namespace zeb
