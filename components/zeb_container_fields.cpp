// TZebContainer: the tab order of the subtree and the field values posted
// with every Ajax event.

#include "components/zeb_container.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "components/zeb_form_control.h"
#include "components/zeb_js_utils.h"
#include "js/js_string_utils.h"
#include "platform/fast_cast.h"
#include "platform/handler_call.h"
#include "session/zeb_app_base.h"
#include "session/zeb_gui_session.h"

namespace zeb {

// --- tab order -------------------------------------------------------------------------------------------------

int TZebContainer::RenderTabs(int BaseTab, std::vector<TZebControl*>* List) {
  std::vector<TZebControl*> Children;
  for (int I = 0; I < GetControlCount(); ++I) Children.push_back(GetControl(I));
  std::stable_sort(Children.begin(), Children.end(),
                   [](TZebControl* A, TZebControl* B) { return A->TabOrder() < B->TabOrder(); });
  for (TZebControl* C : Children) {
    if (C->TabSupported() && C->TabStop() && C->TabOrder() >= 0) {
      C->SetWebTabIndex(++BaseTab);
      if (List) List->push_back(C);
    } else {
      C->SetWebTabIndex(0);
    }
    if (auto* Sub = ZebCast<TZebContainer>(C)) BaseTab = Sub->RenderTabs(BaseTab, List);
  }
  return BaseTab;
}

// --- field values --------------------------------------------------------------------------------------------

namespace {

constexpr char kStateMark = '\x02';
constexpr char kEventMark = '\x03';

// An event value: after an optional state prefix (three state marks), longer
// than one character and enclosed in event marks.
bool IsEventValue(const std::string& Value) {
  std::size_t Start = 0;
  if (!Value.empty() && Value[0] == kStateMark) {
    const std::size_t Second = Value.find(kStateMark, 1);
    const std::size_t Third = Second == std::string::npos ? Second : Value.find(kStateMark, Second + 1);
    if (Third == std::string::npos) return false;
    Start = Third + 1;
  }
  const std::size_t Length = Value.size() - Start;
  return Length > 1 && Value[Start] == kEventMark && Value.back() == kEventMark;
}

}  // namespace

// The posted name=value lines; a line is used once.
struct TZebFieldValues {
  std::vector<std::pair<std::string, std::string>> Lines;
  std::unordered_map<std::string, std::vector<std::size_t>> ByName;
  std::vector<bool> Used;
  std::size_t Left = 0;
  std::exception_ptr Failure;

  void Add(std::string Name, std::string Value) {
    ByName[Name].push_back(Lines.size());
    Lines.emplace_back(std::move(Name), std::move(Value));
    Used.push_back(false);
    ++Left;
  }
  // The first unused line of Name, marked used.
  const std::string* Take(const std::string& Name) {
    auto It = ByName.find(Name);
    if (It == ByName.end()) return nullptr;
    for (std::size_t I : It->second)
      if (!Used[I]) {
        Used[I] = true;
        --Left;
        return &Lines[I].second;
      }
    return nullptr;
  }
  bool OnlySessionId() const {
    return Lines.empty() || (Lines.size() == 1 && Lines[0].first == "_S_ID");
  }
};

void TZebContainer::AssignFieldValues(const std::string& Text, TStringList* List) {
  TZebFieldValues Plain, Events;
  if (List) {
    for (int I = 0; I < List->Count(); ++I) Plain.Add(List->Names(I), List->ValueFromIndex(I));
  } else {
    const std::string Block = URIDecode(Text);
    std::size_t Start = 0;
    while (Start <= Block.size()) {
      std::size_t End = Block.find('&', Start);
      if (End == std::string::npos) End = Block.size();
      const std::string_view Line(Block.data() + Start, End - Start);
      Start = End + 1;
      if (Line.empty()) continue;
      const std::size_t Eq = Line.find('=');
      std::string Name(Line.substr(0, Eq));
      std::string Value = Eq == std::string_view::npos ? std::string() : DecodeParam(Line.substr(Eq + 1));
      if (IsEventValue(Value))
        Events.Add(std::move(Name), std::move(Value));
      else
        Plain.Add(std::move(Name), std::move(Value));
    }
  }
  if (Plain.OnlySessionId() && Events.Lines.empty()) return;
  TZebGUISession* Session = GetZebSession();
  const bool Relax = Session && !(Session->MainModule() && Session->MainModule()->SynchronousOptions == syncLessSafe);
  struct TBlocking {
    TZebGUISession* Session;
    bool On;
    ~TBlocking() {
      if (On) Session->EnableBlocking();
    }
  } Blocking{Session, Relax};
  if (Relax) Session->DisableBlocking();
  // A change handler may free this container (the form with it).
  TLifeWatch Self(this);
  AssignValuesTo(&Plain);
  if (Self.Alive()) AssignValuesTo(&Events);
  if (List) {
    for (int I = List->Count() - 1; I >= 0; --I)
      if (Plain.Used[static_cast<std::size_t>(I)]) List->Delete(I);
  }
  if (Plain.Failure) std::rethrow_exception(Plain.Failure);
  if (Events.Failure) std::rethrow_exception(Events.Failure);
}

void TZebContainer::AssignValuesTo(TZebFieldValues* Values) {
  // A control's change handler may free controls anywhere on the form (its
  // own, the panel holding it, the next one the walk would visit, this
  // container): after a handler freed anything the walk starts again from
  // the top and finds every control afresh. A line is used once, so no value
  // is assigned twice, and every restart follows a used line.
  TLifeWatch Self(this);
  bool Restart = true;
  while (Restart && Self.Alive() && Values->Left > 0) {
    Restart = false;
    const uint64_t Freed = ComponentsFreedSoFar();
    // False: stop this walk (done, or start again).
    auto Visit = [&](TZebControl* C, auto& Next) -> bool {
      if (Values->Left == 0) return false;
      if (auto* Field = ZebCast<TZebFormControl>(C)) {
        for (int I = 0; I < Field->GetFormControlCount(); ++I) {
          const std::string* Value = Values->Take(Field->GetFormControlWebName(I));
          if (!Value || !Field->CanSetRemoteValue(I)) continue;
          // One malformed value does not keep the others from their controls.
          try {
            Field->SetRemoteValue(I, *Value);
          } catch (...) {
            if (!Values->Failure) Values->Failure = std::current_exception();
          }
          if (ComponentsFreedSoFar() != Freed) {
            Restart = true;
            return false;
          }
        }
      }
      if (auto* Sub = ZebCast<TZebContainer>(C))
        for (int I = 0; I < Sub->GetControlCount(); ++I)
          if (!Next(Sub->GetControl(I), Next)) return false;
      return true;
    };
    bool Going = true;
    for (int I = 0; Going && I < GetControlCount(); ++I) Going = Visit(GetControl(I), Visit);
    if (!Going) continue;
    // Containers that take values without being children.
    TComponent* Root = GetOwnerForm();
    if (!Root) Root = Owner();
    if (!Root) return;
    for (int I = 0; Going && I < Root->ComponentCount(); ++I)
      if (auto* Owned = ZebCast<TZebContainer>(Root->Components(I)); Owned && Owned != this && Owned->FIsOwnedControl)
        for (int J = 0; Going && J < Owned->GetControlCount(); ++J) Going = Visit(Owned->GetControl(J), Visit);
  }
}

}  // namespace zeb
