// Collected config objects and arrays, DOM ids and attaching twins to their owner.

#include "components/ext/ext_abstract_component.h"
#include "components/zeb_interfaces.h"
#include "components/zeb_js_helper.h"
#include "components/zeb_js_object_list.h"
#include "js/ext_session.h"
#include "js/js_encoding.h"
#include "js/js_markers.h"
#include "js/js_string_utils.h"
#include "js/thread_scope.h"
#include "platform/component.h"
#include "server/server_module.h"
#include "session/zeb_gui_application.h"

namespace zeb {

// Gathers config that several calls add to one option, writes it at load time, and wires twins to
// their owner. JSConfigObject, JSConfigObjectSub, JSConfigArray and JSConfigPlugin add text
// through Collect to FObjectList or FArrayList, grouped per twin and option name. LoadCompleted
// then writes each option once, as name:{...} or name:[...], and drops both lists. JSHackObject
// sets a twin's owner links, interceptor and async call. It also either sets the twin's DOM id at
// once or queues the twin in FIdObjectList, which LoadCompleted turns into ids from GetUniqueName.
void TZebJSHelper::Collect(std::vector<TCollected>& List, TExtObject* Twin, const std::string& Name,
                           const std::string& Text) {
  TCollected* Entry = nullptr;
  for (TCollected& E : List)
    if (E.Twin == Twin && E.TwinName == Twin->FJSName) Entry = &E;
  if (!Entry) {
    List.push_back({Twin->FJSName, Twin, {}});
    Entry = &List.back();
  }
  for (auto& [ItemName, Collected] : Entry->Items)
    if (ItemName == Name) {
      // Texts for one option are joined by commas: T1 then T2 for option a give "T1,T2", written
      // as a:{T1,T2}. A later empty text adds nothing, and a first empty text still creates the
      // option.
      if (!Text.empty()) Collected += (Collected.empty() ? "" : ",") + Text;
      return;
    }
  Entry->Items.emplace_back(Name, Text);
}

bool TZebJSHelper::StillLive(const std::string& Name, TExtObject* Twin) const {
  // A collected twin is written only while the current session still finds it under the recorded
  // name; with no session thread nothing is written.
  TExtThread* Session = CurrentSessionThread();
  return Session && Session->FindObject(Name) == Twin;
}

void TZebJSHelper::JSConfigObject(const std::string& ObjectName, const TJSValues& Pairs, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  if (!FObjectList) FObjectList = std::make_unique<std::vector<TCollected>>();
  Collect(*FObjectList, T, ObjectName, T->ParamsToString(Pairs, true));
}

void TZebJSHelper::JSConfigObjectSub(const std::string& ObjectName, const std::string& SubOption,
                                     const TJSValues& Params, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  if (!FObjectList) FObjectList = std::make_unique<std::vector<TCollected>>();
  // The sub-option becomes one member, Sub:value, of the collected object, beside whatever other
  // calls add.
  Collect(*FObjectList, T, ObjectName, SubOption + ":" + T->ParamsToString(Params));
}

void TZebJSHelper::JSConfigArray(const std::string& ArrayName, const TJSValues& Items, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  if (!FArrayList) FArrayList = std::make_unique<std::vector<TCollected>>();
  Collect(*FArrayList, T, ArrayName, T->ParamsToString(Items));
}

void TZebJSHelper::JSConfigPlugin(const std::string& Class, const TJSValues& Pairs, TExtObject* Twin) {
  if (!FIsWeb) return;
  TExtObject* T = Target(Twin);
  const std::string Config = "{" + T->ParamsToString(Pairs, true) + "}";
  const std::string Name = Trim(Class);
  // With a class the plugin is Ext.create("class",{...}); with a blank class it is just the config
  // object. Either way it goes into the twin's plugins array.
  const std::string Item = Name.empty() ? Config : "Ext.create(" + StrToJS(Name) + "," + Config + ")";
  if (!FArrayList) FArrayList = std::make_unique<std::vector<TCollected>>();
  Collect(*FArrayList, T, "plugins", Item);
}

void TZebJSHelper::LoadCompleted() {
  if (!FIsWeb) return;
  // Each collection is taken first, so that it is gone also when writing fails.
  if (auto Ids = std::move(FIdObjectList)) {
    // With FNeedsId off, the queued twins are dropped without ids.
    if (FNeedsId) {
      TComponent* Owner = ICommon ? ICommon->GetInstance() : nullptr;
      for (std::size_t I = 0; I < Ids->size(); ++I) {
        auto [Name, Twin] = (*Ids)[I];
        if (!StillLive(Name, Twin)) continue;
        std::string Id = Owner ? GetUniqueName(Owner, static_cast<int>(I)) : std::string();
        if (Id.empty()) Id = RemoveJSDelimeter(Twin->FJSName) + "_id";
        // Components take the id through SetId; other twins get id:"..." written as config code.
        if (auto* Component = dynamic_cast<TExtAbstractComponent*>(Twin))
          Component->SetId(Id);
        else
          Twin->JSCode("id:" + StrToJS(Id), Twin->FJSName);
      }
    }
  }
  for (auto* List : {&FObjectList, &FArrayList}) {
    const bool Objects = List == &FObjectList;
    if (auto Collected = std::move(*List))
      for (const TCollected& Entry : *Collected) {
        if (!StillLive(Entry.TwinName, Entry.Twin)) continue;
        // The Objects flag picks braces for FObjectList entries and brackets for FArrayList
        // entries.
        for (const auto& [Name, Text] : Entry.Items)
          Entry.Twin->JSCode(Name + ":" + (Objects ? "{" + Text + "}" : "[" + Text + "]"), Entry.Twin->FJSName);
      }
  }
}

void TZebJSHelper::JSHackObject(TExtObject* Twin, const std::string& Id, bool NoOwner) {
  if (!FIsWeb || !Twin) return;
  TComponent* Owner = ICommon ? ICommon->GetInstance() : nullptr;
  Twin->FAttachedComponent = Owner;
  if (!NoOwner)
    if (auto* Objects = dynamic_cast<IZebJSObjects*>(Owner)) Twin->FOwnerJSObjects = Objects->GetJSObjects();
  if (auto* Component = dynamic_cast<TExtAbstractComponent*>(Twin)) {
    // An explicit Id is applied only with FNeedsId. With names as ids, the twin is queued once,
    // checked by pointer, for LoadCompleted.
    if (!Id.empty()) {
      if (FNeedsId) Component->SetId(Id);
    } else if (FNameAsId) {
      if (!FIdObjectList) FIdObjectList = std::make_unique<std::vector<std::pair<std::string, TExtObject*>>>();
      bool Listed = false;
      for (const auto& Entry : *FIdObjectList) Listed = Listed || Entry.second == Twin;
      if (!Listed) FIdObjectList->emplace_back(Twin->FJSName, Twin);
    } else if (FNeedsId) {
      Component->SetId(RemoveJSDelimeter(Twin->FJSName) + "_id");
    }
  }
  // Without ICommon no interceptor is set, since InterceptEvent does nothing without the owner.
  if (ICommon) Twin->FHandleEventIntercept.SetInterceptor(this);
  if (TZebGUIServerModule* Server = ZebServerInstance()) Twin->FAsyncCall = Server->AsyncRequest;
  if (TExtThread* Session = Twin->AttachedThread()) {
    Session->AddJS(EndOfCreationScriptMark());
    Session->AddJS(GetEocMark(Twin->FJSName));
  }
}

// Example: an unnamed component of class TZebButton on Panel1, on a form, with index 0. The button
// is named ZebButton1, the form is skipped, and the walk stops at the application, giving
// Panel1_ZebButton1 and then panel1_zebbutton1_0. The naming stays on the components.
std::string TZebJSHelper::GetUniqueName(TComponent* Component, int Index) {
  std::string Text;
  for (TComponent* C = Component; C && !dynamic_cast<TZebGUIApplication*>(C); C = C->Owner()) {
    if (dynamic_cast<IZebWebForm*>(C)) continue;
    if (C->Name().empty()) {
      // Named once, after its class: ZebButton1, or ZebButton2 when that is taken.
      const std::string Stem = C->ClassName().size() > 1 ? C->ClassName().substr(1) : C->ClassName();
      for (int N = 1;; ++N) {
        const std::string Candidate = Stem + std::to_string(N);
        if (!C->Owner() || !C->Owner()->FindComponent(Candidate)) {
          C->SetName(Candidate);
          break;
        }
      }
    }
    Text = C->Name() + "_" + Text;
  }
  while (!Text.empty() && Text.back() == '_') Text.pop_back();
  return LowerCase(Text) + "_" + std::to_string(Index);
}

}  // namespace zeb
