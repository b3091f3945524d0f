// The value controls on the control host, for the browser tests: the
// template's edit, memo, combo boxes and check box at their stored places,
// some variants (password, upper case, read-only, name/value, remote query),
// and buttons whose handlers report the server's values, change them, and
// echo a posted text back into other controls.

#include "controls/support/host_value_scenarios.h"

#include <memory>

#include "components/support/host_app.h"
#include "controls/zeb_check_box.h"
#include "controls/zeb_combo_box.h"
#include "controls/zeb_edit.h"
#include "controls/zeb_memo.h"
#include "js/js_string_utils.h"

namespace zeb::host {

namespace {

// Every button shares left 620, width 120 and height 28, and only Top varies. The caption equals
// the name.
THostButton* AddButton(THostForm& Form, const std::string& Name, int Top, TNotifyEvent Click) {
  auto* B = PlaceOnForm<THostButton>(Form, Name, 620, Top, 120, 28);
  B->SetCaption(Name);
  B->OnClick = std::move(Click);
  return B;
}

// Yields null when no control has that name or the control has another type. Report uses the
// results directly, so every name it asks for must be on the form.
template <class T>
T* Find(THostForm& Form, const std::string& Name) {
  return dynamic_cast<T*>(Form.Control(Name));
}

// Gives "left,top,width,height", for example "72,39,121,22" for ZebEdit1 as ValuesScenario places
// it.
std::string Bounds(TControl* C) {
  return std::to_string(C->Left()) + "," + std::to_string(C->Top()) + "," + std::to_string(C->Width()) + "," +
         std::to_string(C->Height());
}

// One line per value as the server holds it; the browser test parses them.
std::vector<std::string> Report(THostForm& Form) {
  auto* Edit = Find<TZebEdit>(Form, "ZebEdit1");
  auto* Upper = Find<TZebEdit>(Form, "UpperEdit");
  auto* Password = Find<TZebEdit>(Form, "PasswordEdit");
  auto* Memo = Find<TZebMemo>(Form, "ZebMemo1");
  auto* Combo = Find<TZebComboBox>(Form, "ZebComboBox2");
  auto* Pairs = Find<TZebComboBox>(Form, "PairCombo");
  auto* Check = Find<TZebCheckBox>(Form, "ZebCheckBox1");
  // CR and LF in the memo become the two-character texts \r and \n, so the memo's whole text stays
  // on one report line. Combo lines carry text and index after a bar, as in "combo=Veli|1".
  std::vector<std::string> Lines = {
      "edit=" + Edit->Text(),
      "upper=" + Upper->Text(),
      "password=" + Password->Text(),
      "memoLines=" + std::to_string(Memo->Lines().Count()),
      "memo=" + ReplaceAll(ReplaceAll(Memo->Text(), "\r", "\\r"), "\n", "\\n"),
      "combo=" + Combo->Text() + "|" + std::to_string(Combo->ItemIndex()),
      "pairs=" + Pairs->Text() + "|" + std::to_string(Pairs->ItemIndex()),
      "check=" + std::string(Check->Checked() ? "true" : "false"),
  };
  // Bounds are read back from the server, so a browser resize that reached the server would show
  // up in these lines.
  for (const char* Name : {"ZebEdit1", "UpperEdit", "ZebMemo1", "ZebComboBox1", "ZebComboBox2", "ZebCheckBox1"})
    Lines.push_back(std::string("bounds.") + Name + "=" + Bounds(Form.Control(Name)));
  return Lines;
}

// The first five controls keep the template's names and places. The variants sit in a second
// column at left 300, each 28 px below the one before.
void ValuesScenario(THostForm& Form) {
  auto* Check = PlaceOnForm<TZebCheckBox>(Form, "ZebCheckBox1", 80, 16, 97, 17);
  Check->SetCaption("ZebCheckBox1");
  auto* Combo1 = PlaceOnForm<TZebComboBox>(Form, "ZebComboBox1", 72, 67, 145, 22);
  Combo1->SetText("ZebComboBox1");
  auto* Edit = PlaceOnForm<TZebEdit>(Form, "ZebEdit1", 72, 39, 121, 22);
  Edit->SetText("ZebEdit1");
  auto* Memo = PlaceOnForm<TZebMemo>(Form, "ZebMemo1", 72, 95, 185, 89);
  Memo->Lines().Add("ZebMemo1");
  auto* Combo2 = PlaceOnForm<TZebComboBox>(Form, "ZebComboBox2", 72, 190, 145, 22);
  for (const char* T : {"ALi", "Veli", "Selami"}) Combo2->Items().Add(T);
  Combo2->SetText("ZebComboBox2");

  auto* Password = PlaceOnForm<TZebEdit>(Form, "PasswordEdit", 300, 39, 150, 22);
  Password->SetPasswordChar(U'*');
  // Masked with '*' and limited to six characters.
  Password->SetMaxLength(6);
  auto* Upper = PlaceOnForm<TZebEdit>(Form, "UpperEdit", 300, 67, 150, 22);
  Upper->SetCharCase(ecUpperCase);
  // Upper case is set both as the char case and for the browser script.
  Upper->SetUseJSCharCase(true);
  auto* ReadOnly = PlaceOnForm<TZebEdit>(Form, "ReadOnlyEdit", 300, 95, 150, 22);
  ReadOnly->SetText("fixed");
  ReadOnly->SetReadOnly(true);
  auto* Pairs = PlaceOnForm<TZebComboBox>(Form, "PairCombo", 300, 123, 150, 22);
  // Name/value mode with a drop-down list style. Index 1 selects "two" of the three items.
  Pairs->SetMode(umNameValue);
  Pairs->SetStyle(csDropDownList);
  for (const char* T : {"one", "two", "three"}) Pairs->Items().Add(T);
  Pairs->SetItemIndex(1);
  auto* Remote = PlaceOnForm<TZebComboBox>(Form, "RemoteCombo", 300, 151, 150, 22);
  for (const char* T : {"ALi", "Veli", "Selami"}) Remote->Items().Add(T);
  // Queries the server for matches anywhere in an item, 10 ms after typing.
  Remote->SetRemoteQuery(true);
  Remote->SetAnyMatch(true);
  Remote->SetRemoteQueryDelay(10);
  auto* Echo = PlaceOnForm<TZebEdit>(Form, "EchoEdit", 300, 179, 150, 22);

  // What the server's handlers saw.
  auto* Log = PlaceOnForm<TZebMemo>(Form, "Log", 72, 240, 500, 200);
  Log->SetReadOnly(true);
  // Each handler appends to Log, so the browser test can read which server events fired and in
  // what order.
  Combo2->OnSelect = [Combo2, Log](TObject*) {
    Log->Lines().Add("select " + Combo2->Text() + " " + std::to_string(Combo2->ItemIndex()));
  };
  Combo2->OnDropDown = [Log](TObject*) { Log->Lines().Add("expand"); };
  Check->OnClick = [Check, Log](TObject*) { Log->Lines().Add(std::string("click ") + (Check->Checked() ? "on" : "off")); };

  THostForm* F = &Form;
  // Reports counts presses so consecutive reports differ. Log is cleared first, so it holds only
  // the newest report.
  auto Reports = std::make_shared<int>(0);
  AddButton(Form, "Report", 20, [F, Log, Reports](TObject*) {
    Log->Lines().Clear();
    Log->Lines().Add("report=" + std::to_string(++*Reports));
    for (const std::string& Line : Report(*F)) Log->Lines().Add(Line);
  });
  // The edit is set twice in one handler, and its final text holds quotes and "</script>". Combo2
  // gains a fourth item, and index 2 selects "Selami". Deleting "one" from Pairs leaves "two" and
  // "three", so index 1 selects "three".
  AddButton(Form, "Change", 56, [Edit, Memo, Combo2, Pairs, Check, Upper](TObject*) {
    Edit->SetText("from server");
    Edit->SetText("from \"server\" </script>");
    Upper->SetText("made upper");
    Memo->Lines().Add("added 1");
    Memo->Lines().Add("added \"2\"");
    Combo2->Items().Add("Added");
    Combo2->SetItemIndex(2);
    Pairs->Items().Delete(0);
    Pairs->SetItemIndex(1);
    Check->SetChecked(!Check->Checked());
  });
  // The edit's current server text is copied into three targets: the echo edit, a new item of
  // ZebComboBox1 and the check box caption.
  AddButton(Form, "Echo", 92, [Edit, Echo, Combo1, Check](TObject*) {
    Echo->SetText(Edit->Text());
    Combo1->Items().Add(Edit->Text());
    Check->SetCaption(Edit->Text());
  });
}

}  // namespace

void RegisterValueControlScenarios() {
  // Runs once per process, as in the page scenarios.
  static const bool Done = [] {
    SetHostScenario("values", ValuesScenario);
    return true;
  }();
  (void)Done;
}

}  // namespace zeb::host
