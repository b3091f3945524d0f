// TZebControl: following an action, and the tool buttons of the header.

#include "components/zeb_control.h"

#include "components/zeb_freed_by_handler.h"
#include "components/zeb_images.h"

namespace zeb {

std::unique_ptr<TZebControlActionLink> TZebControl::CreateActionLink() {
  return std::make_unique<TZebControlActionLink>(this);
}

// Setting the same action does nothing. Clearing it destroys the link and, in web mode once
// created and not loading, turns client clicks off unless the control has its own click handler.
// The link's OnChange passes CheckDefaults false, so later action changes overwrite the control's
// properties.
void TZebControl::SetAction(TBasicAction* Value) {
  TBasicAction* Old = Action();
  if (Value == Old) return;
  if (Old) RemoveFreeNotification(Old);
  if (!Value) {
    FActionLink.reset();
    if (FWebMode && FCreationDone && !FIsLoading && !OnClick && !HasClick()) InternalSetOnClick(false);
    return;
  }
  if (!FActionLink) {
    FActionLink = CreateActionLink();
    FActionLink->OnChange = [this](TObject* Sender) { ActionChange(dynamic_cast<TBasicAction*>(Sender), false); };
  }
  FActionLink->SetAction(Value);
  Value->FreeNotification(this);
  // While the action is still loading, CheckDefaults is true and only properties left at their
  // defaults take the action's values.
  ActionChange(Value, Value->IsLoading());
  // Its clicks now run the action (while loading, LoadCompleted wires them).
  if (FWebMode && FCreationDone && !FIsLoading && !FHasCustomClicks) InternalSetOnClick(true);
}

void TZebControl::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  // With CheckDefaults, a control named Button1 and captioned Button1 takes the action's caption,
  // but one captioned OK keeps it. Enabled and Visible are copied only while true, so a control
  // already disabled or hidden stays that way.
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(A->Caption());
  if (!CheckDefaults || Enabled()) SetEnabled(A->Enabled());
  if (!CheckDefaults || Hint().empty()) SetHint(A->Hint());
  if (!CheckDefaults || Visible()) SetVisible(A->Visible());
  if (auto* Indexed = dynamic_cast<IZebImageIndex*>(this))
    if (!CheckDefaults || Indexed->GetImageIndex() == -1) Indexed->SetImageIndex(A->ImageIndex());
}

void TZebControl::InitiateAction() {
  if (!FActionLink) return;
  // The action's handlers may free this control (with its form): the phase
  // that runs them ends there.
  TLifeWatch Self(this);
  // A false result from Update means the link did not handle it, so the application-level update
  // runs. Alive and FActionLink are checked again because Update may free the control or drop the
  // link.
  if (!FActionLink->Update() && Self.Alive() && FActionLink) ZebApplicationUpdateAction(FActionLink->Action());
  if (!Self.Alive()) throw EZebFreedByHandler();
}

void TZebControl::SetPopupMenu(TComponent* Value) {
  TComponent* Old = PopupMenu();
  if (Value == Old) return;
  if (Old) Old->RemoveFreeNotification(this);
  Help().PopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TZebControl::Notification(TComponent* AComponent, TOperation Operation) {
  TZebGUIBaseControl::Notification(AComponent, Operation);
  // Clears the popup menu pointer once that menu is freed, so it never dangles.
  if (Operation == opRemove && FHelp && FHelp->PopupMenu == AComponent) FHelp->PopupMenu = nullptr;
  // A freed action has already left its links.
  if (Operation == opRemove && FActionLink && (!FActionLink->Action() || FActionLink->Action() == AComponent))
    FActionLink.reset();
}

TZebButtonItems& TZebControl::ToolButtons() {
  if (!FToolButtons) {
    // Created on first access; the button class follows GetIsMobile at that moment only.
    FToolButtons = TZebButtonItems::Create<TZebToolItem>(this);
    FToolButtons->ItemsProperty = "tools";
    FToolButtons->ButtonClass = GetIsMobile() ? "Ext.Tool" : "Ext.panel.Tool";
  }
  return *FToolButtons;
}

void TZebControl::InsertToolButtons(TExtObject* Twin) {
  // Does nothing if the tool buttons were never accessed or there is no Twin.
  if (!FToolButtons || !Twin) return;
  // OnToolClick replaces the buttons' handler only when set, so an earlier handler otherwise
  // stays.
  if (OnToolClick) FToolButtons->OnButtonClick = OnToolClick;
  auto* Holder = dynamic_cast<IZebImageHolder*>(this);
  FToolButtons->InsertButtons(Twin, Holder ? Holder->GetImageList() : nullptr, "click", false);
}

}  // namespace zeb
