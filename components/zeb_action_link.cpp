/*
 * Connects controls and button items to actions. Most link checks pass only while the base link
 * allows it and the client still shows the action's value, and each setter forwards a new value
 * only then, so a value changed on the client alone is kept. Control links read and write
 * TZebControl directly. Button item links go through IZebActionable, which their constructor
 * demands. Actions nothing else handled fall back to the current session's application object.
 */
#include "components/zeb_action_link.h"

#include <stdexcept>

#include "components/zeb_control.h"
#include "components/zeb_images.h"
#include "js/thread_scope.h"
#include "session/zeb_gui_application.h"
#include "session/zeb_gui_session.h"

namespace zeb {

namespace {
// Null when there is no current session, so both callers below then return false.
TZebGUIApplication* CurrentApplication() {
  TZebGUISession* Session = ZebSession();
  return Session ? Session->ZebApplication() : nullptr;
}
}  // namespace

bool ZebApplicationExecuteAction(TBasicAction* Action) {
  TZebGUIApplication* App = CurrentApplication();
  return App && App->ExecuteAction(Action);
}

bool ZebApplicationUpdateAction(TBasicAction* Action) {
  TZebGUIApplication* App = CurrentApplication();
  return App && App->UpdateAction(Action);
}

// --- controls ------------------------------------------------------------------------------------

TZebControlActionLink::TZebControlActionLink(TZebControl* AClient) : TActionLink(AClient), FControl(AClient) {}

// Linked only while the control's caption still equals the action's, so SetCaption leaves a
// caption set on the control itself untouched.
bool TZebControlActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && FControl->Caption() == CustomAction()->Caption();
}

bool TZebControlActionLink::IsEnabledLinked() const {
  return TActionLink::IsEnabledLinked() && FControl->Enabled() == CustomAction()->Enabled();
}

bool TZebControlActionLink::IsHintLinked() const {
  return TActionLink::IsHintLinked() && FControl->Hint() == CustomAction()->Hint();
}

bool TZebControlActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FControl->Visible() == CustomAction()->Visible();
}

// A control without IZebImageIndex is never image-linked, so the cast in SetImageIndex is reached
// only when it succeeds.
bool TZebControlActionLink::IsImageIndexLinked() const {
  auto* Indexed = dynamic_cast<const IZebImageIndex*>(FControl);
  return TActionLink::IsImageIndexLinked() && Indexed && Indexed->GetImageIndex() == CustomAction()->ImageIndex();
}

// Context, keyword and type must all match, so a mismatch in any one stops all three help setters.
bool TZebControlActionLink::IsHelpLinked() const {
  const TCustomAction* A = CustomAction();
  return TActionLink::IsHelpLinked() && FControl->HelpContext() == A->HelpContext() &&
         FControl->HelpKeyword() == A->HelpKeyword() && FControl->HelpType() == A->HelpType();
}

bool TZebControlActionLink::IsPopupMenuLinked() const {
  return TActionLink::IsPopupMenuLinked() && FControl->PopupMenu() == CustomAction()->PopupMenu();
}

void TZebControlActionLink::SetHelpContext(int Value) {
  if (IsHelpLinked()) FControl->SetHelpContext(Value);
}

void TZebControlActionLink::SetHelpKeyword(const std::string& Value) {
  if (IsHelpLinked()) FControl->SetHelpKeyword(Value);
}

void TZebControlActionLink::SetHelpType(THelpType Value) {
  if (IsHelpLinked()) FControl->SetHelpType(Value);
}

void TZebControlActionLink::SetPopupMenu(TComponent* Value) {
  if (IsPopupMenuLinked()) FControl->SetPopupMenu(Value);
}

// Does not consult the base class. The click goes to the action only while the control has no
// OnClick handler.
bool TZebControlActionLink::IsOnExecuteLinked() const { return !FControl->OnClick; }

void TZebControlActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FControl->SetCaption(Value);
}

void TZebControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FControl->SetEnabled(Value);
}

void TZebControlActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FControl->SetHint(Value);
}

void TZebControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FControl->SetVisible(Value);
}

void TZebControlActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) dynamic_cast<IZebImageIndex*>(FControl)->SetImageIndex(Value);
}

// Example: hint "Save" with a shortcut whose text is "Ctrl+S" gives "Save (Ctrl+S)". The hint is
// returned unchanged when ShowShortCuts is false, there is no action, the shortcut is 0, or its
// text is empty.
std::string TZebControlActionLink::DoShowHint(const std::string& HintStr, bool ShowShortCuts) const {
  TCustomAction* A = CustomAction();
  if (!ShowShortCuts || !A || A->ShortCut() == 0) return HintStr;
  const std::string Key = ShortCutToText(A->ShortCut());
  return Key.empty() ? HintStr : HintStr + " (" + Key + ")";
}

// --- button items ------------------------------------------------------------------------------------

namespace {

// Checked once in the constructor so the link can use FItem without null checks. A client lacking
// the interface throws std::logic_error.
IZebActionable* RequireActionable(TObject* Client) {
  auto* Item = dynamic_cast<IZebActionable*>(Client);
  if (!Item) throw std::logic_error("IZebActionable needed.");
  return Item;
}

}  // namespace

TZebCustomButtonActionLink::TZebCustomButtonActionLink(TObject* AClient)
    : TActionLink(AClient), FItem(RequireActionable(AClient)) {}

// SameCaption decides equality here instead of ==, so captions it treats as equal keep the item
// linked.
bool TZebCustomButtonActionLink::IsCaptionLinked() const {
  return TActionLink::IsCaptionLinked() && SameCaption(FItem->GetActionCaption(), CustomAction()->Caption());
}

bool TZebCustomButtonActionLink::IsImageIndexLinked() const {
  return TActionLink::IsImageIndexLinked() && FItem->GetActionImageIndex() == CustomAction()->ImageIndex();
}

bool TZebCustomButtonActionLink::IsVisibleLinked() const {
  return TActionLink::IsVisibleLinked() && FItem->GetActionVisible() == CustomAction()->Visible();
}

void TZebCustomButtonActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FItem->SetActionCaption(Value);
}

void TZebCustomButtonActionLink::SetImageIndex(int Value) {
  if (IsImageIndexLinked()) FItem->SetActionImageIndex(Value);
}

void TZebCustomButtonActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FItem->SetActionVisible(Value);
}

}  // namespace zeb
