#include "hostile/freeing_plan.h"

#include <string_view>
#include <vector>

#include "components/zeb_control.h"
#include "controls/zeb_page_control.h"
#include "controls/zeb_tab_sheet.h"
#include "forms/zeb_base_form.h"
#include "forms/zeb_frame.h"
#include "forms/zeb_js_form_base.h"
#include "forms/zeb_main_module.h"
#include "hostile/freeing_census.h"
#include "hostile/freeing_work.h"
#include "platform/component_ref.h"
#include "platform/control.h"
#include "platform/handler_call.h"

namespace zeb::hostile {

namespace {

std::atomic<uint64_t> gObjectsFreed{0};

// Being destroyed already (a handler may run from a destructor: the next
// sheet's activation while a sheet goes).
bool Going(TComponent* C) {
  if (C->IsDestroying()) return true;
  auto* Control = dynamic_cast<TZebControl*>(C);
  return Control && Control->GetIsDestroying();
}

TZebBaseForm* FormOf(TComponent* C) {
  for (; C; C = C->Owner())
    if (auto* Form = dynamic_cast<TZebBaseForm*>(C)) return Form;
  return nullptr;
}

bool IsMainForm(TZebBaseForm* Form) {
  TZebGUIMainModule* Module = Form->GUIMainModule();
  return Module && Module->MainForm() == Form;
}

// What an application could free of the form: its components and those of
// its frames, without the form's own twin and the frames' inner panels
// (an application frees the frame).
void Collect(TComponent* Owner, std::vector<TComponent*>& Into) {
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    TComponent* C = Owner->Components(I);
    if (dynamic_cast<TZebBaseJSForm*>(C) || dynamic_cast<TZebFramePanel*>(C) || Going(C)) continue;
    Into.push_back(C);
    if (dynamic_cast<TZebFrame*>(C)) Collect(C, Into);
  }
}

// The nearest T up the parent chain of a control (and up the owner chain
// of anything else).
template <class T>
T* Around(TComponent* Self) {
  if (auto* Control = dynamic_cast<TControl*>(Self)) {
    for (TControl* P = Control; P; P = P->Parent())
      if (auto* Found = dynamic_cast<T*>(P)) return Found;
    // A frame's controls sit on its panel, which the frame owns.
    for (TComponent* O = Control->Owner(); O; O = O->Owner())
      if (auto* Found = dynamic_cast<T*>(O)) return Found;
    return nullptr;
  }
  for (TComponent* O = Self; O; O = O->Owner())
    if (auto* Found = dynamic_cast<T*>(O)) return Found;
  return nullptr;
}

}  // namespace

uint64_t ObjectsFreedByHandlers() { return gObjectsFreed.load(); }

void TFreeingPlan::Act(TComponent* Self, const char* Event) {
  if (!Self) return;
  NoteHandlerRan(Self->ClassName(), Event);
  // What is being destroyed is left alone (as an application's handler would).
  if (Quiet || std::string_view(Event) == "OnDestroy" || Going(Self)) return;
  TZebBaseForm* Form = FormOf(Self);
  if (!Form || Form->IsDestroying()) return;
  const int Roll = Below(100);
  if (Roll < 40) return;
  if (Roll < 46) {
    if (Grow) Grow(Form);
    return;
  }
  if (Roll < 49) {
    if (Open) Open(Form);
    return;
  }
  if (Roll < 52) {
    if (FBlocking) WaitThenFree(Self, Form);
    return;
  }
  if (Roll < 62) {
    std::vector<TComponent*> All;
    Collect(Form, All);
    if (!All.empty()) DoSomeWork(All[static_cast<std::size_t>(Below(static_cast<int>(All.size())))], *this);
    return;
  }
  TComponent* Target = Find(static_cast<TTarget>(Below(tgCount)), Self, Form);
  if (Target && !Going(Target)) Free(Target, Form);
}

TComponent* TFreeingPlan::Find(TTarget Kind, TComponent* Self, TZebBaseForm* Form) {
  std::vector<TComponent*> All;
  Collect(Form, All);
  auto AnyOf = [&](auto* Typed) -> TComponent* {
    using T = std::remove_pointer_t<decltype(Typed)>;
    std::vector<TComponent*> Of;
    for (TComponent* C : All)
      if (dynamic_cast<T*>(C)) Of.push_back(C);
    return Of.empty() ? nullptr : Of[static_cast<std::size_t>(Below(static_cast<int>(Of.size())))];
  };
  switch (Kind) {
    case tgSelf:
      return Self;
    case tgParent: {
      auto* Control = dynamic_cast<TControl*>(Self);
      TControl* P = Control ? Control->Parent() : nullptr;
      if (!P || P == static_cast<TComponent*>(Form->WebForm())) return Self;
      if (auto* Panel = dynamic_cast<TZebFramePanel*>(P)) return Panel->Frame();
      return P;
    }
    case tgSibling: {
      auto* Control = dynamic_cast<TControl*>(Self);
      TControl* P = Control ? Control->Parent() : nullptr;
      std::vector<TComponent*> Others;
      for (int I = 0; P && I < P->ControlCount(); ++I)
        if (P->Controls(I) != Self && !dynamic_cast<TZebFramePanel*>(P->Controls(I))) Others.push_back(P->Controls(I));
      if (Others.empty()) return All.empty() ? nullptr : All[static_cast<std::size_t>(Below(static_cast<int>(All.size())))];
      return Others[static_cast<std::size_t>(Below(static_cast<int>(Others.size())))];
    }
    case tgSheet:
      if (auto* Sheet = Around<TZebCustomTabSheet>(Self)) return Sheet;
      return AnyOf(static_cast<TZebCustomTabSheet*>(nullptr));
    case tgPageControl:
      if (auto* Pages = Around<TZebCustomPageControl>(Self)) return Pages;
      return AnyOf(static_cast<TZebCustomPageControl*>(nullptr));
    case tgFrame:
      if (auto* Frame = Around<TZebFrame>(Self)) return Frame;
      return AnyOf(static_cast<TZebFrame*>(nullptr));
    case tgForm:
      return Form;
    default:
      return All.empty() ? nullptr : All[static_cast<std::size_t>(Below(static_cast<int>(All.size())))];
  }
}

void TFreeingPlan::Free(TComponent* Target, TZebBaseForm* Form) {
  const int How = Below(3);
  // The main form goes seldom: its session ends with it.
  if (Target == Form && IsMainForm(Form) && Below(6) != 0) return;
  TLifeWatch Watch(Target);
  if (Target == Form && How == 2)
    Form->Close();
  else if (How == 1)
    Target->Free();
  else
    delete Target;
  if (!Watch.Alive()) ++gObjectsFreed;
}

void TFreeingPlan::WaitThenFree(TComponent* Self, TZebBaseForm* Form) {
  TComponentRef<> SelfRef;
  SelfRef.Set(Self);
  TComponentRef<TZebBaseForm> FormRef;
  FormRef.Set(Form);
  // Other requests of the session run meanwhile and may free either.
  Form->MessageDlg("Free " + Self->Name() + "?", mtConfirmation, mbYesNo);
  TComponent* Still = SelfRef.Get();
  TZebBaseForm* StillForm = FormRef.Get();
  if (Still && StillForm) Free(Still, StillForm);
}

}  // namespace zeb::hostile
