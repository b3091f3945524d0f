// TZebControl: the application's client event scripts on the control's twins
// (TZebClientEvents), attached with the twins' creation and again when the
// scripts change later.

#include "components/zeb_control.h"

#include "components/zeb_script_text.h"
#include "js/js_encoding.h"
#include "js/js_string_utils.h"
#include "session/zeb_app_base.h"

namespace zeb {

std::string TZebControl::ClientObjectName(TExtObject* Twin) {
  if (dynamic_cast<IZebWebForm*>(this)) return "null";
  const std::string Given = Trim(Name());
  return StrToJS(Given.empty() ? RemoveJSDelimeter(Twin->FJSName) + "_C" : Given);
}

void TZebControl::AssignClientEvents() { WriteClientEvents(true); }

void TZebControl::UpdateClientEvents() {
  if (FWebMode && FClientEvents && FClientEvents->Attached() && FClientEvents->Changed()) WriteClientEvents(false);
}

void TZebControl::WriteClientEvents(bool Creating) {
  if (!FWebMode) return;
  const bool Before = FClientEvents && FClientEvents->Attached();
  FClientEventsAttached = true;
  if (FClientEvents) FClientEvents->MarkAttached();
  // The same client object as the twins' _cdo_ calls.
  std::string Owner = ClientOwnerName();
  if (Owner.empty())
    if (auto* Web = dynamic_cast<TZebControl*>(GetOwnerWebForm())) Owner = Web->GetThisJSName() + "_C";
  if (Owner.empty()) return;
  const std::string OwnerText = StrToJS(Owner);
  // A later change takes back what was attached before, twin by twin.
  if (!Creating && Before)
    for (int I = 0; I < FJSObjectList.Count(); ++I)
      if (TExtObject* T = FJSObjectList.GetObjectsFromIndex(I)) {
        const std::string& ListName = FJSObjectList.Names(I);
        FJSHelper.JSAdd("_cre_(" + OwnerText + "," + ClientObjectName(T) + "," +
                   (ListName == "@" ? std::string("null") : StrToJS(ListName)) + ");");
      }
  if (!FClientEvents || !FClientEvents->Enabled) return;
  // Writes one call for a line: right after the twin's creation while it is
  // new, else as a statement of this reply.
  auto Emit = [&](const char* Global, const TZebClientEventLine& L) {
    const int Index = FJSObjectList.IndexOfName(L.Twin);
    TExtObject* T = Index < 0 ? nullptr : FJSObjectList.GetObjectsFromIndex(Index);
    if (!T) return;  // the control has no such twin
    const std::string& ListName = FJSObjectList.Names(Index);
    const std::string Code = std::string(Global) + "(" + OwnerText + "," + ClientObjectName(T) + "," +
                             (ListName == "@" ? std::string("null") : StrToJS(ListName)) + "," + StrToJS(L.Event) +
                             "," + PrepareJSFunction(L.Function, false) + ");";
    if (Creating)
      JSAfterCreate(Code, T);
    else
      FJSHelper.JSAdd(Code);
  };
  for (const TZebClientEventLine& L : TZebClientEvents::Lines(FClientEvents->ExtEvents())) Emit("_coe_", L);
  for (const TZebClientEventLine& L : TZebClientEvents::Lines(FClientEvents->ZebEvents())) {
    if (L.Event == "aftercreate") continue;  // the fifth argument of the twin's _cdo_ call
    if (L.Event == "beforeinit") {
      // Only a twin whose config literal is still open can see it.
      TExtObject* T = FJSObjectList.GetObjects(L.Twin);
      if (T && Creating && ConfigOpen(T)) FJSHelper.JSConfigText("beforeinit", PrepareJSFunction(L.Function), T);
      continue;
    }
    Emit("_coxe_", L);
  }
}

}  // namespace zeb
